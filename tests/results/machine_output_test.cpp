// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The fields of the machine-readable outputs, and the JSON Lines and CSV forms of a store
// whose texts need escaping or are not UTF-8.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/event_flags.h"
#include "engine/message_store.h"
#include "results/csv_writer.h"
#include "results/json_lines_writer.h"
#include "results/message_fields.h"

namespace qs {
namespace {

// The display form puts one U+FFFD in place of each bad byte, not one for the whole bad sequence:
// the two bytes of a cut-off "\xE2\x82" give two marks, and the four bytes of a code point past
// U+10FFFF give four. Text that is already valid comes back unchanged.
TEST(MachineOutputFields, Utf8IsJudgedByItsRules) {
    struct Case {
        std::string text;
        bool valid;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", true, "plain"},
        {"caf\xC3\xA9", true, "caf\xC3\xA9"},
        {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         false,
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong "/"
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut \xE2\x82", false, "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
        EXPECT_EQ(Utf8DisplayForm(c.text), c.shown) << c.text;
    }
}

// The cases cover the three lengths of the last group: one byte left over ends in "==", two in
// "=", three in no padding. The bytes FF FE give the sextets 63, 63 and 56, so "//4=" also fixes
// the alphabet as the one with "/" and shows that high bytes are not taken as negative.
TEST(MachineOutputFields, Base64FollowsRfc4648) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe", "//4="},
    };
    for (const auto& [bytes, encoded] : cases) {
        EXPECT_EQ(Base64(bytes), encoded) << bytes;
    }
}

TEST(MachineOutputFields, ErrorsGiveTheirCodeAndText) {
    struct Case {
        uint32_t flags;
        std::string message;
        bool isError;
        // Empty when the message carries no number, which is not the same as a code of 0.
        std::optional<int64_t> code;
        std::string text;
    };
    const Case cases[] = {
        {EF_SYSTEM_ERROR, " System Error 5: Access is denied. ", true, 5, "Access is denied."},
        {EF_SYSTEM_ERROR | EF_SKIPPED, " System Error 536870917: Input/output error ", true,
         536870917, "Input/output error"},
        {EF_SYSTEM_ERROR, " Source path cannot exceed 4095 characters", true, std::nullopt,
         "Source path cannot exceed 4095 characters"},
        {EF_FILE_ERROR, " Unexpected End Of Target File", true, std::nullopt,
         "Unexpected End Of Target File"},
        {EF_CONTENTS, " Contents Different", false, std::nullopt, ""},
    };
    // Whether a record is an error comes from its flags, and the code from its text. " System
    // Error 5: Access is denied. " splits into 5 and the words after the colon, without the outer
    // blanks. A message with the system error flag but no number keeps its whole text and has no
    // code, and a plain difference gives an empty text although its message is not empty.
    for (const Case& c : cases) {
        MessageRecord record;
        record.eventFlags = c.flags;
        record.message = c.message;
        const ErrorFields error = ErrorOf(record);
        EXPECT_EQ(error.isError, c.isError) << c.message;
        EXPECT_EQ(error.code, c.code) << c.message;
        EXPECT_EQ(error.text, c.text) << c.message;
    }
}

// A file time counts steps of 100 ns from 1601, so the conversion subtracts 116444736000000000 and
// multiplies by 100. For the time 1 that gives about -1.16e19, below the smallest int64_t of about
// -9.22e18, hence no value. Zero means unknown and is not converted at all.
TEST(MachineOutputFields, FileTimesBecomeUnixNanoseconds) {
    EXPECT_EQ(FileTimeToUnixNs(0), std::nullopt) << "unknown";
    EXPECT_EQ(FileTimeToUnixNs(116444736000000000ULL), 0);
    EXPECT_EQ(FileTimeToUnixNs(116444736000000001ULL), 100);
    EXPECT_EQ(FileTimeToUnixNs(1), std::nullopt) << "before 1678 does not fit";
    EXPECT_EQ(FileTimeToUnixNs(116444735999999999ULL), -100);
}

// Seconds and nanoseconds apart hold every file time, before 1678 and past 2262 too, with
// the nanoseconds always counted forward from the second's start.
TEST(MachineOutputFields, FileTimesBecomeSecondsAndNanoseconds) {
    constexpr FileTime kEpoch = 116444736000000000ULL;
    // The year's start is 10413792000 seconds after the epoch, at 10,000,000 steps a second. The
    // 5,000,000 steps added are half a second, which has to come out as 500,000,000 ns.
    constexpr FileTime kYear2300 = kEpoch + 10413792000ULL * 10'000'000 + 5'000'000;
    const struct {
        FileTime time;
        std::optional<UnixTime> expected;
    } cases[] = {
        {0, std::nullopt},
        {kEpoch, UnixTime{0, 0}},
        {kEpoch + 1, UnixTime{0, 100}},
        {kEpoch - 1, UnixTime{-1, 999'999'900}},
        {1, UnixTime{-11644473600, 100}},
        {kYear2300, UnixTime{10413792000, 500'000'000}},
        {~FileTime{0}, UnixTime{1833029933770, 955'161'500}},
    };
    // Times before the epoch round down to the earlier second: one step before it is -100 ns,
    // written as second -1 plus 999,999,900 ns. The largest file time is 1844674407370 seconds and
    // 9551615 steps; less the 11644473600 seconds between 1601 and 1970, that leaves 1833029933770
    // seconds and 955,161,500 ns.
    for (const auto& c : cases) {
        EXPECT_EQ(FileTimeToUnixTime(c.time), c.expected) << c.time;
    }
    // The same time as one count would be about 1.04e19 ns, past the largest int64_t, so only the
    // split form can hold it.
    EXPECT_EQ(FileTimeToUnixNs(kYear2300), std::nullopt);
}

// Holds eight records, one for each shape of row that the writers must tell apart. The tests
// address them by position, so a record added anywhere but at the end shifts the indexes they use.
class MachineOutputStore : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(store.InitMessageStore());
        EntryData data;
        // The permission bits sit above the attribute bits in the same word. Octal 0640 is 416 in
        // decimal, the form in which the CSV test expects it.
        data.attributes = FILE_ATTRIBUTE_NORMAL | (0640u << PERMISSION_SHIFT);
        // Ten steps of 100 ns past the Unix epoch, so the outputs must show 1000 ns. The creation
        // and access times are left unset and must come out as null or as empty columns.
        data.writeTime = 116444736000000000ULL + 10;
        data.size = 12;
        store.StoreInsert(0, "/t/quote\"back\\slash\ttab", " Contents Different", 1, 0, EF_CONTENTS,
                          &data, &data);
        store.StoreInsert(1, "/t/bad\xff", " Target File Not Found", 2, 0, EF_FILE_NOT_FOUND, &data,
                          nullptr);
        // Neither side has entry data here, so both must be written as missing. The folder rows
        // have a path that ends in a slash and a negative number after the message.
        store.StoreInsert(2, "/t/dir/", " System Error 5: Access is denied. ", -3, 0,
                          EF_SYSTEM_ERROR | EF_SKIPPED, nullptr, nullptr);
        // The offset needs more than 32 bits, so a narrowing anywhere on its way to the output
        // would show.
        store.StoreInsert(3, "/t/big", " Contents Different", 4, 0, EF_CONTENTS, &data, &data,
                          {DamageKind::Differs, 5000000000ULL});
        // An offset of 0 is a real place, the start of the file, and must not be written as if
        // there were no offset.
        store.StoreInsert(4, "/t/cut", " Size Different Contents Different", 5, 0,
                          EF_SIZE | EF_CONTENTS, &data, &data, {DamageKind::TargetEndsEarly, 0});
        store.StoreInsert(5, "/t/on", " Contents Different", 6, 0, EF_CONTENTS, &data, &data,
                          {DamageKind::TargetRunsOn, 12});
        store.StoreInsert(6, "/t/extra", " Source File Not Found", 7, 0, EF_SOURCE_FILE_NOT_FOUND,
                          nullptr, &data);
        store.StoreInsert(7, "/t/extradir/", " Source Directory Not Found", -8, 0,
                          EF_SOURCE_DIR_NOT_FOUND, nullptr, &data);
        // The store does not know about stats, so the count is set by hand to agree with the eight
        // inserts above.
        stats.messagesWritten = 8;
        stats.sourcePath = "/s";
        stats.targetPath = "/t";
    }
    MessageStore store;
    ComparisonStats stats;
};

TEST_F(MachineOutputStore, JsonLinesParseBackToTheRecords) {
    StringSink sink;
    const std::string commandLine = "/S:/s /T:/t";
    const std::vector<GivenOption> options;
    WriteJsonLines(sink, {stats, store, commandLine, options, CalendarTime{}, 36, false, false});
    std::istringstream lines(sink.text);
    std::vector<nlohmann::json> objects;
    // Each line has to parse by itself. The quote, the backslash and the tab in the first path
    // would break that if they were written unescaped.
    for (std::string line; std::getline(lines, line);) {
        objects.push_back(nlohmann::json::parse(line));
    }
    // One run object, the eight records and one closing object with the totals, so the record in
    // row i is objects[i + 1].
    ASSERT_EQ(objects.size(), 10u);
    EXPECT_EQ(objects[1]["path"], "/t/quote\"back\\slash\ttab");
    EXPECT_FALSE(objects[1].contains("pathBase64"));
    EXPECT_EQ(objects[1]["source"]["mode"], 0640);
    EXPECT_EQ(objects[1]["source"]["modificationTimeNs"], 1000);
    EXPECT_EQ(objects[1]["source"]["creationTimeNs"], nullptr);
    // The same 1000 ns as in modificationTimeNs, split into its two parts; both forms stand side
    // by side in the record.
    EXPECT_EQ(objects[1]["source"]["modificationTime"],
              nlohmann::json::parse(R"({"seconds":0,"nanoseconds":1000})"));
    EXPECT_EQ(objects[1]["source"]["accessTime"], nullptr);
    EXPECT_EQ(objects[2]["path"], "/t/bad\xEF\xBF\xBD");
    // The replacement mark loses the original byte, so a path that is not UTF-8 also carries its
    // exact bytes. A valid path has no such key, as checked for the first record.
    EXPECT_EQ(objects[2]["pathBase64"], "L3QvYmFk/w==");
    EXPECT_EQ(objects[2]["target"], nullptr);
    EXPECT_EQ(objects[3]["kind"], "folder");
    EXPECT_EQ(objects[3]["error"]["code"], 5);
    EXPECT_EQ(objects[3]["events"], nlohmann::json::parse(R"(["SYSTEM_ERROR","SKIPPED"])"));
    // Where the damage is: an offset past 4 GiB, the start of a file, and null for every
    // message that is no contents difference found by reading.
    const nlohmann::json damage[] = {
        nullptr,
        nullptr,
        nullptr,
        {{"kind", "differs"}, {"offset", 5000000000ULL}},
        {{"kind", "targetEndsEarly"}, {"offset", 0}},
        {{"kind", "targetRunsOn"}, {"offset", 12}},
        nullptr,
        nullptr,
    };
    for (std::size_t i = 0; i < std::size(damage); ++i) {
        EXPECT_EQ(objects[i + 1]["damage"], damage[i]) << i;
    }
    EXPECT_EQ(objects[5]["events"], nlohmann::json::parse(R"(["SIZE","CONTENTS"])"));
    EXPECT_EQ(objects[7]["events"], nlohmann::json::parse(R"(["SOURCE_FILE_NOT_FOUND"])"));
    EXPECT_EQ(objects[7]["source"], nullptr);
    EXPECT_EQ(objects[8]["events"], nlohmann::json::parse(R"(["SOURCE_DIR_NOT_FOUND"])"));
    EXPECT_EQ(objects[8]["kind"], "folder");
    EXPECT_EQ(objects[9]["bytesCompared"], 36);
    EXPECT_EQ(objects[9]["messagesWritten"], 8);
}

// With every bit set, the bits that stand for no event must add no name, which leaves exactly
// these thirteen. A new event flag has to be added here at the place its bit gives it.
TEST(MachineOutputFields, EveryEventBitHasItsNameInBitOrder) {
    const EventNameList all = EventNames(0xFFFFFFFFu);
    const std::vector<std::string_view> names(all.begin(), all.end());
    EXPECT_EQ(names, (std::vector<std::string_view>{
                         "SYSTEM_ERROR", "FILE_ERROR", "FILE_NOT_FOUND", "DIR_NOT_FOUND", "SIZE",
                         "ATTRIBUTES", "CREATION_TIME", "ACCESS_TIME", "MOD_TIME", "CONTENTS",
                         "SKIPPED", "SOURCE_FILE_NOT_FOUND", "SOURCE_DIR_NOT_FOUND"}));
}

// The run object names the comparison's switches; a pattern that is not UTF-8 keeps its
// bytes beside its display form.
TEST_F(MachineOutputStore, TheRunObjectNamesTheSwitchesAsTheRunUsedThem) {
    stats.careful.ReadFromDisk = 1;
    stats.careful.TimeWindow = 86400;
    // One valid and one invalid pattern: once a pattern needs its bytes kept, ExcludeBase64 lists
    // both, so that entry i of one list belongs to entry i of the other.
    stats.careful.Exclude = {"*.tmp", "bad\xff"};
    StringSink sink;
    const std::string commandLine;
    const std::vector<GivenOption> options;
    WriteJsonLines(sink, {stats, store, commandLine, options, CalendarTime{}, 0, false, false});
    const nlohmann::json run = nlohmann::json::parse(sink.text.substr(0, sink.text.find('\n')));
    EXPECT_EQ(run["switches"], nlohmann::json::parse(R"({"ReadFromDisk":true,
        "CheckTargetOnly":false,"TimeWindow":86400,"IgnoreDstShift":false,
        "Exclude":["*.tmp","bad\ufffd"],"ExcludeBase64":["Ki50bXA=","YmFk/w=="],
        "IncludeDotNames":false,"ReadArchives":false})"));
}

// A CSV row (its CR kept) without the twelve time columns at its end, which never hold a
// comma of their own: the older columns keep their places.
std::string WithoutTimeColumns(const std::string& row, std::string* times = nullptr) {
    std::size_t at = row.size();
    // Each step looks to the left of the comma found last, so at ends on the comma before the
    // first time column. Twelve columns are two sides with three times each, in seconds and
    // nanoseconds.
    for (int commas = 0; commas < 12 && at != std::string::npos; ++commas) {
        at = row.rfind(',', at - 1);
    }
    if (times != nullptr) {
        *times = row.substr(at + 1);
    }
    // The CR belonged to the last time column and went with it. It is put back so that the checks
    // can still tie a column to the end of the row.
    return row.substr(0, at) + "\r";
}

TEST_F(MachineOutputStore, CsvQuotesOnlyWhatNeedsIt) {
    StringSink sink;
    WriteCsv(sink, store);
    // Lines are split at LF only, so the CR stays on each row. This works because no text in the
    // fixture holds an LF of its own.
    std::istringstream rows(sink.text);
    std::string header;
    std::getline(rows, header);
    EXPECT_TRUE(header.ends_with(",targetCreationTimeSeconds,targetCreationTimeNanoseconds\r"))
        << header;
    header = WithoutTimeColumns(header);
    std::string row;
    std::getline(rows, row);
    std::string times;
    row = WithoutTimeColumns(row, &times);
    // Each side gives its modification time as 0 seconds and 1000 ns, followed by four empty
    // columns for the two times that are not set.
    EXPECT_EQ(times, "0,1000,,,,,0,1000,,,,\r");
    // A quote in the path puts the field in quotes and is itself doubled. The empty column after
    // it is the Base64 form, which a valid path does not need.
    EXPECT_TRUE(
        row.starts_with("\"/t/quote\"\"back\\slash\ttab\",, Contents Different,,CONTENTS,"
                        "file,12,416,"))
        << row;
    std::getline(rows, row);
    row = WithoutTimeColumns(row);
    EXPECT_TRUE(row.starts_with("/t/bad\xEF\xBF\xBD,L3QvYmFk/w==, Target File Not Found,,")) << row;
    // A missing target leaves its columns empty instead of dropping them, so later columns keep
    // their places.
    EXPECT_TRUE(row.ends_with(",,,,,,,,\r")) << row;
    std::getline(rows, row);
    row = WithoutTimeColumns(row);
    // The code and the text have columns of their own; the two empty ones after them are the
    // damage kind and offset.
    EXPECT_TRUE(row.ends_with(",5,Access is denied.,,\r")) << row;
    std::getline(rows, row);
    row = WithoutTimeColumns(row);
    EXPECT_TRUE(row.ends_with(",,,differs,5000000000\r")) << row;
    std::getline(rows, row);
    row = WithoutTimeColumns(row);
    EXPECT_TRUE(row.ends_with(",,,targetEndsEarly,0\r")) << row;
    std::getline(rows, row);
    row = WithoutTimeColumns(row);
    EXPECT_TRUE(row.ends_with(",,,targetRunsOn,12\r")) << row;
    std::getline(rows, row);
    row = WithoutTimeColumns(row);
    // The reverse case of the missing target: the source columns are empty and those of the target
    // are filled.
    EXPECT_TRUE(
        row.starts_with("/t/extra,, Source File Not Found,,SOURCE_FILE_NOT_FOUND,file,,,,,,,"))
        << row;
    EXPECT_TRUE(row.ends_with(",,,,\r")) << row;
    EXPECT_TRUE(header.ends_with(",errorCode,errorText,damageKind,damageOffset\r")) << header;
}

}  // namespace
}  // namespace qs
