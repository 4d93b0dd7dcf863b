// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/open_when_free.h"

#include <thread>

namespace qs {

namespace {

// Short against the time a report takes to write, long against the cost of a try.
constexpr std::chrono::milliseconds kRetryInterval{20};

}  // namespace

ErrorCode OpenForWritingWhenFree(FileSystem& fs, const std::string& path, WriteMode mode,
                                 LinkOwner links, std::unique_ptr<OutputFile>& file,
                                 std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const ErrorCode code = fs.OpenForWriting(path, mode, links, file);
        if (code != ERROR_SHARING_VIOLATION || std::chrono::steady_clock::now() >= deadline) {
            return code;
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
}

}  // namespace qs
