// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Reading contents from the disk through RealFileSystem: a larger file is written back and
// dropped from the page cache before it is read through it, a file that keeps a page cached
// is read with O_DIRECT, a write after the drop sends the reads past the cache, and what is
// read is the file's contents whichever way it was read.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/page_cache.h"
#include "platform/real_file_system.h"
#include "platform/real_files.h"
#include "platform/unique_fd.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::TempDir;

constexpr std::size_t kMiB = 1024 * 1024;

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 2463534242u;
    for (char& c : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(state);
    }
    return bytes;
}

// The pages of `path` the page cache holds, told by mincore on a mapping of its own (not
// through the code under test). nullopt when it cannot be told.
std::optional<std::size_t> CachedPagesOf(const std::string& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0) {
        return std::nullopt;
    }
    if (info.st_size == 0) {
        return 0;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd.Get(), 0);
    if (map == MAP_FAILED) {
        return std::nullopt;
    }
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> held((size + page - 1) / page);
    const bool told = ::mincore(map, size, held.data()) == 0;
    ::munmap(map, size);
    if (!told) {
        return std::nullopt;
    }
    std::size_t cached = 0;
    for (const unsigned char bits : held) {
        cached += bits & 1u;
    }
    return cached;
}

// The status flags of the descriptor this process holds open on `path` (the only one),
// from /proc/self/fdinfo; nullopt when none or several are open.
std::optional<long> OpenFlagsOf(const std::string& path) {
    std::optional<long> flags;
    int found = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        return std::nullopt;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        char target[4096];
        const ssize_t length =
            ::readlink(("/proc/self/fd/" + name).c_str(), target, sizeof target - 1);
        if (length <= 0 || std::string(target, static_cast<std::size_t>(length)) != path) {
            continue;
        }
        ++found;
        std::ifstream fdinfo("/proc/self/fdinfo/" + name);
        for (std::string line; std::getline(fdinfo, line);) {
            if (line.starts_with("flags:")) {
                flags = std::strtol(line.c_str() + 6, nullptr, 8);
            }
        }
    }
    ::closedir(dir);
    return found == 1 ? flags : std::nullopt;
}

bool TakesDirectReads(const std::string& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC));
    return fd.Valid();
}

// Whether this file system lets a written file's pages be written back and dropped, told
// with plain calls on a file of its own.
bool DropsCachedPages(const TempDir& dir) {
    const std::string probe = dir / "probe";
    dir.WriteFile("probe", Pattern(64 * 1024));
    {
        const UniqueFd fd(::open(probe.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.Valid() || ::fdatasync(fd.Get()) != 0 ||
            ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_DONTNEED) != 0) {
            return false;
        }
    }
    const std::optional<std::size_t> cached = CachedPagesOf(probe);
    ::unlink(probe.c_str());
    return cached == std::size_t{0};
}

// A buffer aligned for O_DIRECT, as the comparison's own (its size need not be).
struct AlignedBuffer {
    explicit AlignedBuffer(std::size_t size)
        : bytes(static_cast<char*>(std::aligned_alloc(4096, (size + 4095) / 4096 * 4096))),
          size(size) {}
    ~AlignedBuffer() { std::free(bytes); }
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    char* bytes;
    std::size_t size;
};

std::string ReadAllIn(InputFile& file, std::size_t piece) {
    AlignedBuffer buffer(piece);
    std::string all;
    for (;;) {
        std::size_t got = 0;
        EXPECT_EQ(file.Read(buffer.bytes, buffer.size, got), ERROR_SUCCESS);
        if (got == 0) {
            return all;
        }
        all.append(buffer.bytes, got);
    }
}

TEST(ReadingFromDisk, CountsAndDropsAWrittenFilesCachedPages) {
    const TempDir dir;
    if (!DropsCachedPages(dir)) {
        GTEST_SKIP() << "this file system keeps written pages cached";
    }
    dir.WriteFile("f", Pattern(3 * kMiB + 123));
    const UniqueFd fd(::open((dir / "f").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.Valid());
    uint64_t cached = 0;
    ASSERT_TRUE(CountCachedPages(fd.Get(), 3 * kMiB + 123, cached));
    EXPECT_EQ(cached, CachedPagesOf(dir / "f"));
    EXPECT_GT(cached, 0u);  // just written: held, and dirty
    EXPECT_TRUE(DropCachedPages(fd.Get(), 3 * kMiB + 123));
    EXPECT_EQ(CachedPagesOf(dir / "f"), std::size_t{0});
    ASSERT_TRUE(CountCachedPages(fd.Get(), 0, cached));
    EXPECT_EQ(cached, 0u);
}

// Every size on both sides of the page, the piece and the size from which files are
// dropped: a file from that size up is dropped before the first read (not one page
// cached, no O_DIRECT); a smaller one is read with O_DIRECT. Either way the bytes read
// are the file's, in whole aligned pieces and in odd ones.
TEST(ReadingFromDisk, LargerFilesAreDroppedSmallerOnesReadPastTheCacheAndAllReadWhole) {
    const TempDir dir;
    const bool drops = DropsCachedPages(dir);
    dir.WriteFile("probe", "x");
    const bool direct = TakesDirectReads(dir / "probe");
    if (!drops || !direct) {
        GTEST_SKIP() << "this file system cannot drop cached pages or read past the cache";
    }
    const std::size_t edge = kDropThenReadMinimum;
    const std::set<std::size_t> sizes = {
        0,           1,           4095,        4096,     4097,
        kMiB - 1,    kMiB,        kMiB + 1,    edge - 1, edge,
        edge + 1,    edge + 4095, edge + 4096, 2 * kMiB, 3 * kMiB + 12345,
        5 * kMiB - 1};
    RealFileSystem fs;
    for (const std::size_t size : sizes) {
        for (const std::size_t piece : {kMiB, std::size_t{12289}}) {
            SCOPED_TRACE("size " + std::to_string(size) + ", pieces of " + std::to_string(piece));
            const std::string path = dir / "f";
            const std::string contents = Pattern(size);
            dir.WriteFile("f", contents);
            std::unique_ptr<InputFile> file;
            ASSERT_EQ(fs.OpenForReadingFromDisk(path, file), ERROR_SUCCESS);
            const std::optional<long> flags = OpenFlagsOf(path);
            ASSERT_TRUE(flags.has_value());
            const bool openedDirect = (*flags & O_DIRECT) != 0;
            EXPECT_EQ(openedDirect, size < edge);
            if (!openedDirect) {
                EXPECT_EQ(CachedPagesOf(path), std::size_t{0});
            }
            EXPECT_TRUE(file->ReadsFromDisk());
            EXPECT_EQ(ReadAllIn(*file, piece), contents);
            // Odd pieces send O_DIRECT reads through the cache; dropped files need no
            // alignment.
            if (!openedDirect || piece == kMiB) {
                EXPECT_TRUE(file->ReadsFromDisk());
            }
        }
    }
}

// Pages mapped by another descriptor's mapping cannot be dropped: the file is read with
// O_DIRECT, and its contents are still read whole.
TEST(ReadingFromDisk, AFileKeptCachedByAMappingIsReadPastTheCache) {
    const TempDir dir;
    const std::string path = dir / "f";
    const std::string contents = Pattern(2 * kDropThenReadMinimum + 777);
    dir.WriteFile("f", contents);
    if (!TakesDirectReads(path)) {
        GTEST_SKIP() << "this file system takes no reads past the cache";
    }
    void* map = nullptr;
    {
        const UniqueFd other(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(other.Valid());
        map = ::mmap(nullptr, contents.size(), PROT_READ, MAP_SHARED, other.Get(), 0);
        ASSERT_NE(map, MAP_FAILED);
    }
    volatile unsigned char sum = 0;
    for (std::size_t at = 0; at < contents.size(); at += 4096) {
        sum = sum + static_cast<const unsigned char*>(map)[at];
    }
    RealFileSystem fs;
    std::unique_ptr<InputFile> file;
    ASSERT_EQ(fs.OpenForReadingFromDisk(path, file), ERROR_SUCCESS);
    EXPECT_GT(CachedPagesOf(path).value_or(0), 0u);
    const std::optional<long> flags = OpenFlagsOf(path);
    ASSERT_TRUE(flags.has_value());
    EXPECT_NE(*flags & O_DIRECT, 0);
    EXPECT_EQ(ReadAllIn(*file, kMiB), contents);
    EXPECT_TRUE(file->ReadsFromDisk());
    ::munmap(map, contents.size());
}

// A write between the drop and the first read leaves pages the device may not hold yet:
// the reads then go past the cache, and they read what was written.
TEST(ReadingFromDisk, AWriteAfterTheDropSendsTheReadsPastTheCache) {
    const TempDir dir;
    const std::string path = dir / "f";
    std::string contents = Pattern(kDropThenReadMinimum + 5000);
    dir.WriteFile("f", contents);
    if (!DropsCachedPages(dir) || !TakesDirectReads(path)) {
        GTEST_SKIP() << "this file system cannot drop cached pages or read past the cache";
    }
    RealFileSystem fs;
    std::unique_ptr<InputFile> file;
    ASSERT_EQ(fs.OpenForReadingFromDisk(path, file), ERROR_SUCCESS);
    ASSERT_EQ(OpenFlagsOf(path).value_or(O_DIRECT) & O_DIRECT, 0);
    {
        const UniqueFd writer(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
        ASSERT_TRUE(writer.Valid());
        ASSERT_EQ(::write(writer.Get(), "tail", 4), 4);
    }
    contents += "tail";
    EXPECT_EQ(ReadAllIn(*file, kMiB), contents);
    EXPECT_NE(OpenFlagsOf(path).value_or(0) & O_DIRECT, 0);
    EXPECT_TRUE(file->ReadsFromDisk());
}

// A stamp taken before the first read is the one of the open, which the open read anyway:
// a write between the open and the reads differs from the stamp taken after them, small
// file or large, from the disk or through the cache.
TEST(ReadingFromDisk, TheStampBeforeTheReadsIsTheOpensSoAWriteInBetweenShows) {
    const TempDir dir;
    for (const std::size_t size : {std::size_t{100}, kDropThenReadMinimum + 5000}) {
        for (const bool fromDisk : {true, false}) {
            SCOPED_TRACE(std::to_string(size) + (fromDisk ? " from the disk" : " cached"));
            const std::string path = dir / "f";
            dir.WriteFile("f", Pattern(size));
            RealFileSystem fs;
            std::unique_ptr<InputFile> file;
            ASSERT_EQ(
                fromDisk ? fs.OpenForReadingFromDisk(path, file) : fs.OpenForReading(path, file),
                ERROR_SUCCESS);
            {
                const UniqueFd writer(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
                ASSERT_TRUE(writer.Valid());
                ASSERT_EQ(::write(writer.Get(), "tail", 4), 4);
            }
            FileStamp before;
            ASSERT_EQ(file->Stamp(before), ERROR_SUCCESS);
            EXPECT_EQ(before.size, size);
            EXPECT_EQ(ReadAllIn(*file, kMiB).size(), size + 4);
            FileStamp after;
            ASSERT_EQ(file->Stamp(after), ERROR_SUCCESS);
            EXPECT_EQ(after.size, size + 4);
            EXPECT_NE(before, after);
        }
    }
}

}  // namespace
}  // namespace qs
