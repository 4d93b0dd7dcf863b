// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/list/message_filter.h"

#include "engine/event_flags.h"
#include "engine/message_record.h"
#include "gui/list/message_model.h"

namespace qs {

// Narrows the message list to the rows a find asks for and words the count of them. SetFind stores
// the text and the kind and has the rows tested again; filterAcceptsRow then takes a row's record
// from the model and tests its kind with IsOfKind before its path. While a find is set, a row
// stays only if both tests pass.
QString FoundCountText(int shown, int total) {
    return QStringLiteral("%1 of %2 %3")
        .arg(shown)
        .arg(total)
        .arg(total == 1 ? QStringLiteral("Message") : QStringLiteral("Messages"));
}

// The kinds overlap: flags holding EF_SIZE and EF_MOD_TIME are found under Size and under Times.
bool IsOfKind(uint32_t eventFlags, MessageKind kind) {
    switch (kind) {
        case MessageKind::Any:
            return true;
        case MessageKind::Missing:
            return (eventFlags & (EF_NOT_FOUND_GROUP | EF_SOURCE_NOT_FOUND_GROUP)) != 0;
        case MessageKind::Contents:
            return (eventFlags & EF_CONTENTS) != 0;
        case MessageKind::Size:
            return (eventFlags & EF_SIZE) != 0;
        case MessageKind::Attributes:
            return (eventFlags & EF_ATTRIBUTES) != 0;
        case MessageKind::Times:
            return (eventFlags & (EF_CREATION_TIME | EF_ACCESS_TIME | EF_MOD_TIME)) != 0;
        case MessageKind::Errors:
            return (eventFlags & EF_ERROR_GROUP) != 0;
    }
    return false;
}

MessageFilter::MessageFilter(MessageModel& model, QObject* parent)
    : QSortFilterProxyModel(parent), model_(model) {
    setSourceModel(&model);
    // The model announces no changed data, only new rows, resets and a new order.
    setDynamicSortFilter(false);
}

void MessageFilter::SetFind(const QString& text, MessageKind kind) {
    // An unchanged find ends here, which spares testing every row again.
    if (text == text_ && kind == kind_) {
        return;
    }
    text_ = text;
    kind_ = kind;
    invalidateFilter();
}

bool MessageFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (sourceParent.isValid() || !Active()) {
        // Reached by a child row, which is refused, or by a top-level row with no find set, which
        // is shown even if its record is gone.
        return !sourceParent.isValid();
    }
    const MessageRecord* record = model_.RecordAt(sourceRow);
    if (record == nullptr || !IsOfKind(record->eventFlags, kind_)) {
        return false;
    }
    return text_.isEmpty() ||
           MessageModel::DisplayText(record->path).contains(text_, Qt::CaseInsensitive);
}

}  // namespace qs
