// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What the prompts answer when the program ends while work waits for them: a signal or the
// session's end must not wait for a person, and must never be taken for a yes. A question
// gets No (which is also an error prompt's Abort), a message OK; the quit and stop
// confirmations get No, since the end goes on without them. A prompt asked once the
// program ends gets its answer at once, without showing (PromptContext::Ending); one that
// is open gets it from EndOpenPrompts. GUI thread only.
#pragma once

namespace qs {

// The answer of a message prompt with `buttons` (a mask of PromptOk, PromptYes, PromptNo):
// No when offered, else OK, else Yes.
[[nodiscard]] int EndingAnswerFor(int buttons);

// Ends every open prompt that has an ending answer with that answer. The work waiting for
// each goes on when its event loop is back in control; windows without one (the settings,
// the summary, a file dialog) stay until the program's event loop ends.
void EndOpenPrompts();

}  // namespace qs
