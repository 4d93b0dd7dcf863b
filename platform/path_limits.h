// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The platform's path limit and the lengths derived from it.
#pragma once

#include <cstddef>

namespace qs {

// PATH_MAX on this platform; stands where paths were limited to 260 characters.
inline constexpr std::size_t kPathLimit = 4096;
inline constexpr std::size_t kPathMaxChars = kPathLimit - 1;  // the "259" of path boxes
inline constexpr std::size_t kWalkPathChars =
    3 * (kPathLimit + 1) - 1;  // working paths of the walk

}  // namespace qs
