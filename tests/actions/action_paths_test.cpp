// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Which messages a copy, move or delete acts on, the paths rebuilt for them from the run's
// roots, and the question that tells the user about the refused ones.
#include "actions/action_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event_flags.h"
#include "engine/host.h"
#include "platform/real_file_system.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using test::TempDir;
using Paths = std::vector<std::string>;

// Builds a message as a run would list it, with the path given on the target side. The default
// text begins with a space, which the expected refusal texts below repeat.
MessageRecord Message(std::string path, uint32_t flags, bool folder = false,
                      std::string text = " Files Are Different") {
    MessageRecord record;
    record.path = std::move(path);
    record.message = std::move(text);
    record.eventFlags = flags;
    // Folders and files are told apart here by the key alone: -1 for a folder, 1 for a file.
    record.sequenceKey = folder ? -1 : 1;
    return record;
}

// Takes the roots without a trailing slash and adds one, so a root such as T becomes T/ and cannot
// match the beginning of T2/x.
ComparisonStats FolderRun(const std::string& source, const std::string& target) {
    ComparisonStats run;
    run.sourcePath = source + "/";
    run.targetPath = target + "/";
    return run;
}

// An empty source folder S and target folder T with a folder run over them. The run is an open
// member so that a test can replace it between two calls of Collect.
struct Fixture {
    TempDir tree;
    RealFileSystem fs;
    ComparisonStats run;
    Fixture() {
        tree.Build("S/\nT/\n");
        run = FolderRun(tree / "S", tree / "T");
    }
    ActionPaths Collect(const std::vector<MessageRecord>& messages, ActionKind kind,
                        bool fromSource) {
        // These pointers refer to the caller's vector, so they hold for the length of the call,
        // even when the messages are a temporary list.
        std::vector<const MessageRecord*> selected;
        for (const MessageRecord& message : messages) {
            selected.push_back(&message);
        }
        return CollectActionPaths(fs, selected, run, kind, fromSource);
    }
};

TEST(ActionPaths, EachKindOfMessageQualifiesOnlyWhereItHasAnEntry) {
    struct Case {
        const char* name;
        uint32_t flags;
        bool fromSource;
        bool qualifies;
        const char* reason;  // the refusal's last line
    };
    const char* const error = "The message reports an error, not a difference.";
    const Case cases[] = {
        {"system error, source side", EF_SYSTEM_ERROR, true, false, error},
        {"system error, target side", EF_SYSTEM_ERROR, false, false, error},
        {"file error, source side", EF_FILE_ERROR, true, false, error},
        {"skipped system error", EF_SYSTEM_ERROR | EF_SKIPPED, true, false, error},
        {"target file not found, source side", EF_FILE_NOT_FOUND, true, true, ""},
        {"target file not found, target side", EF_FILE_NOT_FOUND, false, false,
         "The target does not exist."},
        {"target folder not found, target side", EF_DIR_NOT_FOUND, false, false,
         "The target does not exist."},
        {"source file not found, source side", EF_SOURCE_FILE_NOT_FOUND, true, false,
         "The source does not exist."},
        {"source folder not found, target side", EF_SOURCE_DIR_NOT_FOUND, false, true, ""},
        {"size and time differ, source side", EF_SIZE | EF_MOD_TIME, true, true, ""},
        {"contents differ, target side", EF_CONTENTS, false, true, ""},
    };
    for (const Case& c : cases) {
        for (const ActionKind kind : {ActionKind::Copy, ActionKind::Move, ActionKind::Delete}) {
            SCOPED_TRACE(c.name);
            Fixture f;
            const std::string path = f.tree / "T/a.txt";
            const ActionPaths paths = f.Collect({Message(path, c.flags)}, kind, c.fromSource);
            if (c.qualifies) {
                EXPECT_EQ(paths.from.size(), 1U);
                EXPECT_EQ(paths.refusals, "");
            } else {
                EXPECT_TRUE(paths.from.empty());
                EXPECT_TRUE(paths.to.empty());
                EXPECT_EQ(paths.refusals,
                          "\r\n\r\n" + path + "\r\n Files Are Different\r\n" + c.reason);
            }
        }
    }
}

// The target root is cut off the message's path and the rest is put behind the root of each side:
// T/Sub/x y.txt leaves Sub/x y.txt, which gives S/Sub/x y.txt.
TEST(ActionPaths, FolderRunPathsComeFromTheMessageLessTheTargetRoot) {
    Fixture f;
    f.tree.Build("S/Sub/\nT/Sub/\n");
    const std::vector<MessageRecord> messages = {
        Message(f.tree / "T/Sub/", EF_ATTRIBUTES, true),
        Message(f.tree / "T/Sub/x y.txt", EF_SIZE),
    };
    // The folder's message ends in a slash, but the paths built from it do not. The order of the
    // messages is kept.
    const Paths s = {f.tree / "S/Sub", f.tree / "S/Sub/x y.txt"};
    const Paths t = {f.tree / "T/Sub", f.tree / "T/Sub/x y.txt"};

    const ActionPaths toTarget = f.Collect(messages, ActionKind::Copy, true);
    EXPECT_EQ(toTarget.from, s);
    EXPECT_EQ(toTarget.to, t);
    // With fromSource false the two lists change places: the target's entries are moved to the
    // source's paths.
    const ActionPaths toSource = f.Collect(messages, ActionKind::Move, false);
    EXPECT_EQ(toSource.from, t);
    EXPECT_EQ(toSource.to, s);
    const ActionPaths deleteSource = f.Collect(messages, ActionKind::Delete, true);
    EXPECT_EQ(deleteSource.from, s);
    EXPECT_TRUE(deleteSource.to.empty());
    EXPECT_EQ(f.Collect(messages, ActionKind::Delete, false).from, t);
}

TEST(ActionPaths, AFilePairKeepsTheFilesOwnNameInTheOtherFilesFolder) {
    TempDir tree;
    tree.Build("a/x.txt=1\nb/y.txt=2\n");
    RealFileSystem fs;
    ComparisonStats run;
    // In a file pair the run's paths are the files themselves, without a trailing slash, and the
    // two flags below mark them as such. There is no root to cut off the message's path.
    run.sourcePath = tree / "a/x.txt";
    run.targetPath = tree / "b/y.txt";
    run.sourceIsFile = 1;
    run.targetIsFile = 1;
    const MessageRecord message = Message(run.targetPath, EF_SIZE);

    const ActionPaths toTarget = CollectActionPaths(fs, {&message}, run, ActionKind::Copy, true);
    EXPECT_EQ(toTarget.from, Paths{tree / "a/x.txt"});
    EXPECT_EQ(toTarget.to, Paths{tree / "b/x.txt"});
    const ActionPaths toSource = CollectActionPaths(fs, {&message}, run, ActionKind::Move, false);
    EXPECT_EQ(toSource.from, Paths{tree / "b/y.txt"});
    EXPECT_EQ(toSource.to, Paths{tree / "a/y.txt"});
    EXPECT_EQ(CollectActionPaths(fs, {&message}, run, ActionKind::Delete, true).from,
              Paths{tree / "a/x.txt"});
}

// A message whose path, rebuilt on either side, would lead out of the compared folders is
// refused like an error message, whatever its kind, and the refusal says why.
TEST(ActionPaths, PathsThatWouldLeaveTheirRootAreRefused) {
    Fixture f;
    f.tree.Build("outside/secret=keep\nS/real/\nT/real/\n");
    f.tree.Symlink(f.tree / "outside", "T/linked");
    f.tree.Symlink(f.tree / "outside", "S/slinked");
    f.tree.MakeDir("T/slinked");
    f.tree.WriteFile("T/plain", "a file");
    f.tree.MakeDir("S/plain");
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
    };
    const char* const odd = "The path holds an empty, \".\" or \"..\" name.";
    const char* const link = "A folder on the way is a link.";
    const char* const outside = "The path lies outside the compared folders.";
    const Case cases[] = {
        {"a '..' in the message", f.tree / "T/../outside/secret", odd},
        {"a '..' deeper down", f.tree / "T/real/../../outside/secret", odd},
        {"a '.' component", f.tree / "T/./real", odd},
        {"an empty component", f.tree / "T//real", odd},
        {"a target folder on the way is a link", f.tree / "T/linked/secret", link},
        {"a source folder on the way is a link", f.tree / "T/slinked/secret", link},
        {"a file on the way", f.tree / "T/plain/x", "Something on the way is not a folder."},
        {"not under the run's target root", f.tree / "outside/secret", outside},
        {"the target root itself", f.tree / "T/", outside},
        {"a root with a longer name", f.tree / "T2/x", outside},
    };
    for (const Case& c : cases) {
        for (const bool fromSource : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fromSource ? ", source side" : ", target side"));
            const ActionPaths paths =
                f.Collect({Message(c.path, EF_SIZE)}, ActionKind::Delete, fromSource);
            EXPECT_TRUE(paths.from.empty());
            EXPECT_EQ(paths.refusals,
                      "\r\n\r\n" + c.path + "\r\n Files Are Different\r\n" + c.reason);
        }
    }
    // A link as the last component is acted on as a link, not followed: it qualifies.
    EXPECT_EQ(f.Collect({Message(f.tree / "T/linked", EF_SIZE)}, ActionKind::Delete, false).from,
              Paths{f.tree / "T/linked"});
}

// The list keeps the roots of the run that made it, whatever the boxes say now: the
// paths come from that run's record alone.
TEST(ActionPaths, AListActsOnTheRootsOfTheRunThatMadeIt) {
    Fixture f;
    f.tree.Build("S2/\nT2/\n");
    const MessageRecord message = Message(f.tree / "T/a", EF_SIZE);
    const ActionPaths first = f.Collect({message}, ActionKind::Copy, true);
    EXPECT_EQ(first.from, Paths{f.tree / "S/a"});

    // The message still names T/a, which does not begin with the new target root T2/, so the same
    // message that qualified above is now refused.
    f.run = FolderRun(f.tree / "S2", f.tree / "T2");
    const ActionPaths later = f.Collect({message}, ActionKind::Copy, true);
    EXPECT_TRUE(later.from.empty());
    EXPECT_NE(later.refusals, "");
}

TEST(ActionPaths, NamesThatAreNotUtf8KeepTheirBytes) {
    Fixture f;
    // Neither byte is valid UTF-8 here: 0xe9 would need continuation bytes but a space follows,
    // and 0xff never occurs in it. A conversion to text and back would change the name.
    const std::string name = "caf\xe9 \xff-x";
    const ActionPaths paths =
        f.Collect({Message(f.tree / "T/" + name, EF_CONTENTS)}, ActionKind::Copy, true);
    EXPECT_EQ(paths.from, Paths{f.tree / "S/" + name});
    EXPECT_EQ(paths.to, Paths{f.tree / "T/" + name});
}

// Whether anything is left is read from paths.from: with one entry the text asks whether to
// continue, with none it only states that nothing can be done. The button value changes along with
// it.
TEST(ActionPaths, TheRefusalQuestionSaysWhetherAnythingIsLeft) {
    struct Case {
        ActionKind kind;
        bool someQualify;
        const char* caption;
        const char* text;
        const char* details;
        int buttons;
    };
    const Case cases[] = {
        {ActionKind::Delete, true, "Quillstead - Delete",
         "File deletion is not possible for some selected events.\r\nContinue deleting?",
         "File deletion is not possible for the following events:", 224},
        {ActionKind::Delete, false, "Quillstead - Delete",
         "File deletion is not possible for any selected events.",
         "File deletion is not possible for the following events:", 384},
        {ActionKind::Copy, true, "Quillstead - Copy",
         "File copying is not possible for some selected events.\r\nContinue copying?",
         "File copying is not possible for the following events:", 224},
        {ActionKind::Copy, false, "Quillstead - Copy",
         "File copying is not possible for any selected events.",
         "File copying is not possible for the following events:", 384},
        {ActionKind::Move, true, "Quillstead - Move",
         "File moving is not possible for some selected events.\r\nContinue moving?",
         "File moving is not possible for the following events:", 224},
        {ActionKind::Move, false, "Quillstead - Move",
         "File moving is not possible for any selected events.",
         "File moving is not possible for the following events:", 384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ActionPaths paths;
        // The refusals bring their own leading blank line, so the details are the heading and this
        // text joined with nothing in between.
        paths.refusals = "\r\n\r\n/t/e\r\n System Error 5: Access is denied.";
        if (c.someQualify) {
            paths.from = {"/s/a"};
        }
        const RefusalQuestion question = MakeRefusalQuestion(c.kind, paths);
        EXPECT_EQ(question.caption, c.caption);
        EXPECT_EQ(question.text, c.text);
        EXPECT_EQ(question.details, c.details + paths.refusals);
        EXPECT_EQ(question.buttons, c.buttons);
    }
    EXPECT_FALSE(AnswerGoesOn(PromptNo));
    // The plain value 1 stops the action just as PromptNo does, so it must differ from both
    // PromptYes and PromptOk.
    EXPECT_FALSE(AnswerGoesOn(1));
    EXPECT_TRUE(AnswerGoesOn(PromptYes));
    EXPECT_TRUE(AnswerGoesOn(PromptOk));
}

}  // namespace
}  // namespace qs
