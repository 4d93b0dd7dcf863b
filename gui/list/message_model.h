// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The message list's table model over the session's MessageStore: row i is record i of the
// store, column 0 "File" (the path), column 1 "Result" (the message text). The model owns
// nothing and copies no text: it polls the store's view (epoch and count) when its owner
// calls Poll(), and announces a new filling of the store (a new run, a cleared list) as a
// model reset and new rows as one insertion per poll. A sort that swapped in a new order is
// announced by the owner's call to OrderChanged(); rows keep their selection by position.
//
// Texts are the record's UTF-8 bytes decoded for display only: an invalid sequence shows as
// a replacement character, while the record, and every report or file action that reads
// it, keeps the original bytes.
//
// Errors: none; a row the store does not hold (after a reset the model has not polled yet)
// has no record and no texts.
//
// Threads: GUI thread only. The comparison thread may append to the store at the same
// time; the store's lock covers each read.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "engine/message_store.h"

namespace qs {

class MessageModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // The verdict column shows which side changed since the run's baseline; the list
    // shows it only for a run that was judged against one.
    enum Column { FileColumn = 0, ResultColumn = 1, VerdictColumn = 2, ColumnCount = 3 };

    explicit MessageModel(const MessageStore& store, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The record shown in `row`; nullptr when the row is not shown or the store has been
    // reset since the last poll. Valid until the store is next reset.
    [[nodiscard]] const MessageRecord* RecordAt(int row) const;

    // The column titles as the header shows them ("File", "Result" at first; the sort mark
    // gives its own).
    void SetColumnTitles(const QString& fileTitle, const QString& resultTitle);

    // A record's text for display, in its visible form (platform/visible_name.h): control
    // characters and bytes that are not UTF-8 are shown as \xHH, so that two names that
    // differ look different and none can split its row.
    [[nodiscard]] static QString DisplayText(const std::string& bytes);
    // A verdict as the verdict column shows it; empty for none.
    [[nodiscard]] static QString VerdictText(BaselineVerdict verdict);

  public Q_SLOTS:
    // Reads the store's view and announces what changed since the last poll.
    void Poll();
    // The store's order was swapped by a sort: every row may show another record.
    void OrderChanged();

  private:
    const MessageStore& store_;
    StoreView shown_;
    QStringList titles_;
};

}  // namespace qs
