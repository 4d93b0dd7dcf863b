// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Optical-disc mount points from the mount table.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/mount_table.h"
#include "platform/real_file_system.h"

namespace qs {
namespace {

using Roots = std::vector<std::string>;

TEST(MountTable, MountInfoGivesOpticalMountPointsInOrder) {
    const std::string text =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 11:0 / /media/u/DISC\\040ONE ro,nosuid shared:20 - iso9660 /dev/sr0 ro\n"
        "41 22 0:5 / /proc rw - proc proc rw\n"
        "42 22 11:1 / /mnt/back\\134slash ro master:3 shared:4 - udf /dev/sr1 ro\n"
        "43 22 0:44 / /mnt/tab\\011here ro - fuse.iso9660 x ro\n"
        "44 22 11:2 / /mnt/udfish ro - udf2 x ro\n"
        "malformed line\n";
    EXPECT_EQ(OpticalMountPointsFromMountInfo(text),
              (Roots{"/media/u/DISC ONE", "/mnt/back\\slash"}));
    EXPECT_EQ(OpticalMountPointsFromMountInfo(""), Roots{});
}

TEST(MountTable, OlderMountsLayout) {
    // Here the type is the third column, and the last line counts although no newline ends it.
    const std::string text =
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sr0 /media/cd\\040rom iso9660 ro 0 0\n"
        "/dev/sr1 /media/dvd udf ro 0 0";
    EXPECT_EQ(OpticalMountPointsFromMounts(text), (Roots{"/media/cd rom", "/media/dvd"}));
}

TEST(MountTable, RunningSystemTableIsReadable) {
    RealFileSystem fs;
    // A machine without a disc gives an empty list, which passes.
    for (const std::string& root : fs.OpticalDiscRoots()) {
        EXPECT_EQ(root.front(), '/');
    }
}

}  // namespace
}  // namespace qs
