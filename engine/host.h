// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The host: how the comparison engine reaches the windows (or, headless, nobody) for the
// few calls that need an answer or an order: the box texts, the recent lists and the
// prompts. A windowed host carries each call over to its window thread and waits.
// Everything the engine updates per message, per file or per block (status texts,
// progress, the summary, the focus after the run, a request to restore the main window)
// goes into RunStatus instead and never through the host; the icon of a row is looked up
// by the list's own delegate.
#pragma once

#include <string>

namespace qs {

enum class Box { Source, Target, Filter };

// Which window owns a prompt.
enum class PromptOwner { MainWindow, StatusWindow };

// Prompt buttons; each id is also the result when that button is pressed.
inline constexpr int PromptSkip = 16;
inline constexpr int PromptRetry = 32;
inline constexpr int PromptYes = 32;
inline constexpr int PromptAbort = 64;
inline constexpr int PromptNo = 64;
inline constexpr int PromptDetails = 128;
inline constexpr int PromptOk = 256;
// The answer of PromptSystemError when no prompt was shown (quiet mode).
inline constexpr int PromptNotShown = 3;

class Host {
  public:
    virtual ~Host() = default;

    // Box texts (Source, Target, Filter).
    virtual std::string ReadBoxText(Box box) = 0;
    virtual void WriteBoxText(Box box, const std::string& text) = 0;
    virtual void SelectBoxText(Box box) = 0;
    // Records the three boxes' current texts in their recent lists.
    virtual void UpdateMruLists() = 0;

    // A message or question (buttons as a mask of the ids above; details shown only with
    // PromptDetails in the mask); returns the id of the button pressed. A windowed host
    // restores a minimised main window before it shows the prompt.
    virtual int ShowPrompt(const std::string& text, const std::string* details, PromptOwner owner,
                           int buttons, const std::string& caption) = 0;
    // A system error: Abort and Retry, Skip when offered, Details when details are given.
    // Returns PromptSkip, PromptRetry or PromptAbort.
    virtual int ShowErrorPrompt(const std::string& text, const std::string& details, bool offerSkip,
                                PromptOwner owner) = 0;
};

}  // namespace qs
