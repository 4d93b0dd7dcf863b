// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Baselines through the console: a recorded pair judged later (which side changed), a
// target verified against its baseline alone, the sha256sum lists both ways, the files
// that are refused before anything is compared, a busy file, and a record killed
// part-way or stopped by a full disk, which leaves the earlier baselines as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "baseline/baseline_store.h"
#include "machine_output_lines.h"
#include "run_program.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

// Runs the console program as a child process on temporary trees and judges it by exit code,
// parsed output and error text. Most tests start from one fixture: two identical folders, a
// recording run that must find them equal, then a change to one side and a second run that reads
// the baseline. Order matters there, since the baseline has to be written before the change it is
// to reveal. In these comparisons exit code 1 means nothing differed, 2 means a difference was
// found and 255 means the run was refused or failed. The tests of locking, kills and full disks
// also open the baseline with SQLite or the store's own reader, to see what is left in it.
extern char** environ;

namespace qs::test {
namespace {

const std::string kCli = QS_CLI_PATH;
// What a copy keeps: no creation or access times, no folder times.
const std::string kCopyChecks = "/D:FDNZBMU";
// Both sides get this one time, so a fresh pair differs in nothing; edits use kTime + 60 when the
// modification time is meant to differ too.
constexpr int64_t kTime = 1700000000;

// Keeps only the lines whose type is "message". Other lines are dropped, so tests that need the
// totals read the last element of JsonLines themselves.
std::vector<nlohmann::json> Messages(const std::string& output) {
    std::vector<nlohmann::json> messages;
    for (nlohmann::json& line : JsonLines(output)) {
        if (line["type"] == "message") {
            messages.push_back(std::move(line));
        }
    }
    return messages;
}

// The same size and seed give the same bytes on each call, because the sequence of mt19937 is
// fixed by the standard. That makes big.bin identical on both sides and lets a later test rebuild
// it with seed 7 instead of reading it back.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        // The cast keeps the low eight bits of each 32-bit number.
        byte = static_cast<char>(random());
    }
    return bytes;
}

// A source and an identical copy, both with fixed times, and where the baseline goes.
struct PairTree {
    PairTree() {
        for (const char* side : {"src", "dst"}) {
            const std::string root = side;
            dir_.WriteFile(root + "/a.txt", "alpha");
            dir_.WriteFile(root + "/keep.txt", "keep");
            dir_.WriteFile(root + "/sub/b.txt", "bravo");
            // 3145733 bytes: five more than 3 MiB, so reading it in round blocks ends with a short
            // one.
            dir_.WriteFile(root + "/big.bin", RandomBytes(3 * 1024 * 1024 + 5, 7));
            // Times are set after the writes, because writing a file moves its modification time
            // to now.
            for (const char* file : {"/a.txt", "/keep.txt", "/sub/b.txt", "/big.bin"}) {
                dir_.SetTimes(root + file, kTime, kTime);
            }
        }
    }

    // The temporary folder is the working directory of the run.
    ProgramResult Cli(std::vector<std::string> arguments) const {
        return RunProgram(kCli, arguments, dir_.Path());
    }
    // Compares the two folders and records the baseline in the same run. The exit code is that of
    // the comparison: 1 for an untouched pair, 2 when a file differs.
    ProgramResult Record() const {
        return Cli({kCopyChecks, "--record=" + Base(), Src(), Dst(), "--format=json"});
    }
    // A change of contents that keeps the size and the times, as silent damage does.
    void Damage(const std::string& relative, char byte) const {
        std::string bytes;
        {
            // The inner block closes the file before it is written again below.
            std::ifstream in(dir_ / relative, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        // Needs a file of at least two bytes whose second byte is not already the given one:
        // "alpha" with 'X' becomes "aXpha", still five bytes long.
        bytes[1] = byte;
        dir_.WriteFile(relative, bytes);
        // The rewrite moved the modification time; without this the run would report a time
        // difference as well as the contents.
        dir_.SetTimes(relative, kTime, kTime);
    }
    std::string Src() const { return dir_ / "src"; }
    std::string Dst() const { return dir_ / "dst"; }
    std::string Base() const { return dir_ / "copy.qsb"; }

    TempDir dir_;
};

// GoogleTest builds a new fixture object for each test, so each TEST_F starts from a fresh pair.
// PairTree stays a plain struct so that a test can also create several of them itself.
class BaselinePair : public ::testing::Test, public PairTree {};

// Each case gets its own tree: record while both sides agree, apply one change, then compare again
// with the baseline and expect exactly one message with the right verdict.
TEST(BaselineVerdict, EachDifferenceSaysWhichSideChangedSinceTheBaseline) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below capture nothing and reach the tree
        // through their argument.
        void (*change)(PairTree&);
        const char* path;
        const char* message;
        const char* verdict;
    };
    const Case cases[] = {
        {"a byte of the backup changed, size and times kept",
         [](PairTree& p) { p.Damage("dst/a.txt", 'X'); }, "dst/a.txt",
         " Contents Different (Target Changed Since Baseline)", "targetChanged"},
        {"the source was edited",
         [](PairTree& p) {
             // The text grows from 5 to 13 bytes and the time moves by 60 seconds, hence the three
             // differences named in the expected message.
             p.dir_.WriteFile("src/a.txt", "alpha, edited");
             p.dir_.SetTimes("src/a.txt", kTime, kTime + 60);
         },
         "dst/a.txt",
         " Contents, Size, Last Modification Time Different (Source Changed Since Baseline)",
         "sourceChanged"},
        {"both were changed",
         [](PairTree& p) {
             // The same source edit as above, with damage to the target added: neither side
             // matches the baseline any more.
             p.dir_.WriteFile("src/a.txt", "alpha, edited");
             p.dir_.SetTimes("src/a.txt", kTime, kTime + 60);
             p.Damage("dst/a.txt", 'X');
         },
         "dst/a.txt",
         " Contents, Size, Last Modification Time Different (Both Changed Since Baseline)",
         "bothChanged"},
        {"a file added since",
         [](PairTree& p) {
             // Both files have three bytes and the same time, so only the contents differ. The
             // baseline has no entry for the name, so neither side can be named as the one that
             // changed.
             p.dir_.WriteFile("src/new.txt", "new");
             p.dir_.WriteFile("dst/new.txt", "old");
             p.dir_.SetTimes("src/new.txt", kTime, kTime);
             p.dir_.SetTimes("dst/new.txt", kTime, kTime);
         },
         "dst/new.txt", " Contents Different (Not In Baseline)", "notInBaseline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PairTree p;
        const ProgramResult recorded = p.Record();
        // The pair must be equal when recorded; otherwise the later verdict would say nothing
        // about the change made next.
        ASSERT_EQ(recorded.exitCode, 1) << recorded.errors;
        c.change(p);
        const ProgramResult judged =
            p.Cli({kCopyChecks, "--baseline=" + p.Base(), p.Src(), p.Dst(), "--format=json"});
        const std::vector<nlohmann::json> messages = Messages(judged.output);
        ASSERT_EQ(messages.size(), 1u) << judged.output << judged.errors;
        // The message carries the path on the target side, also when the source is what changed.
        EXPECT_EQ(messages[0]["path"], p.dir_ / c.path);
        EXPECT_EQ(messages[0]["message"], c.message);
        EXPECT_EQ(messages[0]["baseline"], c.verdict);

        // Without the switch the run is what it always was.
        const ProgramResult plain = p.Cli({kCopyChecks, p.Src(), p.Dst(), "--format=json"});
        const std::vector<nlohmann::json> plainMessages = Messages(plain.output);
        ASSERT_EQ(plainMessages.size(), 1u);
        EXPECT_FALSE(plainMessages[0].contains("baseline"));
        EXPECT_EQ(plainMessages[0]["message"].get<std::string>().find("Baseline"),
                  std::string::npos);
    }
}

// The verdict is one more CSV column at the end, and a suffix to the message in the plain report.
// A run without a baseline must not get the column, so its output keeps its shape.
TEST_F(BaselinePair, CsvAndReportCarryTheVerdictOnlyInRunsGivenABaseline) {
    ASSERT_EQ(Record().exitCode, 1);
    Damage("dst/keep.txt", 'X');
    const ProgramResult csv =
        Cli({kCopyChecks, "--baseline=" + Base(), Src(), Dst(), "--format=csv"});
    const auto rows = CsvRows(csv.output);
    ASSERT_EQ(rows.size(), 2u) << csv.output;
    EXPECT_EQ(rows[0].back(), "baseline");
    EXPECT_EQ(rows[1].back(), "targetChanged");
    // The header and the data row must have the same number of columns, or the verdict would stand
    // under the wrong heading.
    EXPECT_EQ(rows[1].size(), rows[0].size());
    const ProgramResult plainCsv = Cli({kCopyChecks, Src(), Dst(), "--format=csv"});
    EXPECT_NE(CsvRows(plainCsv.output)[0].back(), "baseline");

    const ProgramResult report = Cli({kCopyChecks, "--baseline=" + Base(), Src(), Dst()});
    // The line break in the searched text pins the verdict to the end of its line.
    EXPECT_NE(report.output.find(" Contents Different (Target Changed Since Baseline)\n"),
              std::string::npos)
        << report.output;
}

TEST_F(BaselinePair, RecordingFindsADifferenceWhereItIsAndStoresTheSourceDigest) {
    // The difference lies in the first of the file's pieces; the rest is read for the
    // digests, and the record of the difference is the one a plain run gives.
    std::string bytes = RandomBytes(3 * 1024 * 1024 + 5, 7);
    // Flipping the lowest bit changes the byte whatever its value was; storing a fixed value could
    // by chance leave it the same.
    bytes[100000] = static_cast<char>(bytes[100000] ^ 1);
    dir_.WriteFile("dst/big.bin", bytes);
    dir_.SetTimes("dst/big.bin", kTime, kTime);
    const ProgramResult plain = Cli({kCopyChecks, Src(), Dst(), "--format=json"});
    const ProgramResult recorded = Record();
    ASSERT_EQ(recorded.exitCode, 2) << recorded.errors;
    const std::vector<nlohmann::json> messages = Messages(recorded.output);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["damage"]["kind"], "differs");
    EXPECT_EQ(messages[0]["damage"]["offset"], 100000);
    // Compares the whole message objects, so recording may neither add a field nor alter one.
    EXPECT_EQ(messages, Messages(plain.output));
    // Reading on for the digests must not count as comparing: the total has to be that of a run
    // that records nothing.
    EXPECT_EQ(JsonLines(recorded.output).back()["bytesCompared"],
              JsonLines(plain.output).back()["bytesCompared"]);

    // Every file of the baseline, also the one that differed, checks with coreutils.
    const std::string sums = dir_ / "copy.sums";
    // Exporting compares nothing, so success is 0 here and not 1.
    ASSERT_EQ(Cli({"--baseline=" + Base(), "--export-sums=" + sums}).exitCode, 0);
    // Run inside the source folder because the names in the list are relative to it. The target's
    // big.bin has a flipped bit, so its OK here shows that the stored digest is the source's.
    const ProgramResult check = RunProgram("/usr/bin/sha256sum", {"-c", sums}, Src());
    EXPECT_EQ(check.exitCode, 0) << check.output << check.errors;
    EXPECT_NE(check.output.find("big.bin: OK"), std::string::npos);
    EXPECT_NE(check.output.find("sub/b.txt: OK"), std::string::npos);
}

TEST_F(BaselinePair, ATargetIsVerifiedAgainstItsBaselineAlone) {
    ASSERT_EQ(Record().exitCode, 1);
    // No source folder is given; the baseline takes its place as the left side of the comparison.
    const std::vector<std::string> alone = {kCopyChecks, "--baseline=" + Base(), "/T:" + Dst(),
                                            "--format=json"};
    const ProgramResult intact = Cli(alone);
    EXPECT_EQ(intact.exitCode, 1) << intact.output << intact.errors;
    EXPECT_TRUE(Messages(intact.output).empty());

    // The source is gone; the backup rotted and lost a file.
    std::filesystem::remove_all(Src());
    // The file keeps its size and time, so only its contents can give the damage away.
    Damage("dst/big.bin", 'X');
    std::filesystem::remove(Dst() + "/sub/b.txt");
    // This file is in no baseline entry. The next run must leave it out, as the count of two
    // messages checks; it shows up only with --target-only.
    dir_.WriteFile("dst/stray.txt", "stray");
    const ProgramResult damaged = Cli(alone);
    const std::vector<nlohmann::json> messages = Messages(damaged.output);
    ASSERT_EQ(messages.size(), 2u) << damaged.output << damaged.errors;
    EXPECT_EQ(messages[0]["path"], Dst() + "/big.bin");
    EXPECT_EQ(messages[0]["message"], " Contents Different (Target Changed Since Baseline)");
    EXPECT_EQ(messages[0]["baseline"], "targetChanged");
    EXPECT_EQ(messages[1]["path"], Dst() + "/sub/b.txt");
    EXPECT_EQ(messages[1]["message"], " Target File Not Found");
    // The last line holds the totals: one file with other contents and one missing, matching the
    // two messages.
    EXPECT_EQ(JsonLines(damaged.output).back()["contentsDifferent"], 1);
    EXPECT_EQ(JsonLines(damaged.output).back()["targetFilesNotFound"], 1);

    std::vector<std::string> withTargetOnly = alone;
    withTargetOnly.push_back("--target-only");
    const std::vector<nlohmann::json> all = Messages(Cli(withTargetOnly).output);
    // The two messages from before and one for the stray file.
    ASSERT_EQ(all.size(), 3u);
    // Searches for the message instead of fixing its position in the output.
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const nlohmann::json& message) {
        return message["path"] == Dst() + "/stray.txt" &&
               message["message"] == " Source File Not Found";
    }));
}

// Recording into an existing baseline file appends a second baseline and keeps the first; a later
// comparison uses the newest.
TEST_F(BaselinePair, ASecondRecordAddsABaselineAndTheLatestDecides) {
    ASSERT_EQ(Record().exitCode, 1);
    // Both sides get the same edit, so the second record again finds an equal pair, but one that
    // no longer fits the first baseline.
    dir_.WriteFile("src/a.txt", "alpha, edited");
    dir_.WriteFile("dst/a.txt", "alpha, edited");
    dir_.SetTimes("src/a.txt", kTime, kTime + 60);
    dir_.SetTimes("dst/a.txt", kTime, kTime + 60);
    ASSERT_EQ(Record().exitCode, 1);

    // Counts the rows directly, since a comparison shows only which baseline was used and not that
    // the older one is still there. Read-only, so the check cannot change the file.
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Base().c_str(), &database, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(database, "SELECT count(*) FROM baselines", -1, &count, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 2);
    sqlite3_finalize(count);
    sqlite3_close(database);

    // Against the first baseline the edit would show; the latest holds it.
    EXPECT_EQ(Cli({kCopyChecks, "--baseline=" + Base(), "/T:" + Dst()}).exitCode, 1);
}

// A list made by sha256sum can stand in for a recording run, and the target is then verified
// against it in the usual way.
TEST_F(BaselinePair, AChecksumListBeginsABaseline) {
    const std::string sums = dir_ / "list.sums";
    // Made inside the source folder so that the names are relative to it. "./big.bin" has a prefix
    // on purpose: the verification below finds the target equal only if that name is matched to
    // big.bin.
    const ProgramResult made = RunProgram(
        "/bin/sh", {"-c", "sha256sum a.txt keep.txt sub/b.txt ./big.bin > ../list.sums"}, Src());
    ASSERT_EQ(made.exitCode, 0) << made.errors;
    // Nothing is compared when a list is taken in, so success is 0.
    const ProgramResult begun = Cli({"--record=" + Base(), "--from-sums=" + sums, "/S:" + Src()});
    ASSERT_EQ(begun.exitCode, 0) << begun.errors;
    EXPECT_EQ(Cli({kCopyChecks, "--baseline=" + Base(), "/T:" + Dst()}).exitCode, 1);
    Damage("dst/sub/b.txt", 'X');
    const std::vector<nlohmann::json> messages =
        Messages(Cli({kCopyChecks, "--baseline=" + Base(), "/T:" + Dst(), "--format=json"}).output);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["path"], Dst() + "/sub/b.txt");
    EXPECT_EQ(messages[0]["baseline"], "targetChanged");

    // A list that names a file the folder does not hold begins nothing.
    dir_.WriteFile("bad.sums", std::string(64, 'a') + "  missing.txt\n");
    const ProgramResult refused = Cli(
        {"--record=" + (dir_ / "other.qsb"), "--from-sums=" + (dir_ / "bad.sums"), "/S:" + Src()});
    // The list line is well formed, 64 hex digits and two spaces, so the refusal is due to the
    // absent file, which the error has to name.
    EXPECT_EQ(refused.exitCode, 255);
    EXPECT_NE(refused.errors.find("missing.txt"), std::string::npos);
}

// Runs a statement on the baseline file with SQLite itself.
void Execute(const std::string& file, const char* sql) {
    // A failed ASSERT leaves only this helper and the calling test goes on. The connection is
    // closed at the end so that it holds no lock when the program opens the file.
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(database);
}

// Prepares one file for each reason to refuse, then expects the same outcome for all: exit code
// 255, one line of error, no output and no log file.
TEST_F(BaselinePair, FilesThatCannotServeAsTheBaselineAreRefusedBeforeAnythingIsCompared) {
    ASSERT_EQ(Record().exitCode, 1);
    dir_.WriteFile("text.qsb", "these are not the droids\n");
    std::filesystem::copy_file(Base(), dir_ / "newer.qsb");
    // Changes only a number in the SQLite header; the tables stay as recorded, so the version
    // alone must cause the refusal.
    Execute(dir_ / "newer.qsb", "PRAGMA user_version = 2");
    std::filesystem::copy_file(Base(), dir_ / "other.qsb");
    // Likewise only the application id: still a sound SQLite database, but not one marked as a
    // baseline.
    Execute(dir_ / "other.qsb", "PRAGMA application_id = 7");
    // The second page overwritten from its start, as a failing disk would.
    std::filesystem::copy_file(Base(), dir_ / "damaged.qsb");
    {
        std::fstream file(dir_ / "damaged.qsb", std::ios::in | std::ios::out | std::ios::binary);
        // Opened for reading and writing, so the file is not truncated; the 200 bytes overwrite
        // what is there and the size stays the same.
        file.seekp(4096);
        const std::string junk(200, '\x5a');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    // A folder that exists but holds nothing the baseline names, which is a different case from a
    // target that is missing.
    dir_.MakeDir("elsewhere/unrelated");
    // A baseline of two single files, used below against a folder.
    ASSERT_EQ(
        Cli({kCopyChecks, "--record=" + (dir_ / "pair.qsb"), Src() + "/a.txt", Dst() + "/a.txt"})
            .exitCode,
        1);

    // withSource adds the source folder, so a refusal is checked both for a target alone and for a
    // full comparison.
    struct Case {
        std::string file;
        std::string target;
        bool withSource;
        std::string says;
    };
    const Case cases[] = {
        {dir_ / "text.qsb", Dst(), false, "is not a baseline"},
        {dir_ / "other.qsb", Dst(), true, "is not a baseline"},
        {dir_ / "newer.qsb", Dst(), false, "newer version"},
        {dir_ / "damaged.qsb", Dst(), false, "damaged"},
        {dir_ / "missing.qsb", Dst(), false, "cannot be opened"},
        {Base(), dir_ / "elsewhere", false, "holds none of its entries"},
        {Base(), dir_ / "elsewhere", true, "holds none of its entries"},
        {dir_ / "pair.qsb", Dst(), false, "is of one file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.says);
        const std::string log = dir_ / "run.log";
        std::vector<std::string> arguments = {"--baseline=" + c.file, "/T:" + c.target,
                                              "/W:" + log};
        if (c.withSource) {
            arguments.push_back("/S:" + Src());
        }
        const ProgramResult refused = Cli(arguments);
        EXPECT_EQ(refused.exitCode, 255);
        EXPECT_EQ(refused.output, "");
        EXPECT_TRUE(refused.errors.starts_with("quillstead-cli: ")) << refused.errors;
        EXPECT_NE(refused.errors.find(c.says), std::string::npos) << refused.errors;
        // Exactly one line break: the error is a single line.
        EXPECT_EQ(std::count(refused.errors.begin(), refused.errors.end(), '\n'), 1);
        // The log must not exist either, so the refusal has to come before the run creates it.
        EXPECT_FALSE(std::filesystem::exists(log));
    }

    // Nor is any of them recorded into.
    const auto before = std::filesystem::file_size(dir_ / "text.qsb");
    // A text file given as the place to record into must be refused and keep its size, not be
    // overwritten with a new database.
    const ProgramResult intoText =
        Cli({kCopyChecks, "--record=" + (dir_ / "text.qsb"), Src(), Dst()});
    EXPECT_EQ(intoText.exitCode, 255);
    EXPECT_EQ(intoText.output, "");
    EXPECT_EQ(std::filesystem::file_size(dir_ / "text.qsb"), before);
}

TEST_F(BaselinePair, ASecondWriterWaitsForTheFirstAndIsThenRefused) {
    ASSERT_EQ(Record().exitCode, 1);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(Base().c_str(), &holder), SQLITE_OK);
    // IMMEDIATE takes SQLite's write lock at once, before anything is written, so this connection
    // acts as another run in the middle of recording.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The lock is held for the whole of this call, so the program has to give up waiting by
    // itself, and without having printed any result.
    const ProgramResult busy = Record();
    EXPECT_EQ(busy.exitCode, 255);
    EXPECT_EQ(busy.output, "");
    EXPECT_NE(busy.errors.find("being written by another run"), std::string::npos) << busy.errors;
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    // Released within the wait, the second writer goes on.
    ASSERT_EQ(sqlite3_open(Base().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Gives the lock back after half a second, while Record below is running; the program's own
    // wait must be longer than that for it to succeed.
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    const ProgramResult waited = Record();
    // Joined before the connection is closed, because the thread still uses it.
    release.join();
    sqlite3_close(holder);
    EXPECT_EQ(waited.exitCode, 1) << waited.errors;
}

TEST_F(BaselinePair, ABaselineThatCannotBeWrittenIsRefusedBeforeTheRun) {
    if (!CanRunUnprivileged()) {
        GTEST_SKIP() << "needs root to run the program as a user who may not write here";
    }
    // A folder the user may read and not write, as a read-only mount is.
    dir_.MakeDir("locked");
    // The temporary folder itself must be open to other users, or the unprivileged run could not
    // reach the sources and would fail for the wrong reason.
    dir_.Chmod(".", 0755);
    const std::string args[] = {kCopyChecks, "--record=" + (dir_ / "locked/copy.qsb"), Src(),
                                Dst()};
    const std::string path = dir_.Path();
    // Only a number comes back from the unprivileged run, so the three conditions are folded into
    // one: 0 if all hold, otherwise 1.
    const std::optional<int> result = RunUnprivileged([&] {
        const ProgramResult refused = RunProgram(kCli, {args[0], args[1], args[2], args[3]}, "/");
        const bool said = refused.errors.find("could not be written") != std::string::npos;
        return refused.exitCode == 255 && refused.output.empty() && said ? 0 : 1;
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 0);
    // The refused run must not leave an empty baseline file behind.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "locked/copy.qsb"));
}

// Starts a second record, kills it once its journal shows that writing has begun, then checks that
// the first baseline is still the latest and still usable.
TEST_F(BaselinePair, AKilledRecordLeavesTheEarlierBaselineIntact) {
    ASSERT_EQ(Record().exitCode, 1);
    // Enough entries that the kill comes while the new baseline is being written.
    const std::string chunk = RandomBytes(4096, 3);
    for (int i = 0; i < 5000; ++i) {
        const std::string name = "/many/f" + std::to_string(i);
        dir_.WriteFile("src" + name, chunk);
        dir_.WriteFile("dst" + name, chunk);
    }
    // A large file on both sides (holes only, so it costs no disk) keeps the record busy
    // digesting it long after its first rows are written, wherever the listing puts it.
    for (const std::string side : {"src", "dst"}) {
        dir_.WriteFile(side + "/many/zz.bin", "");
        // 1 GiB on each side.
        std::filesystem::resize_file(dir_ / (side + "/many/zz.bin"), 1ULL << 30);
    }
    const std::string record = "--record=" + Base();
    const std::string src = Src();
    const std::string dst = Dst();
    // The pointers lead into the strings above, which have to outlive the spawn; the null pointer
    // ends the list.
    const char* argv[] = {kCli.c_str(), "/D:FN", record.c_str(), src.c_str(), dst.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // Spawned directly because the test needs the process id while the program is still running.
    // The child gets the environment of the test.
    ASSERT_EQ(
        posix_spawn(&child, kCli.c_str(), &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The journal is there once the new baseline's first row is written.
    const std::string journal = Base() + "-journal";
    // Polls for about two seconds at least before giving up. Running out of tries is no failure by
    // itself; the checks after the kill decide.
    for (int i = 0; i < 2000 && !std::filesystem::exists(journal); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // SIGKILL cannot be caught, so the program gets no chance to roll back or to remove its
    // journal.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Had the program ended by itself, the new baseline might be complete and the test would prove
    // nothing about an interrupted one.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the record ended before it was killed";

    BaselineReader reader;
    ASSERT_TRUE(reader.Open(Base()).Ok());
    BaselineInfo info;
    std::vector<BaselineEntry> entries;
    ASSERT_TRUE(reader.Latest(info, entries).Ok());
    // Whatever the killed run had already written must not be seen: the latest baseline is still
    // the first, with its five entries.
    EXPECT_EQ(info.id, 1);
    EXPECT_EQ(entries.size(), 5u);  // a.txt, big.bin, keep.txt, sub, sub/b.txt
    // Takes the added files out of the target again, leaving what the first baseline describes.
    // The source is not read in the run that follows.
    std::filesystem::remove_all(Dst() + "/many");
    EXPECT_EQ(Cli({kCopyChecks, "--baseline=" + Base(), "/T:" + Dst()}).exitCode, 1);
}

// Reads the file as raw bytes; one that cannot be opened gives an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The disk fills while the new baseline is written: the file may grow by less than the
// new baseline needs, and every write past that fails with EFBIG as on a full disk.
TEST_F(BaselinePair, ARecordThatOutgrowsTheDiskIsAnErrorAndKeepsTheEarlierBaseline) {
    ASSERT_EQ(Record().exitCode, 1);
    const std::string earlier = FileBytes(Base());
    // Leaves 131072 bytes of room to grow. The 5000 names added below take over 750000 bytes by
    // themselves, so the record cannot fit.
    const uint64_t limit = earlier.size() + 128 * 1024;
    // Long names make rows of a few hundred bytes each: a megabyte or more in all.
    const std::string longName(150, 'n');
    for (int i = 0; i < 5000; ++i) {
        // At most 154 characters for the name, which stays below the usual limit of 255 for a file
        // name.
        const std::string name = "/many/" + longName + std::to_string(i);
        dir_.WriteFile("src" + name, "");
        dir_.WriteFile("dst" + name, "");
    }
    const ProgramResult full = RunProgram(kCli, {"/D:FN", "--record=" + Base(), Src(), Dst()},
                                          dir_.Path(), Output::Captured, limit);
    EXPECT_EQ(full.exitCode, 255) << full.errors;
    EXPECT_NE(full.errors.find("quillstead-cli: the baseline " + Base() + " could not be written"),
              std::string::npos)
        << full.errors;

    BaselineReader reader;
    ASSERT_TRUE(reader.Open(Base()).Ok());
    BaselineInfo info;
    std::vector<BaselineEntry> entries;
    ASSERT_TRUE(reader.Latest(info, entries).Ok());
    EXPECT_EQ(info.id, 1);
    EXPECT_EQ(entries.size(), 5u);
    // Stricter than reading the entries: the file must be the same byte for byte, so whatever it
    // grew by has to be cut off again.
    EXPECT_EQ(FileBytes(Base()), earlier);
    // A journal left behind would mean that the rollback was not finished.
    EXPECT_FALSE(std::filesystem::exists(Base() + "-journal"));

    // Without the limit the same record is written, and is larger than the limit allowed.
    ASSERT_EQ(Cli({"/D:FN", "--record=" + Base(), Src(), Dst()}).exitCode, 1);
    // Shows that the size limit was what stopped the run before, as the finished file is larger
    // than the limit.
    EXPECT_GT(std::filesystem::file_size(Base()), limit);
}

// A tree with the names and sizes that trouble a list or a reader: every entry of a target
// verified against its own fresh baseline is equal, and sha256sum reads the list back.
TEST(BaselineDifferential, ATargetAgainstItsOwnFreshBaselineGivesNoMessage) {
    // Backslash and line break have to be escaped in a checksum list, and \xff is not valid UTF-8,
    // which matters for names in JSON.
    const char* const names[] = {"f", "a b", "x*", "q?", "b\\s", "n\nl", "\xff", "-dash"};
    // An empty file, one byte, and sizes just below, at and just above 16384, where an error at a
    // block boundary would show.
    const std::size_t sizes[] = {0, 1, 4096, 16383, 16384, 16385, 1024 * 1024 + 1};
    TempDir dir;
    // A fixed seed, so the sizes are the same in each run and a failure can be repeated.
    std::mt19937 random(11);
    int made = 0;
    for (const char* folder : {"tree/", "tree/d1/", "tree/d1/d2/", "tree/e/"}) {
        for (const char* name : names) {
            const std::size_t size = sizes[random() % std::size(sizes)];
            ++made;
            // The running number makes each name unique and seeds the contents, so the files do
            // not share theirs.
            dir.WriteFile(std::string(folder) + name + std::to_string(made),
                          RandomBytes(size, static_cast<unsigned>(made)));
        }
    }
    // A folder without files is an entry of the tree too, but has no contents for a checksum list.
    dir.MakeDir("tree/empty");
    // Each folder gets eight files, so the fourth begins with number 3 * 8 + 1 = 25, and its first
    // name is "f". Changing the order of folders or names changes this path.
    dir.Chmod("tree/e/f25", 0600);
    const std::string tree = dir / "tree";
    const std::string base = dir / "tree.qsb";
    // The tree is given as both source and target, so the record has to find them equal.
    const ProgramResult recorded =
        RunProgram(kCli, {"--record=" + base, "/A:0", tree, tree}, dir.Path());
    ASSERT_EQ(recorded.exitCode, 1) << recorded.output << recorded.errors;
    const ProgramResult verified =
        RunProgram(kCli, {"--baseline=" + base, "/T:" + tree, "--format=json"}, dir.Path());
    EXPECT_EQ(verified.exitCode, 1) << verified.output << verified.errors;
    EXPECT_TRUE(Messages(verified.output).empty());
    // All 32 files must have been counted; without this, a run that looked at nothing would also
    // give no messages.
    EXPECT_EQ(JsonLines(verified.output).back()["sourceFilesFound"], made);

    ASSERT_EQ(
        RunProgram(kCli, {"--baseline=" + base, "--export-sums=" + (dir / "tree.sums")}, dir.Path())
            .exitCode,
        0);
    const ProgramResult check = RunProgram("/usr/bin/sha256sum", {"-c", dir / "tree.sums"}, tree);
    EXPECT_EQ(check.exitCode, 0) << check.output << check.errors;
}

}  // namespace
}  // namespace qs::test
