// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/file_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qs {
namespace {

// Records every write it is given; can be told to fail them.
class RecordingFile final : public OutputFile {
  public:
    // The size is noted before failWrites is looked at, so a refused attempt still counts in
    // writes, while bytes grows only when the write succeeds.
    ErrorCode Write(const void* data, std::size_t size) override {
        writes.push_back(size);
        if (failWrites) {
            return ERROR_DISK_FULL;
        }
        bytes.append(static_cast<const char*>(data), size);
        return 0;
    }
    ErrorCode SeekToEnd() override { return 0; }
    ErrorCode Tell(uint64_t& position) override {
        position = bytes.size();
        return 0;
    }
    ErrorCode Truncate(uint64_t length) override {
        bytes.resize(length);
        return 0;
    }
    ErrorCode Flush() override { return 0; }
    ErrorCode Commit() override { return 0; }

    std::string bytes;
    std::vector<std::size_t> writes;
    bool failWrites = false;
};

TEST(FileSink, GathersSmallPiecesIntoLargeWrites) {
    RecordingFile file;
    std::string expected;
    {
        FileSink sink(file);
        for (int i = 0; i < 100000; ++i) {
            // A piece is at most 33 bytes long (7 for the path, up to 5 digits, 21 for the rest).
            // The margin of 64 in the checks below depends on that.
            const std::string piece = "/t/file" + std::to_string(i) + "\r\n Size Different\r\n\r\n";
            sink.Write(piece);
            expected += piece;
        }
    }  // the destructor writes the rest
    EXPECT_EQ(file.bytes, expected);
    ASSERT_FALSE(file.writes.empty());
    // The last write is left out because it holds whatever remained when the sink was destroyed.
    // An earlier write ends where the next piece did not fit, so it has fewer than 33 bytes to
    // spare.
    for (std::size_t i = 0; i + 1 < file.writes.size(); ++i) {
        EXPECT_GT(file.writes[i], kFileSinkBufferSize - 64);
        EXPECT_LE(file.writes[i], kFileSinkBufferSize);
    }
    EXPECT_LE(file.writes.size(), expected.size() / (kFileSinkBufferSize - 64) + 1);
}

TEST(FileSink, LargePiecesGoStraightThroughInOrder) {
    RecordingFile file;
    FileSink sink(file);
    const std::string big(3 * kFileSinkBufferSize + 5, 'b');
    sink.Write("head");
    sink.Write(big);
    sink.Write("");
    sink.Write("tail");
    sink.Flush();
    EXPECT_EQ(file.bytes, "head" + big + "tail");
    // The 4 buffered bytes of "head" have to leave before the large piece, or the order would
    // break. The empty piece adds no entry, and "tail" waits for Flush.
    EXPECT_EQ(file.writes, (std::vector<std::size_t>{4, big.size(), 4}));
    sink.Flush();  // nothing left: no empty write
    EXPECT_EQ(file.writes.size(), 3u);
}

// Bytes that got through after a failure (space freed on a full disk) would follow a gap.
TEST(FileSink, TheFirstFailedWriteIsKeptAndEndsTheWriting) {
    RecordingFile file;
    FileSink sink(file);
    sink.Write("abc");
    sink.Flush();
    EXPECT_EQ(sink.FirstError(), ERROR_SUCCESS);
    file.failWrites = true;
    sink.Write("def");
    sink.Flush();
    EXPECT_EQ(sink.FirstError(), ERROR_DISK_FULL);
    file.failWrites = false;
    sink.Write("ghi");
    // A piece as large as the buffer would force a write if writing were still going on. The count
    // of 2 below (one for "abc", one refused for "def") shows that the file was not called again.
    sink.Write(std::string(kFileSinkBufferSize, 'g'));
    sink.Flush();
    EXPECT_EQ(sink.FirstError(), ERROR_DISK_FULL);
    EXPECT_EQ(file.bytes, "abc");
    EXPECT_EQ(file.writes.size(), 2u);
}

}  // namespace
}  // namespace qs
