// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What Find shows of the message list: the rows whose path holds a text (ignoring case, in
// the path as the list shows it) and whose message is of a kind (missing, contents, size,
// attributes, times, errors, or any). The filter sits between the message model and the
// view and keeps the model's order; it never sorts. Without a text and with any kind it
// shows every row, so the list looks as it did before a find. Rows keep their place: row i
// of the filter maps to the record the model shows at a row of its own, and that row is
// what the list hands out (SelectedRows, file properties), so that every command goes on
// acting on the store's records.
//
// Errors: none. Threads: GUI thread only.
#pragma once

#include <QSortFilterProxyModel>
#include <QString>

#include <cstdint>

namespace qs {

class MessageModel;

// The kinds a find can show, in the order its list offers them.
enum class MessageKind { Any, Missing, Contents, Size, Attributes, Times, Errors };

// The count a find shows: "12 of 340 Messages" ("Message" when `total` is 1).
[[nodiscard]] QString FoundCountText(int shown, int total);

// Whether a message with `eventFlags` is of `kind`.
[[nodiscard]] bool IsOfKind(uint32_t eventFlags, MessageKind kind);

class MessageFilter : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    explicit MessageFilter(MessageModel& model, QObject* parent = nullptr);

    // Shows only the rows whose path holds `text` and whose message is of `kind`.
    void SetFind(const QString& text, MessageKind kind);
    [[nodiscard]] const QString& FindText() const { return text_; }
    [[nodiscard]] MessageKind Kind() const { return kind_; }
    // Whether some row may be left out (a text or a kind is set).
    [[nodiscard]] bool Active() const { return !text_.isEmpty() || kind_ != MessageKind::Any; }

  protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow,
                                        const QModelIndex& sourceParent) const override;

  private:
    MessageModel& model_;
    QString text_;
    MessageKind kind_ = MessageKind::Any;
};

}  // namespace qs
