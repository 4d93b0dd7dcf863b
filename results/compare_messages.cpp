// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/compare_messages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "results/bounded_sort.h"

namespace qs {
namespace {

constexpr char kSeparator = '/';
constexpr std::size_t npos = std::string_view::npos;

unsigned char Fold(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Byte by byte with ASCII capitals folded to small letters; a prefix goes first. Runs of
// equal bytes (most of two paths in one folder) are passed over eight at a time.
int CompareText(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    std::size_t i = 0;
    for (; i + 8 <= common; i += 8) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) {
            break;
        }
    }
    for (; i < common; ++i) {
        const unsigned char x = Fold(a[i]);
        const unsigned char y = Fold(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

// The first comparison that tells two records apart decides.
int Then(int first, std::string_view a, std::string_view b) {
    return first != 0 ? first : CompareText(a, b);
}

// The text after the last separator; the whole text when it has none.
std::string_view AfterLastSeparator(std::string_view text) {
    const std::size_t last = text.rfind(kSeparator);
    return last == npos ? text : text.substr(last + 1);
}

// The text up to and including the last separator; empty when it has none.
std::string_view UpToLastSeparator(std::string_view text) {
    const std::size_t last = text.rfind(kSeparator);
    return last == npos ? std::string_view() : text.substr(0, last + 1);
}

int ByEventTime(const MessageRecord& a, const MessageRecord& b) {
    const int64_t x = std::llabs(int64_t{a.sequenceKey});
    const int64_t y = std::llabs(int64_t{b.sequenceKey});
    return x < y ? -1 : (x > y ? 1 : 0);
}

// A folder's whole path; a file's path cut after its last separator (whole without one).
std::string_view DirectoryText(const MessageRecord& record) {
    const std::string_view path = record.path;
    if (record.IsFolder()) {
        return path;
    }
    const std::size_t last = path.rfind(kSeparator);
    return last == npos ? path : path.substr(0, last + 1);
}

// A folder goes before everything inside it, and the messages of one folder stay together.
int ByFilePath(const MessageRecord& a, const MessageRecord& b) {
    const std::string_view dirA = DirectoryText(a);
    const std::string_view dirB = DirectoryText(b);
    if (dirA.find(dirB) != npos) {
        if (dirA.size() != dirB.size()) {
            return 1;
        }
    } else if (dirB.find(dirA) != npos) {
        return -1;
    }
    return Then(CompareText(a.path, b.path), a.message, b.message);
}

// A file's name after its last separator; a folder's own name before its trailing one.
std::string_view NameOf(const MessageRecord& record) {
    std::string_view path = record.path;
    if (record.IsFolder()) {
        const std::size_t last = path.rfind(kSeparator);
        if (last != npos) {
            path = path.substr(0, last);
        }
    }
    return AfterLastSeparator(path);
}

int ByFileName(const MessageRecord& a, const MessageRecord& b) {
    return Then(CompareText(NameOf(a), NameOf(b)), a.message, b.message);
}

int ByFileType(const MessageRecord& a, const MessageRecord& b) {
    if (a.IsFolder() != b.IsFolder()) {
        return a.IsFolder() ? 1 : -1;
    }
    if (a.IsFolder()) {
        return Then(CompareText(a.path, b.path), a.message, b.message);
    }
    std::string_view pathA = a.path;
    std::string_view pathB = b.path;
    // The type runs from the last dot of the whole path, which may lie in a folder name.
    const std::size_t dotA = pathA.rfind('.');
    const std::size_t dotB = pathB.rfind('.');
    if ((dotA == npos) != (dotB == npos)) {
        return dotA == npos ? -1 : 1;
    }
    if (dotA != npos) {
        const int byType = CompareText(pathA.substr(dotA), pathB.substr(dotB));
        if (byType != 0) {
            return byType;
        }
        pathA = pathA.substr(0, dotA);
        pathB = pathB.substr(0, dotB);
    }
    int result = CompareText(AfterLastSeparator(pathA), AfterLastSeparator(pathB));
    result = Then(result, UpToLastSeparator(pathA), UpToLastSeparator(pathB));
    return Then(result, a.message, b.message);
}

int ByEventType(const MessageRecord& a, const MessageRecord& b) {
    return Then(CompareText(a.message, b.message), a.path, b.path);
}

}  // namespace

int CompareMessages(const MessageRecord& a, const MessageRecord& b, int sortKey,
                    int sortDescending) {
    int result;
    switch (sortKey) {
        case kSortKeyFilePath:
            result = ByFilePath(a, b);
            break;
        case kSortKeyFileName:
            result = ByFileName(a, b);
            break;
        case kSortKeyFileType:
            result = ByFileType(a, b);
            break;
        case kSortKeyEventType:
            result = ByEventType(a, b);
            break;
        default:
            result = ByEventTime(a, b);
            break;
    }
    return sortDescending ? -result : result;
}

bool SortMessages(MessageStore& store, const Settings& settings) {
    const int sortKey = settings.SortKey;
    const int sortDescending = settings.SortDescending;
    std::vector<const MessageRecord*> order;
    StoreView view;
    if (!store.OrderCopy(order, view)) {
        return false;
    }
    BoundedSort(order.data(), order.size(),
                [sortKey, sortDescending](const MessageRecord* a, const MessageRecord* b) {
                    return CompareMessages(*a, *b, sortKey, sortDescending) < 0;
                });
    return store.ApplyOrder(order, view);
}

}  // namespace qs
