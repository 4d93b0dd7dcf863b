// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Random pairs of identical trees with one difference planted in the copy: a run must
// report it, whatever the names, sizes and depth, and must report nothing for the
// untouched pair. The trees come from fixed seeds, so a failure can be replayed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/visible_name.h"
#include "run_program.h"
#include "support/temp_tree.h"

namespace qs::test {
namespace {

const std::string kCli = QS_CLI_PATH;

// Names a user may have: blanks, wildcard characters, a backslash, a line break, a byte
// that is not UTF-8, and two that differ only in case.
const char* const kNames[] = {"f", "a b", "x*", "q?", "b\\s", "Up", "up", "n\nl", "\xff"};
// Sizes around the page, the 16 KiB block and 64 KiB.
const std::size_t kSizes[] = {0, 1, 100, 4095, 4096, 4097, 16383, 16384, 16385, 65536, 70000};

struct PlantedTree {
    std::vector<std::string> files;  // relative paths
    std::vector<std::string> contents;
};

void AddFolder(std::mt19937& random, const std::string& folder, int depth, PlantedTree& tree) {
    const int files = static_cast<int>(random() % 7);
    for (int i = 0; i < files; ++i) {
        const std::string name =
            std::string(kNames[random() % std::size(kNames)]) + std::to_string(i);
        std::string bytes(kSizes[random() % std::size(kSizes)], '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random());
        }
        tree.files.push_back(folder + name);
        tree.contents.push_back(std::move(bytes));
    }
    if (depth < 3) {
        const int folders = static_cast<int>(random() % 4);
        for (int i = 0; i < folders; ++i) {
            AddFolder(random, folder + "d" + std::to_string(i) + "/", depth + 1, tree);
        }
    }
}

enum class Plant { Nothing, FlipAByte, DropTheLastByte, AddAByte, RemoveTheFile };

TEST(PlantedDifference, EveryPlantedDifferenceIsReportedAndNoneElse) {
    const Plant plants[] = {Plant::Nothing, Plant::FlipAByte, Plant::DropTheLastByte,
                            Plant::AddAByte, Plant::RemoveTheFile};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        PlantedTree tree;
        AddFolder(random, "", 0, tree);
        if (tree.files.empty()) {
            continue;
        }
        const std::size_t chosen = random() % tree.files.size();
        Plant plant = plants[seed % std::size(plants)];
        std::string& bytes = tree.contents[chosen];
        if (bytes.empty() && (plant == Plant::FlipAByte || plant == Plant::DropTheLastByte)) {
            plant = Plant::AddAByte;
        }
        for (const char* letters : {"/D:FDN", "/D:FDNZ"}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + letters + ", file " +
                         tree.files[chosen]);
            TempDir dir;
            for (std::size_t i = 0; i < tree.files.size(); ++i) {
                dir.WriteFile("a/" + tree.files[i], tree.contents[i]);
                std::string copy = tree.contents[i];
                if (i == chosen) {
                    if (plant == Plant::RemoveTheFile) {
                        // Only the file goes: its folder stays in the copy.
                        const std::size_t slash = tree.files[i].rfind('/');
                        if (slash != std::string::npos) {
                            dir.MakeDir("b/" + tree.files[i].substr(0, slash));
                        }
                        continue;
                    }
                    if (plant == Plant::FlipAByte) {
                        copy[random() % copy.size()] ^= 1;
                    } else if (plant == Plant::DropTheLastByte) {
                        copy.pop_back();
                    } else if (plant == Plant::AddAByte) {
                        copy.push_back('z');
                    }
                }
                dir.WriteFile("b/" + tree.files[i], copy);
            }
            dir.MakeDir("b");
            dir.MakeDir("start");
            const ProgramResult result = RunProgram(
                kCli, {"/S:" + dir / "a", "/T:" + dir / "b", letters, "/A:0", "/N"}, dir / "start");
            if (plant == Plant::Nothing) {
                EXPECT_EQ(result.exitCode, 1) << result.output;
            } else {
                EXPECT_EQ(result.exitCode, 2) << result.output;
                // The report shows the name in its visible form (the line break escaped).
                const std::string shown =
                    VisibleName(dir / "b/" + tree.files[chosen], VisibleFor::Text);
                EXPECT_NE(result.output.find(shown + "\n "), std::string::npos) << result.output;
            }
        }
    }
}

}  // namespace
}  // namespace qs::test
