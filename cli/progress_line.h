// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The console's progress line on a terminal: entries checked, bytes compared, the rate
// and the current path, cut to the terminal's width, redrawn in place ("\r" and erase to
// the end of the line) and cleared at the end, so that nothing of it stays on the screen.
// The caller draws it from a snapshot of the run status at most ten times a second and
// only while standard error is a terminal.
//
// Errors: a failed write to the terminal is ignored (the line is only a display).
// Threads: one thread, the one that draws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qs {

// The line for `width` columns: counts first, then as much of the end of `path` as fits
// ("..." in front when it was cut). The path is shown in its visible form
// (platform/visible_name.h), and a cut never splits an escape or a UTF-8 sequence. Never longer
// than `width` columns (`width` - 1, so that the terminal does not wrap), counting one column per
// character.
[[nodiscard]] std::string FormatProgressLine(uint64_t entriesChecked, uint64_t bytesCompared,
                                             uint32_t elapsedMs, std::string_view path,
                                             std::size_t width);

// A byte count in binary units: "512 B", "1.5 KiB", "12.3 MiB", "2.0 GiB".
[[nodiscard]] std::string BinarySizeText(uint64_t bytes);

// Whether the progress line may be drawn: only on a terminal that takes escape codes (TERM
// set and not "dumb"), since its "\r" and erase codes would land as bytes in a log or show
// as garbage on a dumb terminal.
[[nodiscard]] bool TerminalTakesEscapes(bool isTerminal, const char* term);

class ProgressLine {
  public:
    // Draws on `fd` (a terminal).
    explicit ProgressLine(int fd) : fd_(fd) {}
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Draw(uint64_t entriesChecked, uint64_t bytesCompared, uint32_t elapsedMs,
              std::string_view path);
    // Erases the line when one is shown.
    void Clear();

  private:
    [[nodiscard]] std::size_t Width() const;
    void Put(std::string_view bytes) const;

    int fd_;
    bool shown_ = false;
};

}  // namespace qs
