// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/frame/box_text.h"

#include <vector>

#include <QFile>

#include "platform/file_system.h"
#include "platform/utf8.h"

namespace qs {

namespace {

// Converts box text between bytes and QString so that bytes outside valid UTF-8 survive an edit
// field. BoxText turns such a byte into a lone low surrogate, 0xDC00 plus its value, and BoxBytes
// turns it back. PickedPathBytes serves paths whose bad bytes have already become the replacement
// character; it recovers them by looking for the real name in its folder.
constexpr char16_t kEscapeBase = 0xDC00;
constexpr char16_t kReplacement = 0xFFFD;

// Writes one code point as one to four bytes: 0xE9 is below 0x800 and becomes 0xC3 0xA9.
// Surrogates are not checked here, so BoxBytes sorts them out before calling.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The entry of `folder` whose name, decoded as the file dialog decodes it, is `shown`;
// empty when there is none or more than one.
std::string EntryShownAs(FileSystem& files, const std::string& folder, const QString& shown) {
    std::vector<std::string> names;
    if (files.FindNames(folder.empty() ? std::string("/") : folder, "*", names) != ERROR_SUCCESS) {
        return {};
    }
    std::string found;
    for (const std::string& name : names) {
        if (QFile::decodeName(QByteArray::fromStdString(name)) == shown) {
            // Names with different bad bytes can decode to the same text, so a second match leaves
            // no way to tell which one was picked.
            if (!found.empty()) {
                return {};
            }
            found = name;
        }
    }
    return found;
}

}  // namespace

QString BoxText(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = Utf8SequenceLength(bytes, at);
        if (length == 0) {
            // The byte 0xFF becomes 0xDCFF, for example, and the scan moves on by that one byte
            // only.
            text +=
                QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        text += QString::fromUtf8(bytes.data() + at, static_cast<qsizetype>(length));
        at += length;
    }
    return text;
}

std::string BoxBytes(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        // Real pairs are tested first, since their low half can fall in the escape range: U+1F4FF
        // is 0xD83D 0xDCFF, and its second unit must not be taken for the byte 0xFF.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            AppendUtf8(out, QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()));
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            out += static_cast<char>(unit - kEscapeBase);
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate outside the escape range stands for no byte and has no valid UTF-8
            // form.
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string PickedPathBytes(FileSystem& files, const QString& picked) {
    // Without a replacement character no byte was lost in decoding, so the path is encoded whole
    // and no folder is read.
    if (!picked.contains(QChar(kReplacement))) {
        return QFile::encodeName(picked).toStdString();
    }
    std::string path;
    const QStringList names = picked.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0) {
            path += '/';
        }
        const QString& name = names.at(i);
        std::string bytes;
        if (name.contains(QChar(kReplacement))) {
            // The path so far already holds the recovered bytes of the parent folders, so the
            // search reads the real folder even when a parent's name was damaged too.
            bytes = EntryShownAs(files, path, name);
        }
        // Without a single match the name is encoded as shown, replacement character included.
        path += bytes.empty() ? QFile::encodeName(name).toStdString() : bytes;
    }
    return path;
}

}  // namespace qs
