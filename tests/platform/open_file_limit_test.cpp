// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The open-file limit is raised for deep walks, and only the soft limit moves.
#include "platform/open_file_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace qs {
namespace {

TEST(OpenFileLimit, SoftLimitRisesToTheHardLimit) {
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    if (before.rlim_max < 64) {
        GTEST_SKIP() << "hard limit too low to lower the soft one";
    }
    rlimit lowered = before;
    lowered.rlim_cur = 32;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

    EXPECT_TRUE(RaiseOpenFileLimit());
    rlimit after{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &after), 0);
    EXPECT_EQ(after.rlim_cur, before.rlim_max);
    EXPECT_EQ(after.rlim_max, before.rlim_max);

    EXPECT_TRUE(RaiseOpenFileLimit()) << "already at the hard limit";
    ::setrlimit(RLIMIT_NOFILE, &before);
}

}  // namespace
}  // namespace qs
