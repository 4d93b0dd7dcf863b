// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/compare_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "results/bounded_sort.h"

namespace qs {
namespace {

// Checks the ordering of the message list at three levels: CompareMessages on single pairs,
// SortMessages on a filled store, and BoundedSort on plain numbers and pairs. Sort keys run from 1
// to 5: event time, file path, file name, file type and event type. A record's sequence key
// carries two facts, the arrival number in its size and the kind in its sign, negative for a
// folder. The pair and store tests use well-behaved data first; the later ones feed in
// contradictory orders, where only the survival of every item can be checked.
MessageRecord File(const std::string& path, const std::string& message = " Size Different",
                   int32_t arrival = 1) {
    MessageRecord record;
    record.path = path;
    record.message = message;
    record.sequenceKey = arrival;
    return record;
}

// Builds the record through File and then negates the key, so arrival 5 becomes -5. The arrival
// must not be 0, since a negated 0 could not mark a folder.
MessageRecord Folder(const std::string& path, const std::string& message = " Attributes Different",
                     int32_t arrival = 1) {
    MessageRecord record = File(path, message, arrival);
    record.sequenceKey = -arrival;
    return record;
}

// Reduces a result to -1, 0 or 1, so the tests depend on its direction and not its size: 7 gives 1
// - 0 = 1, and -3 gives 0 - 1 = -1.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

// One pair with the answer for ascending order. The test derives the swapped and the descending
// answer from it, so a row states only one of the three.
struct PairCase {
    const char* name;
    int sortKey;
    MessageRecord a;
    MessageRecord b;
    int expected;  // sign of the ascending result
};

TEST(CompareMessages, AscendingDescendingAndSymmetricForEveryKey) {
    // Some rows pin down byte rules. The underscore is 0x5F, between B (0x42) and b (0x62), so
    // "/T/_a" coming first shows that folding goes to lower case. Byte 0xE9 is 233 and sorts after
    // z (122), which a signed char would reverse. For "/T/old.files/README" the type starts at the
    // last dot and runs on as ".files/README", which places it after ".doc".
    const PairCase cases[] = {
        // Event time: the arrival number alone, whatever the kind.
        {"earlier file first", 1, File("/z", " Z", 1), Folder("/a/", " A", 2), -1},
        {"later folder last", 1, Folder("/a/", " A", 5), File("/z", " Z", 3), 1},

        // File path: a folder before everything inside it, one folder's messages together.
        {"folder before its file", 2, Folder("/T/A/"), File("/T/A/B/x.txt"), -1},
        {"file before a subfolder", 2, File("/T/A/x.txt"), Folder("/T/A/B/"), -1},
        {"subfolder after a file", 2, Folder("/T/A/B/"), File("/T/A/x.txt"), 1},
        {"same folder by path", 2, File("/T/A/y.txt"), File("/T/A/x.txt"), 1},
        {"path ignores case", 2, File("/T/A/X.txt"), File("/T/A/y.txt"), -1},
        {"same path by message", 2, File("/T/a", " Attributes Different"),
         File("/T/a", " Size Different"), -1},
        {"same path and message", 2, File("/T/a"), File("/T/a"), 0},
        {"containment is case-sensitive", 2, File("/t/a/x"), Folder("/T/A/"), 1},
        {"backslash is a name character", 2, File("/T/A\\B/x"), File("/T/A/x"), 1},
        {"capitals fold below the underscore", 2, File("/T/_a"), File("/T/Ba"), -1},
        {"no separator: the whole path is the folder text", 2, File("ab"), File("xaby/c"), -1},
        {"unrelated folders by path", 2, File("/T/b/x"), File("/T/a/y"), 1},

        // File name: a file's last part, a folder's own name.
        {"names only, not folders", 3, File("/Z/a.txt"), File("/A/b.txt"), -1},
        {"folder by its own name", 3, Folder("/T/Sub/"), File("/A/Sua"), 1},
        {"folder and file of one name by message", 3, Folder("/T/Sub/", " A"), File("/Z/sub", " B"),
         -1},
        {"no separator: whole text is the name", 3, File("<Null Entry>", " A"),
         File("/T/<Null Entry>", " B"), -1},
        {"folder without separator", 3, Folder("Sub"), File("/T/Sua"), 1},

        // File type.
        {"file before folder", 4, File("/T/z.zip"), Folder("/A/"), -1},
        {"folder after file", 4, Folder("/A/"), File("/T/z.zip"), 1},
        {"two folders by path", 4, Folder("/T/b/"), Folder("/T/a/"), 1},
        {"no type before a type", 4, File("/T/README"), File("/T/a.txt"), -1},
        {"types ignore case", 4, File("/T/c.doc"), File("/T/a.TXT"), -1},
        {"equal types by name", 4, File("/T/a.TXT"), File("/T/b.txt"), -1},
        {"equal types and names by folder", 4, File("/T/b.txt"), File("/S/b.TXT"), 1},
        {"type from the last dot of the whole path", 4, File("/T/old.files/README"),
         File("/T/x.doc"), 1},
        {"no types by name then folder", 4, File("/T/README"), File("/A/README"), 1},
        {"no separator without type", 4, File("<Null Entry>"), File("/T/Null"), -1},
        {"all equal but the message", 4, File("/T/a.c", " B"), File("/T/a.c", " A"), 1},

        // Event type: message, then path.
        {"by message", 5, File("/z", " Attributes Different"), File("/a", " Size Different"), -1},
        {"same message by path", 5, File("/b"), File("/a"), 1},
        {"message ignores case", 5, File("/a", " size"), File("/a", " Size"), 0},
        {"bytes compare unsigned", 5, File("/a", " \xE9t\xE9"), File("/a", " zone"), 1},
        {"only ASCII capitals fold", 5, File("/a", " \xC9"), File("/a", " \xE9"), -1},
    };
    // Swapping the records or turning the direction must each flip the sign. A row expecting 0
    // stays 0 all three times, so a tie is a tie in both directions.
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sign(CompareMessages(c.a, c.b, c.sortKey, 0)), c.expected);
        EXPECT_EQ(Sign(CompareMessages(c.b, c.a, c.sortKey, 0)), -c.expected);
        EXPECT_EQ(Sign(CompareMessages(c.a, c.b, c.sortKey, 1)), -c.expected);
    }
}

// GoogleTest builds a new fixture object for each test, so records and settings do not carry over
// from one test to the next.
class SortMessagesTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running on a store that was not set up.
    void SetUp() override { ASSERT_TRUE(store.InitMessageStore()); }

    // Adds records in arrival order; a path ending in "/" is a folder's.
    void Add(std::initializer_list<const char*> paths) {
        for (const char* path : paths) {
            const std::string text = path;
            const int row = static_cast<int>(store.Count());
            // Keys start at 1 because 0 has no sign to mark a folder with. If the third path is a
            // folder, its row is 2 and its key -3.
            const int32_t key = text.ends_with('/') ? -(row + 1) : row + 1;
            // A failed ASSERT returns from Add only, not from the test that called it. It also
            // requires Add to return void.
            ASSERT_GE(store.StoreInsert(row, text, " Size Different", key, 0, 0, nullptr, nullptr),
                      0);
        }
    }

    // Sorts the shared store itself, not a copy, so a second call in the same test starts from the
    // order the first one left.
    std::vector<std::string> SortedBy(int key, int descending) {
        settings.SortKey = key;
        settings.SortDescending = descending;
        SortMessages(store, settings);
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < store.Count(); ++i) {
            paths.push_back(store.At(i)->path);
        }
        return paths;
    }

    MessageStore store;
    Settings settings;
};

using Paths = std::vector<std::string>;

struct Arrival {
    const char* path;  // a path ending in "/" is a folder's
    const char* message;
};

// Arrivals are listed in insertion order, but results are compared by path alone. The paths in one
// row therefore have to differ, or a swap of two records would go unnoticed.
struct SortCase {
    const char* name;
    int sortKey;
    std::vector<Arrival> arrivals;
    Paths ascending;  // descending is its exact reverse: no two arrivals tie
};

// The orderings the list is known to take, each key both ways.
TEST_F(SortMessagesTest, EachKeyOrdersBothWays) {
    // In the file name row, "/T/Sub/" counts as "Sub" and, with case ignored, is a prefix of both
    // "sub.txt" and "subway", so it precedes them. The dot (0x2E) sorts before w, and "<" (0x3C)
    // before any letter, which puts "<Null Entry>" first.
    const SortCase cases[] = {
        {"event time is the arrival order",
         1,
         {{"/T/b/", " B"}, {"/T/a", " A"}, {"/A/c", " C"}},
         {"/T/b/", "/T/a", "/A/c"}},
        {"file path: a folder before its contents, the files of a folder together",
         2,
         {{"/T/A/B/x.txt", " S"}, {"/T/A/x.txt", " S"}, {"/T/A/B/", " S"}, {"/T/A/", " S"}},
         {"/T/A/", "/T/A/x.txt", "/T/A/B/", "/T/A/B/x.txt"}},
        {"file path: unrelated folders by their paths",
         2,
         {{"/T/b/x", " S"}, {"/T/a/y", " S"}, {"/T/a/", " S"}},
         {"/T/a/", "/T/a/y", "/T/b/x"}},
        {"file name: a folder under its own name, a path without separator whole",
         3,
         {{"/B/subway", " S"},
          {"/T/Sub/", " S"},
          {"/Z/sub.txt", " S"},
          {"<Null Entry>", " S"},
          {"/A/sua", " S"}},
         {"<Null Entry>", "/A/sua", "/T/Sub/", "/Z/sub.txt", "/B/subway"}},
        {"file type: no type, then by type and name, folders last",
         4,
         {{"/T/README", " S"},
          {"/T/b.txt", " S"},
          {"/T/a.TXT", " S"},
          {"/T/c.doc", " S"},
          {"/T/Sub/", " S"}},
         {"/T/README", "/T/c.doc", "/T/a.TXT", "/T/b.txt", "/T/Sub/"}},
        {"file type: the last dot of the whole path starts the type",
         4,
         {{"/T/a.txt", " S"},
          {"/T/old.files/README", " S"},
          {"/T/a.doc", " S"},
          {"/T/README", " S"}},
         {"/T/README", "/T/a.doc", "/T/old.files/README", "/T/a.txt"}},
        {"file type: equal names by folder, a path without separator first",
         4,
         {{"/T/b.txt", " S"},
          {"/A/b.txt", " S"},
          {"<Null Entry>", " S"},
          {"/A/", " S"},
          {"/B/", " S"}},
         {"<Null Entry>", "/A/b.txt", "/T/b.txt", "/A/", "/B/"}},
        {"event type: by message, then by path",
         5,
         {{"/b", " Size Different"},
          {"/z", " Attributes Different"},
          {"/a", " Size Different"},
          {"/c/", " Contents Different"}},
         {"/z", "/c/", "/a", "/b"}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row fills its own store instead of the fixture's, so records of earlier rows cannot
        // mix in. The settings are shared, but key and direction are set again before each sort.
        MessageStore fresh;
        ASSERT_TRUE(fresh.InitMessageStore());
        for (const Arrival& arrival : c.arrivals) {
            const int row = static_cast<int>(fresh.Count());
            const bool folder = std::string_view(arrival.path).ends_with('/');
            ASSERT_GE(fresh.StoreInsert(row, arrival.path, arrival.message,
                                        folder ? -(row + 1) : row + 1, 0, 0, nullptr, nullptr),
                      0);
        }
        // The descending pass sorts the store that the ascending pass has just ordered, so it also
        // shows that the result does not hang on the starting order.
        for (int descending = 0; descending <= 1; ++descending) {
            settings.SortKey = c.sortKey;
            settings.SortDescending = descending;
            SortMessages(fresh, settings);
            Paths paths;
            for (std::size_t i = 0; i < fresh.Count(); ++i) {
                paths.push_back(fresh.At(i)->path);
            }
            Paths expected = c.ascending;
            // For the event time row this gives "/A/c", "/T/a", "/T/b/". Reversal is a valid
            // expectation only because no two arrivals compare equal.
            if (descending) {
                std::reverse(expected.begin(), expected.end());
            }
            EXPECT_EQ(paths, expected) << (descending ? "descending" : "ascending");
        }
    }
}

// ".TXT" and ".txt" count as one type, so a.TXT and b.txt are ordered by name. Descending flips
// the whole order, which moves the folder to the front instead of keeping it last.
TEST_F(SortMessagesTest, FileTypeOrdersNoTypeThenTypesThenFolders) {
    Add({"/T/Sub/", "/T/b.txt", "/T/README", "/T/c.doc", "/T/a.TXT"});
    EXPECT_EQ(SortedBy(4, 0), (Paths{"/T/README", "/T/c.doc", "/T/a.TXT", "/T/b.txt", "/T/Sub/"}));
    EXPECT_EQ(SortedBy(4, 1), (Paths{"/T/Sub/", "/T/b.txt", "/T/a.TXT", "/T/c.doc", "/T/README"}));
}

// "/T/Z.txt" comes before "/T/A/" although Z follows A: the files directly in a folder stay
// together ahead of its subfolders. Plain path order would put it last.
TEST_F(SortMessagesTest, FilePathKeepsEachFolderBeforeItsContents) {
    Add({"/T/A/B/x.txt", "/T/A/x.txt", "/T/A/B/", "/T/Z.txt", "/T/A/", "/T/"});
    EXPECT_EQ(SortedBy(2, 0),
              (Paths{"/T/", "/T/Z.txt", "/T/A/", "/T/A/x.txt", "/T/A/B/", "/T/A/B/x.txt"}));
    EXPECT_EQ(SortedBy(2, 1),
              (Paths{"/T/A/B/x.txt", "/T/A/B/", "/T/A/x.txt", "/T/A/", "/T/Z.txt", "/T/"}));
}

// Going back to event time after a name sort works because arrival is read from the sequence keys,
// here 1, -2 and 3, and not from positions. They count by size; compared with their signs, the
// folder would come before "/T/zeta".
TEST_F(SortMessagesTest, FileNameAndEventTimeBackToArrival) {
    Add({"/T/zeta", "/T/Sub/", "/A/alpha"});
    EXPECT_EQ(SortedBy(3, 0), (Paths{"/A/alpha", "/T/Sub/", "/T/zeta"}));
    EXPECT_EQ(SortedBy(1, 1), (Paths{"/A/alpha", "/T/Sub/", "/T/zeta"}));
    EXPECT_EQ(SortedBy(1, 0), (Paths{"/T/zeta", "/T/Sub/", "/A/alpha"}));
}

// The single record is added after the empty store has already been sorted once, so that sort must
// also leave the store able to take insertions.
TEST_F(SortMessagesTest, EmptyAndSingleStoresAreLeftAlone) {
    EXPECT_TRUE(SortedBy(2, 0).empty());
    Add({"/only"});
    EXPECT_EQ(SortedBy(4, 1), (Paths{"/only"}));
}

// Paths from a tiny alphabet make the substring rule answer inconsistently (a before b
// before c before a); the sort must stay in bounds, end, and keep every record.
TEST_F(SortMessagesTest, InconsistentFilePathOrderKeepsEveryRecord) {
    // The rule is not a consistent order: containment puts q/z before aq/x, the paths put
    // aq/x before m/n and m/n before q/z.
    const MessageRecord a = File("q/z"), b = File("aq/x"), c = File("m/n");
    // These three checks prove the cycle before the random data relies on it. "q/" occurs inside
    // "aq/x", which puts a before b, while plain path order decides the other two. If the rule
    // became consistent, this would fail instead of the test quietly losing its point.
    ASSERT_LT(CompareMessages(a, b, 2, 0), 0);
    ASSERT_LT(CompareMessages(b, c, 2, 0), 0);
    ASSERT_LT(CompareMessages(c, a, 2, 0), 0);

    // A fixed seed with plain remainders gives the same paths on every run and standard library;
    // the library's distributions may differ between implementations.
    std::mt19937 random(12345);
    const char alphabet[] = {'a', 'A', 'b', '/', '.', '\\'};
    for (int i = 0; i < 5000; ++i) {
        std::string path;
        // Lengths run from 0 to 6, so empty paths and many duplicates occur among the 5000
        // records.
        const int length = static_cast<int>(random() % 7);
        for (int j = 0; j < length; ++j) {
            // The array is filled from single characters and has no terminating zero, so sizeof is
            // exactly the 6 usable characters.
            path += alphabet[random() % sizeof alphabet];
        }
        // The kind is drawn separately and not read from the text as Add does, since a file's
        // random path may itself end in a slash.
        const bool folder = random() % 3 == 0;
        if (folder) {
            path += '/';
        }
        const int row = static_cast<int>(store.Count());
        ASSERT_GE(store.StoreInsert(row, path, random() % 2 ? " A" : " B",
                                    folder ? -(row + 1) : row + 1, 0, 0, nullptr, nullptr),
                  0);
    }
    std::vector<const MessageRecord*> before;
    StoreView view;
    ASSERT_TRUE(store.OrderCopy(before, view));
    // Sorting the pointers by address removes the list order from the comparison. Equal vectors
    // then mean that the very same records are present, with none lost or doubled.
    std::sort(before.begin(), before.end());
    for (int key = 1; key <= 5; ++key) {
        for (int descending = 0; descending <= 1; ++descending) {
            // The trace number packs both settings: 31 is key 3 descending, 40 is key 4 ascending.
            SCOPED_TRACE(key * 10 + descending);
            settings.SortKey = key;
            settings.SortDescending = descending;
            EXPECT_TRUE(SortMessages(store, settings));
            std::vector<const MessageRecord*> after;
            ASSERT_TRUE(store.OrderCopy(after, view));
            ASSERT_EQ(after.size(), before.size());
            std::sort(after.begin(), after.end());
            EXPECT_EQ(after, before);
        }
    }
}

// The sort itself, with comparators that no ordinary sort could survive.
TEST(BoundedSort, AnyComparatorLeavesAPermutation) {
    std::mt19937 random(99);
    // The sizes include the empty and single cases and the steps around 16, 32 and 256. For count
    // 0, data() may be null, so the sorts must not touch it.
    for (std::size_t count : {0u, 1u, 2u, 15u, 16u, 17u, 33u, 257u, 5000u}) {
        std::vector<int> items(count);
        for (std::size_t i = 0; i < count; ++i) {
            items[i] = static_cast<int>(i);
        }
        // The answer is random on each call, so even the same pair may be judged differently
        // twice. The generator is captured by reference so that its state moves on between calls.
        auto liar = [&random](int, int) { return random() % 2 == 0; };
        // Claims that x precedes y and y precedes x, and even that an item precedes itself, which
        // breaks the strict ordering std::sort requires.
        auto alwaysTrue = [](int, int) { return true; };
        for (int pass = 0; pass < 4; ++pass) {
            std::vector<int> sorted = items;
            // Passes 2 and 3 call HeapSort directly, so it meets both comparators whatever path
            // BoundedSort takes inside.
            switch (pass) {
                case 0:
                    BoundedSort(sorted.data(), count, liar);
                    break;
                case 1:
                    BoundedSort(sorted.data(), count, alwaysTrue);
                    break;
                case 2:
                    bounded_sort_detail::HeapSort(sorted.data(), count, liar);
                    break;
                default:
                    bounded_sort_detail::HeapSort(sorted.data(), count, alwaysTrue);
                    break;
            }
            // The order left by these comparators means nothing, so it is undone with an honest
            // sort. The items were 0 to count - 1 without repeats, so any lost or doubled value
            // shows as a difference.
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, items) << "count " << count << " pass " << pass;
        }
    }
}

TEST(BoundedSort, SortsLikeTheStandardSortAndMergeKeepsEqualOrder) {
    std::mt19937 random(7);
    for (std::size_t count : {2u, 3u, 16u, 17u, 31u, 64u, 100u, 1000u, 4099u}) {
        std::vector<std::pair<int, int>> items(count);
        for (std::size_t i = 0; i < count; ++i) {
            // The first number is the sort key, from 0 to 49, so every size above 50 must contain
            // equal keys. The second is the starting position, which tells those equal keys apart.
            items[i] = {static_cast<int>(random() % 50), static_cast<int>(i)};
        }
        auto byFirst = [](const auto& x, const auto& y) { return x.first < y.first; };
        std::vector<std::pair<int, int>> expected = items;
        std::stable_sort(expected.begin(), expected.end(), byFirst);

        std::vector<std::pair<int, int>> merged = items;
        BoundedSort(merged.data(), count, byFirst);
        // Comparing whole pairs checks stability too: (5, 0) must stay ahead of (5, 3), although
        // byFirst sees them as equal.
        EXPECT_EQ(merged, expected) << count;

        std::vector<std::pair<int, int>> heaped = items;
        bounded_sort_detail::HeapSort(heaped.data(), count, byFirst);
        // Only the order of the first numbers is checked here, because a heap sort may rearrange
        // equal keys. Comparing with the stable result would demand more than it promises.
        EXPECT_TRUE(std::is_sorted(heaped.begin(), heaped.end(), byFirst)) << count;
    }
}

}  // namespace
}  // namespace qs
