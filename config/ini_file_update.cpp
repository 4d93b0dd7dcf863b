#include "config/ini_file_update.h"

#include "engine/error_file.h"

namespace qs {

IniUpdate UpdateIniFile(ComparisonContext& ctx, const std::string& path, const IniEdit& edit) {
    ProfileFile file;
    if (const ErrorCode code = file.Load(ctx.fs, path)) {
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
    edit(file);
    if (const ErrorCode code = file.Save(ctx.fs, path)) {
        return {IniUpdateOutcome::Failed, code};
    }
    return {};
}

}  // namespace qs
