// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Passes report bytes on with LF line ends in place of CRLF, for a terminal or a pipe: the
// report's files keep CRLF, but on standard output a CR would show in every line that
// grep, diff or a pager gives back. Only a CR right before an LF goes; a CR anywhere else
// is passed on, also when the LF comes in the next write.
//
// Threads: one thread, the one that writes the report.
#pragma once

#include <string>
#include <string_view>

#include "results/report_sink.h"

namespace qs {

class LfLineEnds final : public ReportSink {
  public:
    explicit LfLineEnds(ReportSink& next) : next_(next) {}
    LfLineEnds(const LfLineEnds&) = delete;
    LfLineEnds& operator=(const LfLineEnds&) = delete;
    ~LfLineEnds() override { Finish(); }

    void Write(std::string_view bytes) override;
    // Passes on a CR held back at the end of the last write.
    void Finish();

  private:
    ReportSink& next_;
    bool heldCr_ = false;
    std::string buffer_;
};

}  // namespace qs
