// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// quillstead-cli --archive on real archives: an archive of a tree gives the messages the
// tree itself gives (paths mapped), each planted difference included, in every format
// family, made by libarchive and by tar and zip where installed, with the archive as the
// target and as the source; a cut archive, a corrupt member and an encrypted one are
// failures in the count and the exit code, never a clean run; without the switch an
// archive is the file it is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "machine_output_lines.h"
#include "run_program.h"
#include "support/archive_writer.h"
#include "support/temp_tree.h"

namespace qs::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kCli = QS_CLI_PATH;
// Checks whose results an archive can hold: creation and access times it need not record.
const std::string kChecks = "/D:FDNZBMUI";

// An even second and a half: a step of one or two seconds falls below it.
constexpr int64_t kSeconds = 1'700'000'000;
constexpr long kNanoseconds = 500'000'000;

std::string Noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

// Every entry below `top` gets the same times, deepest first.
void StampTimes(const std::string& top) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        entries.push_back(entry.path());
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const timespec times[2] = {{kSeconds, kNanoseconds}, {kSeconds, kNanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, it->c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
}

// The tree that is archived, and a source that differs from it once in every way.
void BuildTrees(const TempDir& dir) {
    const std::string big = Noise(70000, 1);
    for (const std::string top : {"tree", "source"}) {
        dir.WriteFile(top + "/empty.txt", "");
        dir.WriteFile(top + "/one.txt", "1");
        dir.WriteFile(top + "/big.bin", big);
        dir.WriteFile(top + "/sub/block.bin", Noise(16385, 2));
        dir.WriteFile(top + "/sub/deeper/leaf.txt", "leaf");
        dir.WriteFile(top + "/sub/mode.txt", "mode");
        dir.WriteFile(top + "/sub/time.txt", "time");
        dir.WriteFile(top + "/grows.txt", "grows");
        dir.MakeDir(top + "/hollow");
        dir.Symlink("one.txt", top + "/link");
        dir.Chmod(top + "/sub/mode.txt", 0640);
    }
    std::string flipped = big;
    flipped[20000] = static_cast<char>(flipped[20000] ^ 0x40);
    dir.WriteFile("source/big.bin", flipped);
    dir.WriteFile("source/grows.txt", "grows on");
    dir.Chmod("source/sub/mode.txt", 0600);
    dir.WriteFile("source/only.txt", "not in the archive");
    dir.WriteFile("source/gone/inside.txt", "a folder the archive lacks");
    fs::remove("" + (dir / "source/link"));
    dir.Symlink("empty.txt", "source/link");
    StampTimes(dir / "tree");
    StampTimes(dir / "source");
    dir.SetTimes("source/sub/time.txt", kSeconds, kSeconds + 10, kNanoseconds);
}

struct Outcome {
    int exitCode = -1;
    std::vector<std::string> messages;  // path | text | events | damage, in the run's order
    json summary;
};

// Runs the console on two paths with JSON Lines (the checks of kChecks unless `extra`
// names its own); `from` in message paths becomes `to`.
Outcome Compare(const TempDir& dir, const std::vector<std::string>& extra,
                const std::string& source, const std::string& target, const std::string& from,
                const std::string& to) {
    std::vector<std::string> arguments = {"--format=json", "--on-error=skip"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    if (std::none_of(extra.begin(), extra.end(),
                     [](const std::string& a) { return a.starts_with("/D:"); })) {
        arguments.push_back(kChecks);
    }
    arguments.push_back(source);
    arguments.push_back(target);
    const ProgramResult result = RunProgram(kCli, arguments, dir.Path());
    Outcome outcome;
    outcome.exitCode = result.exitCode;
    for (const json& line : JsonLines(result.output)) {
        if (line["type"] == "message") {
            std::string path = line["path"];
            if (path.starts_with(from)) {
                path = to + path.substr(from.size());
            }
            outcome.messages.push_back(path + "|" + std::string(line["message"]) + "|" +
                                       line["events"].dump() + "|" + line["damage"].dump());
        } else if (line["type"] == "summary") {
            outcome.summary = line;
        }
    }
    return outcome;
}

struct MadeArchive {
    std::string what;
    std::string name;
};

// The archives of `tree`: one per format family by libarchive, and by tar and zip where
// they are installed.
std::vector<MadeArchive> MakeArchives(const TempDir& dir) {
    std::vector<MadeArchive> made;
    int number = 0;
    for (const ArchiveKind& kind : ArchiveKinds()) {
        const std::string name = "archive" + std::to_string(number++);
        std::string problem;
        EXPECT_TRUE(ArchiveTree(dir / "tree", dir / name, kind, &problem)) << problem;
        made.push_back({std::string(kind.format) + "+" + kind.filter, name});
    }
    if (RunProgram("/bin/sh", {"-c", "command -v tar"}, dir.Path()).exitCode == 0) {
        for (const char* flag : {"-czf", "-cJf", "--zstd -cf"}) {
            const std::string name = "archive" + std::to_string(number++);
            const std::string command =
                "tar --format=posix -C tree " + std::string(flag) + " " + name + " .";
            EXPECT_EQ(RunProgram("/bin/sh", {"-c", command}, dir.Path()).exitCode, 0) << command;
            made.push_back({"tar " + std::string(flag), name});
        }
    }
    if (RunProgram("/bin/sh", {"-c", "command -v zip"}, dir.Path()).exitCode == 0) {
        const std::string name = "archive" + std::to_string(number++) + ".zip";
        EXPECT_EQ(RunProgram("/bin/sh", {"-c", "cd tree && zip -qry ../" + name + " ."}, dir.Path())
                      .exitCode,
                  0);
        made.push_back({"zip -ry", name});
    }
    return made;
}

TEST(ArchiveAsFolder, AnArchiveGivesTheMessagesOfTheTreeItWasMadeFrom) {
    TempDir dir;
    BuildTrees(dir);
    const Outcome againstTree = Compare(dir, {}, "source", "tree", "", "");
    const Outcome treeAsSource = Compare(dir, {}, "tree", "source", "", "");
    // Every planted difference is there, so that the comparison below means something.
    const std::vector<std::string> expected = {
        "tree/only.txt| Target File Not Found",
        "tree/gone/| Target Directory Not Found",
        "tree/big.bin| Contents Different",
        "tree/grows.txt| Contents, Size Different",
        "tree/link| Contents, Size Different",
        "tree/sub/mode.txt| Attributes Different",
        "tree/sub/time.txt| Last Modification Time Different",
    };
    for (const std::string& want : expected) {
        EXPECT_TRUE(std::any_of(againstTree.messages.begin(), againstTree.messages.end(),
                                [&](const std::string& m) { return m.starts_with(want + "|"); }))
            << want;
    }
    for (const MadeArchive& archive : MakeArchives(dir)) {
        SCOPED_TRACE(archive.what);
        const Outcome asTarget =
            Compare(dir, {"--archive"}, "source", archive.name, archive.name, "tree");
        EXPECT_EQ(asTarget.messages, againstTree.messages);
        EXPECT_EQ(asTarget.exitCode, againstTree.exitCode);
        EXPECT_EQ(asTarget.summary["contentsDifferent"], againstTree.summary["contentsDifferent"]);
        const Outcome asSource =
            Compare(dir, {"--archive"}, archive.name, "source", archive.name, "tree");
        EXPECT_EQ(asSource.messages, treeAsSource.messages);
        EXPECT_EQ(asSource.exitCode, treeAsSource.exitCode);
    }
}

// Two archives give the messages of the two trees they were made from, every planted
// difference included, whether their members come in the same order or not.
TEST(ArchiveAsFolder, TwoArchivesGiveTheMessagesOfTheirTrees) {
    TempDir dir;
    BuildTrees(dir);
    const Outcome trees = Compare(dir, {}, "source", "tree", "", "");
    ASSERT_GT(trees.messages.size(), 5u);
    std::string problem;
    ASSERT_TRUE(
        ArchiveTree(dir / "source", dir / "source.tar.zst", {"pax", "zstd", true}, &problem))
        << problem;
    std::vector<MadeArchive> targets = MakeArchives(dir);
    if (RunProgram("/bin/sh", {"-c", "command -v tar"}, dir.Path()).exitCode == 0) {
        // The same tree with its members in the other order.
        const std::string command =
            "cd tree && find . -mindepth 1 | sort -r | "
            "tar --format=posix --no-recursion -T - -cf ../reversed.tar";
        ASSERT_EQ(RunProgram("/bin/sh", {"-c", command}, dir.Path()).exitCode, 0);
        targets.push_back({"tar in the other order", "reversed.tar"});
    }
    for (const MadeArchive& target : targets) {
        SCOPED_TRACE(target.what);
        const Outcome archives =
            Compare(dir, {"--archive"}, "source.tar.zst", target.name, target.name, "tree");
        EXPECT_EQ(archives.messages, trees.messages);
        EXPECT_EQ(archives.exitCode, trees.exitCode);
        EXPECT_EQ(archives.summary["contentsDifferent"], trees.summary["contentsDifferent"]);
        EXPECT_EQ(archives.summary["sourceFilesFound"], trees.summary["sourceFilesFound"]);
    }
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Files of noise, so that a cut or a changed byte falls where the test puts it.
std::vector<Member> NoiseMembers(int count) {
    std::vector<Member> members;
    for (int i = 0; i < count; ++i) {
        members.push_back(FileMember("f" + std::to_string(i), Noise(4000, 100 + i)));
    }
    return members;
}

void WriteSourceOf(const TempDir& dir, const std::vector<Member>& members) {
    for (const Member& member : members) {
        dir.WriteFile("source/" + member.path, member.contents);
    }
}

bool AnyMessage(const Outcome& outcome, const std::string& part) {
    return std::any_of(outcome.messages.begin(), outcome.messages.end(),
                       [&](const std::string& m) { return m.find(part) != std::string::npos; });
}

// What lay behind the cut is unknown: it is a failure, counted and in the exit code,
// never "not found"; in every family of compression.
TEST(ArchiveAsFolder, ACutArchiveIsNeverACleanRun) {
    for (const ArchiveKind& kind :
         {ArchiveKind{"pax", "gzip", true}, ArchiveKind{"pax", "zstd", true},
          ArchiveKind{"gnutar", "none", false}}) {
        SCOPED_TRACE(std::string(kind.format) + "+" + kind.filter);
        TempDir dir;
        const std::vector<Member> members = NoiseMembers(400);
        WriteSourceOf(dir, members);
        ASSERT_TRUE(WriteArchive(dir / "cut", kind, members));
        ASSERT_EQ(::truncate((dir / "cut").c_str(), fs::file_size(dir / "cut") / 2), 0);
        for (const char* checks : {"/D:FDN", "/D:FD"}) {
            SCOPED_TRACE(checks);
            const Outcome outcome = Compare(dir, {"--archive", checks}, "source", "cut", "", "");
            EXPECT_TRUE(AnyMessage(outcome, " System Error 1392: "));
            EXPECT_FALSE(AnyMessage(outcome, "Not Found"));
            EXPECT_GT(outcome.summary["systemErrors"].get<int>(), 0);
            const Outcome diff =
                Compare(dir, {"--archive", checks, "--exit-status=diff"}, "source", "cut", "", "");
            EXPECT_EQ(diff.exitCode, 2);
        }
    }
}

// A member whose stored bytes were changed fails its check; the run goes on past it with
// --on-error=skip, counts it, and compares the members around it.
TEST(ArchiveAsFolder, ACorruptMemberIsAFailureOfThatMember) {
    TempDir dir;
    const std::vector<Member> members = NoiseMembers(3);
    WriteSourceOf(dir, members);
    ASSERT_TRUE(
        WriteArchive(dir / "bad.zip", {"zip", "none", false}, members, "zip:compression=store"));
    std::string bytes;
    {
        std::ifstream in(dir / "bad.zip", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t at = bytes.find(members[1].contents.substr(0, 64));
    ASSERT_NE(at, std::string::npos);
    bytes[at + 1000] = static_cast<char>(bytes[at + 1000] ^ 1);
    dir.WriteFile("bad.zip", bytes);
    const Outcome outcome = Compare(dir, {"--archive", "/D:FDN"}, "source", "bad.zip", "", "");
    ASSERT_EQ(outcome.messages.size(), 1u) << ::testing::PrintToString(outcome.messages);
    EXPECT_TRUE(outcome.messages.front().starts_with("bad.zip/f1| System Error 1392: "))
        << outcome.messages.front();
    EXPECT_EQ(outcome.summary["systemErrors"], 1);
    EXPECT_EQ(outcome.summary["filesSkipped"], 1);
}

TEST(ArchiveAsFolder, AnEncryptedMemberIsAFailureNotASameFile) {
    TempDir dir;
    const std::vector<Member> members = NoiseMembers(2);
    WriteSourceOf(dir, members);
    ASSERT_TRUE(WriteArchive(dir / "locked.zip", {"zip", "none", false}, members,
                             "zip:encryption=zipcrypt", "secret"));
    const Outcome outcome = Compare(dir, {"--archive"}, "source", "locked.zip", "", "");
    EXPECT_EQ(outcome.messages.size(), 2u);
    EXPECT_TRUE(AnyMessage(outcome, "locked.zip/f0| System Error 1392: "));
    EXPECT_NE(outcome.exitCode, 1);
}

// The library's own words for what it could not decode follow the system's text, in the
// console's report and in the JSON record's message and error text alike.
TEST(ArchiveAsFolder, TheLibrarysTextIsInTheDetailsOfAFailure) {
    TempDir dir;
    const std::vector<Member> members = NoiseMembers(400);
    WriteSourceOf(dir, members);
    ASSERT_TRUE(WriteArchive(dir / "cut.tar.gz", {"pax", "gzip", true}, members));
    ASSERT_EQ(::truncate((dir / "cut.tar.gz").c_str(), fs::file_size(dir / "cut.tar.gz") / 2), 0);
    // A source of its own, so that the messages of the cut one leave room for these.
    const std::vector<Member> locked = NoiseMembers(2);
    for (const Member& member : locked) {
        dir.WriteFile("pair/" + member.path, member.contents);
    }
    ASSERT_TRUE(WriteArchive(dir / "locked.zip", {"zip", "none", false}, locked,
                             "zip:encryption=zipcrypt", "secret"));
    const std::string fixed =
        " System Error 1392: The file or directory is corrupted and unreadable. ";
    for (const auto& [source, archive, words] :
         {std::tuple<std::string, std::string, std::string>{"source", "cut.tar.gz",
                                                            "truncated gzip input"},
          {"pair", "locked.zip", "Passphrase required for this entry"}}) {
        SCOPED_TRACE(archive);
        const ProgramResult json = RunProgram(
            kCli, {"--format=json", "--on-error=skip", "--archive", kChecks, source, archive},
            dir.Path());
        int errors = 0;
        for (const nlohmann::json& line : JsonLines(json.output)) {
            if (line["type"] == "message" && line["error"].is_object()) {
                ++errors;
                EXPECT_EQ(std::string(line["message"]), fixed + words + " ") << line.dump();
                EXPECT_EQ(std::string(line["error"]["text"]),
                          "The file or directory is corrupted and unreadable. " + words);
            }
        }
        EXPECT_GT(errors, 0);
        const ProgramResult report = RunProgram(
            kCli, {"--on-error=skip", "--archive", kChecks, source, archive}, dir.Path());
        EXPECT_NE(report.output.find(fixed + words + " "), std::string::npos) << report.output;
    }
}

// Folders that the archive leaves implicit (a member "a/b/c.txt" and no "a/" or "a/b/") are
// folders like any other. The archive records no mode and no times for them: whatever the
// other side's folders have is no difference, with the archive as the target and as the
// source, while a folder the archive records is compared as any other.
TEST(ArchiveAsFolder, FoldersTheArchiveLeavesImplicitAreFolders) {
    TempDir dir;
    dir.WriteFile("source/a/b/c.txt", "x");
    dir.WriteFile("source/kept/d.txt", "y");
    for (const char* file : {"source/a/b/c.txt", "source/kept/d.txt"}) {
        dir.Chmod(file, 0644);
        dir.SetTimes(file, kSeconds, kSeconds);
    }
    // Neither the mode an unpacking would give them nor any time of the archive.
    for (const char* folder : {"source/a/b", "source/a", "source/kept"}) {
        dir.SetTimes(folder, kSeconds + 100, kSeconds + 100);
    }
    dir.Chmod("source/a", 0700);
    dir.Chmod("source/a/b", 0555);  // read-only besides
    dir.Chmod("source/kept", 0700);
    ASSERT_TRUE(WriteArchive(
        dir / "implicit.tar", {"pax", "none", true},
        {FileMember("a/b/c.txt", "x", 0644, kSeconds), FolderMember("kept/", 0755, kSeconds),
         FileMember("kept/d.txt", "y", 0644, kSeconds)}));
    const std::string recorded =
        "| Last Modification Time, Attributes Different|[\"ATTRIBUTES\",\"MOD_TIME\"]|null";
    const Outcome asTarget = Compare(dir, {"--archive"}, "source", "implicit.tar", "", "");
    EXPECT_EQ(asTarget.messages, std::vector<std::string>{"implicit.tar/kept/" + recorded});
    EXPECT_EQ(asTarget.exitCode, 2);
    EXPECT_EQ(asTarget.summary["sourceDirsFound"], 3);
    const Outcome asSource = Compare(dir, {"--archive"}, "implicit.tar", "source", "", "");
    EXPECT_EQ(asSource.messages, std::vector<std::string>{"source/kept/" + recorded});
    EXPECT_EQ(asSource.exitCode, 2);
    EXPECT_EQ(asSource.summary["sourceDirsFound"], 3);
}

// Without the switch a folder against an archive is refused as against any file, and two
// archives are two files compared byte by byte.
TEST(ArchiveAsFolder, WithoutTheSwitchAnArchiveIsAFile) {
    TempDir dir;
    const std::vector<Member> members = NoiseMembers(2);
    WriteSourceOf(dir, members);
    ASSERT_TRUE(WriteArchive(dir / "a.tar", {"pax", "none", true}, members));
    fs::copy_file(dir / "a.tar", dir / "b.tar");
    const Outcome refused = Compare(dir, {}, "source", "a.tar", "", "");
    ASSERT_EQ(refused.messages.size(), 1u);
    EXPECT_TRUE(refused.messages.front().find("SYSTEM_ERROR") != std::string::npos)
        << refused.messages.front();
    const Outcome files = Compare(dir, {"/D:N"}, "a.tar", "b.tar", "", "");
    EXPECT_TRUE(files.messages.empty());
    EXPECT_EQ(files.summary["sourceFilesFound"], 1);
    const Outcome opened = Compare(dir, {"--archive", "/D:FDN"}, "source", "a.tar", "", "");
    EXPECT_TRUE(opened.messages.empty()) << ::testing::PrintToString(opened.messages);
    EXPECT_EQ(opened.exitCode, 1);
}

// A baseline recorded with an archive on either side holds every file with the digest of
// its contents, as one recorded between the unpacked folders does; judged against it, a
// member changed in the archive since is "targetChanged".
TEST(ArchiveAsFolder, ABaselineRecordedWithAnArchiveHoldsEveryFileAndItsDigest) {
    TempDir dir;
    const std::vector<Member> members = NoiseMembers(30);
    WriteSourceOf(dir, members);
    for (const Member& member : members) {
        dir.WriteFile("copy/" + member.path, member.contents);
    }
    ASSERT_TRUE(WriteArchive(dir / "a.tar.zst", {"pax", "zstd", true}, members));
    std::vector<Member> damaged = members;
    damaged[7].contents[100] = static_cast<char>(damaged[7].contents[100] ^ 1);
    ASSERT_TRUE(WriteArchive(dir / "damaged.tar.zst", {"pax", "zstd", true}, damaged));
    const auto sums = [&](const std::vector<std::string>& run, const std::string& name) {
        std::vector<std::string> arguments = {"--record=" + name, "/D:FDN"};
        arguments.insert(arguments.end(), run.begin(), run.end());
        EXPECT_EQ(RunProgram(kCli, arguments, dir.Path()).exitCode, 1) << name;
        EXPECT_EQ(
            RunProgram(kCli, {"--baseline=" + name, "--export-sums=" + name + ".sums"}, dir.Path())
                .exitCode,
            0);
        return ReadText(dir / (name + ".sums"));
    };
    const std::string plain = sums({"source", "copy"}, "plain.qsb");
    ASSERT_EQ(std::count(plain.begin(), plain.end(), '\n'), 30);
    EXPECT_EQ(sums({"--archive", "source", "a.tar.zst"}, "target.qsb"), plain);
    EXPECT_EQ(sums({"--archive", "a.tar.zst", "source"}, "source.qsb"), plain);
    EXPECT_EQ(sums({"--archive", "a.tar.zst", "a.tar.zst"}, "both.qsb"), plain);

    // Judged with the source, and verified against the baseline alone.
    const auto judged = [&](const std::vector<std::string>& paths) {
        std::vector<std::string> arguments = {"--format=json", "--archive", "--baseline=target.qsb",
                                              "/D:FDN"};
        arguments.insert(arguments.end(), paths.begin(), paths.end());
        const ProgramResult result = RunProgram(kCli, arguments, dir.Path());
        std::vector<std::string> messages;
        for (const json& line : JsonLines(result.output)) {
            if (line["type"] == "message") {
                messages.push_back(std::string(line["path"]) + "|" + line["baseline"].dump());
            }
        }
        return messages;
    };
    const std::vector<std::string> none;
    const std::vector<std::string> damage = {"damaged.tar.zst/f7|\"targetChanged\""};
    EXPECT_EQ(judged({"source", "a.tar.zst"}), none);
    EXPECT_EQ(judged({"source", "damaged.tar.zst"}), damage);
    EXPECT_EQ(judged({"/T:a.tar.zst"}), none);
    EXPECT_EQ(judged({"/T:damaged.tar.zst"}), damage);
}

}  // namespace
}  // namespace qs::test
