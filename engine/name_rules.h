// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Which names of a listing the walk compares. By default a name beginning with "." is
// passed over; with IncludeDotNames such names are compared too ("." and ".." never).
// A name that matches one of the run's exclude patterns (name_pattern.h: case-sensitive,
// with classes, as other tools' excludes) is passed over, and a folder so named with
// everything below it. Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qs {

enum class NameVerdict {
    Compare,
    Self,      // "." or "..": never an entry to compare
    DotName,   // passed over for its leading "."
    Excluded,  // passed over for an exclude pattern
};

class NameRules {
  public:
    NameRules(bool includeDotNames, std::vector<std::string> excludes);

    [[nodiscard]] NameVerdict Judge(std::string_view name) const;

  private:
    bool includeDotNames_;
    std::vector<std::string> excludes_;
};

}  // namespace qs
