// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/json_lines_writer.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "results/message_fields.h"
#include "results/program_version.h"
#include "results/summary_counters.h"
#include "settings/setting_table.h"

namespace qs {

namespace {

using nlohmann::json;

// Writes a run as JSON Lines: one object for the run, one per stored message and a summary at the
// end. The first and last are built as library objects from the run's stats and the setting and
// counter tables, then sent by WriteLine. Messages are composed as plain text by AppendMessageLine
// and its helpers, in one string that is cleared for each record. Both ways treat text alike:
// PutText and AppendTextField add a second key ending in Base64 when it is not valid UTF-8.
void PutText(json& object, const std::string& key, std::string_view text) {
    if (IsValidUtf8(text)) {
        object[key] = text;
    } else {
        object[key] = Utf8DisplayForm(text);
        object[key + "Base64"] = Base64(text);
    }
}

// The message lines are most of the output: they are laid out here with their keys and
// numbers written directly, and each text either copied as it stands, when JSON needs no
// escape in it (valid UTF-8 without control characters, quotes or backslashes), or else
// escaped by the library. Building a library object per message would cost several
// times the time of the whole line.
bool NeedsNoEscape(std::string_view text) {
    for (char c : text) {
        // Where char is signed, the bytes of non-ASCII characters are negative and would pass for
        // control characters without the cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '"' || c == '\\') {
            return false;
        }
    }
    return true;
}

// `text` must be valid UTF-8.
void AppendJsonString(std::string& line, std::string_view text) {
    if (NeedsNoEscape(text)) {
        line += '"';
        line.append(text);
        line += '"';
    } else {
        // The library escapes line breaks too, so a path that contains one cannot split the output
        // line.
        line += json(text).dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

// Starts with a comma, so the object must already have a member. The key is copied without
// escaping and must need none.
void AppendTextField(std::string& line, std::string_view key, std::string_view text) {
    line += ",\"";
    line.append(key);
    line += "\":";
    if (IsValidUtf8(text)) {
        AppendJsonString(line, text);
        return;
    }
    AppendJsonString(line, Utf8DisplayForm(text));
    line += ",\"";
    line.append(key);
    line += "Base64\":\"";
    line += Base64(text);
    line += '"';
}

template <typename Number>
void AppendNumber(std::string& line, Number value) {
    // The longest 64-bit integers take 20 characters, sign included, so to_chars cannot run out of
    // room and its error code is not looked at.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line.append(digits, end);
}

void AppendNullable(std::string& line, const std::optional<int64_t>& value) {
    // Null keeps an unknown value apart from a real 0, which as a time is the start of 1970.
    if (value) {
        AppendNumber(line, *value);
    } else {
        line += "null";
    }
}

// Seconds stand apart from nanoseconds because a single signed 64-bit nanosecond count reaches
// only about 292 years from 1970.
void AppendTime(std::string& line, const std::optional<UnixTime>& time) {
    if (!time) {
        line += "null";
        return;
    }
    line += "{\"seconds\":";
    AppendNumber(line, time->seconds);
    line += ",\"nanoseconds\":";
    AppendNumber(line, time->nanoseconds);
    line += '}';
}

void AppendEntry(std::string& line, std::string_view key, const EntryData& data) {
    line += ",\"";
    line.append(key);
    line += "\":";
    const std::optional<EntryFields> fields = EntryOf(data);
    if (!fields) {
        line += "null";
        return;
    }
    line += "{\"size\":";
    AppendNumber(line, fields->size);
    line += ",\"mode\":";
    AppendNumber(line, fields->mode);
    line += ",\"attributes\":";
    AppendNumber(line, fields->attributes);
    line += ",\"modificationTimeNs\":";
    AppendNullable(line, fields->modificationNs);
    line += ",\"accessTimeNs\":";
    AppendNullable(line, fields->accessNs);
    line += ",\"creationTimeNs\":";
    AppendNullable(line, fields->creationNs);
    line += ",\"modificationTime\":";
    AppendTime(line, fields->modification);
    line += ",\"accessTime\":";
    AppendTime(line, fields->access);
    line += ",\"creationTime\":";
    AppendTime(line, fields->creation);
    line += '}';
}

// Only "type" is written without a leading comma, so it must stay first; what follows relies on a
// member before it.
void AppendMessageLine(std::string& line, const MessageRecord& record, bool withBaseline) {
    line += "{\"type\":\"message\"";
    AppendTextField(line, "path", record.path);
    AppendTextField(line, "message", record.message);
    line += ",\"events\":[";
    bool first = true;
    for (std::string_view name : EventNames(record.eventFlags)) {
        line += first ? "\"" : ",\"";
        line.append(name);
        line += '"';
        first = false;
    }
    line += "],\"kind\":";
    line += record.IsFolder() ? "\"folder\"" : "\"file\"";
    AppendEntry(line, "source", record.source);
    AppendEntry(line, "target", record.target);
    line += ",\"error\":";
    const ErrorFields error = ErrorOf(record);
    if (error.isError) {
        // The code opens the object without a comma, as AppendTextField brings the one before
        // "text". An error without a code gives "code":null.
        line += "{\"code\":";
        AppendNullable(line, error.code);
        AppendTextField(line, "text", error.text);
        line += '}';
    } else {
        line += "null";
    }
    line += ",\"damage\":";
    if (const std::optional<DamageFields> damage = DamageOf(record)) {
        line += "{\"kind\":\"";
        line.append(damage->kind);
        line += "\",\"offset\":";
        AppendNumber(line, damage->offset);
        line += '}';
    } else {
        line += "null";
    }
    if (withBaseline) {
        // Without a baseline the key is absent; with one, a record that has no verdict gets null.
        line += ",\"baseline\":";
        if (const std::optional<std::string_view> verdict = VerdictName(record.verdict)) {
            line += '"';
            line.append(*verdict);
            line += '"';
        } else {
            line += "null";
        }
    }
    line += "}\n";
}

// Local time without a zone offset. Fields are padded with zeros: month 3 gives 03 and 45
// milliseconds give .045.
std::string IsoLocalTime(const CalendarTime& time) {
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03u", time.year, time.month,
                  time.day, time.hour, time.minute, time.second, time.milliseconds);
    return text;
}

// The library's default object sorts its keys, so the order of the assignments does not show in
// the output, and "type" is not the first key of this line.
json RunObject(const MachineOutputInput& input) {
    const ComparisonStats& s = input.stats;
    json object = json::object();
    object["type"] = "run";
    object["program"] = "quillstead-cli";
    object["version"] = ProgramVersion();
    object["schema"] = kJsonSchemaVersion;
    PutText(object, "source", s.sourcePath);
    PutText(object, "target", s.targetPath);
    PutText(object, "filter", s.filter);
    object["sourceIsFile"] = s.sourceIsFile != 0;
    object["targetIsFile"] = s.targetIsFile != 0;
    object["startTime"] = IsoLocalTime(input.startTime);
    PutText(object, "commandLine", input.commandLine);
    json checks{{"UseSubDirs", s.UseSubDirs != 0}};
    for (const SettingRow& row : ReportFlagRows()) {
        checks[row.key] = s.report.*row.flag != 0;
    }
    object["checks"] = std::move(checks);
    // The comparison's own switches as the run followed them, whether from the settings
    // file or from an option.
    json excludes = json::array();
    // Collects every pattern, valid or not, so that both arrays match index by index. If only the
    // second of three is invalid, ExcludeBase64 still has three entries; if none is, the key is
    // left out.
    json excludeBytes = json::array();
    bool allValid = true;
    for (const std::string& pattern : s.careful.Exclude) {
        allValid = allValid && IsValidUtf8(pattern);
        excludes.push_back(Utf8DisplayForm(pattern));
        excludeBytes.push_back(Base64(pattern));
    }
    json switches{{"Exclude", std::move(excludes)}};
    for (const SettingRow& row : SettingRows()) {
        // Rows without a `careful` member pointer must be passed over before it is used below.
        if (row.careful != nullptr && row.Is(kListedWithRun)) {
            const int value = s.careful.*row.careful;
            // A stored 1 is written as true for a switch and as the number 1 for other rows.
            switches[row.key] = row.IsSwitch() ? json(value != 0) : json(value);
        }
    }
    if (!allValid) {
        switches["ExcludeBase64"] = std::move(excludeBytes);
    }
    object["switches"] = std::move(switches);
    // Negative means no limit and becomes null; 0 is written as 0.
    object["messageLimit"] = s.messageLimit < 0 ? json(nullptr) : json(s.messageLimit);
    // An array keeps the options in their given order and keeps repeated ones, which an object
    // would merge.
    json options = json::array();
    for (const GivenOption& option : input.options) {
        json entry{{"name", option.name}};
        if (option.value) {
            PutText(entry, "value", *option.value);
        } else {
            // Null marks an option given without a value, as distinct from one given an empty
            // string.
            entry["value"] = nullptr;
        }
        options.push_back(std::move(entry));
    }
    object["options"] = std::move(options);
    return object;
}

json SummaryObject(const MachineOutputInput& input) {
    const ComparisonStats& s = input.stats;
    json object{
        {"type", "summary"},
        {"summaryReady", s.summaryReady != 0},
        {"cancelled", s.cancelled != 0},
        {"listLimited", input.listLimited},
        {"endedEarly", input.endedEarly},
        {"bytesCompared", input.bytesCompared},
        {"durationMs", s.durationMs},
    };
    // The counter table decides which counts appear. A key equal to one set above would replace
    // that member.
    for (const SummaryCounter& counter : SummaryCounters()) {
        object[counter.key] = s.*counter.count;
    }
    return object;
}

void WriteLine(ReportSink& sink, const json& object, std::string& line) {
    // An indent of -1 keeps the object on one line. The replace handler substitutes invalid UTF-8,
    // where the default handler would throw.
    line = object.dump(-1, ' ', false, json::error_handler_t::replace);
    line += '\n';
    sink.Write(line);
}

}  // namespace

void WriteJsonLines(ReportSink& sink, const MachineOutputInput& input) {
    std::string line;
    WriteLine(sink, RunObject(input), line);
    const std::size_t count = input.store.Count();
    for (std::size_t i = 0; i < count; ++i) {
        if (const MessageRecord* record = input.store.At(i)) {
            line.clear();
            AppendMessageLine(line, *record, input.withBaseline);
            sink.Write(line);
        }
    }
    // The summary is written last, so output that lacks it was cut short.
    WriteLine(sink, SummaryObject(input), line);
}

}  // namespace qs
