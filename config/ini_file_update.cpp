// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "config/ini_file_update.h"

#include "engine/error_file.h"

namespace qs {

IniUpdate UpdateIniFile(ComparisonContext& ctx, const std::string& path, const IniEdit& edit) {
    ProfileFile file;
    if (const ErrorCode code = file.Load(ctx.fs, path); code != ERROR_SUCCESS) {
        // Writing into it would keep what another user put there as settings of this
        // user's, or change another user's file.
        if (file.Trust() == FileTrust::OtherOwner) {
            WriteErrorEntry(ctx, " Setup File Owned By Another User, Settings Not Saved: ", path);
            return {IniUpdateOutcome::Refused, code};
        }
        if (file.Trust() == FileTrust::OthersMayWrite) {
            WriteErrorEntry(ctx, " Others May Write To Setup File, Settings Not Saved: ", path);
            return {IniUpdateOutcome::Refused, code};
        }
        return {IniUpdateOutcome::Failed, code};
    }
    if (file.Truncated()) {
        // Every later save would fail the same way: one entry says it.
        if (!ctx.settings.iniTooLargeReported) {
            ctx.settings.iniTooLargeReported = true;
            WriteErrorEntry(ctx, " Setup File Larger Than 1 MiB, Settings Not Saved: ", path);
        }
        return {IniUpdateOutcome::Refused, ERROR_SUCCESS};
    }
    // A read-only file is the user's to write; only one read as the user's own is made so.
    (void)ctx.fs.MakeWritable(path);
    edit(file);
    if (const ErrorCode code = file.Save(ctx.fs, path); code != ERROR_SUCCESS) {
        return {IniUpdateOutcome::Failed, code};
    }
    return {};
}

}  // namespace qs
