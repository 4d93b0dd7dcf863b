// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The main window's client area: the Source and Target boxes with their labels and their
// folder and file browse buttons, a rule under the toolbar, and the place where the main
// window puts the message list. The Filter box lives in the toolbar; the dialog is handed
// it and treats it as its third box (keyboard order, drops, recent lists).
//
// What it promises:
// - Keyboard order: Source folder, Source file, Source box, Target folder, Target file,
//   Target box, the message list (skipped while disabled), the Filter box, and round again;
//   Left and Up on the Source folder button go to the Filter box, Right and Down do nothing.
// - Enter and Escape typed into a box stay in the box. Enter elsewhere in the dialog (but
//   on a button, which it presses) emits startRequested; Escape outside the boxes emits
//   closeRequested.
// - Only the three boxes take drops, each for itself, and only a drop of one item (one of
//   several items changes nothing): a local one fills the box it lands on and goes to the
//   top of that box's list; with Shift, the root of its path. On the Filter box it gives
//   the item's name, selected, and leaves the Filter list alone. A non-local URL is refused
//   with a prompt (none in quiet mode). Paths keep their bytes. A drop anywhere else (the
//   labels, the buttons, the message list) is refused.
// - The browse buttons open a folder or file dialog that starts at the box's path (its
//   folder for a file) and put the choice at the top of the box's list. Browsing tidies
//   the box's text (trimmed; a folder gains a trailing "/").
// - BoxAccess: the box calls the GUI host makes for the comparison thread, run here on the
//   window thread.
//
// Errors: none are thrown; refused drops are prompted or ignored as above. GUI thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <QWidget>

#include "config/ini_persistence.h"
#include "engine/host.h"
#include "gui/frame/box_access.h"

class QLabel;
class QPushButton;
class QMimeData;

namespace qs {

class PathBoxWidget;
class PromptContext;
class Session;

class MainDialog : public QWidget, public BoxAccess {
    Q_OBJECT

  public:
    // `filterBox` is the toolbar's Filter box; it must outlive the dialog.
    MainDialog(Session& session, PromptContext& prompts, PathBoxWidget& filterBox,
               QWidget* parent = nullptr);

    // The box's text; for the Source and Target boxes with a leading "~" or "~/" read as
    // the home folder, which is what a run, a browse and an explore take.
    std::string ReadBoxText(Box box) override;
    void WriteBoxText(Box box, const std::string& text) override;
    void SelectBoxText(Box box) override;
    void UpdateMruLists() override;

    // The three boxes' models, for loading and saving the settings.
    [[nodiscard]] MruBoxes Boxes();
    // Shows the models again after they were changed directly (after LoadSettings).
    void RefreshBoxes();
    // Puts `text` at the top of a box's recent list and makes it the box's text.
    void PushMruEntry(Box box, const std::string& text);

    [[nodiscard]] PathBoxWidget* BoxWidget(Box box) const;
    void FocusBox(Box box);

    // Puts the message list in its place under the boxes (the dialog takes it over).
    void SetMessageList(QWidget* list);
    [[nodiscard]] QWidget* MessageList() const { return list_; }
    // Puts `bar` (the find box) right under the message list, which must be in place.
    void AddUnderList(QWidget* bar);
    // Sets the keyboard order; done when the dialog is first shown and when the list
    // arrives; call it again after the dialog or the toolbar moves into another window.
    void ApplyTabOrder();

    // Trims the box's text, gives a folder its trailing "/" and writes the result back
    // into the box when it names a folder or a file; returns the box's text after that.
    std::string TidyBoxText(Box box);

    // The browse buttons' actions (Source or Target).
    void BrowseForFolder(Box box);
    void BrowseForFile(Box box);

  Q_SIGNALS:
    void startRequested();
    void closeRequested();

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildLayout();
    [[nodiscard]] std::size_t MruLength() const;
    [[nodiscard]] std::string PathOfBox(Box box) const;
    // The Source or Target box under `position`; none elsewhere.
    [[nodiscard]] std::optional<Box> BoxAt(const QPoint& position) const;
    // Takes a drop on `box`; false when it is not taken.
    bool TakeDrop(Box box, const QMimeData* data, bool rootOnly);
    void RefuseNonLocalDrop(const std::string& url);
    bool ButtonKey(QPushButton* button, QKeyEvent* event);
    // Trims the box's text and tells what it names; folder or file start the dialog there.
    struct BrowseStart {
        QString folder;
        QString fileName;
    };
    BrowseStart StartOfBrowse(Box box);

    Session& session_;
    PromptContext& prompts_;
    PathBoxWidget* source_ = nullptr;
    PathBoxWidget* target_ = nullptr;
    PathBoxWidget* filter_ = nullptr;
    QPushButton* sourceFolder_ = nullptr;
    QPushButton* sourceFile_ = nullptr;
    QPushButton* targetFolder_ = nullptr;
    QPushButton* targetFile_ = nullptr;
    QWidget* list_ = nullptr;
    QWidget* listSlot_ = nullptr;
    bool shown_ = false;
};

}  // namespace qs
