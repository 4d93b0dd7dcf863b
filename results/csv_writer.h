// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The messages as CSV (RFC 4180): a header row, then one row per message in list order,
// with the fields of the JSON Lines output (the damage as its kind and offset; after them
// each side's three times as seconds and nanoseconds apart, which hold the times past 2262
// that the nanosecond columns leave empty); CRLF ends every row, a field that holds a comma, a
// double quote, CR or LF is quoted with its quotes doubled, and an unknown value is an empty field.
// A path or text that is not valid UTF-8 has a display form in its own column and its exact bytes
// in base64 in the column after it (empty when valid). A run that the message limit ended
// early gets one last row of kind "run", events "limitReached", that says so in its
// message; every other field of it is empty. Without that row the messages are all the
// run found.
//
// Errors: none reported; the sink keeps the first failed write for the caller to check.
// Threads: the thread that owns the store, after the run.
#pragma once

#include <optional>

#include "engine/message_store.h"
#include "results/report_sink.h"

namespace qs {

// `limitEnded`: the message limit that ended the run, when it did.
void WriteCsv(ReportSink& sink, const MessageStore& store, std::optional<int> limitEnded = {},
              bool withBaseline = false);

}  // namespace qs
