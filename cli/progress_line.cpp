/*
 * Builds a one-line status text and redraws it over the previous one. Draw asks for the terminal's
 * width each time, so a resized window is followed, lets FormatProgressLine fit the counts and
 * path into it, and sends the bytes through Put. The flag shown_ links Draw with Clear, which
 * writes nothing unless a line is up.
 */
#include "cli/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace qs {

namespace {

// Removes what is left of a longer previous line after a shorter one is drawn.
constexpr std::string_view kEraseToEnd = "\x1b[K";
constexpr std::size_t kFallbackWidth = 80;

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The path as shown: control characters become "?"; a character is a lead byte with the
// continuation bytes after it.
std::vector<std::string> ShownCharacters(std::string_view path) {
    std::vector<std::string> characters;
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            // Keeps an escape or newline in a file name from moving the cursor.
            characters.emplace_back("?");
        } else if (IsContinuationByte(c) && !characters.empty() && characters.back().size() < 4 &&
                   static_cast<unsigned char>(characters.back()[0]) >= 0xC0) {
            // Joined only to a lead byte with room for more, up to four bytes; a stray
            // continuation byte becomes a character of its own.
            characters.back() += c;
        } else {
            characters.emplace_back(1, c);
        }
    }
    return characters;
}

}  // namespace

std::string BinarySizeText(uint64_t bytes) {
    static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB"};
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // Stops at the last unit, so larger counts stay in PiB. 1536 bytes give 1.5 KiB.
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
    const uint64_t rate = elapsedMs == 0 ? 0 : bytesCompared * 1000 / elapsedMs;
    std::string line = std::to_string(entriesChecked) + " checked, " +
                       BinarySizeText(bytesCompared) + " compared, " + BinarySizeText(rate) + "/s";
    const std::size_t columns = width > 1 ? width - 1 : 0;
    if (line.size() >= columns) {
        // The counts are plain ASCII, so cutting bytes here cuts whole columns.
        line.resize(columns);
        return line;
    }
    const std::vector<std::string> characters = ShownCharacters(path);
    std::size_t room = columns - line.size();
    if (characters.empty() || room <= 2) {
        return line;
    }
    line += "  ";
    room -= 2;
    std::size_t first = 0;
    if (characters.size() > room) {
        if (room <= 3) {
            // Takes the two separating spaces back, since "..." would leave no column for the
            // path.
            return line.substr(0, line.size() - 2);
        }
        line += "...";
        // Keeps the end of the path: with 10 columns left and 15 characters, "..." takes 3 and
        // characters 8 to 14 fill the other 7.
        first = characters.size() - (room - 3);
    }
    for (std::size_t i = first; i < characters.size(); ++i) {
        line += characters[i];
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
    // A terminal may report zero columns; the fallback width is used then too.
    if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return kFallbackWidth;
}

void ProgressLine::Put(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written <= 0) {
            return;
        }
        // A write may take only part of the bytes; the loop sends the rest.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace qs
