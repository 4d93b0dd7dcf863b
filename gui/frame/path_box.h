// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// One of the three boxes of a comparison (Source, Target, Filter): an editable combo box
// over a PathBox model (its text and its recent list), and the small browse buttons that
// stand beside the Source and Target boxes.
//
// The model is the truth: the widget shows it, and what the user types or picks goes back
// into it. Texts are bytes (UTF-8 as a rule); a byte that is not valid UTF-8 is shown in a
// form that gives it back (box_text.h), so an edit keeps every byte the user did not touch. The
// recent list is matched exactly (names that differ in case are other files). The box never adds to
// its list by itself; Enter and Escape stay in the box.
//
// Errors: none; nothing is thrown. GUI thread only.
#pragma once

#include <cstddef>
#include <string>

#include <QComboBox>

#include "settings/mru_list.h"

class QPushButton;
class QWidget;

namespace qs {

class PathBoxWidget : public QComboBox {
    Q_OBJECT

  public:
    // `id` is the control id (1010 Source, 1011 Target, 2200 Filter).
    PathBoxWidget(int id, const QString& objectName, const QString& accessibleName,
                  QWidget* parent = nullptr);

    [[nodiscard]] PathBox& Model() { return model_; }
    [[nodiscard]] const PathBox& Model() const { return model_; }

    // The box's text, as bytes.
    [[nodiscard]] std::string Text() const { return model_.text; }
    // Shows `text` in the edit field; the list is not changed.
    void SetText(const std::string& text);
    // Selects all of the edit field's text.
    void SelectText();

    // Puts `text` at the top of the list (keeping at most `length` entries) and makes it the
    // box's text: a drop or a browse. Empty text does nothing.
    void PushEntry(const std::string& text, std::size_t length);
    // Records the box's current text in its list at the start of a run: a Source or Target
    // text goes to the top, a Filter text below "*.*" (see MruList).
    void RecordPathText(std::size_t length);
    void RecordFilterText(std::size_t length);

    // Shows the model again after someone changed it directly (the settings loader).
    void Refresh();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void TakeEditText(const QString& shown);

    PathBox model_;
    bool refreshing_ = false;
};

// Which browse button.
enum class BrowseKind { Folder, File };

// A small tab-stop push button with our folder or file picture; the caller sizes it to
// the box it stands beside.
QPushButton* MakeBrowseButton(BrowseKind kind, int id, const QString& objectName,
                              const QString& accessibleName, QWidget* parent);

}  // namespace qs
