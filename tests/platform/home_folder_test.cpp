// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The home folder from $HOME or the password entry, and a leading "~" read as it.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/home_folder.h"

namespace qs {
namespace {

// Sets $HOME for one test and puts the old value back.
class HomeVariable {
  public:
    // Passing null removes the variable while "" sets it to an empty text, and the tests need both
    // states.
    explicit HomeVariable(const char* value) {
        // The old value is copied into a string, because setenv and unsetenv may invalidate the
        // pointer that getenv gave.
        if (const char* old = std::getenv("HOME")) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv("HOME", value, 1);
        } else {
            unsetenv("HOME");
        }
    }
    // A variable that was absent before is removed again, so that it does not come back as an
    // empty one.
    ~HomeVariable() {
        if (old_) {
            setenv("HOME", old_->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }
    HomeVariable(const HomeVariable&) = delete;
    HomeVariable& operator=(const HomeVariable&) = delete;

  private:
    std::optional<std::string> old_;
};

TEST(HomeFolder, ComesFromHomeOrThePasswordEntry) {
    {
        const HomeVariable home("/srv/me");
        EXPECT_EQ(HomeFolder(), "/srv/me");
    }
    const passwd* entry = getpwuid(getuid());
    // The folder is copied out of the entry, since a later getpwuid call may overwrite that
    // storage. A missing entry becomes "".
    const std::string fromEntry = entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
    // The cast gives the braced list a single element type, which a bare nullptr beside string
    // literals would not.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        const HomeVariable home(unusable);
        EXPECT_EQ(HomeFolder(), fromEntry.starts_with('/') ? fromEntry : std::string());
    }
}

TEST(HomeFolder, ALeadingTildeIsTheHomeFolder) {
    struct Case {
        const char* path;
        const char* home;
        const char* expanded;
    };
    // A trailing "/" on the home folder is not doubled: "~/a" under "/" gives "/a". An empty home
    // folder leaves the path as it was.
    const Case cases[] = {
        {"~", "/home/me", "/home/me"},
        {"~/", "/home/me", "/home/me/"},
        {"~/a/b", "/home/me/", "/home/me/a/b"},
        {"~/a", "/", "/a"},
        {"~", "/", "/"},
        {"~other/a", "/home/me", "~other/a"},
        {"/a/~/b", "/home/me", "/a/~/b"},
        {"a~", "/home/me", "a~"},
        {"", "/home/me", ""},
        {"~/a", "", "~/a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandHome(c.path, c.home), c.expanded) << c.path << " under " << c.home;
    }
}

}  // namespace
}  // namespace qs
