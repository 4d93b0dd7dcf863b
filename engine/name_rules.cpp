// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/name_rules.h"

#include <utility>

#include "platform/name_pattern.h"

namespace qs {

NameRules::NameRules(bool includeDotNames, std::vector<std::string> excludes)
    : includeDotNames_(includeDotNames), excludes_(std::move(excludes)) {}

NameVerdict NameRules::Judge(std::string_view name) const {
    if (name.empty() || name == "." || name == "..") {
        return NameVerdict::Self;
    }
    // An excluded name is passed over for its pattern, whatever it begins with, so that
    // only names --dot-names would compare count as passed-over dot names.
    for (const std::string& pattern : excludes_) {
        if (MatchesNamePattern(pattern, name)) {
            return NameVerdict::Excluded;
        }
    }
    if (name.front() == '.' && !includeDotNames_) {
        return NameVerdict::DotName;
    }
    return NameVerdict::Compare;
}

}  // namespace qs
