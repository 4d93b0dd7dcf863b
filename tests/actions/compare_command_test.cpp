// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// "Compare With...": the command split into words as a shell groups them but with nothing
// expanded, the paths put in as whole arguments, the program chosen (the settings' or the
// first usual one installed) and started on its own. Programs are fake scripts in a
// temporary folder that stands for the PATH and write down the arguments they were given.
#include "actions/compare_command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/event_flags.h"
#include "file_test_support.h"
#include "platform/command_words.h"
#include "platform/detached_process.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::Contents;
using test::Exists;
using test::TempDir;
using Words = std::vector<std::string>;

TEST(CompareCommand, TheCommandIsSplitAsAShellGroupsWordsAndNothingIsExpanded) {
    struct Case {
        const char* command;
        Words words;
    };
    const Case cases[] = {
        {"meld %s %t", {"meld", "%s", "%t"}},
        {"  meld\t %s   %t  ", {"meld", "%s", "%t"}},
        {"'/opt/my tools/diff' %s %t", {"/opt/my tools/diff", "%s", "%t"}},
        {"\"/opt/my tools/diff\" %s", {"/opt/my tools/diff", "%s"}},
        {"my\\ diff %s", {"my diff", "%s"}},
        {"a'b c'd", {"ab cd"}},
        {"x \"a \\\"q\\\" \\\\ \\$ \\n\"", {"x", "a \"q\" \\ $ \\n"}},
        {"x 'a \\ b'", {"x", "a \\ b"}},
        {"x ''", {"x", ""}},
        // Nothing is expanded or run: these are ordinary characters.
        {"diff $HOME ~ *.txt `id` $(id) ; rm -rf / | tee > out &",
         {"diff", "$HOME", "~", "*.txt", "`id`", "$(id)", ";", "rm", "-rf", "/", "|", "tee", ">",
          "out", "&"}},
        {"caf\xc3\xa9 \xff\xfe", {"caf\xc3\xa9", "\xff\xfe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const CommandWords split = SplitCommand(c.command);
        ASSERT_TRUE(split.ok) << split.problem;
        EXPECT_EQ(split.words, c.words);
    }
    struct Refused {
        const char* command;
        const char* problem;
    };
    const Refused refused[] = {
        {"meld 'a %s", "A ' quote is not closed."},
        {"meld \"a %s", "A \" quote is not closed."},
        {"meld %s\\", "The command ends in a backslash."},
        {"", "The command names no program."},
        {"   ", "The command names no program."},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.command);
        const CommandWords split = SplitCommand(r.command);
        EXPECT_FALSE(split.ok);
        EXPECT_EQ(split.problem, r.problem);
    }
}

TEST(CompareCommand, ThePathsArePutInAsWholeArgumentsByteForByte) {
    const std::string source = "/s/a b;$(rm -rf ~)/\xff 'x'";
    const std::string target = "/t/%s \"q\"";
    struct Case {
        const char* command;
        Words arguments;
    };
    const Case cases[] = {
        {"meld %s %t", {"meld", source, target}},
        {"kdiff3 %t %s -L1 'Source' -L2 Target",
         {"kdiff3", target, source, "-L1", "Source", "-L2", "Target"}},
        {"tool --left=%s --right=%t", {"tool", "--left=" + source, "--right=" + target}},
        {"tool 100%% %s", {"tool", "100%", source}},
        {"tool %x %", {"tool", "%x", "%", source, target}},
        // Neither %s nor %t: the two paths come last.
        {"meld --newtab", {"meld", "--newtab", source, target}},
        // The program's own name is taken as it is.
        {"%s %t", {"%s", target}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const CommandWords words = CommandWithPaths(c.command, source, target);
        ASSERT_TRUE(words.ok);
        EXPECT_EQ(words.words, c.arguments);
    }
}

TEST(CompareCommand, OnlyAPairWhoseEntriesBothExistCanBeCompared) {
    ComparisonStats run;
    run.sourcePath = "/s/";
    run.targetPath = "/t/";
    struct Case {
        const char* name;
        uint32_t flags;
        std::string path;
        bool both;
        std::string source;
        std::string target;
    };
    const Case cases[] = {
        {"contents", EF_CONTENTS, "/t/a b", true, "/s/a b", "/t/a b"},
        {"times of a folder", EF_MOD_TIME, "/t/sub/", true, "/s/sub", "/t/sub"},
        {"the roots themselves", EF_ATTRIBUTES, "/t/", true, "/s", "/t"},
        {"target not found", EF_FILE_NOT_FOUND, "/t/a", false, "", ""},
        {"folder not found", EF_DIR_NOT_FOUND, "/t/d/", false, "", ""},
        {"only in the target", EF_SOURCE_FILE_NOT_FOUND, "/t/a", false, "", ""},
        {"an error", EF_SYSTEM_ERROR, "/t/a", false, "", ""},
        {"outside the roots", EF_SIZE, "/elsewhere/a", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecord record;
        record.path = c.path;
        record.eventFlags = c.flags;
        std::string source;
        std::string target;
        EXPECT_EQ(ComparePairOf(record, run, source, target), c.both);
        if (c.both) {
            EXPECT_EQ(source, c.source);
            EXPECT_EQ(target, c.target);
        }
    }
}

// A folder that stands for the PATH, with fake programs that write their arguments (each
// ended by a zero byte) to a file.
struct FakePrograms {
    TempDir tree;
    void Add(const std::string& name) const {
        const std::string out = tree / ("args-" + name);
        tree.WriteFile("bin/" + name,
                       "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + out +
                           ".part' && mv '" + out + ".part' '" + out + "'\n");
        tree.Chmod("bin/" + name, 0755);
    }
    [[nodiscard]] std::string Path() const { return tree / "bin"; }
    // The arguments the program `name` wrote, once it has written them.
    [[nodiscard]] Words ArgumentsOf(const std::string& name) const {
        const std::string out = tree / ("args-" + name);
        for (int i = 0; i < 500 && !Exists(out); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Words words;
        const std::string text = Contents(out);
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\0', start);
            words.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return words;
    }
};

TEST(CompareCommand, WithNoCommandTheFirstUsualProgramInstalledIsUsed) {
    FakePrograms fake;
    fake.tree.MakeDir("bin");
    CompareLaunch none = PlanCompareLaunch("", "/s/a", "/t/a", fake.Path());
    EXPECT_EQ(none.outcome, CompareLaunchOutcome::NoneInstalled);
    EXPECT_EQ(none.text,
              "No comparison program was found.\r\nInstall meld, kdiff3, kompare or diffuse, or "
              "name the program to use on the Files page of Options > Settings.");

    fake.Add("diffuse");
    fake.Add("kompare");
    const CompareLaunch launch = PlanCompareLaunch("  ", "/s/a", "/t/a", fake.Path());
    EXPECT_EQ(launch.outcome, CompareLaunchOutcome::Ready);
    EXPECT_EQ(launch.program, fake.Path() + "/kompare");
    EXPECT_EQ(launch.arguments, (Words{"/s/a", "/t/a"}));

    // A file of that name that may not be run is not a program.
    fake.tree.WriteFile("bin/meld", "not a program");
    EXPECT_EQ(PlanCompareLaunch("", "/s/a", "/t/a", fake.Path()).program, fake.Path() + "/kompare");
}

TEST(CompareCommand, ACommandThatCannotBeUsedSaysWhy) {
    FakePrograms fake;
    fake.tree.MakeDir("bin");
    const CompareLaunch bad = PlanCompareLaunch("meld '%s", "/s/a", "/t/a", fake.Path());
    EXPECT_EQ(bad.outcome, CompareLaunchOutcome::BadCommand);
    EXPECT_EQ(bad.text,
              "The comparison program's command cannot be used:\r\nmeld '%s\r\nA ' quote is not "
              "closed.");
    const CompareLaunch missing =
        PlanCompareLaunch("nodiff\xff %s %t", "/s/a", "/t/a", fake.Path());
    EXPECT_EQ(missing.outcome, CompareLaunchOutcome::ProgramNotFound);
    EXPECT_EQ(missing.text,
              "The comparison program was not found:\r\nnodiff\\xff\r\nName one that is "
              "installed on the Files page of Options > Settings.");
}

TEST(CompareCommand, TheProgramGetsEachArgumentWholeWithSpacesAndBytesThatAreNotUtf8) {
    FakePrograms fake;
    fake.Add("fakediff");
    const std::string source = fake.tree / "S/two  spaces \xff\xfe.txt";
    const std::string target = fake.tree / "T/$(touch pwned) *.txt";
    const CompareLaunch launch =
        PlanCompareLaunch("fakediff --label 'a label' %s %t", source, target, fake.Path());
    ASSERT_EQ(launch.outcome, CompareLaunchOutcome::Ready);
    ASSERT_EQ(StartDetachedProcess(launch.program, launch.arguments), ERROR_SUCCESS);
    EXPECT_EQ(fake.ArgumentsOf("fakediff"), (Words{"--label", "a label", source, target}));
    EXPECT_FALSE(Exists("pwned"));
}

TEST(CompareCommand, AProgramThatCannotBeStartedGivesTheSystemsReason) {
    FakePrograms fake;
    fake.tree.WriteFile("bin/broken", "#!/no/such/interpreter\n");
    fake.tree.Chmod("bin/broken", 0755);
    const ErrorCode code = StartDetachedProcess(fake.tree / "bin/broken", {"a"});
    EXPECT_EQ(code, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(CompareStartFailedText("/bin/x", code),
              "Unable to start the comparison program\r\n/bin/x\r\nThe system cannot find the file "
              "specified.");
    EXPECT_EQ(StartDetachedProcess(fake.tree / "bin/none", {}), ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace qs
