// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/actions/compare_with.h"

#include "actions/compare_command.h"
#include "engine/host.h"
#include "gui/prompts/show_prompt.h"
#include "platform/detached_process.h"

namespace qs {

namespace {

constexpr const char* kCaption = "Quillstead - Compare With";

}  // namespace

bool OpenInCompareProgram(PromptContext& context, QWidget* owner, const std::string& command,
                          const std::string& source, const std::string& target) {
    // QProcess would carry the arguments as text, which a name that is not UTF-8 does not
    // survive; the platform's start hands over their bytes.
    const CompareLaunch launch = PlanCompareLaunch(command, source, target, ProgramSearchPath());
    std::string problem = launch.text;
    if (launch.outcome == CompareLaunchOutcome::Ready) {
        const ErrorCode code = StartDetachedProcess(launch.program, launch.arguments);
        if (code == ERROR_SUCCESS) {
            return true;
        }
        problem = CompareStartFailedText(launch.program, code);
    }
    static_cast<void>(ShowPrompt(context, problem, nullptr, owner, PromptOk, kCaption));
    return false;
}

}  // namespace qs
