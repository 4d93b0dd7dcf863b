// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// One change of an INI file: read it once, make it writable, apply the edit, replace it
// once (atomically, through FileSystem::ReplaceFile), so that a crash or a full disk leaves
// the old text or the new one. A file that exists but cannot be read is left alone:
// writing the edit alone would drop everything else. So is one longer than a profile file
// is read (kProfileFileMaxBytes), said in the error file once per run of the program, and
// one that is not the user's own (ProfileFile::Load), said there at each attempt.
// Errors: the outcome and the failing call's code; the caller reports a failure. Threads:
// the thread that owns the settings.
#pragma once

#include <functional>
#include <string>

#include "engine/comparison_context.h"
#include "platform/error_codes.h"
#include "platform/profile_file.h"

namespace qs {

using IniEdit = std::function<void(ProfileFile&)>;

enum class IniUpdateOutcome {
    Written,
    Refused,  // left as it is for a reason the error file records (too large, not own)
    Failed,   // reading or replacing it failed
};

struct IniUpdate {
    IniUpdateOutcome outcome = IniUpdateOutcome::Written;
    ErrorCode code = ERROR_SUCCESS;  // for Failed: the failing call's code
};

[[nodiscard]] IniUpdate UpdateIniFile(ComparisonContext& ctx, const std::string& path,
                                      const IniEdit& edit);

}  // namespace qs
