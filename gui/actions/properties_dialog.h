// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// ITEM_PROPERTIES1, "File Properties - n of m": for each message of a selection in turn,
// its source and target side by side, on two tabs drawn by one page class: Comparison (the
// data the message recorded when the comparison ran) and Current (the same two paths
// looked up on disk now, re-read when the dialog opens, at Prev and Next, after every
// action of its menu and at Refresh). An error message has no file data: the tabs give way
// to a page with its text, every menu is grey, and the tab shown before comes back at the
// next message that is not an error.
//
// The menu acts on the message shown through PropertiesActions, which the main window fills
// in: copy or move its source or target onto the other side, delete either, explore
// either file, open both in the comparison program ("Compare With...", while both exist). The
// dialog works on the selection as it was when it opened; the message list, the store and the run
// record are not changed by it. The close button, Escape and the close box close it; the context
// menu offers "Stay On &Top" as every prompt does. F1 opens its help page, F1 on its menu the
// menu's page; What's This (Shift+F1) knows the tabs and the controls. The tabs take no focus;
// Ctrl+Tab and Ctrl+Page Up/Down turn them. The dialog is as wide as its pages need and stays whole
// on the screen; an error text of any length wraps inside its page.
//
// Errors: an entry that is not on disk is shown "Not Found", greyed; the actions report
// their own failures. Threads: GUI thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "actions/properties_record.h"
#include "gui/common/prompt_window.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace qs {

class ElidedPathText;
class FileSystem;
class MessageStore;

// What the dialog's menu does, filled in by the window that opens it.
struct PropertiesActions {
    // copy (op 1) or move (op 2) one entry; `owner` owns the questions
    std::function<void(QWidget* owner, int op, const std::string& from, const std::string& to)>
        copyOrMove;
    std::function<void(QWidget* owner, const std::string& path)> remove;
    // Explore the source (true) or target file of the message shown
    std::function<void(bool sourceSide, const std::string& path)> explore;
    // Open the source and target of the message shown in the comparison program
    std::function<void(QWidget* owner, const std::string& source, const std::string& target)>
        compareWith;
};

// The control ids of the dialog.
inline constexpr int kPropertiesPrevId = 7620;
inline constexpr int kPropertiesNextId = 7621;
inline constexpr int kPropertiesCloseId = 7622;
inline constexpr int kPropertiesTabsId = 1085;
inline constexpr int kPropertiesBackgroundId = 1178;
inline constexpr int kPropertiesErrorTextId = 1174;
// The menu's commands.
inline constexpr int kPropertiesCopySourceToTarget = 40020;
inline constexpr int kPropertiesCopyTargetToSource = 40021;
inline constexpr int kPropertiesMoveSourceToTarget = 40023;
inline constexpr int kPropertiesMoveTargetToSource = 40024;
inline constexpr int kPropertiesDeleteSource = 40025;
inline constexpr int kPropertiesDeleteTarget = 40026;
inline constexpr int kPropertiesRefresh = 40035;
inline constexpr int kPropertiesExploreSource = 40038;
inline constexpr int kPropertiesExploreTarget = 40039;
inline constexpr int kPropertiesCompareWith = 40045;

// ITEM_PROPERTIES2: one record drawn as the Comparison or the Current tab. Nothing on it
// takes input; the check boxes only display.
class PropertiesPage final : public QWidget {
    Q_OBJECT

  public:
    enum class Kind { Comparison, Current };
    PropertiesPage(Kind kind, QWidget* parent);

    void Show(const FileProperties& record);

  private:
    struct Side {
        QGroupBox* group = nullptr;
        ElidedPathText* path = nullptr;
        std::vector<QWidget*> controls;  // greyed with the entry
        QLabel* sizeLabel = nullptr;
        QLabel* size = nullptr;
        QLabel* created = nullptr;
        QLabel* modified = nullptr;
        QLabel* accessed = nullptr;
        QLabel* permissions = nullptr;
        std::vector<QCheckBox*> attributes;
    };
    struct SideIds;
    Side BuildSide(const SideIds& ids);
    void ShowSide(Side& side, const SideProperties& data, bool sourceSide);

    Kind kind_;
    QLabel* message_;
    QLabel* damage_;
    QLabel* verdict_;
    Side source_;
    Side target_;
};

class PropertiesDialog final : public PromptWindow {
    Q_OBJECT

  public:
    // `selection` holds store indices in list order; it must not be empty.
    PropertiesDialog(std::vector<int> selection, const MessageStore& store,
                     const ComparisonStats& run, FileSystem& fs, PropertiesActions actions,
                     PromptContext& context, QWidget* owner);

    // Runs one of the menu's commands on the message shown (false when it is grey).
    bool Command(int number);
    void ShowPrevious();
    void ShowNext();

    [[nodiscard]] int Position() const { return position_; }
    [[nodiscard]] QTabWidget* Tabs() const { return tabs_; }
    [[nodiscard]] QMenuBar* Menus() const { return menuBar_; }
    [[nodiscard]] const FileProperties& Recorded() const { return recorded_; }
    [[nodiscard]] const FileProperties& Current() const { return current_; }
    [[nodiscard]] bool ShowsError() const { return showsError_; }

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildMenu();
    QAction* AddAction(QMenu* menu, int id, const char* text, const char* tip, const char* name);
    void ShowMessageAt(int position);
    void ShowError();
    void ShowEntry();
    void UpdateMenu();
    void Refresh();
    void CopyOrMove(int op, bool fromSource);
    void Remove(bool source);
    void CompareWith();
    void PlaceButtons();

    PromptContext& prompts_;
    std::vector<int> selection_;
    const MessageStore& store_;
    ComparisonStats run_;
    FileSystem& fs_;
    PropertiesActions actions_;
    FileProperties recorded_;
    FileProperties current_;
    int position_ = 0;
    bool showsError_ = false;
    int tabBeforeError_ = 0;

    QMenuBar* menuBar_;
    std::vector<QMenu*> popups_;
    QAction* refresh_ = nullptr;
    QAction* compareWith_ = nullptr;
    // The message shown is a difference between two entries that both exist.
    bool bothEntries_ = false;
    QStackedWidget* stack_;
    QTabWidget* tabs_;
    PropertiesPage* comparisonPage_;
    PropertiesPage* currentPage_;
    QWidget* errorPage_;
    QPlainTextEdit* errorText_;
    QWidget* buttons_;
    QPushButton* prev_;
    QPushButton* next_;
    QPushButton* close_;
};

// Runs the dialog modally over `owner` for the rows `selection` (store indices in list
// order); nothing happens for an empty selection.
void ShowFileProperties(const std::vector<int>& selection, const MessageStore& store,
                        const ComparisonStats& run, FileSystem& fs, PropertiesActions actions,
                        PromptContext& context, QWidget* owner);

}  // namespace qs
