// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The comparison status window: a modeless dialog owned by the main window that lives for
// one run. It is created hidden with the caption "Quillstead - Searching ..."; it shows
// itself when the run says so (unless the main window is minimised), centred over the
// main window the first time, and while shown it blocks input to the main window (but not
// its close box) without blocking the event loop. Its minimise button minimises the main
// window, which hides it. It shows the run's source and target paths
// (one line each, shortened in the middle), the source size, the bytes read and the
// progress, and offers Stop and Pause/Resume; its context menu holds "St&op Comparison",
// "&Pause"/"Res&ume" and "Stay On &Top". Under the progress bar a line tells how far the
// whole run has come (OverallProgressText): the entries and bytes done, and, when the size
// of the pair's last complete run was given (SetExpectedSize), of how many, the share done
// and the time left, counted without the time spent paused.
//
// Commands (Command(), the buttons, keys, the close box and the context menu all end
// there): 2 stops after ConfirmStop (Escape too), 3 pauses or resumes, 4 quits after
// ConfirmQuit (the close box and Alt+F4 too). While a question is open the run is paused
// through the runner, so that it waits for the answer, and resumed afterwards unless it
// was paused before; no lock is held across the question. A command that arrives while the
// run is active, the main window is not minimised and the window is still hidden (the
// inputs are being checked) is ignored.
//
// The end: when the main window learns that the run's thread has ended it calls
// RunEnded(); the window then hides and emits Closed(), after which the main window may
// delete it (deleteLater). If the user confirmed quitting, QuitConfirmed() follows, so that
// the main window closes now that the thread has ended (the run's end event is then
// UM_COMPARE_FINISHED_CLOSE as well, since closeAfterRun was set). An end that arrives
// while a question is open takes effect once the question is answered.
//
// Threads: window thread only. Nothing is thrown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QDialog>

#include "engine/run_status.h"
#include "gui/run/overall_progress.h"

#include <QElapsedTimer>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace qs {

class ComparisonRunner;
class ElidedPathLabel;
class PromptContext;
class RunPoller;
class Session;
class WindowBlock;

// A progress bar's int range and value for the run's unsigned ones: both are divided by
// the same factor when the range does not fit in an int.
struct ScaledProgress {
    int maximum = 0;
    int value = 0;
};
[[nodiscard]] ScaledProgress ScaleProgress(uint32_t range, uint32_t position);

class StatusWindow : public QDialog {
    Q_OBJECT

  public:
    // Command numbers: the window's own (2, 3, 4) and its context menu's (105, 120, 112).
    static constexpr int kStop = 2;
    static constexpr int kPauseResume = 3;
    static constexpr int kQuit = 4;
    static constexpr int kStopItem = 105;
    static constexpr int kPauseItem = 120;
    static constexpr int kStayOnTopItem = 112;

    // Control ids.
    static constexpr int kProgressId = 1076;
    static constexpr int kSourcePathId = 1075;
    static constexpr int kTargetPathId = 1077;
    static constexpr int kCheckedBytesId = 1092;
    static constexpr int kSourceSizeId = 1093;
    static constexpr int kOverallId = 1096;

    StatusWindow(Session& session, ComparisonRunner& runner, PromptContext& prompts,
                 QWidget* mainWindow);
    ~StatusWindow() override;
    StatusWindow(const StatusWindow&) = delete;
    StatusWindow& operator=(const StatusWindow&) = delete;

    // Follows the poller: its snapshots go to Apply, its shown state to SetShown. A window
    // made during a run gets the whole state at the poller's next poll after Forget().
    void Follow(const RunPoller& poller);
    // The size of the last complete run of the pair being compared; none when unknown.
    void SetExpectedSize(std::optional<RunSize> expected);
    // How far the run has come as the window last showed it.
    [[nodiscard]] OverallProgress Overall() const;
    // Shows what the run's snapshot says: caption (kept as "Quillstead - Paused" while the
    // user has paused), paths, size, bytes read and progress.
    void Apply(const RunStatusSnapshot& snapshot);
    // The run shows or hides the window; shown only while the main window is not
    // minimised. The main window calls SetShown(true) again when it comes back.
    void SetShown(bool shown);
    void Command(int command);
    void RunEnded();

    // The user paused the run from here.
    [[nodiscard]] bool Paused() const { return paused_; }
    [[nodiscard]] bool Ended() const { return ended_; }
    [[nodiscard]] QAction* StopAction() const { return stopAction_; }
    [[nodiscard]] QAction* PauseAction() const { return pauseAction_; }
    [[nodiscard]] QAction* StayOnTopAction() const { return stayOnTopAction_; }

  Q_SIGNALS:
    void Closed();
    void QuitConfirmed();

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void reject() override;

  private:
    void Build();
    void ReserveRoom();
    [[nodiscard]] bool Ignores() const;
    [[nodiscard]] bool EnginePaused() const;
    void Stop();
    void PauseOrResume();
    void Quit();
    void ShowPaused(bool paused);
    void CloseWindow();
    void ToggleStayOnTop();
    void FollowStayOnTop();

    Session& session_;
    ComparisonRunner& runner_;
    PromptContext& prompts_;
    std::unique_ptr<WindowBlock> block_;

    ElidedPathLabel* sourcePath_ = nullptr;
    ElidedPathLabel* targetPath_ = nullptr;
    QLabel* sourceSize_ = nullptr;
    QLabel* checkedBytes_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* overall_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* pauseButton_ = nullptr;
    QAction* stopAction_ = nullptr;
    QAction* pauseAction_ = nullptr;
    QAction* stayOnTopAction_ = nullptr;

    QString caption_;  // the run's caption, shown again on Resume
    std::optional<RunSize> expected_;
    RunSize done_;
    QElapsedTimer running_;  // since the window was made
    int64_t pausedMs_ = 0;   // paused before the current pause
    QElapsedTimer pausedFor_;
    bool paused_ = false;
    bool placed_ = false;
    bool asking_ = false;
    bool ended_ = false;
    bool closed_ = false;
    bool quitConfirmed_ = false;
};

}  // namespace qs
