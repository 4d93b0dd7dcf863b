// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/add_message.h"

namespace qs {

int AddMessage(ComparisonContext& ctx, const std::string& path, const std::string& message,
               bool isFolder, uint32_t eventFlags, const EntryData* source, const EntryData* target,
               const ContentsDamage& damage, BaselineVerdict verdict) {
    const int n = static_cast<int>(ctx.store.Count());
    const int32_t key = isFolder ? -(n + 1) : n + 1;
    // The list's delegate finds a row's icon from its path; the record keeps no index.
    if (ctx.store.StoreInsert(n, path, message, key, 0, eventFlags, source, target, damage,
                              verdict) < 0) {
        // The message is dropped; let a user who minimised the program see it again.
        ctx.status.RestoreWindowIfMinimised();
        return n;
    }
    if (ctx.flags.listLimited) {
        ShowListLimited(ctx);
    } else {
        ShowMessageCount(ctx);
    }
    ++ctx.stats.messagesWritten;
    return n + 1;
}

bool MessageLimitReached(ComparisonContext& ctx, int count) {
    const int limit = ctx.flags.live.messageLimit.load();
    // The report shows the limit that made the decision.
    ctx.stats.messageLimit = limit;
    return limit > 0 && count >= limit;
}

std::string MessageCountText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " Message" : " Messages");
}

std::string ListLimitedText(int maxMessages) {
    return "List Limited To " + std::to_string(maxMessages) +
           (maxMessages > 1 ? " Messages" : " Message");
}

void ShowMessageCount(ComparisonContext& ctx) {
    ctx.status.SetStatusBarText(StatusPart::Count, MessageCountText(ctx.store.Count()));
}

void ShowListLimited(ComparisonContext& ctx) {
    const int limit = ctx.stats.messageLimit;
    ctx.status.SetStatusBarText(StatusPart::Count, ListLimitedText(limit < 0 ? -limit : limit));
}

}  // namespace qs
