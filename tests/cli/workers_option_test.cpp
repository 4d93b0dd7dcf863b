// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// --workers=N on a real tree pair with differences of every kind the console reports: the
// report (apart from its times and the command line that names the option), the exit code
// and standard error are the same for one worker and for several, with and without a
// message limit that ends the run in the middle.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "support/temp_tree.h"

namespace qs::test {
namespace {

const std::string kCli = QS_CLI_PATH;

std::string Bytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

void BuildPair(const TempDir& tree) {
    for (int folder = 0; folder < 5; ++folder) {
        const std::string dir = "d" + std::to_string(folder) + "/";
        tree.MakeDir("a/" + dir);
        if (folder == 3) {
            tree.WriteFile("a/" + dir + "only-here", "x");  // its folder is missing in b
            continue;
        }
        tree.MakeDir("b/" + dir);
        for (int i = 0; i < 60; ++i) {
            const std::string name = dir + "f" + std::to_string(i);
            const std::size_t size = static_cast<std::size_t>(i % 7) * 9000 + i;
            std::string bytes = Bytes(size, static_cast<unsigned>(folder * 100 + i));
            tree.WriteFile("a/" + name, bytes);
            if (i % 11 == 4) {
                continue;  // not found
            }
            if (i % 9 == 2) {
                bytes[size / 2] = static_cast<char>(bytes[size / 2] ^ 1);
            } else if (i % 13 == 6) {
                bytes += "longer";
            }
            tree.WriteFile("b/" + name, bytes);
        }
    }
}

// The report without the lines that hold the run's own times or its command line.
std::string Comparable(const std::string& report) {
    std::istringstream lines(report);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Quillstead Comparison Info - ") != std::string::npos ||
            line.rfind("Command-line used at program startup:", 0) == 0 ||
            line.rfind("Comparison Duration:", 0) == 0) {
            continue;
        }
        kept += line + "\n";
    }
    return kept;
}

TEST(WorkersOption, TheReportAndTheExitCodeAreTheSameWithOneWorkerAndWithSeveral) {
    TempDir tree;
    BuildPair(tree);
    TempDir work;
    for (const char* limit : {"/A:0", "/A:25"}) {
        SCOPED_TRACE(limit);
        const std::vector<std::string> arguments{
            "/S:" + tree / "a", "/T:" + tree / "b", "/U:Y", "/D:FDNZ", limit, "/N"};
        std::vector<std::string> one = arguments;
        one.push_back("--workers=1");
        const ProgramResult alone = RunProgram(kCli, one, work.Path());
        EXPECT_NE(alone.output.find(" Contents Different"), std::string::npos);
        EXPECT_NE(alone.output.find(" Target File Not Found"), std::string::npos);
        for (const char* workers : {"--workers=3", "--workers=0", "--workers=16"}) {
            SCOPED_TRACE(workers);
            std::vector<std::string> several = arguments;
            several.push_back(workers);
            const ProgramResult pooled = RunProgram(kCli, several, work.Path());
            EXPECT_EQ(pooled.exitCode, alone.exitCode);
            EXPECT_EQ(pooled.errors, alone.errors);
            EXPECT_EQ(Comparable(pooled.output), Comparable(alone.output));
        }
    }
}

}  // namespace
}  // namespace qs::test
