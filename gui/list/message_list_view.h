// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The message list (control 1000, "Message list"): a table over the session's message store
// with the columns "File" and "Result", uniform rows drawn by MessageDelegate, several rows
// selectable. While a run adds messages the owner turns polling on (StartPolling), and the
// list takes the store's new rows in batches about ten times a second; only the visible rows
// are ever drawn. The focused row carries a focus frame while the list has the focus, or
// last had it before another window was activated; moving the focus elsewhere in the window
// removes it at once. Tab and Shift+Tab leave the list through the hooks the main window
// gives (to the Filter box and the Target box). Enter and Escape stay in the list: they
// neither press the dialog's default button nor close it.
//
// Find (SetFind) shows only the rows of a text and a kind (MessageFilter); every row the
// list hands out is still the model's row, the store's index, so that the commands act on
// the selected records whatever is left out. "/" in the list asks for the find box.
//
// Signals: filePropertiesRequested(row) for a double-click on a row (never for empty
// space); selectionStateChanged(anySelected) whenever the selection changes, a new run's
// reset included; columnClicked(column) for a click on a column title (the header's own
// sort mark does not move: the owner shows the new mark with ShowSortMark once it sorted);
// shownRowsChanged() whenever the number of rows shown or held may have changed;
// findRequested() for "/".
//
// Errors: none.
//
// Threads: GUI thread only.
#pragma once

#include <functional>
#include <vector>

#include <QTableView>
#include <QTimer>

#include "gui/list/file_icons.h"

namespace qs {

class MessageStore;
class MessageModel;
class MessageDelegate;
class MessageFilter;
enum class MessageKind;

class MessageListView : public QTableView {
    Q_OBJECT

  public:
    static constexpr int kControlId = 1000;
    static constexpr int kPollIntervalMs = 100;

    explicit MessageListView(const MessageStore& store, QWidget* parent = nullptr);
    ~MessageListView() override;

    [[nodiscard]] MessageModel& Model() { return *model_; }
    [[nodiscard]] const MessageFilter& Filter() const { return *filter_; }
    [[nodiscard]] FileIcons& Icons() { return icons_; }

    // Gives column 0 the list's client width times 0.6 (truncated) and column 1 the rest,
    // neither below the shortest column width.
    void FitColumns();
    // Shows or hides the verdict column (hidden at first), which FitColumns then gives
    // twice the shortest width, out of column 1's share.
    void ShowVerdictColumn(bool shown);
    // The width of "RRRRRRRR" in the header's font: no column is made or dragged narrower.
    [[nodiscard]] int MinimumColumnWidth() const;

    // Takes the store's rows now; enables the list with row 0 focused when it holds
    // messages, else disables it.
    void EnableMessageList();

    // Where Tab (to the Filter box) and Shift+Tab (to the Target box) move the focus; an
    // empty hook leaves that key to the ordinary focus chain.
    void SetTabHooks(std::function<void()> toFilter, std::function<void()> toTarget);

    // Polls the store on a timer while a run adds messages; StopPolling takes the last rows.
    void StartPolling();
    void StopPolling();
    [[nodiscard]] bool Polling() const { return pollTimer_.isActive(); }

    // Shows the sort mark: the sorted column's title with its arrow
    // (ascending or descending), titles "File" and "Event".
    void ShowSortMark(int column, bool descending);

    // The selected rows (the model's rows, which are store indices), ascending.
    [[nodiscard]] std::vector<int> SelectedRows() const;

    // Shows only the rows whose path holds `text` (ignoring case) and whose message is of
    // `kind`; an empty text and MessageKind::Any show every row. Selected rows that are left
    // out are no longer selected.
    void SetFind(const QString& text, MessageKind kind);
    // Whether a find leaves rows out, and how many rows are shown.
    [[nodiscard]] bool FindActive() const;
    [[nodiscard]] int ShownRows() const;

    // Whether the focused row's frame is drawn now.
    [[nodiscard]] bool FocusFrameShown() const { return frameShown_; }

  Q_SIGNALS:
    void filePropertiesRequested(int row);
    void selectionStateChanged(bool anySelected);
    void columnClicked(int column);
    void shownRowsChanged();
    void findRequested();

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

  private:
    void UpdateMetrics();
    void UpdateRow(int row);
    void DrawFocusFrame(QPainter& painter, const QRect& row, bool selected);
    void OnSectionClicked(int section);

    FileIcons icons_;
    MessageModel* model_;
    MessageFilter* filter_;
    MessageDelegate* delegate_;
    QTimer pollTimer_;
    std::function<void()> tabToFilter_;
    std::function<void()> tabToTarget_;
    bool frameShown_ = false;
    bool sortMarkShown_ = false;
    int sortColumn_ = 1;
    bool sortDescending_ = false;
};

}  // namespace qs
