// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A test name for one case of a parameterised suite, made of its texts: GoogleTest takes
// only letters, digits and '_', and CTest names must be the same from build to build (the
// default would be the case's raw bytes), so that a skip list or a CI history can name
// one. The case's index comes first and keeps two cases whose texts differ only in other
// characters apart.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qs::test {

[[nodiscard]] std::string CaseName(std::size_t index,
                                   std::initializer_list<std::string_view> parts);

}  // namespace qs::test
