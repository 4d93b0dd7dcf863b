#include "results/finish_run.h"

#include "results/compare_messages.h"

namespace qs {

FinishedRun FinishRun(ComparisonContext& ctx, const std::string* commandLine) {
    FinishedRun done;
    const Settings& settings = ctx.settings;
    if (settings.SortKey != kSortKeyEventTime || settings.SortDescending != 0) {
        done.sorted = SortMessages(ctx.store, settings);
    }
    if (settings.WriteLogFile != 0) {
        ReportRequest request;
        request.commandLine = commandLine;
        done.log = WriteComparisonReport(ctx, ctx.settings.LogPath, MessageScope::AllMessages, true,
                                         request);
    }
    return done;
}

}  // namespace qs
