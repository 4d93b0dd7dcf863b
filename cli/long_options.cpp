// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "cli/long_options.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "settings/setting_table.h"

namespace qs {

namespace {

// Optional: a value only after "=".
enum class Takes { Nothing, Value, Optional };

// Applies a value to the options; false when the option cannot take that value.
using ApplyOption = bool (*)(std::string_view value, ConsoleOptions& options);

// One row of kLongOptions. ParseLongOptions settles from takes whether a value is needed or
// refused before it calls apply, and quotes values only when a value is missing or rejected, so
// rows that take nothing leave it empty.
struct LongOption {
    std::string_view name;
    Takes takes;
    ApplyOption apply;
    std::string_view values;  // the accepted values, for the refusal
};

// Matches exactly and with case, so "JSON" is refused and the format stays as it was.
bool ApplyFormat(std::string_view value, ConsoleOptions& options) {
    if (value == "report") {
        options.format = OutputFormat::Report;
    } else if (value == "json") {
        options.format = OutputFormat::Json;
    } else if (value == "csv") {
        options.format = OutputFormat::Csv;
    } else {
        return false;
    }
    return true;
}

// A switch that turns one setting of the comparison on for this run.
template <int CarefulSwitches::*field>
bool TurnOn(std::string_view, ConsoleOptions& options) {
    // The field is a template argument, so a row for a setting that a run may not change fails to
    // compile.
    static_assert(RowOf(field).Is(kRunMayChange), "a setting no run may change");
    // Only queued here: RunConsole runs the changes after the settings file and the command line
    // are read, so they win over both and are not in the command line's save.
    options.settingChanges.push_back([](Settings& settings) { settings.careful.*field = 1; });
    return true;
}

// Whole seconds, digits only (no sign, no blanks), at most a day.
bool ApplyTimeWindow(std::string_view value, ConsoleOptions& options) {
    int seconds = 0;
    const char* end = value.data() + value.size();
    const auto [stop, failure] = std::from_chars(value.data(), end, seconds);
    // from_chars stops at the first character that is no digit, so "10s" fails on stop != end, and
    // a number too large for int fails on the error code. It does accept a minus, and "-0" would
    // pass the range check as 0, hence the look at the first character. An empty value already
    // fails on the error code, before front() is reached.
    if (failure != std::errc() || stop != end || value.front() == '-' || seconds > kMaxTimeWindow) {
        return false;
    }
    // Captured by value, since the change runs long after this call has returned. Changes run in
    // the order given, so the last of several time windows counts.
    options.settingChanges.push_back(
        [seconds](Settings& settings) { settings.careful.TimeWindow = seconds; });
    return true;
}

// How many entries are compared at once: digits only, 0 (one per core) to kMaxWorkers.
bool ApplyWorkers(std::string_view value, ConsoleOptions& options) {
    int workers = 0;
    const char* end = value.data() + value.size();
    const auto [stop, failure] = std::from_chars(value.data(), end, workers);
    // The same checks as in ApplyTimeWindow, with "-0" refused although plain 0 is allowed.
    if (failure != std::errc() || stop != end || value.front() == '-' || workers > kMaxWorkers) {
        return false;
    }
    options.settingChanges.push_back(
        [workers](Settings& settings) { settings.careful.Workers = workers; });
    return true;
}

// A pattern is matched against one name at a time: one with a "/" could never match, and
// the run would compare what its user meant to pass over.
bool ApplyExclude(std::string_view value, ConsoleOptions& options) {
    if (value.empty() || value.find('/') != std::string_view::npos) {
        return false;
    }
    // The pattern is copied because value only views the argument's text. Each use of the option
    // appends, so several excludes add up instead of replacing one another.
    options.settingChanges.push_back([pattern = std::string(value)](Settings& settings) {
        settings.careful.Exclude.push_back(pattern);
    });
    return true;
}

// Alone, the usual settings file; with a value, that file.
bool ApplySettings(std::string_view value, ConsoleOptions& options) {
    // Without a value this stores an empty string, not nullopt: RunConsole reads and saves
    // settings whenever the optional is set.
    options.settingsFile = std::string(value);
    return true;
}

// A file named by a baseline option.
template <std::optional<std::string> ConsoleOptions::*field>
bool ApplyFile(std::string_view value, ConsoleOptions& options) {
    options.*field = std::string(value);
    return true;
}

// One row per option.
constexpr LongOption kLongOptions[] = {
    {"format", Takes::Value, ApplyFormat, "json, csv or report"},
    {"progress", Takes::Nothing,
     [](std::string_view, ConsoleOptions& o) { return o.progress = true; }, ""},
    {"on-error", Takes::Value,
     [](std::string_view v, ConsoleOptions& o) { return o.skipOnError = v == "skip"; }, "skip"},
    {"exit-status", Takes::Value,
     [](std::string_view v, ConsoleOptions& o) { return o.diffExitStatus = v == "diff"; }, "diff"},
    {"from-disk", Takes::Nothing, TurnOn<&CarefulSwitches::ReadFromDisk>, ""},
    {"target-only", Takes::Nothing, TurnOn<&CarefulSwitches::CheckTargetOnly>, ""},
    {"time-window", Takes::Value, ApplyTimeWindow, "whole seconds from 0 to 86400"},
    {"dst-shift", Takes::Nothing, TurnOn<&CarefulSwitches::IgnoreDstShift>, ""},
    {"exclude", Takes::Value, ApplyExclude, "a wildcard pattern for names, without '/'"},
    {"dot-names", Takes::Nothing, TurnOn<&CarefulSwitches::IncludeDotNames>, ""},
    {"archive", Takes::Nothing, TurnOn<&CarefulSwitches::ReadArchives>, ""},
    {"workers", Takes::Value, ApplyWorkers, "a number from 0 (one per core) to 64"},
    {"settings", Takes::Optional, ApplySettings, "a settings file"},
    {"record", Takes::Value, ApplyFile<&ConsoleOptions::recordFile>, "a baseline file"},
    {"baseline", Takes::Value, ApplyFile<&ConsoleOptions::baselineFile>, "a baseline file"},
    {"export-sums", Takes::Value, ApplyFile<&ConsoleOptions::exportSums>, "a checksum list"},
    {"from-sums", Takes::Value, ApplyFile<&ConsoleOptions::fromSums>, "a checksum list"},
    {"crlf", Takes::Nothing, [](std::string_view, ConsoleOptions& o) { return o.crlf = true; }, ""},
};

// Names must match in full; abbreviations are not found. The pointer refers to the constant table
// and stays valid.
const LongOption* FindOption(std::string_view name) {
    for (const LongOption& option : kLongOptions) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// Always false, so that a caller can store the reason and return in one statement.
bool Refuse(LongOptionsResult& result, std::string reason) {
    result.error = std::move(reason);
    return false;
}

}  // namespace

// Options are applied as they are met, so after a refusal the result still holds those that came
// before it. What is not a long option goes to remaining in its order, for ParseCommandLine.
bool ParseLongOptions(const std::vector<std::string>& arguments, LongOptionsResult& result) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || !argument.starts_with("--")) {
            result.remaining.push_back(argument);
            continue;
        }
        // The first "--" is dropped; everything after it, even another "--", goes to remaining.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const std::string_view body = std::string_view(argument).substr(2);
        // Splits at the first "=": "--exclude=a=b" gives the name "exclude" and the value "a=b".
        // Without one, find gives npos and substr takes the whole body as the name.
        const auto equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) {
            value = body.substr(equals + 1);
        }
        const LongOption* option = FindOption(name);
        if (option == nullptr) {
            return Refuse(result, "unknown option '" + argument + "'");
        }
        const std::string shownName = "--" + std::string(name);
        // The next argument is consumed whatever it looks like, even if it starts with "--". An
        // optional value is not sought there: in "--settings x" the x goes to remaining.
        if (option->takes == Takes::Value && !value && i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        // Tests that a value is present, not that it has text, so "--crlf=" is refused too.
        if (option->takes == Takes::Nothing && value) {
            return Refuse(result, "option '" + shownName + "' takes no value");
        }
        // An empty value counts as missing: "--settings=" is refused while "--settings" alone is
        // accepted. A required value is also missing when the option is the last argument.
        const bool valueMissing = value ? value->empty() && option->takes != Takes::Nothing
                                        : option->takes == Takes::Value;
        if (valueMissing) {
            return Refuse(
                result, "option '" + shownName + "' needs a value: " + std::string(option->values));
        }
        if (!option->apply(value.value_or(std::string_view{}), result.options)) {
            // Reading *value is sound because only options with a required value have an apply
            // that can return false, and those have a value by now.
            return Refuse(result, "option '" + shownName + "' cannot take '" + std::string(*value) +
                                      "' (" + std::string(option->values) + ")");
        }
        // Recorded only once accepted, repeats included, with the name lacking its "--"; nullopt
        // keeps an option given alone apart from one with a value.
        GivenOption given{std::string(name), std::nullopt};
        if (value) {
            given.value = std::string(*value);
        }
        result.options.given.push_back(std::move(given));
    }
    return true;
}

}  // namespace qs
