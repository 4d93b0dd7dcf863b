// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/error_file.h"

#include <cstdint>
#include <memory>

#include "engine/system_error.h"
#include "platform/date_time_text.h"
#include "platform/file_system.h"
#include "platform/open_when_free.h"
#include "platform/visible_name.h"
#include "settings/settings.h"

namespace qs {
namespace {

// Opens the error file at its end, once another run writing an entry has let go of it;
// the failing call's code otherwise.
ErrorCode OpenErrorFileAtEnd(FileSystem& fs, const std::string& name,
                             std::unique_ptr<OutputFile>& file) {
    // The folder the program was started in may be one that others write to.
    ErrorCode code =
        OpenForWritingWhenFree(fs, name, WriteMode::OpenAlways, LinkOwner::OwnOnly, file);
    if (code == ERROR_SUCCESS) {
        code = file->SeekToEnd();
        if (code != ERROR_SUCCESS) {
            file.reset();
        }
    }
    return code;
}

// Appends `entry` whole or not at all: a write that fails part-way (a full disk) is cut
// back to where the file ended, so that no half entry is left for the next one to follow.
ErrorCode AppendWhole(OutputFile& file, const std::string& entry) {
    uint64_t end = 0;
    if (const ErrorCode code = file.Tell(end); code != ERROR_SUCCESS) {
        return code;
    }
    const ErrorCode code = file.Write(entry.data(), entry.size());
    if (code != ERROR_SUCCESS) {
        // Should the cut fail too, there is nowhere left to say so: the write's code is
        // the one the user can act on.
        (void)file.Truncate(end);
    }
    return code;
}

}  // namespace

void WriteErrorEntry(ComparisonContext& ctx, const std::string& text, const std::string& detail) {
    const std::string errorFileName = InSettingsFolder(ctx.switches, kErrorFileName);
    for (;;) {
        std::unique_ptr<OutputFile> file;
        ErrorCode code = OpenErrorFileAtEnd(ctx.fs, errorFileName, file);
        if (code == ERROR_SUCCESS) {
            char date[kDateTimeTextSize];
            std::string entry = "\r\n";
            entry += FormatDateTimeText(ctx.clock.LocalTime(), date);
            entry += "\r\n";
            // A name with a line break of its own would split the entry and could pass
            // for another one.
            entry += VisibleName(text, VisibleFor::Text);
            entry += VisibleName(detail, VisibleFor::Text);
            code = AppendWhole(*file, entry);
            if (code == ERROR_SUCCESS) {
                return;
            }
            // Closed before asking: meanwhile another writer may take the file.
            file.reset();
        }
        // In quiet mode nothing is shown and the answer is not Retry: the entry is dropped.
        const int answer = PromptSystemError(ctx, code, &errorFileName, /*offerSkip=*/false,
                                             PromptOwner::MainWindow);
        if (answer != PromptRetry) {
            return;
        }
    }
}

}  // namespace qs
