#include "config/ini_file_update.h"

#include "engine/error_file.h"

namespace qs {

bool UpdateIniFile(ComparisonContext& ctx, const std::string& path, const IniEdit& edit) {
    ProfileFile file;
    if (file.Load(ctx.fs, path) != ERROR_SUCCESS) {
        return false;
    }
    if (file.Truncated()) {
        // Every later save would fail the same way: one entry says it.
        if (!ctx.settings.iniTooLargeReported) {
            ctx.settings.iniTooLargeReported = true;
            WriteErrorEntry(ctx, " Setup File Larger Than 1 MiB, Settings Not Saved: ", path);
        }
        return false;
    }
    edit(file);
    return file.Save(ctx.fs, path) == ERROR_SUCCESS;
}

}  // namespace qs
