// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A compressed archive's stream decompressed on a thread of its own: the bytes it gives
// are those of the same archive written without compression, a cut stream ends in the
// decompressor's own failure, a file without compression is left to the caller, and a
// stream left half read lets go of its thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/archive_stream.h"
#include "support/archive_writer.h"
#include "support/temp_tree.h"

namespace qs::test {
namespace {

std::vector<Member> NoiseMembers() {
    std::mt19937 random(7);
    std::vector<Member> members;
    // Some 1.5 MiB in files of every size up to 96 KiB: several buffers of the stream.
    for (int i = 0; i < 32; ++i) {
        std::string bytes(random() % (96 * 1024), '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random() % 7);  // compressible, so that sizes differ
        }
        members.push_back(FileMember("f" + std::to_string(i), bytes));
    }
    return members;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every byte of the stream; `failure` gets its text when it ends in one.
std::string Drain(ArchiveStream& stream, std::string& failure) {
    std::string all;
    for (;;) {
        const void* bytes = nullptr;
        const long count = stream.Next(bytes);
        if (count < 0) {
            failure = stream.FailureText();
            return all;
        }
        if (count == 0) {
            return all;
        }
        all.append(static_cast<const char*>(bytes), static_cast<std::size_t>(count));
    }
}

TEST(ArchiveStream, GivesTheBytesOfTheArchiveWithoutItsCompression) {
    TempDir dir;
    const std::vector<Member> members = NoiseMembers();
    ASSERT_TRUE(WriteArchive(dir / "plain.tar", {"ustar", "none", false}, members));
    const std::string plain = FileBytes(dir / "plain.tar");
    std::unique_ptr<ArchiveStream> stream;
    EXPECT_EQ(ArchiveStream::Start(dir / "plain.tar", stream),
              ArchiveStream::Opening::NotCompressed);
    EXPECT_EQ(stream, nullptr);
    for (const char* filter : {"gzip", "bzip2", "xz", "zstd", "lz4"}) {
        SCOPED_TRACE(filter);
        const std::string name = dir / (std::string("packed.") + filter);
        ASSERT_TRUE(WriteArchive(name, {"ustar", filter, false}, members));
        ASSERT_EQ(ArchiveStream::Start(name, stream), ArchiveStream::Opening::Started);
        std::string failure;
        EXPECT_EQ(Drain(*stream, failure), plain);
        EXPECT_EQ(failure, "");
        // The end stays the end.
        const void* bytes = nullptr;
        EXPECT_EQ(stream->Next(bytes), 0);
    }
}

TEST(ArchiveStream, ACutStreamEndsInTheDecompressorsFailure) {
    TempDir dir;
    const std::vector<Member> members = NoiseMembers();
    ASSERT_TRUE(WriteArchive(dir / "plain.tar", {"ustar", "none", false}, members));
    const std::string plain = FileBytes(dir / "plain.tar");
    ASSERT_TRUE(WriteArchive(dir / "cut.tar.gz", {"ustar", "gzip", false}, members));
    ASSERT_EQ(::truncate((dir / "cut.tar.gz").c_str(),
                         static_cast<off_t>(std::filesystem::file_size(dir / "cut.tar.gz") / 2)),
              0);
    std::unique_ptr<ArchiveStream> stream;
    ASSERT_EQ(ArchiveStream::Start(dir / "cut.tar.gz", stream), ArchiveStream::Opening::Started);
    std::string failure;
    const std::string got = Drain(*stream, failure);
    EXPECT_EQ(failure, "truncated gzip input");
    EXPECT_GT(got.size(), 0u);
    EXPECT_LT(got.size(), plain.size());
    EXPECT_EQ(got, plain.substr(0, got.size()));
    const void* bytes = nullptr;
    EXPECT_EQ(stream->Next(bytes), -1);
}

// The thread waits for room, holding every buffer: destruction must end it.
TEST(ArchiveStream, AStreamLeftHalfReadLetsGoOfItsThread) {
    TempDir dir;
    std::vector<Member> members = NoiseMembers();
    members.insert(members.end(), members.begin(), members.end());
    ASSERT_TRUE(WriteArchive(dir / "a.tar.zst", {"ustar", "zstd", false}, members));
    for (int reads : {0, 1, 3}) {
        std::unique_ptr<ArchiveStream> stream;
        ASSERT_EQ(ArchiveStream::Start(dir / "a.tar.zst", stream), ArchiveStream::Opening::Started);
        for (int i = 0; i < reads; ++i) {
            const void* bytes = nullptr;
            EXPECT_GT(stream->Next(bytes), 0);
        }
        stream.reset();
    }
}

}  // namespace
}  // namespace qs::test
