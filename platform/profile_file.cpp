// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/profile_file.h"

#include <cerrno>

namespace qs {

namespace {

// The newline is not among them because Parse has already split the text there.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) {
        ++begin;
    }
    std::size_t end = text.size();
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Bytes outside A to Z, those of UTF-8 letters included, stay as they are, whatever the locale.
char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// One pair of matching quotes around a value is not part of it, as the original profile
// reader has it: LogPath="my log.txt" names my log.txt.
std::string_view Unquoted(std::string_view value) {
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// A value that reading would change (blanks at its ends, or a pair of quotes around it)
// is written inside one more pair of quotes, so that it reads back as itself.
std::string Stored(std::string_view value) {
    // The value "x" with its own quotes is stored as ""x"", and Unquoted takes off just the outer
    // pair. An empty value needs no quotes.
    if (!value.empty() && (Trim(value).size() != value.size() || Unquoted(value) != value)) {
        return '"' + std::string(value) + '"';
    }
    return std::string(value);
}

bool HasLineBreakOrNul(std::string_view text) {
    // The length is given because the literal would otherwise end at its NUL, and a NUL in `text`
    // would go unnoticed.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

// Sorts one line into section, key or other. The text is kept unchanged whatever the kind, which
// is what lets Text give back untouched lines byte for byte.
ProfileFile::Line ProfileFile::MakeLine(std::string text, std::string end) {
    Line line;
    line.text = std::move(text);
    line.end = std::move(end);
    // A view into line.text, since `text` has been moved from; line.text must not change while it
    // is in use.
    std::string_view body = Trim(line.text);
    if (body.empty() || body.front() == ';' || body.front() == '#') {
        return line;
    }
    if (body.front() == '[') {
        // The first "]" closes the name, so "[a] ; note" is section "a". A line that opens with
        // "[" and has no "]" stays Other, even with a "=" in it.
        std::size_t close = body.find(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = std::string(Trim(body.substr(1, close - 1)));
        }
        return line;
    }
    // Searched in the untrimmed text, because valueStart is an offset into it: "  Path = x" has
    // its "=" at 7 and valueStart 9. The first "=" splits, so "a=b=c" is key "a" with value "b=c".
    std::size_t equals = line.text.find('=');
    if (equals == std::string::npos) {
        return line;
    }
    std::string_view key = Trim(std::string_view(line.text).substr(0, equals));
    if (key.empty()) {
        return line;
    }
    line.kind = LineKind::Key;
    line.name = std::string(key);
    line.valueStart = equals + 1;
    // For a value that is empty or all blank this stops at the text's size, where substr still
    // gives an empty view.
    while (line.valueStart < line.text.size() && IsBlank(line.text[line.valueStart])) {
        ++line.valueStart;
    }
    return line;
}

ErrorCode ProfileFile::Load(FileSystem& fs, const std::string& path) {
    // Reset before the read, so that each early return below leaves an empty model and not the
    // previous file's lines.
    lines_.clear();
    truncated_ = false;
    byteOrderMark_ = false;
    trust_ = FileTrust::OwnFile;
    std::string contents;
    // One byte past the most that is read, so that Parse can tell a longer file.
    ErrorCode code = fs.ReadOwnFile(path, kProfileFileMaxBytes + 1, contents, trust_);
    if (IsNotFound(code)) {
        return ERROR_SUCCESS;
    }
    if (code != ERROR_SUCCESS) {
        return code;
    }
    // A successful read is not enough: the contents are parsed only when trust_ also says that the
    // file is the user's own.
    if (trust_ != FileTrust::OwnFile) {
        return ERROR_ACCESS_DENIED;
    }
    Parse(contents);
    return ERROR_SUCCESS;
}

void ProfileFile::Parse(std::string_view text) {
    lines_.clear();
    // A text of exactly 1048576 bytes is still whole; Load asks for 1048577, so one byte more
    // shows here.
    truncated_ = text.size() > kProfileFileMaxBytes;
    if (truncated_) {
        // The line cut in two is dropped too: half a value is not the value.
        text = text.substr(0, kProfileFileMaxBytes);
        std::size_t lastEnd = text.rfind('\n');
        // The last newline kept ends the last whole line. With no newline before the cut, nothing
        // is left.
        text = lastEnd == std::string_view::npos ? std::string_view() : text.substr(0, lastEnd + 1);
    }
    // An editor's byte order mark would otherwise make the first header no header.
    byteOrderMark_ = text.starts_with(kByteOrderMark);
    if (byteOrderMark_) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            // A last line without a newline gets an empty end, so that Text adds none.
            lines_.push_back(MakeLine(std::string(text.substr(start)), ""));
            break;
        }
        std::size_t textEnd = newline;
        // The first test keeps an empty line from looking at the byte before its own start, which
        // at offset 0 would lie outside the text.
        const bool crlf = textEnd > start && text[textEnd - 1] == '\r';
        if (crlf) {
            --textEnd;
        }
        lines_.push_back(
            MakeLine(std::string(text.substr(start, textEnd - start)), crlf ? "\r\n" : "\n"));
        start = newline + 1;
    }
}

// The first line that has an end decides for added lines, also in a file of mixed ends; CRLF is
// used when no line has one.
std::string ProfileFile::LineEnd() const {
    for (const Line& line : lines_) {
        if (!line.end.empty()) {
            return line.end;
        }
    }
    return "\r\n";
}

std::size_t ProfileFile::FindKey(std::string_view section, std::string_view key,
                                 std::size_t& sectionHeader) const {
    sectionHeader = std::string::npos;
    bool inSection = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == LineKind::Section) {
            // Set anew at each header, so a key under a later header of the same name is found
            // too, while sectionHeader stays at the first.
            inSection = EqualsIgnoringCase(line.name, section);
            if (inSection && sectionHeader == std::string::npos) {
                sectionHeader = i;
            }
        } else if (inSection && line.kind == LineKind::Key && EqualsIgnoringCase(line.name, key)) {
            return i;
        }
    }
    return std::string::npos;
}

std::optional<std::string> ProfileFile::GetString(std::string_view section,
                                                  std::string_view key) const {
    std::size_t header = 0;
    std::size_t index = FindKey(section, key, header);
    if (index == std::string::npos) {
        return std::nullopt;
    }
    std::string_view value = std::string_view(lines_[index].text).substr(lines_[index].valueStart);
    value = value.substr(0, value.find('\0'));
    // Trimmed before the quotes come off, so blanks inside the quotes survive.
    return std::string(Unquoted(Trim(value)));
}

void ProfileFile::InsertLine(std::size_t position, std::string text) {
    std::string end = LineEnd();
    // The line before may be the file's last one, without a line end of its own.
    if (position > 0 && lines_[position - 1].end.empty()) {
        // Without this the new line would run on from the text of the one before.
        lines_[position - 1].end = end;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(position),
                  MakeLine(std::move(text), end));
}

bool ProfileFile::SetString(std::string_view section, std::string_view key,
                            std::string_view value) {
    // Besides what cannot stand on one line, this refuses keys that MakeLine would read back
    // differently: with blanks at their ends, or beginning like a header or comment.
    // Trim(key).empty() must come before key.front(), which needs a character.
    if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value) ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
        Trim(key).empty() || Trim(key).size() != key.size() || key.front() == '[' ||
        key.front() == ';' || key.front() == '#') {
        return false;
    }
    std::size_t header = 0;
    std::size_t index = FindKey(section, key, header);
    if (index != std::string::npos) {
        Line& line = lines_[index];
        // The key keeps the file's spelling and the line its own end; indentation and blanks
        // around "=" are not kept.
        line = MakeLine(line.name + "=" + Stored(value), line.end);
        return true;
    }
    std::string keyLine = std::string(key) + "=" + Stored(value);
    if (header == std::string::npos) {
        // The second insertion takes the size anew, so the key lands below its header.
        InsertLine(lines_.size(), "[" + std::string(section) + "]");
        InsertLine(lines_.size(), std::move(keyLine));
        return true;
    }
    // A new key goes after the section's last key, ahead of any blank or comment lines
    // that lead into the next section.
    std::size_t after = header + 1;
    // Only the first header's run of lines is searched. With "[a]", "x=1", a blank line and "[b]",
    // `after` goes from 1 to 2, ahead of the blank line; a section without keys gets the new one
    // right under its header.
    for (std::size_t i = header + 1; i < lines_.size() && lines_[i].kind != LineKind::Section;
         ++i) {
        if (lines_[i].kind == LineKind::Key) {
            after = i + 1;
        }
    }
    InsertLine(after, std::move(keyLine));
    return true;
}

std::string ProfileFile::Text() const {
    std::string text(byteOrderMark_ ? kByteOrderMark : std::string_view());
    for (const Line& line : lines_) {
        text += line.text;
        text += line.end;
    }
    return text;
}

ErrorCode ProfileFile::Save(FileSystem& fs, const std::string& path) const {
    // SetString does not clear the flag; only another Load or Parse does.
    if (truncated_) {
        return ErrorCodeFromErrno(EFBIG);
    }
    return fs.ReplaceFile(path, Text());
}

}  // namespace qs
