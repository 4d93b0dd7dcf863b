// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "cli/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/visible_name.h"

namespace qs {

namespace {

// Lays out counters and a path as one line of text and repaints it in place on a file descriptor.
// Draw measures the terminal afresh each time, has FormatProgressLine fit the text to that width,
// and sends it between a carriage return and this erase code, so that a shorter line leaves no
// tail of a longer one. The shown_ flag links Draw and Clear: Clear, which the destructor also
// runs, writes only when a line has been drawn since the last erase.
constexpr std::string_view kEraseToEnd = "\x1b[K";
constexpr std::size_t kFallbackWidth = 80;

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// One piece of the shown path that a cut keeps or drops whole, and its columns.
struct Shown {
    std::string text;
    std::size_t columns = 1;
};

// The path in its visible form, in pieces: an escape ("\x1b", or a doubled backslash) or
// a character (a lead byte with the continuation bytes after it), so that a cut splits
// neither.
std::vector<Shown> ShownPieces(std::string_view path) {
    const std::string visible = VisibleName(path, VisibleFor::Text);
    std::vector<Shown> pieces;
    for (std::size_t at = 0; at < visible.size();) {
        std::size_t length = 1;
        if (visible[at] == '\\' && at + 1 < visible.size()) {
            if (visible[at + 1] == '\\') {
                length = 2;
            } else if (visible[at + 1] == 'x' && at + 3 < visible.size()) {
                length = 4;
            }
        } else if (static_cast<unsigned char>(visible[at]) >= 0xC0) {
            // Stops at the first byte that is not a continuation byte, so a sequence broken off
            // early does not swallow the character after it.
            while (at + length < visible.size() && length < 4 &&
                   IsContinuationByte(visible[at + length])) {
                ++length;
            }
        }
        // An escape is plain ASCII, so its columns equal its bytes (4 for "\x1b"), while a
        // character of several bytes counts as one column.
        const bool escape = visible[at] == '\\' && length > 1;
        pieces.push_back({visible.substr(at, length), escape ? length : 1});
        at += length;
    }
    return pieces;
}

}  // namespace

std::string BinarySizeText(uint64_t bytes) {
    static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB"};
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // Stops at the last unit, so no count runs past the table: the largest 64-bit value prints as
    // 16384.0 PiB. For 1536 bytes the loop does not run and the result is "1.5 KiB".
    while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

std::string FormatProgressLine(uint64_t entriesChecked, uint64_t bytesCompared, uint32_t elapsedMs,
                               std::string_view path, std::size_t width) {
    // No time elapsed gives a rate of 0 instead of a division by zero. Multiplying first keeps the
    // fraction of a second: 1536 bytes in 3000 ms give 512.
    const uint64_t rate = elapsedMs == 0 ? 0 : bytesCompared * 1000 / elapsedMs;
    std::string line = std::to_string(entriesChecked) + " checked, " +
                       BinarySizeText(bytesCompared) + " compared, " + BinarySizeText(rate) + "/s";
    const std::size_t columns = width > 1 ? width - 1 : 0;
    // The counts are ASCII, so bytes equal columns here and a cut at any byte is sound. A width of
    // 0 or 1 gives an empty line.
    if (line.size() >= columns) {
        line.resize(columns);
        return line;
    }
    const std::vector<Shown> pieces = ShownPieces(path);
    std::size_t room = columns - line.size();
    if (pieces.empty() || room <= 2) {
        return line;
    }
    // Two columns go to the spaces before the path. At width 80, "5 checked, 1.5 KiB compared, 512
    // B/s" takes 36 of 79 columns, which leaves 41 for the path.
    room -= 2;
    std::size_t total = 0;
    for (const Shown& piece : pieces) {
        total += piece.columns;
    }
    // The end of the path that fits, after "..." when the whole does not.
    std::size_t first = 0;
    if (total > room) {
        // With three columns or fewer the dots would leave no place for any of the path, so the
        // counts stand alone.
        if (room <= 3) {
            return line;
        }
        std::size_t used = 0;
        first = pieces.size();
        // Walks back from the end while whole pieces fit beside the dots: with room 41, up to 38
        // columns of the path are kept. A four-column escape that does not fit ends the walk and
        // may leave up to three columns empty.
        while (first > 0 && used + pieces[first - 1].columns <= room - 3) {
            used += pieces[--first].columns;
        }
    }
    line += "  ";
    if (first > 0) {
        line += "...";
    }
    for (std::size_t i = first; i < pieces.size(); ++i) {
        line += pieces[i].text;
    }
    return line;
}

void ProgressLine::Draw(uint64_t entriesChecked, uint64_t bytesCompared, uint32_t elapsedMs,
                        std::string_view path) {
    std::string line = "\r";
    line += FormatProgressLine(entriesChecked, bytesCompared, elapsedMs, path, Width());
    line += kEraseToEnd;
    Put(line);
    shown_ = true;
}

void ProgressLine::Clear() {
    if (shown_) {
        std::string line = "\r";
        line += kEraseToEnd;
        Put(line);
        shown_ = false;
    }
}

std::size_t ProgressLine::Width() const {
    winsize size{};
    // A failed query or a reported width of zero both fall back to 80 columns.
    if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return kFallbackWidth;
}

void ProgressLine::Put(std::string_view bytes) const {
    while (!bytes.empty()) {
        // A write may take only part of the bytes, so the loop goes on with the rest; an error
        // drops what is left.
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool TerminalTakesEscapes(bool isTerminal, const char* term) {
    // The null test has to come before the dereference, since std::getenv returns null when TERM
    // is not set.
    return isTerminal && term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

}  // namespace qs
