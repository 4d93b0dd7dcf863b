// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "settings/run_totals.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "settings/settings.h"

namespace qs {

namespace {

// FNV-1a over each part and its length, so that no two different lists of parts run
// together into the same bytes.
class PairHash {
  public:
    void Add(std::string_view part) {
        // With the length in front, the parts "ab", "c" and "a", "bc" feed different bytes
        // although their letters run together alike.
        AddNumber(part.size());
        for (const char c : part) {
            AddByte(static_cast<unsigned char>(c));
        }
    }
    void AddNumber(uint64_t number) {
        for (int i = 0; i < 8; ++i) {
            // Lowest byte first by shifting, so the key does not depend on the machine's byte
            // order. Keys are stored between runs: a change to this or to the hash steps would
            // leave the stored ones unmatched.
            AddByte(static_cast<unsigned char>(number >> (8 * i)));
        }
    }
    [[nodiscard]] uint64_t Value() const { return value_; }

  private:
    void AddByte(unsigned char byte) {
        // FNV-1a needs the exclusive-or before the multiplication; the unsigned product wraps
        // modulo 2^64 by design.
        value_ ^= byte;
        value_ *= 0x100000001b3ULL;
    }

    uint64_t value_ = 0xcbf29ce484222325ULL;
};

// A path as a pair's key sees it: blanks around it and a final "/" do not count, so that a
// folder typed with or without its "/" (which a run adds to the box) is one pair.
std::string_view PairPath(std::string_view path) {
    const std::size_t first = path.find_first_not_of(" \t");
    // An empty or blank text ends here; substr would throw on a start of npos.
    if (first == std::string_view::npos) {
        return {};
    }
    path = path.substr(first, path.find_last_not_of(" \t") - first + 1);
    // The size test keeps the root "/" itself, while "/a/b//" becomes "/a/b".
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    return path;
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& number, int base) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, number, base);
    // from_chars stops at the first character that is no digit, so `rest == end` refuses "12x". A
    // number too large for the type is refused through `error`.
    return error == std::errc() && rest == end && !text.empty();
}

}  // namespace

uint64_t RunPairKey(const std::string& source, const std::string& target, const std::string& filter,
                    const Settings& settings) {
    PairHash hash;
    hash.Add(PairPath(source));
    hash.Add(PairPath(target));
    hash.Add(PairPath(filter));
    // Switches are reduced to 0 or 1, so that any two nonzero values give the same key.
    hash.AddNumber(settings.UseSubDirs != 0 ? 1 : 0);
    hash.AddNumber(settings.report.CheckFilesDifferent != 0 ? 1 : 0);
    hash.AddNumber(settings.careful.IncludeDotNames != 0 ? 1 : 0);
    hash.AddNumber(settings.careful.Exclude.size());
    // Patterns are hashed exactly as written and in list order, so reordering them makes another
    // pair.
    for (const std::string& pattern : settings.careful.Exclude) {
        hash.Add(pattern);
    }
    return hash.Value();
}

std::optional<RunSize> KnownRunSize(const std::vector<RunTotals>& kept, uint64_t pair) {
    const auto found = std::find_if(kept.begin(), kept.end(),
                                    [pair](const RunTotals& t) { return t.pair == pair; });
    if (found == kept.end()) {
        return std::nullopt;
    }
    return found->size;
}

void RememberRunSize(std::vector<RunTotals>& kept, const RunTotals& totals) {
    // Erasing first keeps one entry per pair, and the insertion at the front then keeps the newest
    // first, so the resize below drops the oldest.
    std::erase_if(kept, [&](const RunTotals& t) { return t.pair == totals.pair; });
    kept.insert(kept.begin(), totals);
    if (kept.size() > kRunTotalsKept) {
        kept.resize(kRunTotalsKept);
    }
}

std::string RunTotalsText(const RunTotals& totals) {
    char key[17];
    // Zero padding gives the sixteen digits that ParseRunTotals insists on; the buffer has one
    // more place for the terminator. Pair 255 with 12 entries and 3400 bytes gives
    // "00000000000000ff 12 3400".
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(totals.pair));
    return std::string(key) + " " + std::to_string(totals.size.entries) + " " +
           std::to_string(totals.size.bytes);
}

std::optional<RunTotals> ParseRunTotals(std::string_view text) {
    const std::size_t first = text.find(' ');
    // Without a first space, `second` becomes npos as well, so the single test below covers both.
    const std::size_t second = first == std::string_view::npos ? first : text.find(' ', first + 1);
    if (second == std::string_view::npos || first != 16) {
        return std::nullopt;
    }
    RunTotals totals;
    // The last number takes all the remaining text, so a further space or trailing characters make
    // it fail.
    if (!ReadNumber(text.substr(0, first), totals.pair, 16) ||
        !ReadNumber(text.substr(first + 1, second - first - 1), totals.size.entries, 10) ||
        !ReadNumber(text.substr(second + 1), totals.size.bytes, 10)) {
        return std::nullopt;
    }
    return totals;
}

}  // namespace qs
