// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The attribute word, times and sizes that listings and lookups report.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/entry_stat.h"
#include "platform/real_file_system.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::TempDir;

// Checks the attribute word, sizes and times reported for directory entries. The first test passes
// mode and name pairs straight to AttributeWord; the others build a real temporary tree, change
// its modes or times, and read it back through RealFileSystem. Expected words join the low
// attribute flags with the mode bits that Perm moves up by PERMISSION_SHIFT. Each test on disk
// makes its own TempDir, so none depends on what another left behind.
constexpr uint32_t Perm(unsigned mode) {
    return mode << PERMISSION_SHIFT;
}

TEST(AttributeWord, LowBitsAndPermissions) {
    struct Case {
        mode_t mode;
        const char* name;
        uint32_t expected;
    };
    // NORMAL stands alone: a hidden or read-only file loses it, as 0600 ".file" gives just HIDDEN.
    // READONLY follows the missing write bits, not the read bits, so 0244 is still NORMAL.
    // Set-user-ID and sticky bits stay in the permission part. The empty name must not count as
    // hidden.
    const Case cases[] = {
        {S_IFREG | 0644, "file", FILE_ATTRIBUTE_NORMAL | Perm(0644)},
        {S_IFREG | 0444, "file", FILE_ATTRIBUTE_READONLY | Perm(0444)},
        {S_IFREG | 0600, ".file", FILE_ATTRIBUTE_HIDDEN | Perm(0600)},
        {S_IFREG | 0244, "file", FILE_ATTRIBUTE_NORMAL | Perm(0244)},
        {S_IFREG | 04755, "suid", FILE_ATTRIBUTE_NORMAL | Perm(04755)},
        {S_IFDIR | 0755, "dir", FILE_ATTRIBUTE_DIRECTORY | Perm(0755)},
        {S_IFDIR | 01777, ".tmp", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | Perm(01777)},
        {S_IFDIR | 0555, "ro", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | Perm(0555)},
        {S_IFLNK | 0777, "link", FILE_ATTRIBUTE_REPARSE_POINT | Perm(0777)},
        {S_IFIFO | 0644, "fifo", FILE_ATTRIBUTE_DEVICE | Perm(0644)},
        {S_IFSOCK | 0755, "sock", FILE_ATTRIBUTE_DEVICE | Perm(0755)},
        {S_IFCHR | 0666, "null", FILE_ATTRIBUTE_DEVICE | Perm(0666)},
        {S_IFBLK | 0660, "sda", FILE_ATTRIBUTE_DEVICE | Perm(0660)},
        {S_IFREG | 0644, "", FILE_ATTRIBUTE_NORMAL | Perm(0644)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AttributeWord(c.mode, c.name), c.expected);
    }
}

TEST(RealEntryData, KindsOnDisk) {
    TempDir dir;
    // The text after "=" becomes the contents, here 5 bytes, and a trailing slash makes a
    // directory.
    dir.Build("file=12345\nsub/\n");
    dir.MakeFifo("fifo");
    const std::string socketPath = dir / "sock";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, because strcpy also writes the terminating zero into the fixed array.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    // Binding creates the socket's entry on disk, and the entry stays after the descriptor is
    // closed, so the lookup below can find it.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(sock);

    RealFileSystem fs;
    FindData entry;
    ASSERT_EQ(fs.Lookup(dir / "file", entry), ERROR_SUCCESS);
    // The mask drops the permission part, since this test does not set the modes of what it
    // builds.
    EXPECT_EQ(entry.data.attributes & 0xFFFF, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(entry.data.size, 5u);
    ASSERT_EQ(fs.Lookup(dir / "sub", entry), ERROR_SUCCESS);
    EXPECT_EQ(entry.data.attributes & 0xFFFF, FILE_ATTRIBUTE_DIRECTORY);
    // Directories report size 0, whatever size the file system gives them.
    EXPECT_EQ(entry.data.size, 0u);
    for (const char* special : {"fifo", "sock"}) {
        ASSERT_EQ(fs.Lookup(dir / special, entry), ERROR_SUCCESS);
        EXPECT_TRUE(entry.IsSpecial()) << special;
        EXPECT_FALSE(entry.IsDirectory()) << special;
    }
    ASSERT_EQ(fs.Lookup("/dev/null", entry), ERROR_SUCCESS);
    EXPECT_TRUE(entry.IsSpecial());
}

TEST(RealEntryData, ChmodShowsInTheAttributeWord) {
    TempDir dir;
    dir.Build("file=x\n");
    RealFileSystem fs;
    FindData before;
    FindData after;
    // Set explicitly, so that the first word does not depend on the umask.
    dir.Chmod("file", 0644);
    ASSERT_EQ(fs.Lookup(dir / "file", before), ERROR_SUCCESS);
    dir.Chmod("file", 0640);
    ASSERT_EQ(fs.Lookup(dir / "file", after), ERROR_SUCCESS);
    // Both modes give NORMAL, so the words can differ only in the permission part.
    EXPECT_NE(before.data.attributes, after.data.attributes);
    EXPECT_EQ(after.data.attributes, FILE_ATTRIBUTE_NORMAL | Perm(0640));
    dir.Chmod("file", 0440);
    ASSERT_EQ(fs.Lookup(dir / "file", after), ERROR_SUCCESS);
    EXPECT_EQ(after.data.attributes, FILE_ATTRIBUTE_READONLY | Perm(0440));
}

TEST(RealEntryData, TimesKeepSubSecondPrecision) {
    TempDir dir;
    dir.Build("file=x\n");
    // Access seconds, write seconds, then the nanoseconds that both times share.
    dir.SetTimes("file", 1500000000, 1600000000, 123456789);
    RealFileSystem fs;
    FindData entry;
    ASSERT_EQ(fs.Lookup(dir / "file", entry), ERROR_SUCCESS);
    EXPECT_EQ(entry.data.accessTime, FileTimeFromUnixNanoseconds(1500000000, 123456789));
    EXPECT_EQ(entry.data.writeTime, FileTimeFromUnixNanoseconds(1600000000, 123456789));
    // File times count units of 100 ns, 10000000 to the second, so 123456789 ns leaves 1234567 and
    // the last two digits are cut off.
    EXPECT_EQ(entry.data.writeTime % 10000000, 1234567u);

    // A listing reports the same data as a lookup.
    FindData listed;
    std::unique_ptr<Listing> listing;
    ASSERT_EQ(fs.FindFirst(dir.Path(), "file", listed, listing), ERROR_SUCCESS);
    EXPECT_EQ(listed.data, entry.data);
}

TEST(RealEntryData, BirthTimeIsRecentOrUnknown) {
    TempDir dir;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nowSeconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    dir.Build("file=x\n");
    dir.SetTimes("file", 1000, 1000);  // birth time stays when the other times move
    RealFileSystem fs;
    FindData entry;
    ASSERT_EQ(fs.Lookup(dir / "file", entry), ERROR_SUCCESS);
    // Zero stands for an unknown birth time, which is an accepted outcome.
    if (entry.data.creationTime != 0) {
        // A minute either way allows for slow runs and coarse clocks, yet still rules out the 1000
        // s set above.
        EXPECT_GE(entry.data.creationTime, FileTimeFromUnixNanoseconds(nowSeconds - 60, 0));
        EXPECT_LE(entry.data.creationTime, FileTimeFromUnixNanoseconds(nowSeconds + 60, 0));
    }
}

}  // namespace
}  // namespace qs
