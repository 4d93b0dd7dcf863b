// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/profile_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/real_file_system.h"
#include "support/fault_file_system.h"
#include "support/temp_tree.h"

namespace qs {
namespace {

using namespace std::string_view_literals;

// Exercises an ini text model from memory to disk: Parse or Load fills a ProfileFile, GetString
// looks keys up, SetString edits one line, and Text or Save shows the result. Two tables of cases,
// each run by one parameterized test, cover lookups and edits; plain tests cover refused edits,
// exact text and the size cap. The disk tests share a fixture with a temporary folder and the real
// file system, wrapped in a fault-injecting one where a read or replace has to fail. Text is
// compared byte by byte, because an edit must leave the user's other lines, comments and line ends
// alone.
struct LookupCase {
    const char* name;
    // A view carries its own length, so a case written with the sv suffix can hold a NUL byte. A
    // plain literal converted to a view stops at its first NUL.
    std::string_view text;
    const char* section;
    const char* key;
    // nullopt stands for a key that is not found, while an empty string is a key with nothing
    // after its equals sign. The comparison keeps the two apart.
    std::optional<std::string> expected;
};

class ProfileLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(ProfileLookup, FindsTheFirstValueTrimmed) {
    const LookupCase& c = GetParam();
    ProfileFile file;
    file.Parse(c.text);
    EXPECT_EQ(file.GetString(c.section, c.key), c.expected);
}

// Some results need tracing. S1=""/a"" loses just its outer pair of quotes and gives "/a" with
// quotes. The header [Other without its bracket opens no section, so the Width=1 below it still
// belongs to Config. B is looked for in both [Config] and [config], and found in the second. The
// names become parts of test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileLookup,
    testing::Values(
        LookupCase{"Plain", "[Config]\nWidth=640\n", "Config", "Width", "640"},
        LookupCase{"NamesIgnoreCase", "[cONFIG]\nwIdTh=640\n", "Config", "WIDTH", "640"},
        LookupCase{"ValueTrimmed", "[Config]\n  Width \t=  640 x \t\n", "Config", "Width", "640 x"},
        LookupCase{"HeaderWithBlanks", "  [ Config ]  \nWidth=1\n", "Config", "Width", "1"},
        LookupCase{"CrLf", "[Config]\r\nWidth=640\r\nHeight=480\r\n", "Config", "Width", "640"},
        LookupCase{"NoFinalLineEnd", "[Config]\nWidth=640", "Config", "Width", "640"},
        LookupCase{"EmptyValue", "[Config]\nWidth=\n", "Config", "Width", ""},
        LookupCase{"ValueKeepsEquals", "[Config]\nF1=a=b\n", "Config", "F1", "a=b"},
        LookupCase{"MissingKey", "[Config]\nWidth=640\n", "Config", "Height", std::nullopt},
        LookupCase{"MissingSection", "[Other]\nWidth=640\n", "Config", "Width", std::nullopt},
        LookupCase{"KeyInOtherSection", "[Config]\n[Other]\nWidth=640\n", "Config", "Width",
                   std::nullopt},
        LookupCase{"KeyBeforeAnySection", "Width=1\n[Config]\n", "Config", "Width", std::nullopt},
        LookupCase{"FirstOfRepeatedKeys", "[Config]\nWidth=1\nWIDTH=2\n", "Config", "Width", "1"},
        LookupCase{"RepeatedSectionsAreOne", "[Config]\nA=1\n[Other]\nB=2\n[config]\nB=3\n",
                   "Config", "B", "3"},
        LookupCase{"LineWithoutEqualsIgnored", "[Config]\nWidth\nWidth=2\n", "Config", "Width",
                   "2"},
        LookupCase{"CommentIsNoKey", "[Config]\n;Width=1\n# Width=3\n", "Config", ";Width",
                   std::nullopt},
        LookupCase{"UnclosedHeaderIsNoSection", "[Config]\n[Other\nWidth=1\n", "Config", "Width",
                   "1"},
        LookupCase{"EmptyKeyIgnored", "[Config]\n=5\n", "Config", "", std::nullopt},
        LookupCase{"ValueEndsAtNul", "[Config]\nLogPath=a.log\0tail\n"sv, "Config", "LogPath",
                   "a.log"},
        LookupCase{"ByteOrderMarkPassedOver", "\xEF\xBB\xBF[Config]\nWidth=640\n", "Config",
                   "Width", "640"},
        LookupCase{"DoubleQuotesDropped", "[Config]\nLogPath=\"my log.txt\"\n", "Config", "LogPath",
                   "my log.txt"},
        LookupCase{"SingleQuotesDropped", "[Config]\nLogPath= 'my log.txt' \n", "Config", "LogPath",
                   "my log.txt"},
        LookupCase{"BlanksInsideQuotesKept", "[Config]\nS1=\" /a \"\n", "Config", "S1", " /a "},
        LookupCase{"OnlyOnePairDropped", "[Config]\nS1=\"\"/a\"\"\n", "Config", "S1", "\"/a\""},
        LookupCase{"UnmatchedQuotesKept", "[Config]\nS1=\"/a'\n", "Config", "S1", "\"/a'"},
        LookupCase{"LoneQuoteKept", "[Config]\nS1=\"\n", "Config", "S1", "\""},
        LookupCase{"QuotesInsideKept", "[Config]\nS1=/a \"b\" c\n", "Config", "S1", "/a \"b\" c"}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

// A NUL ends a value but not a name: B\0x is a different key from B, and [Con\0fig] a different
// section from [Config]. Cutting names at the NUL would make B return 2 instead of 3.
TEST(ProfileLookup, NulBytesInKeysAndSectionsAreOrdinaryBytes) {
    ProfileFile file;
    file.Parse("[Con\0fig]\nA=1\n[Config]\nB\0x=2\nB=3\n"sv);
    EXPECT_EQ(file.GetString("Config", "B"), "3");
    // The length of 7 keeps the NUL and what follows it; built from the bare literal, the string
    // would be just "Con".
    EXPECT_EQ(file.GetString(std::string("Con\0fig", 7), "A"), "1");
}

// Before and after are whole texts, so a stray change anywhere in the file fails the case. The
// section edited is Config in each case.
struct EditCase {
    const char* name;
    const char* before;
    const char* key;
    const char* value;
    const char* after;
};

class ProfileEdit : public testing::TestWithParam<EditCase> {};

TEST_P(ProfileEdit, ChangesOnlyTheOneLine) {
    const EditCase& c = GetParam();
    ProfileFile file;
    file.Parse(c.before);
    ASSERT_TRUE(file.SetString("Config", c.key, c.value));
    EXPECT_EQ(file.Text(), c.after);
    // Reading back proves that quoting on write and unquoting on lookup cancel out: the value " /a
    // " with its blanks is stored inside quotes and comes back with the blanks but without the
    // added quotes.
    EXPECT_EQ(file.GetString("Config", c.key), c.value);
}

// A value that already has quotes around it gets another pair, since lookup drops one. A new key
// goes right below the section's last key, above the blank line and comment that lead to the next
// section. Added lines take the line end the text already uses, and CR LF when the text is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileEdit,
    testing::Values(
        EditCase{"ReplacesInPlace", "; mine\n[Config]\nwidth = 1 \nX=y\n[Other]\nWidth=9\n",
                 "Width", "1024", "; mine\n[Config]\nwidth=1024\nX=y\n[Other]\nWidth=9\n"},
        EditCase{"DropsTheBlanksAfterEquals", "[Config]\nT1= ../T/\n", "T1", "/x/",
                 "[Config]\nT1=/x/\n"},
        EditCase{"KeepsTheByteOrderMark", "\xEF\xBB\xBF[Config]\r\nA=1\r\n", "A", "2",
                 "\xEF\xBB\xBF[Config]\r\nA=2\r\n"},
        EditCase{"QuotesBlanksAtTheEnds", "[Config]\n", "S1", " /a ", "[Config]\nS1=\" /a \"\n"},
        EditCase{"QuotesAQuotedValue", "[Config]\nS1=1\n", "S1", "\"/a\"",
                 "[Config]\nS1=\"\"/a\"\"\n"},
        EditCase{"QuotesASingleQuotedValue", "[Config]\n", "S1", "'/a'", "[Config]\nS1=\"'/a'\"\n"},
        EditCase{"LeavesInnerQuotesAlone", "[Config]\n", "S1", "/a \"b\"",
                 "[Config]\nS1=/a \"b\"\n"},
        EditCase{"ReplacesOnlyTheFirst", "[Config]\nA=1\nA=2\n", "A", "3", "[Config]\nA=3\nA=2\n"},
        EditCase{"KeepsCrLf", "[Config]\r\nA=1\r\n", "B", "2", "[Config]\r\nA=1\r\nB=2\r\n"},
        EditCase{"AddsAfterTheSectionsLastKey", "[Config]\nA=1\n\n; other\n[Other]\nB=1\n", "B",
                 "2", "[Config]\nA=1\nB=2\n\n; other\n[Other]\nB=1\n"},
        EditCase{"AddsBelowAnEmptySectionsHeader", "[Config]\n[Other]\n", "A", "1",
                 "[Config]\nA=1\n[Other]\n"},
        EditCase{"AddsTheSectionAtTheEnd", "[Other]\nA=1\n", "A", "2",
                 "[Other]\nA=1\n[Config]\nA=2\n"},
        EditCase{"EndsAnUnfinishedLastLine", "[Config]\nA=1", "B", "2", "[Config]\nA=1\nB=2\n"},
        EditCase{"NewFileUsesCrLf", "", "A", "1", "[Config]\r\nA=1\r\n"},
        EditCase{"SectionlessFileKeepsItsLines", "garbage\nA=1\n", "A", "2",
                 "garbage\nA=1\n[Config]\nA=2\n"},
        EditCase{"EmptyValue", "[Config]\nA=1\n", "A", "", "[Config]\nA=\n"}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST(ProfileEdit, RefusesWhatCannotBeOneLine) {
    const std::string before = "[Config]\nA=1\n";
    // The fields are std::string so that a value with a NUL inside reaches SetString whole.
    struct Refused {
        std::string section;
        std::string key;
        std::string value;
    };
    // Written out, these would read back as something else: a line break in the value would start
    // new lines and even a new section, A=B with value 1 would become key A with value B=1, a
    // leading blank would be trimmed, and ;A would be a comment.
    const Refused cases[] = {
        {"Config", "A", "x\n[Other]\nIniPath=evil"},
        {"Config", "A", "x\ry"},
        {"Config", "A", std::string("x\0y", 3)},
        {"Config", "A=B", "1"},
        {"Config", "", "1"},
        {"Config", " A", "1"},
        {"Config", ";A", "1"},
        {"Con]fig", "A", "1"},
        {"Con\nfig", "A", "1"},
    };
    for (const Refused& c : cases) {
        ProfileFile file;
        file.Parse(before);
        EXPECT_FALSE(file.SetString(c.section, c.key, c.value)) << c.key << " " << c.value;
        EXPECT_EQ(file.Text(), before);
    }
}

TEST(ProfileText, UntouchedTextComesBackByteForByte) {
    // Mixes CR LF, bare LF and a lone CR with a junk line, a NUL in a header, bytes that are not
    // UTF-8 and a last line without an end. Normalizing any of these would show.
    const std::string_view text =
        "; comment\r\n\r\n[Config]\nA = 1 \r\n  junk line\n[x\0y]\nB=\xff\xfe\n\rlast"sv;
    ProfileFile file;
    file.Parse(text);
    EXPECT_EQ(file.Text(), text);
}

TEST(ProfileText, ALongTextIsCutAtTheLastWholeLine) {
    std::string text = "[Config]\nA=1\n";
    // The first two lines take 13 bytes, so this line ends 13 bytes past the cap. It is dropped
    // whole, not kept in part, and B=2 lies beyond the cut.
    text += std::string(kProfileFileMaxBytes, 'x');  // one line that crosses the cut
    text += "\nB=2\n";
    ProfileFile file;
    file.Parse(text);
    EXPECT_TRUE(file.Truncated());
    EXPECT_EQ(file.Text(), "[Config]\nA=1\n");
    EXPECT_EQ(file.GetString("Config", "A"), "1");
    EXPECT_EQ(file.GetString("Config", "B"), std::nullopt);
}

class ProfileFileOnDisk : public testing::Test {
  protected:
    test::TempDir dir;
    RealFileSystem fs;
};

TEST_F(ProfileFileOnDisk, AMissingFileOrFolderIsAnEmptyModel) {
    for (const std::string& path : {dir / "none.ini", dir / "no/such/folder.ini"}) {
        ProfileFile file;
        // Filled first, so that the empty text below shows that Load discards the old contents
        // even when there is nothing to read.
        file.Parse("[Config]\nA=1\n");
        EXPECT_EQ(file.Load(fs, path), ERROR_SUCCESS) << path;
        EXPECT_EQ(file.Text(), "");
    }
}

TEST_F(ProfileFileOnDisk, AFolderOrFifoIsRefusedWithoutBlocking) {
    dir.MakeDir("folder.ini");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
    // blocking open would hang the test instead of failing it.
    dir.MakeFifo("fifo.ini");
    for (const char* name : {"folder.ini", "fifo.ini"}) {
        ProfileFile file;
        EXPECT_NE(file.Load(fs, dir / name), ERROR_SUCCESS) << name;
        EXPECT_EQ(file.Text(), "");
    }
}

TEST_F(ProfileFileOnDisk, SavesWhatItLoadedWithTheChange) {
    dir.WriteFile("q.ini", "; keep me\r\n[Other]\r\nA=1\r\n[Config]\r\nWidth=10\r\n");
    ProfileFile file;
    ASSERT_EQ(file.Load(fs, dir / "q.ini"), ERROR_SUCCESS);
    file.SetString("Config", "Width", "20");
    file.SetString("Config", "Height", "30");
    ASSERT_EQ(file.Save(fs, dir / "q.ini"), ERROR_SUCCESS);
    std::string saved;
    // Read back through the file system, not through a second ProfileFile, so that a parsing quirk
    // cannot hide a wrong byte on disk.
    ASSERT_EQ(fs.ReadWholeFile(dir / "q.ini", saved), ERROR_SUCCESS);
    EXPECT_EQ(saved, "; keep me\r\n[Other]\r\nA=1\r\n[Config]\r\nWidth=20\r\nHeight=30\r\n");
}

TEST_F(ProfileFileOnDisk, ReadsAtMostTheCapOfAHugeFileAndNeverWritesItBack) {
    std::string text = "[Config]\nA=1\n";
    // The NUL bytes form one line that runs far past the cap, so the cut falls inside it and only
    // the two lines before it are kept.
    text += std::string(3 * kProfileFileMaxBytes, '\0');
    text += "\nB=2\n";
    dir.WriteFile("huge.ini", text);
    ProfileFile file;
    ASSERT_EQ(file.Load(fs, dir / "huge.ini"), ERROR_SUCCESS);
    EXPECT_TRUE(file.Truncated());
    EXPECT_EQ(file.GetString("Config", "A"), "1");
    EXPECT_EQ(file.GetString("Config", "B"), std::nullopt);

    // Writing the part that was read would drop the rest.
    ASSERT_TRUE(file.SetString("Config", "A", "2"));
    // The edit in memory is accepted on a truncated model; it is Save that refuses.
    EXPECT_NE(file.Save(fs, dir / "huge.ini"), ERROR_SUCCESS);
    std::string saved;
    ASSERT_EQ(fs.ReadWholeFile(dir / "huge.ini", saved), ERROR_SUCCESS);
    // Compared inside EXPECT_TRUE so that a failure does not print both huge strings.
    EXPECT_TRUE(saved == text);
}

TEST_F(ProfileFileOnDisk, ReadsThroughASymbolicLink) {
    dir.WriteFile("real.ini", "[Config]\nA=1\n");
    dir.Symlink("real.ini", "link.ini");
    ProfileFile file;
    ASSERT_EQ(file.Load(fs, dir / "link.ini"), ERROR_SUCCESS);
    EXPECT_EQ(file.GetString("Config", "A"), "1");
}

TEST_F(ProfileFileOnDisk, AFailedReadGivesAnEmptyModelAndTheCode) {
    dir.WriteFile("q.ini", "[Config]\nA=1\n");
    FaultFileSystem faulty(fs);
    // The file on disk is valid, so the error can come only from the injected fault. Unlike a
    // missing file, which loads as empty with success, a failed read must report its code.
    faulty.FailCall(FsOp::ReadOwnFile, dir / "q.ini", 1, ERROR_ACCESS_DENIED);
    ProfileFile file;
    EXPECT_EQ(file.Load(faulty, dir / "q.ini"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(file.Text(), "");
}

TEST_F(ProfileFileOnDisk, AFailedReplaceLeavesTheOldFile) {
    const std::string old = "[Config]\nA=1\n";
    dir.WriteFile("q.ini", old);
    FaultFileSystem faulty(fs);
    faulty.FailCall(FsOp::ReplaceFile, dir / "q.ini", 1, ERROR_DISK_FULL);
    ProfileFile file;
    // Loading through the same faulty file system still succeeds, because only the replace step is
    // set to fail.
    ASSERT_EQ(file.Load(faulty, dir / "q.ini"), ERROR_SUCCESS);
    file.SetString("Config", "A", "2");
    EXPECT_EQ(file.Save(faulty, dir / "q.ini"), ERROR_DISK_FULL);
    std::string saved;
    // Uses the real file system beneath the faulty one, to see what is actually on disk.
    ASSERT_EQ(fs.ReadWholeFile(dir / "q.ini", saved), ERROR_SUCCESS);
    EXPECT_EQ(saved, old);
}

}  // namespace
}  // namespace qs
