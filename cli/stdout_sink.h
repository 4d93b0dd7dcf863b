// Report bytes to standard output, buffered, written exactly as given (CRLF kept).
#pragma once

#include <cstdio>
#include <string_view>

#include "results/report_sink.h"

namespace qs {

class StdoutSink final : public ReportSink {
  public:
    void Write(std::string_view bytes) override {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    }
    ~StdoutSink() override { std::fflush(stdout); }
};

}  // namespace qs
