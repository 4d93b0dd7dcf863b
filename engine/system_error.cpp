// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/system_error.h"

#include "engine/add_message.h"
#include "engine/event_flags.h"
#include "engine/message_texts.h"

namespace qs {
namespace {

// Turns an error code into text, asks the user what to do about it, and records it as a message.
// The prompt and the recorded message draw on the same text, the system's wording plus the file
// system's details; the prompt keeps its line breaks, while the message has them squeezed out.
// Prompting only updates the statistics and returns the answer, so adding a message is a separate
// call to RecordSystemError.
bool IsControlChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

// Codes are shown as the signed numbers the system's own messages use.
std::string CodeNumber(ErrorCode code) {
    // The cast makes 0x80070005 print as -2147024891.
    return std::to_string(static_cast<int32_t>(code));
}

}  // namespace

std::string SystemTextOf(ErrorCode code) {
    if (code == ERROR_WRONG_DISK) {
        return "The wrong disk is in the drive.\r\n";
    }
    std::string text;
    if (!SystemErrorText(code, text)) {
        // Whatever a failed lookup left behind is dropped, so a code without a text gives an empty
        // string.
        text.clear();
    }
    return text;
}

std::string SystemTextOf(const FileSystem& fs, ErrorCode code, const std::string* path) {
    std::string text = SystemTextOf(code);
    if (path != nullptr) {
        if (const std::string details = fs.ErrorDetails(*path, code); !details.empty()) {
            text += details;
            text += "\r\n";
        }
    }
    return text;
}

std::string SqueezeControlChars(const std::string& text) {
    std::string squeezed;
    squeezed.reserve(text.size());
    for (char c : text) {
        if (!IsControlChar(c)) {
            squeezed.push_back(c);
        } else if (!squeezed.empty() && squeezed.back() != ' ') {
            // Added only after a character that is not a space, so "\r\nA\r\n\r\nB\r\n" becomes "A
            // B " with one trailing space.
            squeezed.push_back(' ');
        }
    }
    return squeezed;
}

int PromptSystemError(Host& host, const RunSwitches& switches, ComparisonStats& stats,
                      const FileSystem& fs, ErrorCode code, const std::string* path, bool offerSkip,
                      PromptOwner owner) {
    if (switches.QuietMode != 0) {
        // Both conditions are needed: without an offered Skip the caller gets PromptNotShown, and
        // nothing is counted.
        if (offerSkip && switches.SkipOnError != 0) {
            ++stats.systemErrors;
            ++stats.filesSkipped;
            return PromptSkip;
        }
        return PromptNotShown;
    }
    const std::string systemText = SystemTextOf(fs, code, path);
    const std::string text = "System Error " + CodeNumber(code) + ":\r\n" + systemText;
    std::string details = systemText;
    if (path != nullptr && !path->empty()) {
        details += "\r\n" + *path;
    }
    const int answer = host.ShowErrorPrompt(text, details, offerSkip, owner);
    // Any other answer, such as Retry, passes through uncounted, so an error that is retried and
    // then skipped counts once.
    if (answer == PromptAbort) {
        stats.cancelled = 1;
        ++stats.systemErrors;
    } else if (answer == PromptSkip) {
        ++stats.systemErrors;
        ++stats.filesSkipped;
    }
    return answer;
}

int PromptSystemError(ComparisonContext& ctx, ErrorCode code, const std::string* path,
                      bool offerSkip, PromptOwner owner) {
    return PromptSystemError(ctx.host, ctx.switches, ctx.stats, ctx.fs, code, path, offerSkip,
                             owner);
}

int RecordSystemError(ComparisonContext& ctx, ErrorCode code, const std::string& path,
                      bool isFolder, bool skipped) {
    // Without further details, code 34 gives "34: The wrong disk is in the drive. " after the
    // prefix, its line break squeezed to the final space.
    const std::string message = kSystemErrorPrefix + CodeNumber(code) + ": " +
                                SqueezeControlChars(SystemTextOf(ctx.fs, code, &path));
    const uint32_t flags = skipped ? (EF_SYSTEM_ERROR | EF_SKIPPED) : EF_SYSTEM_ERROR;
    return AddMessage(ctx, path, message, isFolder, flags);
}

}  // namespace qs
