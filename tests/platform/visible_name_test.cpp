// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The visible form of names: which bytes are escaped, where a backslash is doubled, and
// that the form can always be read back to the one name it stands for.
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/utf8.h"
#include "platform/visible_name.h"

namespace qs {
namespace {

struct VisibleCase {
    std::string name;
    std::string text;    // in text files and on the terminal
    std::string screen;  // in a window
};

TEST(VisibleName, EscapesWhatWouldActOnTheOutputOrHideABadByte) {
    const VisibleCase cases[] = {
        {"photo.jpg", "photo.jpg", "photo.jpg"},
        {"", "", ""},
        // C0 controls, DEL, and the C1 range as UTF-8 pairs
        {"a\nb", "a\\x0ab", "a\\x0ab"},
        {"a\r\n", "a\\x0d\\x0a", "a\\x0d\\x0a"},
        {"\x1b[2J\x1b]0;t\x07", "\\x1b[2J\\x1b]0;t\\x07", "\\x1b[2J\\x1b]0;t\\x07"},
        {"tab\there", "tab\\x09here", "tab\\x09here"},
        {std::string("nul\0x", 5), "nul\\x00x", "nul\\x00x"},
        {"del\x7f", "del\\x7f", "del\\x7f"},
        {"csi\xc2\x9b"
         "2J",
         "csi\\xc2\\x9b2J", "csi\\xc2\\x9b2J"},
        {"nel\xc2\x85", "nel\\xc2\\x85", "nel\\xc2\\x85"},
        // the first characters past the C1 range are ordinary
        {"nbsp\xc2\xa0\xc3\xa9", "nbsp\xc2\xa0\xc3\xa9", "nbsp\xc2\xa0\xc3\xa9"},
        // bytes that are not UTF-8: kept in text, escaped on screens; U+FFFD itself is kept
        {"x\xff.txt", "x\xff.txt", "x\\xff.txt"},
        {"x\xef\xbf\xbd.txt", "x\xef\xbf\xbd.txt", "x\xef\xbf\xbd.txt"},
        {"cut\xe2\x82", "cut\xe2\x82", "cut\\xe2\\x82"},
        {"latin1 \xe9t\xe9", "latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"},
        {"lone\x85", "lone\x85", "lone\\x85"},
        // a backslash is doubled only where it would start an escape
        {"a\\b", "a\\b", "a\\b"},
        {"end\\", "end\\", "end\\"},
        {"a\\x41", "a\\\\x41", "a\\\\x41"},
        {"a\\\\b", "a\\\\\\b", "a\\\\\\b"},
        {"a\\\n", "a\\\\\\x0a", "a\\\\\\x0a"},
        {"a\\\xff", "a\\\xff", "a\\\\\\xff"},
        {"a\\X41", "a\\X41", "a\\X41"},
    };
    for (const VisibleCase& c : cases) {
        EXPECT_EQ(VisibleName(c.name, VisibleFor::Text), c.text) << c.name;
        EXPECT_EQ(VisibleName(c.name, VisibleFor::Screen), c.screen) << c.name;
        EXPECT_EQ(IsShownAsIs(c.name, VisibleFor::Text), c.text == c.name) << c.name;
        EXPECT_EQ(IsShownAsIs(c.name, VisibleFor::Screen), c.screen == c.name) << c.name;
    }
}

// Reads a visible form back as the header describes it.
std::string ReadBack(const std::string& shown) {
    std::string name;
    const auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (std::size_t at = 0; at < shown.size(); ++at) {
        if (shown[at] == '\\' && at + 1 < shown.size() && shown[at + 1] == '\\') {
            name += '\\';
            ++at;
        } else if (shown[at] == '\\' && at + 3 < shown.size() && shown[at + 1] == 'x') {
            name += static_cast<char>(hex(shown[at + 2]) * 16 + hex(shown[at + 3]));
            at += 3;
        } else {
            name += shown[at];
        }
    }
    return name;
}

bool HasControlCharacters(const std::string& text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 || byte == 0x7F ||
            (byte == 0xC2 && at + 1 < text.size() &&
             static_cast<unsigned char>(text[at + 1]) <= 0x9F &&
             static_cast<unsigned char>(text[at + 1]) >= 0x80)) {
            return true;
        }
    }
    return false;
}

bool IsUtf8(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

// Names made of the bytes that matter here, so that every neighbourhood of backslashes,
// "x", controls and broken sequences occurs: each reads back to itself, holds no control
// character, and on screens is valid UTF-8.
TEST(VisibleName, ReadsBackToTheSameNameAndShowsNoControl) {
    const char alphabet[] = {'\\',   'x',    'a',    '0',    '\n',   '\x1b', '\x7f', '\xc2',
                             '\x85', '\xa0', '\xe2', '\x82', '\xac', '\xff', '/'};
    std::mt19937 random(20270102);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
    std::uniform_int_distribution<int> length(0, 8);
    for (int round = 0; round < 20000; ++round) {
        std::string name;
        for (int i = length(random); i > 0; --i) {
            name += alphabet[pick(random)];
        }
        for (const VisibleFor where : {VisibleFor::Text, VisibleFor::Screen}) {
            const std::string shown = VisibleName(name, where);
            ASSERT_EQ(ReadBack(shown), name) << shown;
            ASSERT_FALSE(HasControlCharacters(shown)) << shown;
            ASSERT_EQ(IsShownAsIs(name, where), shown == name) << shown;
        }
        ASSERT_TRUE(IsUtf8(VisibleName(name, VisibleFor::Screen))) << name;
    }
}

}  // namespace
}  // namespace qs
