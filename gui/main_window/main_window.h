// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The main window: the toolbar with the Filter box, the main dialog with the Source and
// Target boxes and the message list, the status bar, the menus and the accelerator keys,
// and the one dispatcher every command number ends in. It owns the GUI host, the run
// poller and the comparison runner of the session, starts runs, shows the status window
// while one goes on, and ends each run as the console does (sort, log) before it enables
// the list and gives the focus back. Closing follows the close sequence: a confirmation,
// then, during a run, a stop and a wait (with the wait cursor) until the comparison
// thread has ended and its log is written, then the session state is saved. The sort
// commands and the column clicks sort the list on a thread of its own behind a wait window
// (a close waits for it too); the Summary command shows the last run's summary, Save List
// saves the list.
//
// It is the window the settings are loaded into and saved from (SettingsWindow), and gives
// the prompts what they centre on and restore (Prompts()).
//
// Errors: nothing is thrown; a run that cannot start leaves the window as it was.
// Threads: window thread only; the comparison thread reaches it through the GUI host and
// the run events it posts.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "baseline/baseline_observers.h"
#include "baseline/baseline_recording.h"
#include "config/ini_persistence.h"
#include "config/settings_window.h"
#include "engine/comparison_runner.h"
#include "engine/session.h"
#include "gui/common/prompt_context.h"
#include "gui/frame/command_table.h"
#include "gui/frame/explore.h"
#include "gui/prompts/show_prompt.h"
#include "gui/run/completion_sound.h"
#include "gui/tray/desktop_notice.h"
#include "gui/tray/tray_icon.h"

namespace qs {

class Accelerators;
class FindBar;
class GuiHost;
class HelpWindow;

struct TrayRunState;
class MainDialog;
class MainMenu;
class MessageListView;
class RunPoller;
class StatusBar;
class StatusWindow;
class ToolBar;
class ToolTips;

class MainWindow final : public QMainWindow, public SettingsWindow {
    Q_OBJECT

  public:
    // `tray` is the system's tray, and `notice` the desktop notifications of the session
    // bus, unless a test gives stand-ins.
    explicit MainWindow(Session& session, std::unique_ptr<TrayBackend> tray = nullptr,
                        QWidget* parent = nullptr, std::unique_ptr<DesktopNotice> notice = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The three boxes' models, for loading and saving the settings.
    [[nodiscard]] MruBoxes Boxes();
    // The session's context over the window's host, for work on the window thread.
    [[nodiscard]] ComparisonContext Context();
    // What start-up does once the settings are loaded and the command line applied: the
    // boxes show their models (and the command line's texts), the checks follow the
    // settings, the tool tips follow UseTooltips.
    void ApplyLoadedSettings();
    // The command-line text the report header shows.
    void SetCommandText(std::string text) { commandText_ = std::move(text); }

    // Runs the command `number` as if it came from a menu (false when it is grayed or
    // nobody handles it).
    bool Command(int number);
    // Starts a comparison of the boxes' texts, as the Compare command does.
    void Compare();
    // The notice that a second start was refused.
    void AnotherInstance();
    // The session ends, or a signal asks the program to end: the window closes without
    // asking, as a confirmed close does (a run is stopped and its log written, the session
    // state saved), and the program ends even while the window is in the tray.
    void EndSession();

    [[nodiscard]] CommandState State() const;
    [[nodiscard]] MessageListView& List() const { return *list_; }
    [[nodiscard]] MainDialog& Dialog() const { return *dialog_; }
    [[nodiscard]] ToolBar& Tools() const { return *toolbar_; }
    [[nodiscard]] StatusBar& Status() const { return *statusBar_; }
    [[nodiscard]] ComparisonRunner& Runner() const { return *runner_; }
    // Whether a run that was to end the program (/X) could not start.
    [[nodiscard]] bool RunFailedToStart() const { return runFailedToStart_; }
    [[nodiscard]] StatusWindow* RunWindow() const;

    // What the prompts need of the windows: this window, the status window, restoring.
    [[nodiscard]] PromptContext& Prompts() const;
    // Brings the window back from minimised or hidden, to the front.
    void Restore();
    void ToggleStayOnTop();

    // SettingsWindow.
    bool ShiftHeld() override;
    void ShowMenuAccels(bool withAccelerators) override;
    void ShowUseSubDirs(bool checked) override;
    void ShowStayOnTop(bool checked) override;
    void CheckSortItem(int command) override;
    WindowSize MinimumSize() override;
    WindowSize ScreenSize() override;
    void Resize(WindowSize size) override;
    bool IsMaximised() override;
    std::optional<WindowSize> OuterSize() override;
    bool WindowMinimised() override;

  Q_SIGNALS:
    // A run has ended and the window shows its result (sorted, logged, focus given back).
    void runFinished();

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // RecordBaseline: opens the baseline before a run (false, having said why, when it
    // cannot be recorded into) and commits it after the run.
    bool BeginBaseline();
    void FinishBaseline();
    void BuildWindows();
    void RegisterCommands();
    void ConnectRun();
    // The end of a run, from the comparison thread's last event.
    void RunEnded(bool closing);
    void ClearList();
    void SelectAll();
    void SwapPaths();
    void FitColumns();
    void ToggleSubdirectories();
    // The sort commands and the column clicks change the sort state, show it in the menu,
    // the status bar and the header, and sort the list behind the sort's wait window.
    void ChooseSortKey(int command);
    void SortByColumn(int column);
    void SortList();
    void ShowSummaryDialog();
    // Save List: the selected rows and whether a summary can be saved go to the strip.
    void SaveMessageList();
    // The file properties of the selected rows, their menu acting through this window.
    void ShowFilePropertiesDialog();
    void ExploreBox(Box box);
    void ExploreSelectedFile(bool sourceSide);
    // Opens the one selected message's pair in the comparison program.
    void CompareSelectedWith();
    // Copy, move or delete the files behind the selected messages (the list stays as it is).
    void ActOnSelection(int command);
    void ShowContextMenu(const QPoint& globalPosition);
    // Shift+F10 or the Menu key: the focused control's context menu.
    void ContextMenuFromKeys();
    // The find box's count in the status bar while it leaves rows out.
    void ShowFoundCount();
    // The list's commands follow its rows and selection (toolbar and menus).
    void UpdateListCommands();
    // Stops a running comparison for a close and waits for its end.
    void StopForClose();
    void SetWaiting(bool waiting);
    // The tray icon's picture of the run, and minimising into the tray.
    [[nodiscard]] TrayRunState TrayStateNow() const;
    void UpdateTray();
    // The desktop notification of a run that ended unwatched (NotifyWhenDone).
    void NotifyRunEnd();
    // A run that compared its whole pair keeps its size for the next run of that pair.
    void RememberRunSize(const RunStatusSnapshot& last);
    void MinimiseToTray();
    // What the window manager's frame adds to the window's size (nothing before it shows).
    [[nodiscard]] QSize FrameExtra() const;

    class WindowPrompts;
    class WindowSettingsSteps;

    Session& session_;
    std::unique_ptr<WindowPrompts> prompts_;
    // One notice for the refused second starts, however many come.
    OneInstanceNotice notice_;
    std::string commandText_;
    // Where the last save went: the next save dialog opens there.
    std::string saveFolder_;
    CommandTable table_;
    Explorer explorer_;
    CompletionSound sound_;
    std::unique_ptr<BaselineRecording> baseline_;   // the run's, while one records
    std::unique_ptr<BaselineJudge> baselineJudge_;  // the earlier baselines it is judged by
    ToolBar* toolbar_ = nullptr;
    MainDialog* dialog_ = nullptr;
    MessageListView* list_ = nullptr;
    FindBar* find_ = nullptr;
    StatusBar* statusBar_ = nullptr;
    std::unique_ptr<MainMenu> menu_;
    std::unique_ptr<Accelerators> accelerators_;
    std::unique_ptr<ToolTips> tips_;
    std::unique_ptr<HelpWindow> help_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<DesktopNotice> desktopNotice_;
    std::unique_ptr<GuiHost> host_;
    std::unique_ptr<RunPoller> poller_;
    std::unique_ptr<ComparisonRunner> runner_;
    QPointer<qs::StatusWindow> statusWindow_;
    bool runOpen_ = false;        // a run was started and its end not yet handled
    bool actionRunning_ = false;  // a copy, move or delete waits for its batch
    bool closeWanted_ = false;    // a confirmed close waits for the run to end
    bool runFailedToStart_ = false;
    bool closeAllowed_ = false;   // the next close event goes through
    bool sessionEnding_ = false;  // the close ends the program without asking
    bool sorting_ = false;        // the sort's wait window is open
    // The pair of the run on and the size of its last complete run, when one is kept.
    uint64_t runPair_ = 0;
    std::optional<RunSize> runExpected_;
};

}  // namespace qs
