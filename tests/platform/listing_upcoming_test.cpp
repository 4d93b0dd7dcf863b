/*
 * Checks that a directory listing can name entries before they are reached without using them up.
 * Names given by Upcoming are compared with what later calls to Next return in a real temporary
 * folder, also after one of the named files is deleted. A second test derives a minimal Listing
 * that overrides only Next, to pin what the inherited Upcoming does to its output.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/real_file_system.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::TempDir;

// The names Next returns from here on, to the end.
std::vector<std::string> RestOf(Listing& listing) {
    std::vector<std::string> names;
    FindData entry;
    ErrorCode code = ERROR_SUCCESS;
    while ((code = listing.Next(entry)) == ERROR_SUCCESS) {
        names.push_back(entry.name);
    }
    EXPECT_EQ(code, ERROR_NO_MORE_FILES);
    return names;
}

TEST(RealListing, UpcomingNamesAreTheOnesNextComesTo) {
    TempDir tree;
    for (int i = 0; i < 12; ++i) {
        tree.WriteFile("d/f" + std::to_string(i) + (i % 2 == 0 ? ".txt" : ".dat"), "x");
    }
    RealFileSystem fs;
    FindData first;
    std::unique_ptr<Listing> listing;
    // FindFirst already hands out the first match, so the names seen ahead begin with the second
    // one.
    ASSERT_EQ(fs.FindFirst(tree / "d", "*.txt", first, listing), ERROR_SUCCESS);

    std::vector<std::string> upcoming;
    listing->Upcoming(3, upcoming);
    ASSERT_EQ(upcoming.size(), 3u);
    FindData entry;
    ASSERT_EQ(listing->Next(entry), ERROR_SUCCESS);
    EXPECT_EQ(entry.name, upcoming[0]);
    EXPECT_EQ(entry.data.size, 1u) << "the data is read when the entry is reached";

    // A name seen ahead that vanishes before it is reached is passed over.
    listing->Upcoming(100, upcoming);
    // Files 0, 2, 4, 6, 8 and 10 end in .txt; with two of the six taken, asking for 100 gives the
    // 4 left. The three names from the earlier call must be gone, or the size would be 7.
    ASSERT_EQ(upcoming.size(), 4u) << "six names match, two were reached";
    ASSERT_EQ(::unlink((tree / "d/" + upcoming[1]).c_str()), 0);
    const std::vector<std::string> rest = RestOf(*listing);
    EXPECT_EQ(rest, (std::vector<std::string>{upcoming[0], upcoming[2], upcoming[3]}));
    listing->Upcoming(5, upcoming);
    EXPECT_TRUE(upcoming.empty());
}

TEST(RealListing, ListingsThatCannotLookAheadGiveNoNames) {
    class Plain final : public Listing {
      public:
        ErrorCode Next(FindData&) override { return ERROR_NO_MORE_FILES; }
    };
    Plain plain;
    // Filled beforehand, so that an output left untouched is told from one that was cleared.
    std::vector<std::string> names{"left over"};
    plain.Upcoming(4, names);
    EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace qs
