// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A report sink over an open output file: bytes are gathered in a 64 KiB buffer and
// written in large pieces, so that a log of a million messages costs few system calls.
// Write results are not reported back through the sink; the first failed write is kept
// for the caller, which must check it, and ends the writing: nothing after it reaches the
// file. One thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/error_codes.h"
#include "platform/file_system.h"
#include "results/report_sink.h"

namespace qs {

inline constexpr std::size_t kFileSinkBufferSize = 64 * 1024;

class FileSink final : public ReportSink {
  public:
    // `file` must outlive the sink.
    explicit FileSink(OutputFile& file);
    ~FileSink() override;  // writes what is still buffered
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void Write(std::string_view bytes) override;

    // Writes the buffered bytes to the file.
    void Flush();

    // The first write error met, 0 when every write succeeded.
    [[nodiscard]] ErrorCode FirstError() const { return firstError_; }

  private:
    void WriteThrough(const char* data, std::size_t size);

    OutputFile& file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    ErrorCode firstError_ = 0;
};

}  // namespace qs
