#include "results/json_lines_writer.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "results/message_fields.h"

namespace qs {

namespace {

using nlohmann::json;

void PutText(json& object, const std::string& key, std::string_view text) {
    if (IsValidUtf8(text)) {
        object[key] = text;
    } else {
        object[key] = Utf8DisplayForm(text);
        object[key + "Base64"] = Base64(text);
    }
}

json Nullable(const std::optional<int64_t>& value) {
    return value ? json(*value) : json(nullptr);
}

json EntryObject(const EntryData& data) {
    const std::optional<EntryFields> fields = EntryOf(data);
    if (!fields) {
        return nullptr;
    }
    return json{
        {"size", fields->size},
        {"mode", fields->mode},
        {"attributes", fields->attributes},
        {"modificationTimeNs", Nullable(fields->modificationNs)},
        {"accessTimeNs", Nullable(fields->accessNs)},
        {"creationTimeNs", Nullable(fields->creationNs)},
    };
}

json MessageObject(const MessageRecord& record) {
    json object = json::object();
    object["type"] = "message";
    PutText(object, "path", record.path);
    PutText(object, "message", record.message);
    object["events"] = EventNames(record.eventFlags);
    object["kind"] = record.IsFolder() ? "folder" : "file";
    object["source"] = EntryObject(record.source);
    object["target"] = EntryObject(record.target);
    const ErrorFields error = ErrorOf(record);
    if (error.isError) {
        json errorObject{{"code", Nullable(error.code)}};
        PutText(errorObject, "text", error.text);
        object["error"] = std::move(errorObject);
    } else {
        object["error"] = nullptr;
    }
    return object;
}

std::string IsoLocalTime(const CalendarTime& time) {
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03u", time.year, time.month,
                  time.day, time.hour, time.minute, time.second, time.milliseconds);
    return text;
}

json RunObject(const MachineOutputInput& input) {
    const ComparisonStats& s = input.stats;
    json object = json::object();
    object["type"] = "run";
    object["program"] = "quillstead-cli";
    PutText(object, "source", s.sourcePath);
    PutText(object, "target", s.targetPath);
    PutText(object, "filter", s.filter);
    object["sourceIsFile"] = s.sourceIsFile != 0;
    object["targetIsFile"] = s.targetIsFile != 0;
    object["startTime"] = IsoLocalTime(input.startTime);
    PutText(object, "commandLine", input.commandLine);
    object["checks"] = json{
        {"UseSubDirs", s.UseSubDirs != 0},
        {"CheckFileNotFound", s.CheckFileNotFound != 0},
        {"CheckDirNotFound", s.CheckDirNotFound != 0},
        {"CheckFilesDifferent", s.CheckFilesDifferent != 0},
        {"CheckFileSize", s.CheckFileSize != 0},
        {"CheckFileAttributes", s.CheckFileAttributes != 0},
        {"CheckFileCreationTime", s.CheckFileCreationTime != 0},
        {"CheckFileAccessTime", s.CheckFileAccessTime != 0},
        {"CheckFileModTime", s.CheckFileModTime != 0},
        {"CheckDirAttributes", s.CheckDirAttributes != 0},
        {"CheckDirCreationTime", s.CheckDirCreationTime != 0},
        {"CheckDirAccessTime", s.CheckDirAccessTime != 0},
        {"CheckDirModTime", s.CheckDirModTime != 0},
    };
    object["messageLimit"] = s.messageLimit < 0 ? json(nullptr) : json(s.messageLimit);
    json options = json::array();
    for (const GivenOption& option : input.options) {
        json entry{{"name", option.name}};
        if (option.value) {
            PutText(entry, "value", *option.value);
        } else {
            entry["value"] = nullptr;
        }
        options.push_back(std::move(entry));
    }
    object["options"] = std::move(options);
    return object;
}

json SummaryObject(const MachineOutputInput& input) {
    const ComparisonStats& s = input.stats;
    return json{
        {"type", "summary"},
        {"summaryReady", s.summaryReady != 0},
        {"cancelled", s.cancelled != 0},
        {"listLimited", input.listLimited},
        {"endedEarly", input.endedEarly},
        {"messagesWritten", s.messagesWritten},
        {"systemErrors", s.systemErrors},
        {"fileErrors", s.fileErrors},
        {"filesSkipped", s.filesSkipped},
        {"bytesCompared", input.bytesCompared},
        {"durationMs", s.durationMs},
        {"sourceDirsFound", s.sourceDirsFound},
        {"targetDirsNotFound", s.targetDirsNotFound},
        {"sourceFilesFound", s.sourceFilesFound},
        {"targetFilesNotFound", s.targetFilesNotFound},
        {"contentsDifferent", s.contentsDifferent},
        {"fileAttributesDifferent", s.fileAttributesDifferent},
        {"fileSizeDifferent", s.fileSizeDifferent},
        {"fileCreationTimeDifferent", s.fileCreationTimeDifferent},
        {"fileAccessTimeDifferent", s.fileAccessTimeDifferent},
        {"fileModTimeDifferent", s.fileModTimeDifferent},
        {"dirAttributesDifferent", s.dirAttributesDifferent},
        {"dirCreationTimeDifferent", s.dirCreationTimeDifferent},
        {"dirAccessTimeDifferent", s.dirAccessTimeDifferent},
        {"dirModTimeDifferent", s.dirModTimeDifferent},
    };
}

void WriteLine(ReportSink& sink, const json& object, std::string& line) {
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
            WriteLine(sink, MessageObject(*record), line);
        }
    }
    WriteLine(sink, SummaryObject(input), line);
}

}  // namespace qs
