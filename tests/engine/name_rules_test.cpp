// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/name_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qs {
namespace {

// Which names a walk compares: an exclude pattern wins over the leading-dot rule, so that
// only names the dot-names switch would compare count as passed-over dot names.
TEST(NameRules, ExcludesComeBeforeTheDotRule) {
    const struct {
        const char* name;
        bool includeDotNames;
        NameVerdict expected;
    } cases[] = {
        {".", false, NameVerdict::Self},
        {"..", true, NameVerdict::Self},
        {".cache", false, NameVerdict::Excluded},
        {".cache", true, NameVerdict::Excluded},
        {".config", false, NameVerdict::DotName},
        {".config", true, NameVerdict::Compare},
        {"build.o", false, NameVerdict::Excluded},
        {"notes.txt", false, NameVerdict::Compare},
        // the patterns are case-sensitive: a name that differs in case is another name
        {"BUILD.O", false, NameVerdict::Compare},
        {".Cache", true, NameVerdict::Compare},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.includeDotNames ? " with dot-names" : ""));
        const NameRules rules(c.includeDotNames, {".cache", "*.o"});
        EXPECT_EQ(rules.Judge(c.name), c.expected);
    }
}

}  // namespace
}  // namespace qs
