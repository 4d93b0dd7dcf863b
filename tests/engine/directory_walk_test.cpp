// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/directory_walk.h"
#include "engine/comparison_runner.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "compare_support.h"
#include "engine/add_message.h"
#include "engine/comparison_thread.h"
#include "engine/end_of_run.h"
#include "engine/event_flags.h"
#include "engine/run_comparison.h"
#include "engine/system_error.h"
#include "engine_fixture.h"
#include "platform/path_limits.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::ContentsOnly;
using test::EngineFixture;
using test::FileSystemKind;
using test::TempDir;

using Texts = std::vector<std::string>;

// Compares tree/source with tree/target as two folders under `filter`.
void RunWalk(EngineFixture& f, const TempDir& tree, const std::string& filter,
             const std::string& source = "src", const std::string& target = "dst") {
    // The run takes its folders and filter from the boxes, so they are filled before RunComparison
    // starts. The call returns when the run is over, which lets callers read the store, counters
    // and status text straight away.
    f.SetBoxes(tree / source, tree / target, filter);
    RunComparison(f.ctx);
}

// The message paths in store order, relative to `root` (a folder message keeps its "/").
Texts RelativePaths(const EngineFixture& f, const std::string& root) {
    Texts paths;
    for (std::size_t i = 0; i < f.store.Count(); ++i) {
        std::string path = f.Message(i).path;
        // rfind with position 0 is a prefix test. A path that is not below `root` stays absolute,
        // so an unexpected message still shows up as a mismatch in the caller's comparison instead
        // of being dropped.
        if (path.rfind(root + "/", 0) == 0) {
            path.erase(0, root.size() + 1);
        }
        paths.push_back(path);
    }
    return paths;
}

// Takes a copy, so the caller's list keeps its store order for ExpectWalkOrder. Sorting is needed
// wherever a folder has several entries, because the file system may list them in any order.
Texts Sorted(Texts texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The folder an entry was listed in: "" for the root, "a/b" for "a/b/c" and "a/b/c/".
std::string ListedIn(std::string path) {
    // A folder message ends in "/", and without this step "a/b/c/" would give "a/b/c", the folder
    // itself, instead of "a/b", where it was listed.
    if (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    const auto slash = path.rfind('/');
    // A name without a slash, and the empty string, give "", so climbing with repeated calls ends
    // at the root.
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// True for the ancestor itself and for what lies below it; an empty ancestor is the root and holds
// everything. The "/" added to the prefix keeps "one" from claiming "one2/x".
bool WithinFolder(const std::string& folder, const std::string& ancestor) {
    return ancestor.empty() || folder == ancestor || folder.rfind(ancestor + "/", 0) == 0;
}

// The walk's order, whatever order the file system lists a folder in: the entries listed
// in a folder or below it form one block, and in that block the folder's own entries come
// before those of its subfolders.
void ExpectWalkOrder(const Texts& paths) {
    // Gathers each folder on the way from an entry up to the root: "one/deep/f" adds "one/deep",
    // "one" and "". Folders without a message of their own are therefore checked too. An empty
    // list gives an empty set and passes.
    std::set<std::string> folders;
    for (const std::string& path : paths) {
        for (std::string folder = ListedIn(path);; folder = ListedIn(folder)) {
            folders.insert(folder);
            if (folder.empty()) {
                break;
            }
        }
    }
    for (const std::string& folder : folders) {
        std::vector<std::size_t> block;
        std::vector<std::size_t> own;
        // paths.size() is past the last index and stands for "no entry below a subfolder yet".
        std::size_t firstDeeper = paths.size();
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const std::string listedIn = ListedIn(paths[i]);
            if (!WithinFolder(listedIn, folder)) {
                continue;
            }
            block.push_back(i);
            if (listedIn == folder) {
                own.push_back(i);
            } else {
                firstDeeper = std::min(firstDeeper, i);
            }
        }
        // Indexes without a gap satisfy last - first + 1 == count: 3, 4, 5 gives 3 and 3, while 3,
        // 4, 6 gives 4 against 3. The block is never empty here, since a folder enters the set
        // because of an entry in it or below it.
        EXPECT_EQ(block.back() - block.front() + 1, block.size())
            << "the entries under '" << folder << "' are not one block";
        // The order can be judged only when the folder has entries of its own as well as deeper
        // ones. It is then enough that the last own entry comes before the first deeper one.
        if (!own.empty() && firstDeeper < paths.size()) {
            EXPECT_LT(own.back(), firstDeeper)
                << "a subfolder of '" << folder << "' came before its own entries";
        }
    }
}

TEST(DirectoryWalk, FilesOfAFolderComeFirstThenItsSubfoldersDepthFirst) {
    TempDir tree;
    tree.Build(
        "src/a\nsrc/b\nsrc/c\n"
        "src/one/d\nsrc/one/e\nsrc/one/deep/f\nsrc/one/deep/deeper/g\nsrc/one/other/h\n"
        "src/two/i\nsrc/two/three/j\n"
        "dst/");
    EngineFixture f;
    // "*.*" also matches names without a dot, so the one-letter files and the folders all take
    // part.
    RunWalk(f, tree, "*.*");

    const Texts paths = RelativePaths(f, tree / "dst");
    // This checks which messages exist, without regard to order; ExpectWalkOrder then checks the
    // order on the unsorted list.
    EXPECT_EQ(Sorted(paths), (Texts{"a", "b", "c", "one/", "one/d", "one/deep/", "one/deep/deeper/",
                                    "one/deep/deeper/g", "one/deep/f", "one/e", "one/other/",
                                    "one/other/h", "two/", "two/i", "two/three/", "two/three/j"}));
    ExpectWalkOrder(paths);
    // The files are a to j and the folders are one, one/deep, one/deep/deeper, one/other, two and
    // two/three. The target is empty, so all 10 + 6 are reported as not found, which makes the 16
    // messages.
    EXPECT_EQ(f.stats.sourceFilesFound, 10);
    EXPECT_EQ(f.stats.sourceDirsFound, 6);
    EXPECT_EQ(f.stats.targetFilesNotFound, 10);
    EXPECT_EQ(f.stats.targetDirsNotFound, 6);
    EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), "16 Messages");
    EXPECT_FALSE(f.flags.IsRunActive()) << "the walk's end clears runActive";
}

TEST(DirectoryWalk, FilterChoosesWhatIsComparedButEverySubfolderIsWalked) {
    TempDir tree;
    // "notes.txt" is a folder whose name matches the filter, so it is compared like an entry and
    // also walked. "sub" does not match: it gets no message, yet its e.txt is reported.
    tree.Build(
        "src/a.txt\nsrc/b.log\nsrc/.hidden.txt\nsrc/notes.txt/c.txt\nsrc/notes.txt/d.log\n"
        "src/sub/e.txt\nsrc/sub/f.log\nsrc/sub/.g.txt/h.txt\nsrc/.dotdir/i.txt\ndst/");
    struct Case {
        int useSubDirs;
        Texts messages;  // sorted
        int files;
        int folders;
    };
    // The first row counts a.txt, notes.txt/c.txt and sub/e.txt as files and notes.txt as the one
    // folder. In the second row notes.txt is still compared as an entry of the root, but nothing
    // inside it is.
    const Case cases[] = {
        // A folder whose name begins with "." is neither compared nor walked into.
        {1, {"a.txt", "notes.txt/", "notes.txt/c.txt", "sub/e.txt"}, 3, 1},
        {0, {"a.txt", "notes.txt/"}, 1, 1},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        f.settings.UseSubDirs = c.useSubDirs;
        RunWalk(f, tree, "*.txt");
        EXPECT_EQ(Sorted(RelativePaths(f, tree / "dst")), c.messages) << c.useSubDirs;
        EXPECT_EQ(f.stats.sourceFilesFound, c.files);
        EXPECT_EQ(f.stats.sourceDirsFound, c.folders);
        // The run keeps its own copy of the switch in its stats.
        EXPECT_EQ(f.stats.UseSubDirs, c.useSubDirs);
    }
}

TEST(DirectoryWalk, AFilterWithoutSubfoldersGivesAnExactOrder) {
    TempDir tree;
    tree.Build("src/x/y/z/deep.txt\nsrc/x/mid.txt\nsrc/top.txt\nsrc/x/y/skip.log\ndst/");
    EngineFixture f;
    RunWalk(f, tree, "*.txt");
    // No sorting is needed: no folder holds two matching files or two subfolders, so the listing
    // order cannot change the result. x/y gives no message, as skip.log does not match, but it
    // still has to be walked to reach z.
    EXPECT_EQ(RelativePaths(f, tree / "dst"), (Texts{"top.txt", "x/mid.txt", "x/y/z/deep.txt"}));
    for (std::size_t i = 0; i < f.store.Count(); ++i) {
        EXPECT_EQ(f.Message(i).message, " Target File Not Found");
        EXPECT_EQ(f.Message(i).eventFlags, EF_FILE_NOT_FOUND);
        EXPECT_FALSE(f.Message(i).IsFolder());
    }
}

TEST(DirectoryWalk, EverythingBelowAMissingTargetFolderIsReportedAsTheSwitchesSay) {
    struct Case {
        int checkDir;
        int checkFile;
        // When true, the target has a plain file named like the source folder. The expected
        // messages are the same as for an absent folder.
        bool subIsAFileInTheTarget;
        Texts messages;  // sorted
        const char* status;
    };
    const Case cases[] = {
        {1, 1, false, {"sub/", "sub/deeper/", "sub/deeper/g", "sub/f"}, "4 Messages"},
        {1, 0, false, {"sub/", "sub/deeper/"}, "2 Messages"},
        {0, 1, false, {"sub/deeper/g", "sub/f"}, "2 Messages"},
        {0, 0, false, {}, "0 Messages"},
        {1, 1, true, {"sub/", "sub/deeper/", "sub/deeper/g", "sub/f"}, "4 Messages"},
    };
    for (const Case& c : cases) {
        TempDir tree;
        // "same" is equal on both sides. It adds no message but does count as found, which is why
        // the source totals below are 3 files and 2 folders in each row.
        tree.Build("src/sub/f=1\nsrc/sub/deeper/g=2\nsrc/same=3\ndst/same=3");
        if (c.subIsAFileInTheTarget) {
            tree.WriteFile("dst/sub", "not a folder");
        }
        EngineFixture f;
        ContentsOnly(f.settings);
        f.settings.report.CheckDirNotFound = c.checkDir;
        f.settings.report.CheckFileNotFound = c.checkFile;
        RunWalk(f, tree, "*.*");

        const Texts paths = RelativePaths(f, tree / "dst");
        EXPECT_EQ(Sorted(paths), c.messages) << c.checkDir << c.checkFile;
        ExpectWalkOrder(paths);
        for (std::size_t i = 0; i < f.store.Count(); ++i) {
            const MessageRecord& m = f.Message(i);
            // A folder message is recognised by its trailing slash, and the record's folder flag,
            // event flag and text must all agree with it.
            const bool folder = m.path.back() == '/';
            EXPECT_EQ(m.IsFolder(), folder) << m.path;
            EXPECT_EQ(m.eventFlags, folder ? EF_DIR_NOT_FOUND : EF_FILE_NOT_FOUND) << m.path;
            EXPECT_EQ(m.message, folder ? " Target Directory Not Found" : " Target File Not Found");
        }
        // Two folders (sub, sub/deeper) and two files (sub/f, sub/deeper/g) are not in the target.
        // With a switch at 0 its counter must end at 0, while the source counters below do not
        // depend on the switches.
        EXPECT_EQ(f.stats.targetDirsNotFound, c.checkDir * 2);
        EXPECT_EQ(f.stats.targetFilesNotFound, c.checkFile * 2);
        EXPECT_EQ(f.stats.sourceFilesFound, 3);
        EXPECT_EQ(f.stats.sourceDirsFound, 2);
        EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), c.status);
    }
}

// Calls EndOfRun directly on a prepared state, without a walk, so that each combination of
// counters, flags and filter can be tried by itself.
TEST(DirectoryWalk, EndOfRunTexts) {
    struct Case {
        int messages;
        bool limited = false;
        int cancelled = 0;
        int found = 0;  // source entries
        const char* filter = "*.*";
        int maxMessages = 100;
        const char* status;
    };
    // The order of precedence: a limited list names the limit, even after a cancel. Otherwise a
    // count of messages above zero is shown, cancelled or not. With no messages, a cancel comes
    // first, then "0 Messages" if any source entry was found. With nothing found, exactly "*.*"
    // gives "No Files In Source Directory" and any other filter, even "*" or "*.*" with trailing
    // spaces, gives "No Matching Source Files". A count of 1 takes the singular.
    const Case cases[] = {
        {.messages = 2, .status = "2 Messages"},
        {.messages = 1, .cancelled = 1, .found = 3, .status = "1 Message"},
        {.messages = 1,
         .limited = true,
         .found = 1,
         .maxMessages = 1,
         .status = "List Limited To 1 Message"},
        {.messages = 3,
         .limited = true,
         .cancelled = 1,
         .found = 3,
         .filter = "*.txt",
         .maxMessages = 3,
         .status = "List Limited To 3 Messages"},
        {.messages = 0, .cancelled = 1, .found = 5, .status = "Comparison Cancelled"},
        {.messages = 0, .cancelled = 1, .status = "Comparison Cancelled"},
        {.messages = 0, .found = 1, .filter = "*.txt", .status = "0 Messages"},
        {.messages = 0, .status = "No Files In Source Directory"},
        {.messages = 0, .filter = "*.xyz", .status = "No Matching Source Files"},
        {.messages = 0, .filter = "*", .status = "No Matching Source Files"},
        {.messages = 0, .filter = "*.*  ", .status = "No Matching Source Files"},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        // The limit that ended the run, as the run's record keeps it.
        f.stats.messageLimit = c.maxMessages;
        for (int i = 0; i < c.messages; ++i) {
            // Path and text are placeholders; what matters to the status text is how many messages
            // the store holds.
            AddMessage(f.ctx, "/p", " Target File Not Found", false, EF_FILE_NOT_FOUND);
        }
        f.flags.listLimited = c.limited;
        f.stats.cancelled = c.cancelled;
        f.stats.sourceFilesFound = c.found;
        f.stats.filter = c.filter;
        EndOfRun(f.ctx);
        EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), c.status)
            << c.messages << " " << c.filter;
        EXPECT_EQ(f.stats.summaryReady, 1);
    }
}

TEST(DirectoryWalk, EndOfRunClearsTheNotFoundCountersTheRunDidNotReport) {
    struct Case {
        int checkDir;
        int checkFile;
        int dirsNotFound;
        int filesNotFound;
    };
    // A counter survives when its switch is 1 and becomes 0 when it is 0: with switches 0 and 1,
    // the starting values 4 and 7 end as 0 and 7.
    for (const Case& c : {Case{1, 1, 4, 7}, Case{0, 1, 0, 7}, Case{1, 0, 4, 0}, Case{0, 0, 0, 0}}) {
        EngineFixture f;
        f.stats.report.CheckDirNotFound = c.checkDir;
        f.stats.report.CheckFileNotFound = c.checkFile;
        f.stats.targetDirsNotFound = 4;
        f.stats.targetFilesNotFound = 7;
        // The settings decide nothing here: only the run's copies count.
        f.settings.report.CheckDirNotFound = 1 - c.checkDir;
        f.settings.report.CheckFileNotFound = 1 - c.checkFile;
        EndOfRun(f.ctx);
        EXPECT_EQ(f.stats.targetDirsNotFound, c.dirsNotFound);
        EXPECT_EQ(f.stats.targetFilesNotFound, c.filesNotFound);
    }
}

TEST(DirectoryWalk, RunsThatCompareNothingSayWhy) {
    struct Case {
        const char* tree;
        const char* filter;
        int useSubDirs;
        const char* status;
        int found;
    };
    // Names starting with "." do not count as found, so a source holding nothing else reads as
    // having no files. The row with two equal files shows the other side: entries were found and
    // compared, and the result is "0 Messages".
    const Case cases[] = {
        {"src/\ndst/", "*.*", 1, "No Files In Source Directory", 0},
        {"src/.profile\nsrc/.config/a\ndst/", "*.*", 1, "No Files In Source Directory", 0},
        {"src/a.txt\ndst/", "*.xyz", 1, "No Matching Source Files", 0},
        {"src/a.txt=1\nsrc/b.txt=2\ndst/a.txt=1\ndst/b.txt=2", "*.txt", 1, "0 Messages", 2},
        // Without subfolders the files below the root are not looked at.
        {"src/sub/a.txt\ndst/", "*.txt", 0, "No Matching Source Files", 0},
    };
    for (const Case& c : cases) {
        TempDir tree;
        tree.Build(c.tree);
        EngineFixture f;
        ContentsOnly(f.settings);
        f.settings.UseSubDirs = c.useSubDirs;
        RunWalk(f, tree, c.filter);
        EXPECT_EQ(f.store.Count(), 0u) << c.tree;
        EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), c.status) << c.tree;
        // Files and folders are added up, so the zero rows also prove that no folder was counted.
        // In the last row "sub" does not match "*.txt" and is not entered.
        EXPECT_EQ(f.stats.sourceFilesFound + f.stats.sourceDirsFound, c.found);
        // Runs with nothing to compare still pass through EndOfRun, unlike a run refused before
        // its walk.
        EXPECT_EQ(f.stats.summaryReady, 1);
    }
}

TEST(DirectoryWalk, MessageLimitEndsTheWalk) {
    struct Case {
        int useLimit;
        int maxMessages;
        std::size_t messages;
        bool limited;
        const char* status;
    };
    // There are 11 differing files: ten in the root and one in sub. A limit of 10 is used up by
    // the root's files, so the list is limited even though the walk had only sub left. A limit of
    // 12 is never reached.
    const Case cases[] = {
        {1, 5, 5, true, "List Limited To 5 Messages"},
        {1, 1, 1, true, "List Limited To 1 Message"},
        {1, 10, 10, true, "List Limited To 10 Messages"},  // reached by the last file
        {1, 12, 11, false, "11 Messages"},
        {0, 5, 11, false, "11 Messages"},
    };
    for (const Case& c : cases) {
        TempDir tree;
        for (int i = 0; i < 10; ++i) {
            // "source" and "target" have the same length, so these pairs differ in contents and
            // not in size.
            tree.WriteFile("src/f" + std::to_string(i), "source");
            tree.WriteFile("dst/f" + std::to_string(i), "target");
        }
        tree.WriteFile("src/sub/f10", "source");
        tree.WriteFile("dst/sub/f10", "target");
        EngineFixture f(FileSystemKind::Faulty);
        ContentsOnly(f.settings);
        f.settings.UseMessageLimit = c.useLimit;
        f.settings.MaxMessages = c.maxMessages;
        // The limit pair is complete before the settings are published, and both happen before the
        // run starts.
        f.session.PublishLiveSettings();
        RunWalk(f, tree, "f*");  // the folder "sub" is walked, not compared
        EXPECT_EQ(f.store.Count(), c.messages) << c.maxMessages;
        EXPECT_EQ(f.flags.listLimited, c.limited);
        EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), c.status);
        // Every message in this test is a contents difference, so this counter has to equal the
        // number stored.
        EXPECT_EQ(f.stats.contentsDifferent, static_cast<int>(c.messages));
        // After the limit nothing more is listed or compared.
        EXPECT_EQ(f.stats.sourceFilesFound, static_cast<int>(c.messages));
        // A folder that is walked is listed twice, once with the filter for its files and once for
        // its subfolders. When the limit ends the walk in the root, sub is not listed at all.
        EXPECT_EQ(f.faultFs.Calls(FsOp::FindFirst, tree / "src/sub"), c.limited ? 0 : 2);
        EXPECT_EQ(f.stats.summaryReady, 1);
        // The run's record keeps the number even with the limit switched off, as a negative value:
        // switch 0 and maximum 5 give -5.
        EXPECT_EQ(f.stats.messageLimit, c.useLimit ? c.maxMessages : -c.maxMessages);
    }
}

// Builds folders below `root` (relative to the tree), with names of `width` characters,
// down to one whose absolute path has exactly `length` characters; returns that folder's
// absolute path.
std::string MakeDeepFolder(const TempDir& tree, const std::string& root, std::size_t length,
                           std::size_t width = 200) {
    std::string path = tree / root;
    // The lambda holds `path` by reference, so each call creates the folder that `path` names at
    // that moment. Parents must exist already, which is why it is called after every name added.
    const auto makeDir = [&path] { EXPECT_EQ(::mkdir(path.c_str(), 0700), 0) << path.size(); };
    makeDir();
    // 255 is the usual longest file name. While the rest does not fit into one name, another
    // folder of `width` characters is added. With width 200 and 300 characters left, one round
    // uses 201 and leaves a last name of 99. The rest is at least 256 before a round, so the last
    // name cannot become empty.
    while (length - path.size() - 1 > 255) {
        path += "/" + std::string(width, 'd');
        makeDir();
    }
    // The last name takes exactly what is left. The sizes are unsigned, so `length` must exceed
    // the root's absolute path by at least 2: one for the slash and one for the name.
    path += "/" + std::string(length - path.size() - 1, 'e');
    makeDir();
    return path;
}

TEST(DirectoryWalk, SourceSearchPathTooLongEndsTheWalkAtTheLimit) {
    struct Case {
        std::size_t searchPathLength;
        int quiet;
        bool tooLong;
    };
    // During the walk the limit is exclusive: a search path of kPathLimit - 1 characters is
    // listed, one of kPathLimit is not. The check on the root's search path differs, as it still
    // accepts kPathLimit.
    const Case cases[] = {{kPathLimit - 1, 0, false}, {kPathLimit, 0, true}, {kPathLimit, 1, true}};
    for (const Case& c : cases) {
        TempDir tree;
        tree.MakeDir("t");
        const std::string deepest = MakeDeepFolder(tree, "s", c.searchPathLength - 4);
        EngineFixture f;
        f.switches.QuietMode = c.quiet;
        // None of these folders is in the target. Without this switch each one would add a
        // message, and the error would not be the only record.
        f.settings.report.CheckDirNotFound = 0;
        RunWalk(f, tree, "*.*", "s", "t");

        const std::string searchPath = deepest + "/*.*";
        ASSERT_EQ(searchPath.size(), c.searchPathLength);
        EXPECT_EQ(f.stats.summaryReady, 1);
        EXPECT_TRUE(f.flags.walkerIdle.load());
        if (!c.tooLong) {
            EXPECT_EQ(f.store.Count(), 0u);
            EXPECT_EQ(f.stats.systemErrors, 0);
            // The folders match "*.*" and count as found, so the text is "0 Messages" and not the
            // one for an empty source.
            EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), "0 Messages");
            continue;
        }
        ASSERT_EQ(f.store.Count(), 1u);
        EXPECT_EQ(f.Message(0).path, searchPath);
        EXPECT_EQ(f.Message(0).message, " System Error: Source Search Path Too Long");
        EXPECT_EQ(f.Message(0).eventFlags, EF_SYSTEM_ERROR);
        EXPECT_FALSE(f.Message(0).IsFolder());
        EXPECT_EQ(f.stats.systemErrors, 1);
        EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), "1 Message");
        // Quiet mode leaves out the prompt and nothing else: the checks above on the record, the
        // counter and the status text apply to both rows.
        const auto prompts = f.host.Prompts();
        if (c.quiet) {
            EXPECT_TRUE(prompts.empty());
            continue;
        }
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].text, "Source search path too long.");
        EXPECT_EQ(
            prompts[0].details,
            "The Source Search Path has exceeded the maximum number of characters permitted "
            "by the system.\r\n\r\nUnable to continue the comparison.\r\n\r\nSearch-Path:\r\n" +
                searchPath);
        // There is no Retry or Abort here, unlike for a failed listing, as the path would be just
        // as long the second time.
        EXPECT_EQ(prompts[0].buttons, PromptOk | PromptDetails);
        EXPECT_EQ(prompts[0].owner, PromptOwner::MainWindow);
        EXPECT_EQ(prompts[0].caption, "Quillstead - 'Compare' Error");
    }
}

TEST(DirectoryWalk, TreeOfOneLetterFoldersReachesThePathLimit) {
    // One open listing per level: about two thousand levels before the limit.
    TempDir tree;
    tree.MakeDir("t");
    // A width of 1 gives the largest number of levels for a given path length. Just the last
    // folder has a longer name, to reach the exact length.
    const std::string deepest = MakeDeepFolder(tree, "s", kPathLimit - 4, 1);
    // Counts every slash of the absolute path, including those above the tree, so it is slightly
    // more than the number of listings the walk can hold open. The 64 added below leaves room for
    // other descriptors.
    const auto levels = static_cast<rlim_t>(std::count(deepest.begin(), deepest.end(), '/'));
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_cur < levels + 64) {
        GTEST_SKIP() << "the open-file limit " << files.rlim_cur << " is below the " << levels
                     << " listings this walk keeps open";
    }
    EngineFixture f;
    f.switches.QuietMode = 1;
    f.settings.report.CheckDirNotFound = 0;
    RunWalk(f, tree, "*.*", "s", "t");
    EXPECT_EQ(f.MessageTexts(), (Texts{" System Error: Source Search Path Too Long"}));
    EXPECT_EQ(f.Message(0).path, deepest + "/*.*");
    const std::string root = tree / "s";
    // Counts slashes after the root, which is one per folder below it; the root itself is not
    // found by a listing. The deepest folder is included, because its parent's listing finds it
    // before its own search path turns out too long.
    EXPECT_EQ(f.stats.sourceDirsFound,
              std::count(deepest.begin() + root.size(), deepest.end(), '/'));
    EXPECT_EQ(f.stats.summaryReady, 1);
}

TEST(DirectoryWalk, TargetFolderTooLongEndsTheWalk) {
    TempDir tree;
    // The target root's name is 21 characters against one for "s", so every target path is 20
    // longer than the matching source path.
    const std::string targetRoot = "t" + std::string(20, 'x');
    tree.MakeDir(targetRoot);
    const std::string deepest = MakeDeepFolder(tree, "s", kPathLimit - 10);
    const std::string name = deepest.substr(deepest.rfind('/') + 1);
    EngineFixture f;
    RunWalk(f, tree, "*.txt", "s", targetRoot);  // folders do not match: walked, not compared

    // "/" binds tighter than "+", so the target root's absolute path is built first and the part
    // of the source folder below "s" is then appended as plain text.
    const std::string targetFolder =
        tree / targetRoot + deepest.substr((tree / "s").size(), std::string::npos);
    ASSERT_EQ(targetFolder.size(), kPathLimit + 10);
    ASSERT_EQ(f.store.Count(), 1u);
    EXPECT_EQ(f.Message(0).path, targetFolder);
    EXPECT_EQ(f.Message(0).message, " System Error: Target Search Path Too Long");
    EXPECT_EQ(f.Message(0).eventFlags, EF_SYSTEM_ERROR);
    // This record names the target folder itself and is marked as a folder, while the source error
    // names a search path with its pattern and is not.
    EXPECT_TRUE(f.Message(0).IsFolder());
    EXPECT_EQ(f.stats.systemErrors, 1);
    EXPECT_EQ(f.stats.summaryReady, 1);
    const auto prompts = f.host.Prompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, "Target search path too long.");
    EXPECT_EQ(prompts[0].details,
              "The Target Search Path has exceeded the maximum number of characters permitted by "
              "the system.\r\n\r\nUnable to continue the comparison.\r\n\r\nSearch Path:\r\n" +
                  targetFolder);
    EXPECT_EQ(prompts[0].buttons, PromptOk | PromptDetails);
    EXPECT_EQ(prompts[0].caption, "Quillstead - 'Compare' Error");
}

TEST(DirectoryWalk, RootSearchPathLongerThanTheLimitIsRefusedBeforeTheWalk) {
    struct Case {
        std::size_t searchPathLength;
        int quiet;
        bool refused;
    };
    // The limit is inclusive for the root: kPathLimit characters are accepted and kPathLimit + 1
    // are refused.
    const Case cases[] = {
        {kPathLimit, 0, false}, {kPathLimit + 1, 0, true}, {kPathLimit + 1, 1, true}};
    for (const Case& c : cases) {
        TempDir tree;
        tree.Build("src/a.txt\ndst/");
        // The filter is one "*" plus as many "q" as are needed: with "src/" and its parents in
        // front, the search path comes out at exactly the wanted length.
        const std::string filter =
            "*" + std::string(c.searchPathLength - (tree / "src/").size() - 1, 'q');
        ASSERT_LE(filter.size(), kPathMaxChars);
        EngineFixture f;
        f.switches.QuietMode = c.quiet;
        RunWalk(f, tree, filter);

        const std::string searchPath = tree / "src/" + filter;
        ASSERT_EQ(searchPath.size(), c.searchPathLength);
        EXPECT_TRUE(f.flags.walkerIdle.load());
        if (!c.refused) {
            EXPECT_EQ(f.store.Count(), 0u);
            // The accepted run walks normally. a.txt does not end in the long row of "q", so
            // nothing matches and the usual end-of-run text appears.
            EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), "No Matching Source Files");
            EXPECT_EQ(f.stats.summaryReady, 1);
            continue;
        }
        // The leading space belongs to the message, and the prompt below shows the same string,
        // space included.
        const std::string message =
            " The search path cannot exceed " + std::to_string(kPathLimit) + " characters.";
        ASSERT_EQ(f.store.Count(), 1u);
        EXPECT_EQ(f.Message(0).path, searchPath);
        EXPECT_EQ(f.Message(0).message, message);
        EXPECT_EQ(f.Message(0).eventFlags, EF_SYSTEM_ERROR);
        EXPECT_FALSE(f.Message(0).IsFolder());
        EXPECT_EQ(f.stats.systemErrors, 1);
        EXPECT_EQ(f.stats.summaryReady, 0) << "the run ends without EndOfRun";
        // a.txt was not listed, which shows that the refusal comes before any listing.
        EXPECT_EQ(f.stats.sourceFilesFound, 0);
        const auto prompts = f.host.Prompts();
        if (c.quiet) {
            EXPECT_TRUE(prompts.empty());
            continue;
        }
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].text, message);
        EXPECT_EQ(prompts[0].details, searchPath);
        EXPECT_EQ(prompts[0].buttons, PromptOk | PromptDetails);
        EXPECT_EQ(prompts[0].owner, PromptOwner::MainWindow);
        EXPECT_EQ(prompts[0].caption, "Quillstead - 'Compare' Error");
    }
}

TEST(DirectoryWalk, ListingErrorsAreOfferedForRetryAndEndTheWalkOtherwise) {
    struct Fault {
        FsOp op;
        // Faults are tied to a folder, while the message and the prompt name the search path with
        // its pattern, which is why both are kept.
        const char* folder;  // relative to the tree
        int nth;             // 0: every call fails
        ErrorCode code;
        const char* listingPath;  // what the prompt and the message name
    };
    struct Run {
        std::vector<int> answers;
        int quiet;
        // The error's own record counts towards this limit: with 1 and a quiet run, the status
        // becomes "List Limited To 1 Message".
        int maxMessages;  // with the limit on; 0: limit off
    };
    struct Outcome {
        // False where a retry succeeded: an error that was overcome leaves no message and no
        // count.
        bool recorded;
        std::size_t prompts;
        int filesFound;
        int cancelled;
        int systemErrors;
        const char* status;
    };
    struct Case {
        const char* name;
        Fault fault;
        Run run;
        Outcome outcome;
    };
    // nth 0 makes each attempt fail, so retries just bring the same prompt again until the script
    // answers Abort.
    const Fault deniedSubfolder{.op = FsOp::FindFirst,
                                .folder = "src/sub",
                                .nth = 0,
                                .code = ERROR_ACCESS_DENIED,
                                .listingPath = "src/sub/*.txt"};
    // Only the first call fails, so a single Retry gets through and the walk completes.
    const Fault deniedOnce{.op = FsOp::FindFirst,
                           .folder = "src/sub",
                           .nth = 1,
                           .code = ERROR_ACCESS_DENIED,
                           .listingPath = "src/sub/*.txt"};
    // The first name comes from FindFirst and the second from the first next call, so the failing
    // second call leaves two files found on Abort. After Retry the total is 4 with none counted
    // twice.
    const Fault midListing{.op = FsOp::FindNext,
                           .folder = "src",
                           .nth = 2,
                           .code = ERROR_IO_DEVICE,
                           .listingPath = "src/*.txt"};
    // The second listing of a folder is the one that looks for its subfolders.
    const Fault subfolderListing{.op = FsOp::FindFirst,
                                 .folder = "src",
                                 .nth = 2,
                                 .code = ERROR_ACCESS_DENIED,
                                 .listingPath = "src/*.*"};
    // In src/sub the filtered listing ends at its first next call and the subfolder
    // listing starts with "deeper", so the second next call is the subfolder listing's.
    const Fault midSubfolderListing{.op = FsOp::FindNext,
                                    .folder = "src/sub",
                                    .nth = 2,
                                    .code = ERROR_IO_DEVICE,
                                    .listingPath = "src/sub/*.*"};
    const Run abort{.answers = {PromptAbort}, .quiet = 0, .maxMessages = 0};
    const Run retry{.answers = {PromptRetry}, .quiet = 0, .maxMessages = 0};
    const Run quiet{.answers = {}, .quiet = 1, .maxMessages = 0};
    // The source has four matching files. A failure on entering src/sub or on listing the root's
    // subfolders leaves 3 found, and one in sub's subfolder listing leaves 4, since d.txt was
    // done. Abort sets cancelled and systemErrors to 1. A quiet run stores the message but leaves
    // both at 0.
    const Case cases[] = {
        {.name = "denied subfolder",
         .fault = deniedSubfolder,
         .run = abort,
         .outcome = {.recorded = true,
                     .prompts = 1,
                     .filesFound = 3,
                     .cancelled = 1,
                     .systemErrors = 1,
                     .status = "1 Message"}},
        {.name = "retried twice, then Abort",
         .fault = deniedSubfolder,
         .run = {.answers = {PromptRetry, PromptRetry, PromptAbort}, .quiet = 0, .maxMessages = 0},
         .outcome = {.recorded = true,
                     .prompts = 3,
                     .filesFound = 3,
                     .cancelled = 1,
                     .systemErrors = 1,
                     .status = "1 Message"}},
        {.name = "retry succeeds",
         .fault = deniedOnce,
         .run = retry,
         .outcome = {.recorded = false,
                     .prompts = 1,
                     .filesFound = 4,
                     .cancelled = 0,
                     .systemErrors = 0,
                     .status = "0 Messages"}},
        {.name = "quiet",
         .fault = deniedSubfolder,
         .run = quiet,
         .outcome = {.recorded = true,
                     .prompts = 0,
                     .filesFound = 3,
                     .cancelled = 0,
                     .systemErrors = 0,
                     .status = "1 Message"}},
        {.name = "quiet at the limit",
         .fault = deniedSubfolder,
         .run = {.answers = {}, .quiet = 1, .maxMessages = 1},
         .outcome = {.recorded = true,
                     .prompts = 0,
                     .filesFound = 3,
                     .cancelled = 0,
                     .systemErrors = 0,
                     .status = "List Limited To 1 Message"}},
        {.name = "mid-listing, Abort",
         .fault = midListing,
         .run = abort,
         .outcome = {.recorded = true,
                     .prompts = 1,
                     .filesFound = 2,
                     .cancelled = 1,
                     .systemErrors = 1,
                     .status = "1 Message"}},
        {.name = "mid-listing, Retry",
         .fault = midListing,
         .run = retry,
         .outcome = {.recorded = false,
                     .prompts = 1,
                     .filesFound = 4,
                     .cancelled = 0,
                     .systemErrors = 0,
                     .status = "0 Messages"}},
        {.name = "subfolder listing",
         .fault = subfolderListing,
         .run = abort,
         .outcome = {.recorded = true,
                     .prompts = 1,
                     .filesFound = 3,
                     .cancelled = 1,
                     .systemErrors = 1,
                     .status = "1 Message"}},
        {.name = "mid-subfolder listing, Abort",
         .fault = midSubfolderListing,
         .run = abort,
         .outcome = {.recorded = true,
                     .prompts = 1,
                     .filesFound = 4,
                     .cancelled = 1,
                     .systemErrors = 1,
                     .status = "1 Message"}},
        {.name = "mid-subfolder listing, Retry",
         .fault = midSubfolderListing,
         .run = retry,
         .outcome = {.recorded = false,
                     .prompts = 1,
                     .filesFound = 4,
                     .cancelled = 0,
                     .systemErrors = 0,
                     .status = "0 Messages"}},
        {.name = "mid-subfolder listing, quiet",
         .fault = midSubfolderListing,
         .run = quiet,
         .outcome = {.recorded = true,
                     .prompts = 0,
                     .filesFound = 4,
                     .cancelled = 0,
                     .systemErrors = 0,
                     .status = "1 Message"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tree;
        // "deeper" holds no files and does not match "*.txt". It is there so that sub's subfolder
        // listing has an entry and goes on to a next call.
        tree.Build("src/a.txt\nsrc/b.txt\nsrc/c.txt\nsrc/sub/d.txt\nsrc/sub/deeper/\ndst/");
        EngineFixture f(FileSystemKind::Faulty);
        // The target is empty, so both not-found reports are turned off. The store can then hold
        // nothing but the listing error.
        f.settings.report.CheckFileNotFound = 0;
        f.settings.report.CheckDirNotFound = 0;
        f.switches.QuietMode = c.run.quiet;
        f.settings.UseMessageLimit = c.run.maxMessages > 0 ? 1 : 0;
        // With the limit off any value would do; 100 is well above the single message a case can
        // store.
        f.settings.MaxMessages = c.run.maxMessages > 0 ? c.run.maxMessages : 100;
        f.session.PublishLiveSettings();
        f.faultFs.FailCall(c.fault.op, tree / c.fault.folder, c.fault.nth, c.fault.code);
        // Answers are queued one by one, in the order the prompts will ask for them.
        for (int answer : c.run.answers) {
            f.host.ScriptAnswers({answer});
        }
        RunWalk(f, tree, "*.txt");

        const std::string listingPath = tree / c.fault.listingPath;
        const std::string text = SystemTextOf(c.fault.code);
        const std::string number = std::to_string(c.fault.code);
        const auto prompts = f.host.Prompts();
        // An assertion, because the loop below would pass without checking anything if no prompt
        // had been shown.
        ASSERT_EQ(prompts.size(), c.outcome.prompts);
        for (const ShownPrompt& prompt : prompts) {
            EXPECT_TRUE(prompt.errorPrompt);
            EXPECT_EQ(prompt.text, "System Error " + number + ":\r\n" + text);
            EXPECT_EQ(prompt.details, text + "\r\n" + listingPath);
            EXPECT_EQ(prompt.buttons, PromptAbort | PromptRetry | PromptDetails) << "no Skip";
            EXPECT_EQ(prompt.owner, PromptOwner::StatusWindow);
        }
        ASSERT_EQ(f.store.Count(), c.outcome.recorded ? 1u : 0u);
        if (c.outcome.recorded) {
            EXPECT_EQ(f.Message(0).path, listingPath);
            // The stored message has its control characters squeezed, while the prompt shows the
            // system text as it is.
            EXPECT_EQ(f.Message(0).message,
                      " System Error " + number + ": " + SqueezeControlChars(text));
            EXPECT_EQ(f.Message(0).eventFlags, EF_SYSTEM_ERROR);
            EXPECT_FALSE(f.Message(0).IsFolder());
        }
        EXPECT_EQ(f.stats.sourceFilesFound, c.outcome.filesFound);
        EXPECT_EQ(f.stats.cancelled, c.outcome.cancelled);
        EXPECT_EQ(f.stats.systemErrors, c.outcome.systemErrors);
        // Aborting, retrying or recording an error quietly is not skipping; this counter moves
        // when SkipOnError is set.
        EXPECT_EQ(f.stats.filesSkipped, 0);
        EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), c.outcome.status);
        EXPECT_EQ(f.stats.summaryReady, 1);
        EXPECT_TRUE(f.flags.walkerIdle.load());
    }
}

// With SkipOnError (an unattended run told to go on past what it cannot read), a listing
// that fails is recorded as skipped and passed over with everything below it, and the
// walk goes on: a source folder's files listing, at its start or part-way, its subfolder
// listing, and the target listing of the names only the target holds.
TEST(DirectoryWalk, AFailedListingIsSkippedWithAllBelowItWhenSkipOnErrorAsks) {
    struct Case {
        const char* name;
        FsOp op;
        const char* folder;
        int nth;
        // Turns on the search for names that only the target holds, which is what causes the
        // target folders to be listed.
        bool targetOnly;
        Texts messages;  // "path|text", paths relative to the tree; the error as "!"
    };
    // z/f.txt is in every row and shows that the walk went on. When a source listing fails,
    // deeper/e.txt is lost with it, and d.txt too if the failure came at the start. A failed
    // target listing loses only the target-only names of that folder: the source still leads the
    // walk into deeper, where only.txt is found by that folder's own listing.
    const Case cases[] = {
        {"files listing",
         FsOp::FindFirst,
         "src/sub",
         0,
         false,
         {"src/sub/*.txt|!", "dst/z/f.txt| Contents Different"}},
        {"files listing part-way",
         FsOp::FindNext,
         "src/sub",
         1,
         false,
         {"dst/sub/d.txt| Contents Different", "src/sub/*.txt|!",
          "dst/z/f.txt| Contents Different"}},
        {"subfolder listing",
         FsOp::FindFirst,
         "src/sub",
         2,
         false,
         {"dst/sub/d.txt| Contents Different", "src/sub/*.*|!", "dst/z/f.txt| Contents Different"}},
        {"target listing",
         FsOp::FindFirst,
         "dst/sub",
         0,
         true,
         {"dst/sub/d.txt| Contents Different", "dst/sub/*.txt|!",
          "dst/sub/deeper/e.txt| Contents Different",
          "dst/sub/deeper/only.txt| Source File Not Found", "dst/z/f.txt| Contents Different"}},
    };
    // ERROR_ACCESS_DENIED has the value 5, which the message shows in front of the system's text.
    const std::string error =
        " System Error 5: " + SqueezeControlChars(SystemTextOf(ERROR_ACCESS_DENIED));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tree;
        tree.Build(
            "src/a.txt=1\nsrc/sub/d.txt=2\nsrc/sub/deeper/e.txt=3\nsrc/z/f.txt=4\n"
            "dst/a.txt=1\ndst/sub/d.txt=22\ndst/sub/deeper/e.txt=33\ndst/z/f.txt=44\n"
            "dst/sub/deeper/only.txt=5\n");
        EngineFixture f(FileSystemKind::Faulty);
        ContentsOnly(f.settings);
        f.settings.careful.CheckTargetOnly = c.targetOnly ? 1 : 0;
        // Both switches are needed for this case: quiet alone records the error and ends the walk,
        // as the test above shows.
        f.switches.QuietMode = 1;
        f.switches.SkipOnError = 1;
        f.faultFs.FailCall(c.op, tree / c.folder, c.nth, ERROR_ACCESS_DENIED);
        RunWalk(f, tree, "*.txt");

        // Relative to the whole tree here, because the errors lie under src or dst and the
        // differences under dst. The list is parallel to the store, so index i means the same
        // message in both.
        const Texts paths = RelativePaths(f, tree.Path());
        Texts messages;
        for (std::size_t i = 0; i < f.store.Count(); ++i) {
            const MessageRecord& m = f.Message(i);
            // The bit test finds the error record; the exact comparison then requires the skipped
            // flag and no other flag beside it.
            if (m.eventFlags & EF_SYSTEM_ERROR) {
                EXPECT_EQ(m.eventFlags, EF_SYSTEM_ERROR | EF_SKIPPED);
                EXPECT_EQ(m.message, error);
                messages.push_back(paths[i] + "|!");
            } else {
                messages.push_back(paths[i] + "|" + m.message);
            }
        }
        // sub and z may be listed in either order, so the messages are compared as a set.
        EXPECT_EQ(Sorted(messages), Sorted(c.messages));
        EXPECT_EQ(f.stats.systemErrors, 1);
        EXPECT_EQ(f.stats.filesSkipped, 1);
        EXPECT_EQ(f.stats.cancelled, 0);
        EXPECT_EQ(f.stats.summaryReady, 1);
    }
}

TEST(DirectoryWalk, StopDuringTheWalkRecordsNothingForTheInterruptedEntry) {
    struct Case {
        int stopAtLookup;
        std::size_t messages;
        const char* status;
    };
    // Every source entry causes one lookup in the target. Stopping in the first leaves no message;
    // stopping in the third leaves the two that were finished.
    for (const Case& c : {Case{1, 0, "Comparison Cancelled"}, Case{3, 2, "2 Messages"}}) {
        TempDir tree;
        tree.Build("src/a\nsrc/b\nsrc/c\nsrc/d\nsrc/sub/e\ndst/");
        EngineFixture f(FileSystemKind::Faulty);
        int lookups = 0;
        // Starts as true so that the check at the end fails if the hook never gets to take its
        // sample.
        bool idleDuringWalk = true;
        f.faultFs.OnCall([&](FsOp op, const std::string&) {
            if (op == FsOp::Lookup && ++lookups == c.stopAtLookup) {
                idleDuringWalk = f.flags.walkerIdle.load();
                StopComparison(f.ctx);
            }
        });
        RunWalk(f, tree, "*.*");

        EXPECT_EQ(f.store.Count(), c.messages);
        EXPECT_EQ(lookups, c.stopAtLookup) << "nothing is looked up after the stop";
        // The first entry comes from FindFirst, so three entries need two next calls. One more
        // would mean that the walk listed on after the stop.
        EXPECT_EQ(f.faultFs.Calls(FsOp::FindNext, tree / "src"), c.stopAtLookup - 1);
        EXPECT_EQ(f.faultFs.Calls(FsOp::FindFirst, tree / "src/sub"), 0);
        EXPECT_EQ(f.stats.cancelled, 1);
        // An entry counts as found before its target is looked up, so the interrupted one is
        // included: 3 found but 2 messages. The sum is used because sub may be among the first
        // entries listed.
        EXPECT_EQ(f.stats.sourceFilesFound + f.stats.sourceDirsFound, c.stopAtLookup);
        EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), c.status);
        EXPECT_EQ(f.stats.summaryReady, 1);
        EXPECT_FALSE(idleDuringWalk);
        EXPECT_TRUE(f.flags.walkerIdle.load());
        EXPECT_FALSE(f.flags.IsRunActive());
    }
}

TEST(DirectoryWalk, QuitDuringTheWalkEndsItWithoutEndOfRun) {
    TempDir tree;
    tree.Build("src/a\nsrc/b\ndst/");
    EngineFixture f(FileSystemKind::Faulty);
    f.faultFs.OnCall([&](FsOp op, const std::string&) {
        if (op == FsOp::Lookup) {
            // The hook sets the state of a program that is closing, under the lock for these
            // flags. closeAfterRun is what sets this apart from the stop in the test above, which
            // does reach EndOfRun.
            std::lock_guard lock(f.flags.runLock);
            f.flags.runActive = false;
            f.flags.closeAfterRun = true;
            f.stats.cancelled = 1;
        }
    });
    RunWalk(f, tree, "*.*");
    EXPECT_EQ(f.store.Count(), 0u);
    EXPECT_EQ(f.stats.summaryReady, 0);
    EXPECT_EQ(f.status.StatusBarText(StatusPart::Count), "0 Messages")
        << "left as the walk's start set it";
    // The walker reports itself idle on this way out too, although the end-of-run step is left
    // out.
    EXPECT_TRUE(f.flags.walkerIdle.load());
}

TEST(DirectoryWalk, StatusWindowIsShownUnlessMinimisedAndTheCaptionIsResetAtTheEnd) {
    for (const bool minimised : {false, true}) {
        TempDir tree;
        tree.Build("src/a\nsrc/sub/b\ndst/a\ndst/sub/b");
        EngineFixture f;
        f.status.SetWindowMinimised(minimised);
        RunWalk(f, tree, "*.*");
        EXPECT_EQ(f.status.Snapshot().statusWindowShown, !minimised);
        EXPECT_EQ(f.status.Snapshot().caption, "Quillstead");
        // After the walk the status shows the root's search path again, not that of sub, which was
        // walked last. The target text is a single space.
        EXPECT_EQ(f.status.Snapshot().sourcePath, tree / "src/*.*");
        EXPECT_EQ(f.status.Snapshot().targetPath, " ");
        // The three texts went into their recent lists.
        EXPECT_EQ(f.host.BoxModel(Box::Source).list.Count(), 1u);
    }
}

TEST(DirectoryWalk, OddNamesAreWalkedAndReportedLikeAnyOther) {
    const Texts odd = {"two  spaces", "it's \"quoted\"",    "star*",    "what?",    "back\\slash",
                       "new\nline",   "\xff\xfe not utf-8", " leading", "trailing "};
    TempDir tree;
    // WriteFile takes one name as it is. Build separates its entries by newlines, so it could not
    // create the name that contains one.
    for (const std::string& name : odd) {
        tree.WriteFile("src/" + name, "x");
        tree.WriteFile("src/dir " + name + "/inside", "x");
    }
    // What a wildcard lookup would find in place of the missing entries.
    tree.Build("dst/starX\ndst/whatX\ndst/dir starX/inside");
    // The one odd name that exists in the target with equal contents: it must be found and give no
    // message.
    tree.WriteFile("dst/new\nline", "x");
    EngineFixture f;
    ContentsOnly(f.settings);
    RunWalk(f, tree, "*");

    Texts expected;
    for (const std::string& name : odd) {
        // The file "new\nline" is in the target and so not expected, but the folder "dir
        // new\nline" is not there and is reported like the rest. That makes 8 files, 9 folders and
        // 9 inner files.
        if (name != "new\nline") {
            expected.push_back(name);
        }
        expected.push_back("dir " + name + "/");
        expected.push_back("dir " + name + "/inside");
    }
    const Texts paths = RelativePaths(f, tree / "dst");
    EXPECT_EQ(Sorted(paths), Sorted(expected));
    ExpectWalkOrder(paths);
    // Nine odd files plus one "inside" in each of the nine folders.
    EXPECT_EQ(f.stats.sourceFilesFound, 18);
    EXPECT_EQ(f.stats.sourceDirsFound, 9);
    EXPECT_EQ(f.stats.systemErrors, 0);
}

TEST(DirectoryWalk, FifoIsComparedFromItsListingDataWithoutHanging) {
    TempDir tree;
    tree.Build("src/after=1\ndst/after=1");
    // Opening a FIFO for reading blocks until a writer opens it, and no writer exists here, so
    // reading its contents would hang the run.
    tree.MakeFifo("src/pipe");
    tree.MakeFifo("dst/pipe");
    tree.MakeFifo("src/lonely");
    EngineFixture f;
    ContentsOnly(f.settings);
    RunWalk(f, tree, "*.*");
    // The FIFO present on both sides gives no message; the one without a partner is reported like
    // a normal file.
    EXPECT_EQ(RelativePaths(f, tree / "dst"), (Texts{"lonely"}));
    EXPECT_EQ(f.Message(0).message, " Target File Not Found");
    EXPECT_EQ(f.stats.sourceFilesFound, 3);
    // The single byte is the contents of "after"; the FIFOs add nothing.
    EXPECT_EQ(f.stats.bytesCompared, 1u);
    EXPECT_EQ(f.stats.systemErrors, 0);
}

TEST(DirectoryWalk, SymbolicLinkToAFolderIsComparedAsItselfAndNotFollowed) {
    TempDir tree;
    tree.Build("real/inside=1\nsrc/\ndst/");
    // The first argument is the path the link holds and the second is where the link is placed.
    // "same" holds equal text on both sides, "link" has no partner, and "other" holds texts of
    // different length.
    tree.Symlink(tree / "real", "src/link");
    tree.Symlink(tree / "real", "src/same");
    tree.Symlink(tree / "real", "dst/same");
    // This path does not exist. The link is compared by its text, so a dangling one causes no
    // error.
    tree.Symlink(tree / "real/longer/than/that", "src/other");
    tree.Symlink(tree / "real", "dst/other");
    EngineFixture f;
    // The second argument adds the size to the comparison, hence "Contents, Size Different" below.
    ContentsOnly(f.settings, true);
    RunWalk(f, tree, "*.*");

    const Texts paths = RelativePaths(f, tree / "dst");
    EXPECT_EQ(Sorted(paths), (Texts{"link", "other"}));
    for (std::size_t i = 0; i < f.store.Count(); ++i) {
        const MessageRecord& m = f.Message(i);
        EXPECT_FALSE(m.IsFolder());
        // The link is marked as a link and not as a folder, although it leads to one. That fits
        // the counts below: three files, no folders, and real/inside never reported.
        EXPECT_NE(m.source.attributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
        EXPECT_EQ(m.source.attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
        // A link's contents are the path it holds.
        EXPECT_EQ(m.message,
                  paths[i] == "link" ? " Target File Not Found" : " Contents, Size Different");
    }
    EXPECT_EQ(f.stats.sourceFilesFound, 3);
    EXPECT_EQ(f.stats.sourceDirsFound, 0);
    EXPECT_EQ(f.stats.systemErrors, 0);
}

// A target folder that is a link is not found whatever it leads to: a link that loops,
// and one whose folder cannot be looked up through it (a folder this user may not search,
// a mount that does not answer), are looked at as links before anything is looked up
// through them, so an unattended run reports them and walks on.
TEST(DirectoryWalk, ATargetFolderLinkIsNotFoundWhereverItLeads) {
    TempDir tree;
    tree.Build("src/loop/a=1\nsrc/unreachable/b=2\nsrc/later/c=3\ndst/later/c=4\n");
    // The link points to itself, so looking anything up through it would fail.
    tree.Symlink("loop", "dst/loop");
    // This link leads to an existing folder, and is still reported as not found.
    tree.Symlink(tree / "dst/later", "dst/unreachable");
    EngineFixture f(FileSystemKind::Faulty);
    ContentsOnly(f.settings);
    f.switches.QuietMode = 1;
    // The trailing "/." makes a lookup go through the link to its folder. The fault makes any such
    // lookup fail, and the call count at the end shows that none was made.
    f.faultFs.FailCall(FsOp::Lookup, tree / "dst/unreachable/.", 0, ERROR_ACCESS_DENIED);
    RunWalk(f, tree, "*.*");

    Texts messages;
    for (std::size_t i = 0; i < f.store.Count(); ++i) {
        messages.push_back(RelativePaths(f, tree / "dst")[i] + "|" + f.Message(i).message);
    }
    // Sorted with the text attached, "loop/a|" comes before "loop/|", because "a" is smaller than
    // "|". The expected list follows that order and not the order of the walk.
    EXPECT_EQ(Sorted(messages),
              (Texts{"later/c| Contents Different", "loop/a| Target File Not Found",
                     "loop/| Target Directory Not Found", "unreachable/b| Target File Not Found",
                     "unreachable/| Target Directory Not Found"}));
    EXPECT_EQ(f.stats.systemErrors, 0);
    EXPECT_EQ(f.stats.targetDirsNotFound, 2);
    EXPECT_EQ(f.faultFs.Calls(FsOp::Lookup, tree / "dst/unreachable/."), 0);
}

// Pauses the walk from inside its second target lookup and tells the test.
struct PausedWalk {
    TempDir tree;
    EngineFixture f{FileSystemKind::Faulty};
    std::thread thread;
    // Guards `lookups` and `paused`, which the walk's thread writes in the hook and the test's
    // thread reads.
    std::mutex lock;
    std::condition_variable changed;
    int lookups = 0;
    bool paused = false;

    PausedWalk() {
        tree.Build("src/a\nsrc/b\nsrc/c\ndst/");
        f.flags.SetRunActive(false);
        f.SetBoxes(tree / "src", tree / "dst", "*.*");
        // Installed before any walk starts, so no lookup can be missed. Other operations return at
        // once and are not counted.
        f.faultFs.OnCall([this](FsOp op, const std::string&) {
            if (op != FsOp::Lookup) {
                return;
            }
            std::lock_guard guard(lock);
            if (++lookups == 2) {
                // The pause is requested from inside the lookup, and the walk waits later, after
                // this hook has released the lock. If it waited here, Lookups() would block the
                // test.
                paused = PauseComparison(f.ctx);
                changed.notify_all();
            }
        });
    }
    ~PausedWalk() {
        StopComparison(f.ctx);
        if (thread.joinable()) {
            thread.join();
        }
    }
    bool WaitForPause() {
        std::unique_lock guard(lock);
        // The predicate covers a pause that came before this wait began. The time limit turns a
        // walk that never pauses into a failed test instead of a hang.
        return changed.wait_for(guard, std::chrono::seconds(10), [this] { return paused; });
    }
    int Lookups() {
        std::lock_guard guard(lock);
        return lookups;
    }
};

TEST(DirectoryWalkThread, PauseHoldsTheWalkUntilResumeOrStop) {
    for (const bool resume : {true, false}) {
        PausedWalk w;
        // Declared after `w`, whose session and host it is given, so it is destroyed before them.
        ComparisonRunner runner(w.f.session, w.f.host);
        w.f.flags.SetRunActive(false);
        ASSERT_EQ(runner.Start(), StartOutcome::Started);
        ASSERT_TRUE(w.WaitForPause());
        // Gives a walk that ignored the pause time to make its third lookup, which the next check
        // would see.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(w.Lookups(), 2) << "a paused walk went on";
        EXPECT_FALSE(w.f.flags.walkerIdle.load());
        // A paused run still counts as active and its walker as not idle.
        EXPECT_TRUE(w.f.flags.IsRunActive());

        if (resume) {
            EXPECT_TRUE(runner.Resume());
        } else {
            runner.Stop();
        }
        // The worker has ended after this, so the results below can be read without a lock.
        runner.Join();

        EXPECT_TRUE(w.f.flags.walkerIdle.load());
        EXPECT_FALSE(w.f.flags.IsRunActive());
        // Three files are not in the target. After Resume the interrupted second entry is finished
        // and the third follows. After Stop the second entry is dropped and the message of the
        // first remains.
        EXPECT_EQ(w.f.store.Count(), resume ? 3u : 1u);
        EXPECT_EQ(w.f.stats.cancelled, resume ? 0 : 1);
        EXPECT_EQ(w.f.status.StatusBarText(StatusPart::Count), resume ? "3 Messages" : "1 Message");
        EXPECT_EQ(w.f.status.StatusBarText(StatusPart::State), "Ready");
        EXPECT_EQ(w.f.stats.summaryReady, 1);
    }
}

}  // namespace
}  // namespace qs
