#include "engine/add_message.h"

namespace qs {
namespace {

// The icon of a row whose path the host has no icon for (a plain document).
constexpr int32_t kFallbackIconIndex = 3;

constexpr int kCountPart = 1;

}  // namespace

int AddMessage(ComparisonContext& ctx, const std::string& path, const std::string& message,
               bool isFolder, uint32_t eventFlags, const EntryData* source,
               const EntryData* target) {
    const int n = static_cast<int>(ctx.store.Count());
    int32_t icon = ctx.host.IconIndex(path, isFolder);
    if (icon == -1) {
        icon = kFallbackIconIndex;
    }
    const int32_t key = isFolder ? -(n + 1) : n + 1;
    if (ctx.store.StoreInsert(n, path, message, key, icon, eventFlags, source, target) < 0) {
        // The message is dropped; let a user who minimised the program see it again.
        if (ctx.host.WindowMinimised()) {
            ctx.host.RestoreMainWindow();
        }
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

bool MessageLimitReached(const ComparisonContext& ctx, int count) {
    return ctx.settings.UseMessageLimit != 0 && count >= ctx.settings.MaxMessages;
}

std::string MessageCountText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " Message" : " Messages");
}

std::string ListLimitedText(int maxMessages) {
    return "List Limited To " + std::to_string(maxMessages) +
           (maxMessages > 1 ? " Messages" : " Message");
}

void ShowMessageCount(ComparisonContext& ctx) {
    ctx.status.SetStatusBarText(kCountPart, MessageCountText(ctx.store.Count()));
}

void ShowListLimited(ComparisonContext& ctx) {
    ctx.status.SetStatusBarText(kCountPart, ListLimitedText(ctx.settings.MaxMessages));
}

}  // namespace qs
