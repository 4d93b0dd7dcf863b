// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Where report bytes go: a file, standard output or memory. Writes are buffered by the
// sink; their results are not reported back, as a report does not check its writes.
#pragma once

#include <string>
#include <string_view>

namespace qs {

class ReportSink {
  public:
    virtual ~ReportSink() = default;
    virtual void Write(std::string_view bytes) = 0;
};

// Collects the bytes in memory (tests, the console front end).
class StringSink final : public ReportSink {
  public:
    void Write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

}  // namespace qs
