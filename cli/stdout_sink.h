// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Report bytes to standard output, buffered, written exactly as given (CRLF kept).
//
// A write that fails (a reader that closed the pipe, a full disk) is said once on standard
// error, and the rest of the report is dropped; the run itself goes on, and the caller's
// exit code stays what the run gave. SIGPIPE must be ignored by the process, so that a
// closed pipe is a failed write and not the end of the process. One thread only.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "results/report_sink.h"

namespace qs {

class StdoutSink final : public ReportSink {
  public:
    StdoutSink() = default;
    StdoutSink(const StdoutSink&) = delete;
    StdoutSink& operator=(const StdoutSink&) = delete;

    void Write(std::string_view bytes) override {
        if (!failed_ && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
            Fail(errno);
        }
    }

    // Pushes out what is buffered; afterwards Failed() tells whether all of it arrived.
    void Finish() {
        if (!failed_ && std::fflush(stdout) != 0) {
            Fail(errno);
        }
    }

    [[nodiscard]] bool Failed() const { return failed_; }

    ~StdoutSink() override { Finish(); }

  private:
    void Fail(int error) {
        failed_ = true;
        if (error == EPIPE) {
            std::fputs("quillstead-cli: standard output was closed; the report was not delivered\n",
                       stderr);
        } else {
            std::fprintf(stderr, "quillstead-cli: the report could not be written: %s\n",
                         std::strerror(error));
        }
    }

    bool failed_ = false;
};

}  // namespace qs
