// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/file_sink.h"

#include <cstring>

namespace qs {

FileSink::FileSink(OutputFile& file)
    : file_(file), buffer_(std::make_unique_for_overwrite<char[]>(kFileSinkBufferSize)) {}

FileSink::~FileSink() {
    Flush();
}

void FileSink::Write(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    if (bytes.size() > kFileSinkBufferSize - used_) {
        Flush();
        // A piece as large as the buffer gains nothing from copying.
        if (bytes.size() >= kFileSinkBufferSize) {
            WriteThrough(bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void FileSink::Flush() {
    if (used_ != 0) {
        WriteThrough(buffer_.get(), used_);
        used_ = 0;
    }
}

// After a failure nothing more is written: bytes that got through later (space freed on
// a full disk) would stand behind a gap and make a cut report look whole.
void FileSink::WriteThrough(const char* data, std::size_t size) {
    if (firstError_ == 0) {
        firstError_ = file_.Write(data, size);
    }
}

}  // namespace qs
