// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/list/message_model.h"

#include <algorithm>
#include <climits>

#include "platform/visible_name.h"

namespace qs {

namespace {

// A view's rows are ints; a store beyond that shows its first INT_MAX records.
int RowsOf(std::size_t count) {
    // Capped before the cast, since a larger count would not fit an int.
    return static_cast<int>(std::min<std::size_t>(count, INT_MAX));
}

}  // namespace

// Takes the store's view at once, so records already there are shown without a Poll. The store is
// held by reference and must outlive the model's use of it; the titles stand in column order, as
// headerData looks them up by section.
MessageModel::MessageModel(const MessageStore& store, QObject* parent)
    : QAbstractTableModel(parent),
      store_(store),
      shown_(store.View()),
      titles_{QStringLiteral("File"), QStringLiteral("Result"), QStringLiteral("Baseline")} {}

// Counts the last view taken, not the store's present one: new records must stay unseen until Poll
// announces them. Cells have no children, hence 0 under a valid parent.
int MessageModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowsOf(shown_.count);
}

int MessageModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MessageModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) {
        return {};
    }
    const MessageRecord* record = RecordAt(index.row());
    if (record == nullptr) {
        return {};
    }
    if (index.column() == VerdictColumn) {
        return VerdictText(record->verdict);
    }
    return DisplayText(index.column() == FileColumn ? record->path : record->message);
}

QString MessageModel::VerdictText(BaselineVerdict verdict) {
    switch (verdict) {
        case BaselineVerdict::SourceChanged:
            return QStringLiteral("Source Changed");
        case BaselineVerdict::TargetChanged:
            return QStringLiteral("Target Changed");
        case BaselineVerdict::BothChanged:
            return QStringLiteral("Both Changed");
        case BaselineVerdict::NotInBaseline:
            return QStringLiteral("Not In Baseline");
        case BaselineVerdict::None:
            break;
    }
    return {};
}

QVariant MessageModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount) {
        return {};
    }
    return titles_.at(section);
}

Qt::ItemFlags MessageModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

const MessageRecord* MessageModel::RecordAt(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= shown_.count) {
        return nullptr;
    }
    // After a reset the rows the model still shows belong to the old filling.
    if (store_.Epoch() != shown_.epoch) {
        return nullptr;
    }
    return store_.At(static_cast<std::size_t>(row));
}

void MessageModel::SetColumnTitles(const QString& fileTitle, const QString& resultTitle) {
    // Equal titles send no signal; ShowSortMark passes the same pair at each call.
    if (titles_.at(FileColumn) == fileTitle && titles_.at(ResultColumn) == resultTitle) {
        return;
    }
    titles_ = QStringList{fileTitle, resultTitle, titles_.at(VerdictColumn)};
    Q_EMIT headerDataChanged(Qt::Horizontal, FileColumn, ResultColumn);
}

// The painted cells and the filter both take the path's text from here, so a find matches it as
// drawn. The size is passed along so that a zero byte does not end the conversion early.
QString MessageModel::DisplayText(const std::string& bytes) {
    if (IsShownAsIs(bytes, VisibleFor::Screen)) {
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    const std::string shown = VisibleName(bytes, VisibleFor::Screen);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

void MessageModel::Poll() {
    const StoreView now = store_.View();
    if (now == shown_) {
        return;
    }
    // A store only shrinks by a reset, which starts a new epoch; a smaller count within
    // the same epoch cannot happen, and is treated like a reset should it ever.
    if (now.epoch != shown_.epoch || now.count < shown_.count) {
        // rowCount reads shown_, so a change of the row count must fall between the begin and end
        // calls; otherwise the filter and the view would work with a count that was not announced.
        beginResetModel();
        shown_ = now;
        endResetModel();
        return;
    }
    // With 5 rows shown and 8 in the store, rows 5 to 7 are inserted.
    const int first = RowsOf(shown_.count);
    const int last = RowsOf(now.count) - 1;
    // Holds, for instance, when both counts are past INT_MAX: the rows shown stay the same and
    // only the view is renewed.
    if (last < first) {
        shown_ = now;
        return;
    }
    beginInsertRows(QModelIndex(), first, last);
    shown_ = now;
    endInsertRows();
}

// Announces a new order of the same rows. RecordAt reads the store by row, so nothing is moved
// here, but the filter must map its rows anew and the view must repaint. Persistent indexes of
// this model keep their row numbers.
void MessageModel::OrderChanged() {
    Q_EMIT layoutAboutToBeChanged();
    Q_EMIT layoutChanged();
}

}  // namespace qs
