// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The console's long options: what each accepted form sets and what reaches the program's
// own parser.
#include "cli/long_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qs {
namespace {

// Feeds argument lists to ParseLongOptions and checks what it leaves in a LongOptionsResult: the
// parsed options, the remaining arguments, or an error text when it returns false. Format,
// progress and similar switches are read straight from the options. Comparison options arrive
// instead as a list of callables, settingChanges, which take effect only when a test runs them on
// a Settings object. Most tests walk a table of cases, each parsed into its own result.
TEST(LongOptions, AcceptedFormsSetTheirSwitchesAndLeaveTheRest) {
    struct Case {
        std::vector<std::string> arguments;
        OutputFormat format;
        bool progress;
        bool skip;
        bool diff;
        std::vector<std::string> remaining;
    };
    // Where --format is given twice the last one counts: csv, then report, ends as Report. The
    // "--" itself is dropped from the remaining arguments, while those after it are kept unparsed.
    const Case cases[] = {
        {{"/S:a", "/T:b"}, OutputFormat::Report, false, false, false, {"/S:a", "/T:b"}},
        {{"--format=json", "/S:a"}, OutputFormat::Json, false, false, false, {"/S:a"}},
        {{"/S:a", "--format=csv", "--format=report"},
         OutputFormat::Report,
         false,
         false,
         false,
         {"/S:a"}},
        {{"--progress", "--on-error=skip", "--exit-status=diff", "/Q"},
         OutputFormat::Report,
         true,
         true,
         true,
         {"/Q"}},
        // "--" ends the long options: what follows is the program's own.
        {{"--", "--format=json", "/S:a"},
         OutputFormat::Report,
         false,
         false,
         false,
         {"--format=json", "/S:a"}},
        // Inside a value, "--" is text of the value.
        {{"/S:--format=json"}, OutputFormat::Report, false, false, false, {"/S:--format=json"}},
    };
    for (const Case& c : cases) {
        const std::string shown = ::testing::PrintToString(c.arguments);
        // A new result for each case, so that no switch set by an earlier one can satisfy a later
        // check.
        LongOptionsResult result;
        ASSERT_TRUE(ParseLongOptions(c.arguments, result)) << shown << result.error;
        EXPECT_EQ(result.options.format, c.format) << shown;
        EXPECT_EQ(result.options.progress, c.progress) << shown;
        EXPECT_EQ(result.options.skipOnError, c.skip) << shown;
        EXPECT_EQ(result.options.diffExitStatus, c.diff) << shown;
        EXPECT_EQ(result.remaining, c.remaining) << shown;
    }
}

// The comparison's options change the settings in the order given, after those read.
TEST(LongOptions, ComparisonOptionsChangeTheirSettings) {
    LongOptionsResult result;
    // The leading zeros check that numbers are read as decimal: 064 must give 64, where an octal
    // reading would give 52.
    ASSERT_TRUE(ParseLongOptions(
        {"--from-disk", "--target-only", "--time-window=7", "--dst-shift", "--exclude=*.o",
         "--dot-names", "--time-window=0086400", "--exclude=build", "--workers=064", "/S:a"},
        result))
        << result.error;
    EXPECT_EQ(result.remaining, std::vector<std::string>{"/S:a"});
    Settings settings;
    // An entry already in the list shows that --exclude appends to it, while a repeated
    // --time-window replaces the value before it.
    settings.careful.Exclude = {"*.bak"};
    // List order matters here: the expected Exclude is *.bak, *.o, build, and the time window must
    // end at 86400, not 7.
    for (const auto& change : result.options.settingChanges) {
        change(settings);
    }
    EXPECT_EQ(settings.careful.ReadFromDisk, 1);
    EXPECT_EQ(settings.careful.CheckTargetOnly, 1);
    EXPECT_EQ(settings.careful.TimeWindow, 86400) << "the last one given counts";
    EXPECT_EQ(settings.careful.IgnoreDstShift, 1);
    EXPECT_EQ(settings.careful.IncludeDotNames, 1);
    EXPECT_EQ(settings.careful.Exclude, (std::vector<std::string>{"*.bak", "*.o", "build"}));
    EXPECT_EQ(settings.careful.Workers, 64);
}

// An option that needs a value takes the next argument when it has no "=", whatever that
// argument looks like; --settings takes one only after "=", so that a plain argument after
// it stays the Source or the Target.
TEST(LongOptions, AValueMayBeTheNextArgument) {
    struct Case {
        std::vector<std::string> arguments;
        OutputFormat format;
        // Three states: nullopt when --settings was not given, an empty string when it was given
        // without a file, otherwise the file named after "=".
        std::optional<std::string> settingsFile;
        bool crlf;
        std::vector<std::string> remaining;
    };
    // In the row with --settings twice, the later bare one replaces /x/y.ini with the empty
    // string.
    const Case cases[] = {
        {{"--format", "json", "/S:a"}, OutputFormat::Json, std::nullopt, false, {"/S:a"}},
        {{"/S:a", "--format", "csv", "b"}, OutputFormat::Csv, std::nullopt, false, {"/S:a", "b"}},
        {{"--settings", "a", "b"}, OutputFormat::Report, "", false, {"a", "b"}},
        {{"--settings=my.ini", "a"}, OutputFormat::Report, "my.ini", false, {"a"}},
        {{"--crlf", "a", "--settings=/x/y.ini", "--settings"},
         OutputFormat::Report,
         "",
         true,
         {"a"}},
        {{"--", "--settings"}, OutputFormat::Report, std::nullopt, false, {"--settings"}},
    };
    for (const Case& c : cases) {
        const std::string shown = ::testing::PrintToString(c.arguments);
        LongOptionsResult result;
        ASSERT_TRUE(ParseLongOptions(c.arguments, result)) << shown << result.error;
        EXPECT_EQ(result.options.format, c.format) << shown;
        EXPECT_EQ(result.options.settingsFile, c.settingsFile) << shown;
        EXPECT_EQ(result.options.crlf, c.crlf) << shown;
        EXPECT_EQ(result.remaining, c.remaining) << shown;
    }

    LongOptionsResult excluded;
    // --odd-name is no known option, yet it is taken as the pattern because --exclude still lacks
    // its value. Only /S:a remains.
    ASSERT_TRUE(ParseLongOptions({"--exclude", "--odd-name", "/S:a"}, excluded));
    EXPECT_EQ(excluded.remaining, std::vector<std::string>{"/S:a"});
    Settings settings;
    for (const auto& change : excluded.options.settingChanges) {
        change(settings);
    }
    EXPECT_EQ(settings.careful.Exclude, std::vector<std::string>{"--odd-name"});
    // Asserted, not expected, since indexing an empty list below would be undefined.
    ASSERT_EQ(excluded.options.given.size(), 1u);
    EXPECT_EQ(excluded.options.given[0].value, "--odd-name");

    LongOptionsResult empty;
    // An empty next argument does not count as a value, so the parse fails and the error lists the
    // accepted ones.
    EXPECT_FALSE(ParseLongOptions({"--format", ""}, empty));
    EXPECT_EQ(empty.error, "option '--format' needs a value: json, csv or report");
}

// Each entry holds the name without its dashes, and a value that stays unset for a switch written
// without one, so "--progress" gives "progress" and no value.
TEST(LongOptions, GivenOptionsAreKeptAsWritten) {
    LongOptionsResult result;
    ASSERT_TRUE(ParseLongOptions({"--format=json", "--progress"}, result));
    ASSERT_EQ(result.options.given.size(), 2u);
    EXPECT_EQ(result.options.given[0].name, "format");
    EXPECT_EQ(result.options.given[0].value, "json");
    EXPECT_EQ(result.options.given[1].name, "progress");
    EXPECT_FALSE(result.options.given[1].value.has_value());
}

TEST(LongOptions, TheFirstRefusedOptionIsNamed) {
    LongOptionsResult result;
    // Both --nope and the format xml are unacceptable; the error must name the one that comes
    // first.
    EXPECT_FALSE(ParseLongOptions({"--progress", "--nope", "--format=xml"}, result));
    EXPECT_EQ(result.error, "unknown option '--nope'");
}

}  // namespace
}  // namespace qs
