#include "engine/error_file.h"

#include <memory>

#include "engine/system_error.h"
#include "platform/date_time_text.h"
#include "platform/file_system.h"
#include "platform/open_when_free.h"

namespace qs {
namespace {

// Opens the error file at its end, once another run writing an entry has let go of it;
// the failing call's code otherwise.
ErrorCode OpenErrorFileAtEnd(FileSystem& fs, std::unique_ptr<OutputFile>& file) {
    ErrorCode code = OpenForWritingWhenFree(fs, kErrorFileName, WriteMode::OpenAlways, file);
    if (code == 0) {
        code = file->SeekToEnd();
        if (code != 0) {
            file.reset();
        }
    }
    return code;
}

}  // namespace

void WriteErrorEntry(ComparisonContext& ctx, const std::string& text, const std::string& detail) {
    const std::string errorFileName = kErrorFileName;
    for (;;) {
        std::unique_ptr<OutputFile> file;
        const ErrorCode code = OpenErrorFileAtEnd(ctx.fs, file);
        if (code == 0) {
            char date[kDateTimeTextSize];
            std::string entry = "\r\n";
            entry += FormatDateTimeText(ctx.clock.LocalTime(), date);
            entry += "\r\n";
            entry += text;
            entry += detail;
            // The entry's write is not checked: there is nowhere left to report it.
            (void)file->Write(entry.data(), entry.size());
            return;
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
