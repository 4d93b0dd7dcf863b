// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/csv_writer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "results/message_fields.h"

namespace qs {

namespace {

// Turns the stored messages into CSV text and hands it to a sink one row at a time. WriteCsv sends
// the header, has AppendRow build each record in a string reused from row to row, and adds a
// closing notice row when a limit is given. The commas are split between AppendRow and its
// helpers, so the header and these functions must change together: a column added to one alone
// shifts the values behind it.
constexpr std::string_view kHeader =
    "path,pathBase64,message,messageBase64,events,kind,"
    "sourceSize,sourceMode,sourceAttributes,sourceModificationTimeNs,sourceAccessTimeNs,"
    "sourceCreationTimeNs,"
    "targetSize,targetMode,targetAttributes,targetModificationTimeNs,targetAccessTimeNs,"
    "targetCreationTimeNs,"
    "errorCode,errorText,damageKind,damageOffset,"
    "sourceModificationTimeSeconds,sourceModificationTimeNanoseconds,"
    "sourceAccessTimeSeconds,sourceAccessTimeNanoseconds,"
    "sourceCreationTimeSeconds,sourceCreationTimeNanoseconds,"
    "targetModificationTimeSeconds,targetModificationTimeNanoseconds,"
    "targetAccessTimeSeconds,targetAccessTimeNanoseconds,"
    "targetCreationTimeSeconds,targetCreationTimeNanoseconds\r\n";

// Quotes only where needed: a"b becomes "a""b", while a plain name goes in unchanged. An empty
// field stays empty, without quotes.
void AppendField(std::string& row, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        row.append(field);
        return;
    }
    row += '"';
    for (char c : field) {
        if (c == '"') {
            row += '"';
        }
        row += c;
    }
    row += '"';
}

// A text column and its base64 column.
void AppendText(std::string& row, std::string_view text) {
    // Both branches write exactly one comma, the one between the two columns; the caller adds the
    // one that follows.
    if (IsValidUtf8(text)) {
        AppendField(row, text);
        row += ',';
    } else {
        AppendField(row, Utf8DisplayForm(text));
        row += ',';
        // Base64 can skip AppendField: its alphabet has no comma, quote or line break.
        row += Base64(text);
    }
}

template <typename Number>
void AppendNumber(std::string& row, const std::optional<Number>& value) {
    if (value) {
        row += std::to_string(*value);
    }
}

void AppendEntry(std::string& row, const EntryData& data) {
    const std::optional<EntryFields> fields = EntryOf(data);
    if (!fields) {
        // Five commas separate six empty fields, the same six the code below fills, so later
        // columns keep their places when this side has no entry.
        row += ",,,,,";
        return;
    }
    row += std::to_string(fields->size);
    row += ',';
    row += std::to_string(fields->mode);
    row += ',';
    row += std::to_string(fields->attributes);
    row += ',';
    AppendNumber(row, fields->modificationNs);
    row += ',';
    AppendNumber(row, fields->accessNs);
    row += ',';
    AppendNumber(row, fields->creationNs);
}

// One side's times as seconds and nanoseconds, two columns each, empty where unknown.
void AppendTimes(std::string& row, const EntryData& data) {
    const EntryFields fields = EntryOf(data).value_or(EntryFields{});
    for (const std::optional<UnixTime>* time :
         {&fields.modification, &fields.access, &fields.creation}) {
        // Each time brings its own leading comma, which is why AppendRow puts none before its
        // AppendTimes calls. Three times give six commas and six columns, known or not.
        row += ',';
        if (*time) {
            row += std::to_string((*time)->seconds);
            row += ',';
            row += std::to_string((*time)->nanoseconds);
        } else {
            row += ',';
        }
    }
}

void AppendRow(std::string& row, const MessageRecord& record, bool withBaseline) {
    AppendText(row, record.path);
    row += ',';
    AppendText(row, record.message);
    row += ',';
    bool first = true;
    // All events share one column, separated by spaces. The names bypass AppendField, so they must
    // hold no comma, quote or line break.
    for (std::string_view name : EventNames(record.eventFlags)) {
        if (!first) {
            row += ' ';
        }
        row.append(name);
        first = false;
    }
    row += ',';
    row += record.IsFolder() ? "folder" : "file";
    row += ',';
    AppendEntry(row, record.source);
    row += ',';
    AppendEntry(row, record.target);
    row += ',';
    const ErrorFields error = ErrorOf(record);
    AppendNumber(row, error.code);
    row += ',';
    if (error.isError) {
        // The error text is shown in its display form only: its bytes are the message's.
        AppendField(row, Utf8DisplayForm(error.text));
    }
    row += ',';
    if (const std::optional<DamageFields> damage = DamageOf(record)) {
        row.append(damage->kind);
        row += ',';
        row += std::to_string(damage->offset);
    } else {
        row += ',';
    }
    // After the older columns, which keep their places for readers that count them.
    AppendTimes(row, record.source);
    AppendTimes(row, record.target);
    if (withBaseline) {
        // The comma is written even without a verdict, so that the row still has as many columns
        // as the header.
        row += ',';
        if (const std::optional<std::string_view> verdict = VerdictName(record.verdict)) {
            row.append(*verdict);
        }
    }
    row += "\r\n";
}

}  // namespace

void WriteCsv(ReportSink& sink, const MessageStore& store, std::optional<int> limitEnded,
              bool withBaseline) {
    if (withBaseline) {
        // The baseline's column comes last, so that the others keep their places.
        std::string header(kHeader.substr(0, kHeader.size() - 2));
        header += ",baseline\r\n";
        sink.Write(header);
    } else {
        sink.Write(kHeader);
    }
    std::string row;
    const std::size_t count = store.Count();
    for (std::size_t i = 0; i < count; ++i) {
        // An index without a record gives no row, so there may be fewer rows than Count().
        if (const MessageRecord* record = store.At(i)) {
            row.clear();
            AppendRow(row, *record, withBaseline);
            sink.Write(row);
        }
    }
    if (limitEnded) {
        // A reader that counts the rows must not take a cut list for the whole difference.
        row = ",,the message limit of " + std::to_string(*limitEnded) +
              " ended the run early,,limitReached,run";
        // The header's 33 commas mean 34 columns, or 35 with the baseline. The text above already
        // holds six fields, so 28 or 29 more commas complete the row.
        const auto columns =
            std::count(kHeader.begin(), kHeader.end(), ',') + 1 + (withBaseline ? 1 : 0);
        row.append(static_cast<std::size_t>(columns - 6), ',');
        row += "\r\n";
        sink.Write(row);
    }
}

}  // namespace qs
