// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/main_window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <QWindow>
#include <algorithm>
#include <atomic>

#include "actions/action_paths.h"
#include "actions/compare_command.h"
#include "actions/selected_actions.h"
#include "engine/add_message.h"
#include "engine/error_file.h"
#include "engine/event_flags.h"
#include "engine/message_record.h"
#include "engine/path_validation.h"
#include "gui/actions/compare_with.h"
#include "gui/actions/file_operation_dialogs.h"
#include "gui/actions/properties_dialog.h"
#include "gui/common/centre_window.h"
#include "gui/common/control_id.h"
#include "gui/common/stay_on_top.h"
#include "gui/frame/app_options.h"
#include "gui/frame/main_dialog.h"
#include "gui/frame/main_menu.h"
#include "gui/frame/path_box.h"
#include "gui/frame/status_bar.h"
#include "gui/frame/tool_tips.h"
#include "gui/frame/toolbar.h"
#include "gui/help/about_dialog.h"
#include "gui/help/help_window.h"
#include "gui/help/whats_this.h"
#include "gui/list/find_bar.h"
#include "gui/list/message_filter.h"
#include "gui/list/message_list_view.h"
#include "gui/list/message_model.h"
#include "gui/prompts/confirm_quit.h"
#include "gui/prompts/end_prompts.h"
#include "gui/prompts/show_prompt.h"
#include "gui/results/save_dialog.h"
#include "gui/results/sort_dialog.h"
#include "gui/results/summary_dialog.h"
#include "gui/run/gui_host.h"
#include "gui/run/overall_progress.h"
#include "gui/run/run_events.h"
#include "gui/run/run_poller.h"
#include "gui/run/status_window.h"
#include "gui/settings/settings_dialog.h"
#include "gui/tray/desktop_notice.h"
#include "gui/tray/tray_icon.h"
#include "gui/tray/tray_state.h"
#include "results/compare_messages.h"
#include "results/finish_run.h"
#include "results/sort_order.h"
#include "settings/settings.h"

namespace qs {
namespace {

// How often a close that waits for the run looks again.
constexpr int kCloseRetryMs = 50;

// The main dialog's size in dialog units: a quarter of the average character width across,
// an eighth of the character height down.
constexpr int kDialogUnitsWide = 279;
// MinimumSize() multiplies before it divides, so each side is rounded down only once. With an
// average character width of 7 and a height of 16 the dialog needs 279 * 7 / 4 = 488 pixels across
// and 101 * 16 / 8 = 202 down.
constexpr int kDialogUnitsHigh = 101;

}  // namespace

// What the prompts need of the windows around them.
class MainWindow::WindowPrompts final : public PromptContext {
  public:
    // Runs inside the window's own initialiser list, before the dialog, tray and help exist. It
    // may only store the reference; the methods reach the window's members later, when they are
    // called.
    explicit WindowPrompts(qs::MainWindow& window) : window_(window) {}

    [[nodiscard]] QWidget* MainWindow() const override { return &window_; }
    // A status window that exists but is hidden, as it is after a minimise, counts as none.
    [[nodiscard]] QWidget* StatusWindow() const override {
        qs::StatusWindow* status = window_.RunWindow();
        return status != nullptr && status->isVisible() ? status : nullptr;
    }
    // A window hidden in the tray counts as minimised too, so callers such as ShowSummaryDialog()
    // restore it first, just as they do from the task bar.
    [[nodiscard]] bool WindowMinimised() const override {
        return window_.isMinimized() || !window_.isVisible();
    }
    void RestoreMainWindow() override { window_.Restore(); }
    [[nodiscard]] bool StayOnTop() const override { return window_.session_.settings.StayOnTop; }
    void ToggleStayOnTop() override { window_.ToggleStayOnTop(); }
    bool ShowHelpTopic(int context) override { return window_.help_->ShowTopic(context); }
    void ApplyControlHelp(QWidget* dialog) override { ApplyWhatsThis(dialog); }
    [[nodiscard]] bool Ending() const override { return ending_.load(); }
    // One way: nothing sets the flag back, so Ending() stays true for any prompt that asks after
    // EndSession() has begun.
    void End() { ending_.store(true); }

  private:
    qs::MainWindow& window_;
    // Read by a copy's or delete's thread too.
    std::atomic<bool> ending_{false};
};

// What the settings dialog has the window do beyond the settings record.
class MainWindow::WindowSettingsSteps final : public SettingsApplySteps {
  public:
    explicit WindowSettingsSteps(qs::MainWindow& window) : window_(window) {}

    // The length is signed, so it is raised to 0 before the cast: -1 turned straight into a size
    // would be a huge number and cut nothing. The boxes are refreshed last, once both lists have
    // their new length.
    void CutRecentLists(int length) override {
        MruBoxes boxes = window_.Boxes();
        const auto kept = static_cast<std::size_t>(std::max(length, 0));
        boxes.source.list.TrimTo(kept);
        boxes.target.list.TrimTo(kept);
        window_.dialog_->RefreshBoxes();
    }
    void ShowMenuAccels(bool withAccelerators) override {
        window_.ShowMenuAccels(withAccelerators);
    }
    void ActivateToolTips(bool active) override { window_.tips_->SetActive(active); }
    // The call needs its qs:: because this method has the same name and would otherwise hide the
    // free function.
    void SaveProgramSettings() override {
        ComparisonContext ctx = window_.Context();
        qs::SaveProgramSettings(ctx, window_);
    }

  private:
    qs::MainWindow& window_;
};

// The tray and the notice may be null, and the system's own are then made. notice_ is built from
// *prompts_, and members are initialised in the order the class declares them, not in the order of
// this list, so prompts_ has to stay declared before notice_.
MainWindow::MainWindow(Session& session, std::unique_ptr<TrayBackend> tray, QWidget* parent,
                       std::unique_ptr<DesktopNotice> notice)
    : QMainWindow(parent),
      session_(session),
      prompts_(std::make_unique<WindowPrompts>(*this)),
      notice_(*prompts_),
      desktopNotice_(notice ? std::move(notice) : std::make_unique<DesktopNotice>()) {
    // The icon has to exist before BuildWindows(), which connects its signals and its animation
    // timer.
    tray_ = std::make_unique<TrayIcon>(tray ? std::move(tray) : MakeSystemTrayBackend(), this);
    RegisterRunEvents();
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Quillstead"));
    setAccessibleName(QStringLiteral("Quillstead"));
    // The order of the steps matters. RegisterCommands() connects to the list and ConnectRun() to
    // the poller, and both are made here; UpdateListCommands() comes last because a toolbar button
    // is enabled only if its command already has a handler.
    BuildWindows();
    const WindowSize least = MinimumSize();
    // MinimumSize() answers with the outer size, while setMinimumSize() takes the size inside the
    // frame, so the frame is taken off again. Before the first show FrameExtra() is 0 by 0 and
    // changes nothing.
    setMinimumSize(least.width - FrameExtra().width(), least.height - FrameExtra().height());
    RegisterCommands();
    ConnectRun();
    UpdateListCommands();
}

MainWindow::~MainWindow() {
    // A comparison thread that waits in the host gets its quiet answer, so it can end.
    host_->Close();
    // Stop and join come after the host is closed, since a thread still waiting there for an
    // answer would keep Join() waiting too. Joining in the body, not leaving it to the members'
    // destruction, keeps the host, the prompts and the dialog alive until the thread is gone.
    runner_->Stop();
    runner_->Join();
}

// Built in order of need: the dialog takes the toolbar's filter box, the list takes the dialog as
// its parent, the host takes the dialog and the prompts, and the runner takes the host. Moving one
// up would hand an unset pointer to the next.
void MainWindow::BuildWindows() {
    toolbar_ = new ToolBar(this);
    addToolBar(Qt::TopToolBarArea, toolbar_);
    dialog_ = new MainDialog(session_, *prompts_, *toolbar_->FilterBox(), this);
    list_ = new MessageListView(session_.store, dialog_);
    dialog_->SetMessageList(list_);
    find_ = new FindBar;
    dialog_->AddUnderList(find_);
    setCentralWidget(dialog_);
    statusBar_ = new StatusBar(this);
    setStatusBar(statusBar_);
    statusBar_->SetPartText(StatusPart::State, "Ready");
    statusBar_->SetPartText(StatusPart::Count, MessageCountText(0));
    statusBar_->SetPartText(StatusPart::Sort, SortStatusText(session_.settings.SortKey));

    menu_ = std::make_unique<MainMenu>(table_, menuBar(), session_.settings.ShowMenuAccels != 0);
    menu_->SetGrayUnhandled(true);
    // These texts go to the same State part that ConnectRun() lets the run write, so the one
    // written last is the one shown.
    menu_->SetStatusTextSink([this](const QString& text) {
        statusBar_->SetPartText(StatusPart::State, text.toStdString());
    });
    accelerators_ = std::make_unique<Accelerators>(table_, this);
    // Shift+F1 enters What's This mode from any control, before the control would show its
    // own text for it.
    auto* whatsThisKey = new QAction(this);
    whatsThisKey->setObjectName(QStringLiteral("whatsThisKey"));
    whatsThisKey->setShortcut(QKeySequence(Qt::ShiftModifier | Qt::Key_F1));
    whatsThisKey->setShortcutContext(Qt::WindowShortcut);
    connect(whatsThisKey, &QAction::triggered, this, [this] { Command(kCmdWhatsThis); });
    // A shortcut works only once its action has been added to a widget; being the action's parent
    // is not enough.
    addAction(whatsThisKey);
    // Shift+F10 and the Menu key open the focused control's context menu (the list's is
    // the program's, at the current row).
    auto* contextMenuKey = new QAction(this);
    contextMenuKey->setObjectName(QStringLiteral("contextMenuKey"));
    contextMenuKey->setShortcuts(
        {QKeySequence(Qt::ShiftModifier | Qt::Key_F10), QKeySequence(Qt::Key_Menu)});
    contextMenuKey->setShortcutContext(Qt::WindowShortcut);
    connect(contextMenuKey, &QAction::triggered, this, [this] { ContextMenuFromKeys(); });
    addAction(contextMenuKey);
    tips_ = std::make_unique<ToolTips>(this);
    help_ = std::make_unique<HelpWindow>(this);
    connect(tray_.get(), &TrayIcon::command, this, [this](int number) { Command(number); });
    connect(tray_.get(), &TrayIcon::restoreRequested, this, [this] { Restore(); });
    connect(desktopNotice_.get(), &DesktopNotice::showRequested, this, [this] { Restore(); });
    // The run's state reaches the icon at every animation step and at every poll.
    connect(&tray_->AnimationTimer(), &QTimer::timeout, this, [this] { UpdateTray(); });

    host_ = std::make_unique<GuiHost>(*dialog_, *prompts_);
    poller_ = std::make_unique<RunPoller>(session_);
    runner_ = std::make_unique<ComparisonRunner>(session_, *host_);

    list_->SetTabHooks([this] { toolbar_->FilterBox()->setFocus(Qt::TabFocusReason); },
                       [this] { dialog_->FocusBox(Box::Target); });
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the menu's position in its viewport's coordinates, so it is the
    // viewport that maps it. Mapping by the list itself would be off by the header and the frame.
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowContextMenu(list_->viewport()->mapToGlobal(at)); });
    connect(list_, &MessageListView::selectionStateChanged, this, [this] { UpdateListCommands(); });
    connect(list_, &MessageListView::filePropertiesRequested, this,
            [this] { Command(kCmdFileProperties); });
    connect(find_, &FindBar::findChanged, list_, &MessageListView::SetFind);
    // During a run the list may be disabled, and a disabled widget cannot take the focus, so the
    // focus is left where it is then.
    connect(find_, &FindBar::closed, this, [this] {
        if (list_->isEnabled()) {
            list_->setFocus(Qt::OtherFocusReason);
        }
    });
    connect(list_, &MessageListView::findRequested, this, [this] { Command(kCmdFind); });
    connect(list_, &MessageListView::shownRowsChanged, this, [this] { ShowFoundCount(); });
    connect(toolbar_, &ToolBar::command, this, [this](int number) { Command(number); });
    connect(dialog_, &MainDialog::startRequested, this, [this] { Command(kCmdCompare); });
    connect(dialog_, &MainDialog::closeRequested, this, [this] { close(); });
}

// The toolbar, the tray icon and the window's own keys reach these handlers through Command(). A
// dispatch does not look at whether the command is enabled, so a handler that needs a finished
// run, a selection or an idle window has to test for it itself, as Compare(), ClearList() and
// ShowSummaryDialog() do.
void MainWindow::RegisterCommands() {
    table_.SetStateProvider([this] { return State(); });
    table_.SetHandler(kCmdCompare, [this] { Compare(); });
    // With the status window in view, its quit command asks and stops the run, and RunEnded() then
    // closes the window. Otherwise close() leads to closeEvent(), which asks the question itself.
    table_.SetHandler(kCmdExit, [this] {
        if (statusWindow_ != nullptr && statusWindow_->isVisible()) {
            statusWindow_->Command(qs::StatusWindow::kQuit);
        } else {
            close();
        }
    });
    // There is a status window only around a run, as it deletes itself once closed, so its pointer
    // is tested before use here and in the other handlers.
    table_.SetHandler(kCmdStopComparison, [this] {
        if (statusWindow_ != nullptr) {
            statusWindow_->Command(qs::StatusWindow::kStop);
        }
    });
    table_.SetHandler(kCmdPauseResume, [this] {
        if (statusWindow_ != nullptr) {
            statusWindow_->Command(qs::StatusWindow::kPauseResume);
        }
    });
    table_.SetHandler(kCmdStayOnTop, [this] { ToggleStayOnTop(); });
    table_.SetHandler(kCmdAbout, [this] { ShowAbout(this); });
    table_.SetHandler(kCmdRestore, [this] { Restore(); });
    table_.SetHandler(kCmdSettings, [this] {
        // Read before the dialog opens, because the dialog takes the focus for itself.
        QWidget* focused = QApplication::focusWidget();
        WindowSettingsSteps steps(*this);
        RunSettingsDialog(session_, *prompts_, steps, this);
        if (focused != nullptr) {
            focused->setFocus();
        }
    });
    table_.SetHandler(kCmdHelpContents, [this] { ShowHelpContents(*prompts_, *help_, this); });
    table_.SetHandler(kCmdWhatsThis, [] { QWhatsThis::enterWhatsThisMode(); });
    table_.SetHandler(kCmdSubdirectories, [this] { ToggleSubdirectories(); });
    table_.SetHandler(kCmdFitColumns, [this] { FitColumns(); });
    table_.SetHandler(kCmdClearList, [this] { ClearList(); });
    table_.SetHandler(kCmdSelectAll, [this] { SelectAll(); });
    table_.SetHandler(kCmdSwapPaths, [this] { SwapPaths(); });
    table_.SetHandler(kCmdExploreSourcePath, [this] { ExploreBox(Box::Source); });
    table_.SetHandler(kCmdExploreTargetPath, [this] { ExploreBox(Box::Target); });
    table_.SetHandler(kCmdExploreSourceFile, [this] { ExploreSelectedFile(true); });
    table_.SetHandler(kCmdExploreTargetFile, [this] { ExploreSelectedFile(false); });
    for (const int command : kSortCommands) {
        // The command is captured by value, since the loop variable is gone by the time the
        // handler runs.
        table_.SetHandler(command, [this, command] { ChooseSortKey(command); });
    }
    table_.SetHandler(kCmdSummary, [this] { ShowSummaryDialog(); });
    table_.SetHandler(kCmdSaveList, [this] { SaveMessageList(); });
    for (const int command :
         {kCmdCopySourceToTarget, kCmdCopyTargetToSource, kCmdMoveSourceToTarget,
          kCmdMoveTargetToSource, kCmdDeleteSource, kCmdDeleteTarget}) {
        // All six share one handler, which works out the side and the operation from the command's
        // number.
        table_.SetHandler(command, [this, command] { ActOnSelection(command); });
    }
    table_.SetHandler(kCmdFileProperties, [this] { ShowFilePropertiesDialog(); });
    table_.SetHandler(kCmdCompareWith, [this] { CompareSelectedWith(); });
    table_.SetHandler(kCmdFind, [this] { find_->Open(); });
    // A click on a column carries a column and not a command number, so it goes round the table
    // straight to SortByColumn().
    connect(list_, &MessageListView::columnClicked, this, &MainWindow::SortByColumn);
}

// Connected once, when the window is built. Compare() and RunEnded() only start and stop the
// poller, so a second run does not connect everything twice and handle each change two times.
void MainWindow::ConnectRun() {
    connect(poller_.get(), &RunPoller::StatusBarTextChanged, this,
            [this](StatusPart part, const QString& text) {
                // The sort part is the window's own; the run writes the other two.
                if (part != StatusPart::Sort) {
                    statusBar_->SetPartText(part, text.toStdString());
                }
            });
    connect(poller_.get(), &RunPoller::RestoreRequested, this, [this] { Restore(); });
    connect(poller_.get(), &RunPoller::StoreChanged, this, [this] {
        // The model announces new rows only when it is polled, so without this call the view would
        // not learn of the change. The tray follows because its state depends on whether the store
        // holds messages.
        list_->Model().Poll();
        UpdateTray();
    });
    connect(poller_.get(), &RunPoller::StatusWindowChanged, this, [this] { UpdateTray(); });
}

MruBoxes MainWindow::Boxes() {
    return dialog_->Boxes();
}

ComparisonContext MainWindow::Context() {
    return session_.Context(*host_);
}

// Brings the controls into line with the loaded settings. ShowUseSubDirs() and ShowStayOnTop()
// also write their setting back as 0 or 1, so a loaded 5 becomes 1; the live settings are
// published last, after that has happened.
void MainWindow::ApplyLoadedSettings() {
    const Settings& settings = session_.settings;
    dialog_->RefreshBoxes();
    toolbar_->FilterBox()->Refresh();
    ShowUseSubDirs(settings.UseSubDirs != 0);
    ShowStayOnTop(settings.StayOnTop != 0);
    menu_->SetShowAccelerators(settings.ShowMenuAccels != 0);
    CheckSortItem(settings.Sort);
    tips_->Attach(this);
    tips_->Add(list_, MessageListView::kControlId);
    ApplyWhatsThis(this);
    tips_->SetActive(settings.UseTooltips != 0);
    session_.PublishLiveSettings();
}

StatusWindow* MainWindow::RunWindow() const {
    return statusWindow_.data();
}

PromptContext& MainWindow::Prompts() const {
    return *prompts_;
}

// True only when a handler took the command; each other outcome of the dispatch gives false.
bool MainWindow::Command(int number) {
    return table_.Dispatch(number) == DispatchOutcome::Handled;
}

// Built afresh on each call from the settled facts of the moment. The message count is the
// model's, that is, the rows announced so far, and the store may already be ahead of it during a
// run. The summary counts as ready only once the run is closed, and the shown count is filled in
// only while a find is active.
CommandState MainWindow::State() const {
    CommandState state;
    state.runActive = runOpen_;
    state.summaryReady = session_.stats.summaryReady != 0 && !runOpen_;
    state.messageCount = static_cast<std::size_t>(list_->Model().rowCount());
    const std::vector<int> rows = list_->SelectedRows();
    state.selectedCount = rows.size();
    if (list_->FindActive()) {
        state.shownCount = static_cast<std::size_t>(list_->ShownRows());
    }
    // Flags describe one message, so with none or several rows selected they keep their default.
    // The record can be null even for a selected row, when the store has been reset since the
    // model's last poll.
    if (rows.size() == 1) {
        if (const MessageRecord* record = list_->Model().RecordAt(rows.front())) {
            state.selectedFlags = record->eventFlags;
        }
    }
    return state;
}

// Opens a run: marks it open, makes its status window, prepares the baseline, starts the thread
// and then the polling. A start that fails is undone on the spot; one that succeeds is finished by
// RunEnded(), which the thread's posted event calls.
void MainWindow::Compare() {
    // A copy, move or delete in progress finishes first: the run would compare files
    // while they change.
    if (runOpen_ || runner_->Busy() || actionRunning_) {
        return;  // one run at a time: Compare again while it runs does nothing
    }
    // Set before anything below can put up a prompt, so that a second Compare that arrives while
    // one is open is turned away by the check above. It stays set until RunEnded() has dealt with
    // the results, which is longer than the thread lives.
    runOpen_ = true;
    // The key is taken now because the boxes can be edited while the run goes on.
    // RememberRunSize() files the run's size under this key at the end, and the boxes might name
    // another pair by then.
    runPair_ = RunPairKey(dialog_->ReadBoxText(Box::Source), dialog_->ReadBoxText(Box::Target),
                          dialog_->ReadBoxText(Box::Filter), session_.settings);
    runExpected_ = KnownRunSize(session_.settings.runTotals, runPair_);
    UpdateListCommands();
    UpdateTray();
    session_.PublishLiveSettings();
    auto* status = new qs::StatusWindow(session_, *runner_, *prompts_, this);
    statusWindow_ = status;
    status->SetExpectedSize(runExpected_);
    connect(status, &qs::StatusWindow::Closed, status, &QObject::deleteLater);
    // Only the wish is noted here. The window cannot close while the thread works, so RunEnded()
    // sees closeWanted_ and closes it.
    connect(status, &qs::StatusWindow::QuitConfirmed, this, [this] {
        closeWanted_ = true;
        SetWaiting(true);
    });
    status->Follow(*poller_);
    // The baseline comes before the thread because it sets the session's observer, which has to be
    // in place when the run begins. If it fails, the || below skips Start() altogether.
    const bool baselineReady = BeginBaseline();
    if (!baselineReady || runner_->Start(PostRunEnd(this)) != StartOutcome::Started) {
        baseline_.reset();
        baselineJudge_.reset();
        // The observer comes from baseline_, which is gone now. BeginBaseline() leaves the
        // observer alone when no baseline is asked for, so a pointer left here would reach the
        // next run.
        session_.observer = nullptr;
        runOpen_ = false;
        // A run that never started posts no end event, so the status window is told here instead
        // of in RunEnded().
        status->RunEnded();
        UpdateListCommands();
        // A baseline that failed has been reported by BeginBaseline() already; only the thread's
        // failure is still untold.
        if (baselineReady) {
            const std::string problem = "The system could not start the comparison's thread.";
            if (session_.switches.QuietMode == 0) {
                ShowPrompt(*prompts_, "The comparison could not be started.", &problem, this,
                           PromptOk | PromptDetails, kCompareErrorCaption);
            }
            ComparisonContext ctx = Context();
            WriteErrorEntry(ctx, " Comparison Not Started: ", problem);
        }
        // A run that was to end the program ends it as a failed start, never as a run
        // that found nothing.
        if (session_.switches.ExitWhenDone != 0) {
            runFailedToStart_ = true;
            closeWanted_ = true;
            // Posted, so that the command that led here has returned before the window begins to
            // close.
            QTimer::singleShot(0, this, [this] { close(); });
        }
        return;
    }
    list_->Model().Poll();  // the store was reset for the new run
    poller_->Forget();
    poller_->Start();
    list_->StartPolling();
}

// True means the run may start, with a baseline being recorded or with none asked for. False means
// the problem has been shown, unless in quiet mode, and written as an error entry, so the caller
// does not report it again.
bool MainWindow::BeginBaseline() {
    if (session_.settings.careful.RecordBaseline == 0 || session_.settings.BaselinePath.empty()) {
        return true;
    }
    std::string file;
    std::string problem;
    if (session_.Files().FullPath(session_.settings.BaselinePath, file) != ERROR_SUCCESS) {
        problem = "the baseline path " + session_.settings.BaselinePath + " is too long";
    } else {
        // A file that holds baselines already judges the run: each difference then says
        // which side changed since the last one.
        baselineJudge_.reset();
        BaselineReader reader;
        std::unordered_map<std::string, BaselineEntry> recorded;
        // A file that cannot be opened or read, or that holds no entries, is no error at this
        // point: the judge stays null and the run is recorded without being judged.
        if (session_.Files().CanOpenForReading(file) && reader.Open(file).Ok() &&
            reader.Merged(recorded).Ok() && !recorded.empty()) {
            baselineJudge_ = std::make_unique<BaselineJudge>(std::move(recorded), false);
        }
        baseline_ = std::make_unique<BaselineRecording>();
        // The recording gets a plain pointer to the judge, so the judge must live as long as the
        // recording does. Compare() and FinishBaseline() therefore drop baseline_ first and the
        // judge after it.
        problem = baseline_->Begin(session_.Files(), file, baselineJudge_.get());
    }
    if (problem.empty()) {
        session_.observer = baseline_->Observer();
        return true;
    }
    if (session_.switches.QuietMode == 0) {
        ShowPrompt(*prompts_, "The baseline cannot be recorded.", &problem, this,
                   PromptOk | PromptDetails, kCompareErrorCaption);
    }
    ComparisonContext ctx = Context();
    WriteErrorEntry(ctx, " Baseline Not Recorded: ", problem);
    // baseline_ may still hold the recording that failed to begin; Compare() drops it when it sees
    // false.
    return false;
}

// Called from RunEnded() after the join, so the observer can be taken away without a thread still
// calling it. Does nothing for a run without a baseline.
void MainWindow::FinishBaseline() {
    if (!baseline_) {
        return;
    }
    session_.observer = nullptr;
    bool stopped = session_.flags.listLimited;
    // Works out whether the run fell short. A limited list is enough, and so is one record with a
    // system error that is not also marked skipped: EF_SYSTEM_ERROR alone sets stopped,
    // EF_SYSTEM_ERROR together with EF_SKIPPED does not.
    for (std::size_t i = 0; i < session_.store.Count(); ++i) {
        const MessageRecord* record = session_.store.At(i);
        stopped = stopped || (record != nullptr && (record->eventFlags & EF_SYSTEM_ERROR) != 0 &&
                              (record->eventFlags & EF_SKIPPED) == 0);
    }
    const std::string problem = baseline_->Finish(session_.stats, stopped);
    baseline_.reset();
    baselineJudge_.reset();
    if (problem.empty()) {
        return;
    }
    // Asked for and not written: never a silent loss.
    if (session_.switches.QuietMode == 0) {
        ShowPrompt(*prompts_, "The baseline was not recorded.", &problem, this,
                   PromptOk | PromptDetails, kCompareErrorCaption);
    }
    ComparisonContext ctx = Context();
    WriteErrorEntry(ctx, " Baseline Not Recorded: ", problem);
}

// The run's end arrives as one of two events of the program's own, and the second kind asks for
// the window to close as well. Their types are registered in the constructor, before any run can
// post them.
bool MainWindow::event(QEvent* event) {
    if (event->type() == UM_COMPARE_FINISHED || event->type() == UM_COMPARE_FINISHED_CLOSE) {
        RunEnded(event->type() == UM_COMPARE_FINISHED_CLOSE);
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // F1 is the help's contents; it is not an accelerator (Shift+F1 is the whatsThisKey).
    if (event->key() == Qt::Key_F1 && (event->modifiers() & ~Qt::KeypadModifier) == 0) {
        Command(kCmdHelpContents);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// The steps depend on their order. Joining first means that the store and the figures no longer
// change; the flush then passes on what the run left last, before the poller stops, and the final
// poll brings the model level with the store. Sorting, finishing and the baseline follow while the
// run still counts as open.
void MainWindow::RunEnded(bool closing) {
    // The thread posted its end as its last act; it is gone once joined.
    runner_->Join();
    poller_->Flush();
    poller_->Stop();
    list_->StopPolling();
    list_->Model().Poll();
    const RunStatusSnapshot last = session_.status.Snapshot();
    RememberRunSize(last);
    // Whether the user watches is seen before the status window closes and gives the
    // activation back.
    const bool unwatched =
        QApplication::activeWindow() == nullptr || isMinimized() || tray_->IsShown();
    if (statusWindow_ != nullptr) {
        statusWindow_->RunEnded();
    }
    ComparisonContext ctx = Context();
    // A large list is sorted on the sort thread, so the window keeps painting.
    bool sorted = false;
    if (EndOfRunSorts(session_.settings) && session_.store.Count() > 0) {
        // The sort's dialog lets events through while the sort thread works on the store. The flag
        // makes closeEvent() wait and the sort commands do nothing until it has finished.
        sorting_ = true;
        sorted = SortWithStatusDialog(session_.store, session_.settings, this,
                                      [this] { Restore(); }) == SortOutcome::Sorted;
        sorting_ = false;
    }
    // FinishRun() stands to the left of the || so that it runs in every case. With the operands
    // swapped, a list that was sorted above would skip the finishing of the run.
    if (FinishRun(ctx, &commandText_, EndSort::AlreadySorted).sorted || sorted) {
        list_->Model().OrderChanged();
    }
    bool judged = false;
    // One record with a verdict is enough, so the search stops at the first. A run that was not
    // judged hides the column again, even if the run before it showed it.
    for (std::size_t i = 0; i < session_.store.Count() && !judged; ++i) {
        const MessageRecord* record = session_.store.At(i);
        judged = record != nullptr && record->verdict != BaselineVerdict::None;
    }
    list_->ShowVerdictColumn(judged);
    FinishBaseline();
    // Cleared only now, so that Compare and Clear List were refused while the results were being
    // sorted, written and asked about. It has to come before the close below, or closeEvent()
    // would take the run for a live one and try to stop it.
    runOpen_ = false;
    UpdateTray();
    // A close that was waiting for the run goes ahead here, and the focus, the sound, the notice
    // and runFinished are all left out.
    if (closing || closeWanted_) {
        closeWanted_ = true;
        close();
        return;
    }
    list_->EnableMessageList();
    UpdateListCommands();
    // A box named by the run's last snapshot comes first; otherwise the list takes the focus, but
    // only if it has a row to show.
    if (last.focusAfterRun) {
        dialog_->FocusBox(*last.focusAfterRun);
    } else if (list_->Model().rowCount() > 0) {
        list_->setFocus(Qt::OtherFocusReason);
    }
    sound_.Play(ctx);
    if (unwatched) {
        NotifyRunEnd();
    }
    Q_EMIT runFinished();
}

void MainWindow::UpdateListCommands() {
    const CommandState state = State();
    menu_->UpdateEnabling(state);
    for (const int number : {kCmdCompare, kCmdSummary, kCmdSaveList, kCmdClearList,
                             kCmdFileProperties, kCmdSettings, kCmdHelpContents, kCmdWhatsThis}) {
        // A button needs both: a state that allows the command and a handler that would carry it
        // out.
        toolbar_->SetButtonState(number,
                                 IsCommandEnabled(number, state) && table_.HasHandler(number));
    }
    // The two switches stay enabled at all times, even during a run; their third argument is the
    // pressed state, taken from the settings.
    toolbar_->SetButtonState(kCmdSubdirectories, true, session_.settings.UseSubDirs != 0);
    toolbar_->SetButtonState(kCmdStayOnTop, true, session_.settings.StayOnTop != 0);
}

void MainWindow::ClearList() {
    if (runOpen_ || session_.store.Count() == 0) {
        return;
    }
    if (list_->hasFocus()) {
        dialog_->FocusBox(Box::Target);
    }
    // The reset ends the life of every record pointer handed out before, so the model is polled
    // straight after it and announces the empty store as a model reset.
    session_.store.ResetMessageStore();
    list_->Model().Poll();
    statusBar_->SetPartText(StatusPart::Count, MessageCountText(0));
    list_->EnableMessageList();
    UpdateListCommands();
}

void MainWindow::SelectAll() {
    list_->selectAll();
    UpdateListCommands();
}

void MainWindow::SwapPaths() {
    // The texts as typed ("~" stays "~").
    const std::string source = dialog_->BoxWidget(Box::Source)->Text();
    const std::string target = dialog_->BoxWidget(Box::Target)->Text();
    // Both texts were read before either is written; writing one box first would leave the same
    // text in both.
    dialog_->WriteBoxText(Box::Source, target);
    dialog_->WriteBoxText(Box::Target, source);
}

void MainWindow::FitColumns() {
    list_->FitColumns();
}

void MainWindow::ToggleSubdirectories() {
    // A running comparison keeps the copy it took at its start.
    ShowUseSubDirs(session_.settings.UseSubDirs == 0);
}

void MainWindow::ToggleStayOnTop() {
    ShowStayOnTop(session_.settings.StayOnTop == 0);
    if (statusWindow_ != nullptr && statusWindow_->isVisible()) {
        statusWindow_->activateWindow();
    }
}

void MainWindow::ChooseSortKey(int command) {
    // A running sort keeps the key it started with; the command is not taken meanwhile.
    if (sorting_ || ApplySortCommand(session_.settings, command) == SortChange::None) {
        return;
    }
    CheckSortItem(session_.settings.Sort);
    SortList();
}

void MainWindow::SortByColumn(int column) {
    if (sorting_) {
        return;
    }
    ApplyColumnClick(session_.settings, column);
    CheckSortItem(session_.settings.Sort);
    SortList();
}

// The callers have changed the settings and the sort mark already, so returning early loses
// nothing: the run's end, or the next sort, works from the stored choice.
void MainWindow::SortList() {
    // During a run the store still grows: the end of the run sorts by the state chosen.
    if (runOpen_ || session_.store.Count() == 0) {
        return;
    }
    sorting_ = true;
    const SortOutcome outcome =
        SortWithStatusDialog(session_.store, session_.settings, this, [this] { Restore(); });
    sorting_ = false;
    // Only a completed sort is announced, since the announcement tells the view that each row may
    // show another record.
    if (outcome == SortOutcome::Sorted) {
        list_->Model().OrderChanged();
    }
    list_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::ShowSummaryDialog() {
    // Only a run that has ended has a summary; a dispatch does not check the enabling.
    if (!IsCommandEnabled(kCmdSummary, State())) {
        return;
    }
    if (prompts_->WindowMinimised()) {
        Restore();
    }
    // The saving step builds its context only when it is called. commandText_ and saveFolder_ are
    // the same fields that SaveMessageList() passes, so the two kinds of save share them.
    ShowSummary(session_.stats, *prompts_, this, [this](QWidget* owner) {
        ComparisonContext ctx = Context();
        SaveSummary(SaveRequest{ctx, *prompts_, &commandText_, &saveFolder_}, owner);
    });
}

void MainWindow::SaveMessageList() {
    // The list changes only when a run ends; a dispatch does not check the enabling.
    const CommandState state = State();
    if (!IsCommandEnabled(kCmdSaveList, state)) {
        return;
    }
    ComparisonContext ctx = Context();
    SaveList(SaveRequest{ctx, *prompts_, &commandText_, &saveFolder_}, list_->SelectedRows(),
             IsCommandEnabled(kCmdSummary, state), this);
}

void MainWindow::ExploreBox(Box box) {
    const std::string text = dialog_->TidyBoxText(box);
    ExplorePath(explorer_, session_.Files(), text, session_.settings.StartDirectory,
                AskOpenAnyway(*prompts_, this));
}

// Needs exactly one selected row. The two paths are used only when ComparePairOf() returns true,
// so a message without a pair opens nothing.
void MainWindow::CompareSelectedWith() {
    const std::vector<int> rows = list_->SelectedRows();
    const MessageRecord* record =
        rows.size() == 1 ? list_->Model().RecordAt(rows.front()) : nullptr;
    std::string source;
    std::string target;
    if (record != nullptr && ComparePairOf(*record, session_.stats, source, target)) {
        static_cast<void>(OpenInCompareProgram(*prompts_, this, session_.settings.CompareCommand,
                                               source, target));
    }
}

void MainWindow::ExploreSelectedFile(bool sourceSide) {
    const std::vector<int> rows = list_->SelectedRows();
    if (rows.size() != 1) {
        return;
    }
    const MessageRecord* record = list_->Model().RecordAt(rows.front());
    if (record == nullptr || (record->eventFlags & EF_ERROR_GROUP) != 0) {
        return;
    }
    std::string path = record->path;
    if (sourceSide) {
        // The message names the target; the source lies at the same place under the
        // source root of the run that made it.
        path = SourcePathOf(path, session_.stats);
        if (path.empty()) {
            return;
        }
    } else if ((record->eventFlags & EF_NOT_FOUND_GROUP) != 0) {
        return;
    }
    ExplorePath(explorer_, session_.Files(), path, session_.settings.StartDirectory,
                AskOpenAnyway(*prompts_, this));
}

void MainWindow::ActOnSelection(int command) {
    // A batch waits in a local event loop; a second command meanwhile waits its turn.
    if (actionRunning_ || runOpen_) {
        return;
    }
    std::vector<const MessageRecord*> selected;
    for (const int row : list_->SelectedRows()) {
        if (const MessageRecord* record = list_->Model().RecordAt(row)) {
            selected.push_back(record);
        }
    }
    if (selected.empty()) {
        return;
    }
    // The three values describe the six commands. kCmdMoveTargetToSource, for example, gives
    // fromSource false, remove false and copy false, and so becomes a "Move" that starts from the
    // target.
    const bool fromSource = command == kCmdCopySourceToTarget ||
                            command == kCmdMoveSourceToTarget || command == kCmdDeleteSource;
    const bool remove = command == kCmdDeleteSource || command == kCmdDeleteTarget;
    const bool copy = command == kCmdCopySourceToTarget || command == kCmdCopyTargetToSource;
    const std::string action = remove ? "Delete" : (copy ? "Copy" : "Move");
    const AskPrompt ask = [this](const std::string& text, const std::string& details, int buttons,
                                 const std::string& caption) {
        return ShowPrompt(*prompts_, text, &details, this, buttons, caption);
    };
    DialogFileOperationUi ui(*prompts_, this, action);
    // While this is set, Compare() and a second batch are refused, and closeEvent() puts the close
    // off and tries again every 50 ms.
    actionRunning_ = true;
    if (remove) {
        static_cast<void>(
            DeleteSelected(session_.Files(), selected, session_.stats, fromSource, ask, ui));
    } else {
        static_cast<void>(CopyOrMoveSelected(session_.Files(), selected, session_.stats,
                                             copy ? FileOperation::Copy : FileOperation::Move,
                                             fromSource, ask, ui));
    }
    actionRunning_ = false;
}

void MainWindow::ShowFilePropertiesDialog() {
    const std::vector<int> rows = list_->SelectedRows();
    if (rows.empty()) {
        return;
    }
    if (prompts_->WindowMinimised()) {
        Restore();
    }
    PropertiesActions actions;
    // The dialog's own copy, move and delete: the batch on the roots of the run that made
    // the messages, its questions and progress over the dialog.
    actions.copyOrMove = [this](QWidget* owner, int op, const std::string& from,
                                const std::string& to) {
        // The same flag that ActOnSelection() uses, so a batch from the dialog and one from the
        // list cannot overlap.
        if (actionRunning_) {
            return;
        }
        // The number 1 means copy and each other value means move.
        const FileOperation operation = op == 1 ? FileOperation::Copy : FileOperation::Move;
        DialogFileOperationUi ui(*prompts_, owner,
                                 operation == FileOperation::Copy ? "Copy" : "Move");
        actionRunning_ = true;
        static_cast<void>(ShellCopyOrMove(session_.Files(), RootsOfRun(session_.stats), operation,
                                          {from}, {to}, ui));
        actionRunning_ = false;
    };
    actions.remove = [this](QWidget* owner, const std::string& path) {
        if (actionRunning_) {
            return;
        }
        DialogFileOperationUi ui(*prompts_, owner, "Delete");
        actionRunning_ = true;
        static_cast<void>(ShellDelete(session_.Files(), RootsOfRun(session_.stats), {path}, ui));
        actionRunning_ = false;
    };
    actions.compareWith = [this](QWidget* owner, const std::string& source,
                                 const std::string& target) {
        static_cast<void>(OpenInCompareProgram(*prompts_, owner, session_.settings.CompareCommand,
                                               source, target));
    };
    actions.explore = [this](bool, const std::string& path) {
        // This action is not told its owner, so the modal dialog on top is taken, which puts the
        // question over it. With no modal dialog open the main window stands in.
        QWidget* owner = QApplication::activeModalWidget();
        ExplorePath(explorer_, session_.Files(), path, session_.settings.StartDirectory,
                    AskOpenAnyway(*prompts_, owner != nullptr ? owner : this));
    };
    ShowFileProperties(rows, session_.store, session_.stats, session_.Files(), std::move(actions),
                       *prompts_, this);
}

void MainWindow::ShowContextMenu(const QPoint& globalPosition) {
    menu_->ShowContextMenu(globalPosition, session_.settings.Sort, this);
}

void MainWindow::ContextMenuFromKeys() {
    QWidget* focused = QApplication::focusWidget();
    // A focus in another top-level window, such as a dialog, is none of this window's business.
    if (focused == nullptr || focused->window() != this) {
        return;
    }
    if (focused == list_ || list_->isAncestorOf(focused)) {
        // The menu opens at the height of the current row and halfway across the viewport. In a
        // viewport of 400 by 200, a row at top 40 with height 20 gives (199, 49); with no current
        // row, or one scrolled out of sight, it is the centre, (199, 99).
        const QRect row = list_->visualRect(list_->currentIndex());
        const QRect room = list_->viewport()->rect();
        const QPoint at = row.isValid() && room.intersects(row)
                              ? QPoint(room.center().x(), row.center().y())
                              : room.center();
        ShowContextMenu(list_->viewport()->mapToGlobal(at));
        return;
    }
    const QPoint at = focused->rect().center();
    // The shortcut has used up the key, so the control would never see a menu request of its own.
    // It is sent one by hand; sendEvent() returns only after delivery, which is why the event can
    // live on the stack.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
    QCoreApplication::sendEvent(focused, &event);
}

// An empty text takes the count away when no find is active.
void MainWindow::ShowFoundCount() {
    statusBar_->SetFoundCount(list_->FindActive()
                                  ? FoundCountText(list_->ShownRows(), list_->Model().rowCount())
                                  : QString());
}

void MainWindow::AnotherInstance() {
    notice_.Refused(session_.switches.QuietMode != 0);
}

// Serves the tray, the notice, the prompts and the run alike, so it copes with a window that is
// hidden, minimised or already in view.
void MainWindow::Restore() {
    // Read before Hide(), which would change the answer.
    const bool fromTray = tray_->IsShown();
    tray_->Hide();
    if (isMinimized()) {
        showNormal();
    } else if (!isVisible()) {
        show();
    }
    raise();
    activateWindow();
    session_.status.SetWindowMinimised(false);
    // Coming back from the tray, the status window is shown or left hidden as the run's latest
    // snapshot says. For a window that was only minimised, changeEvent() does the same.
    if (fromTray && statusWindow_ != nullptr && runOpen_) {
        statusWindow_->SetShown(poller_->Latest().statusWindowShown);
    }
}

TrayRunState MainWindow::TrayStateNow() const {
    TrayRunState state;
    {
        // The lock is held just for the run's flags, which the comparison thread shares; the store
        // has its own lock for the count below. Taking both flags under one lock keeps "active"
        // and "paused" from the same moment.
        std::lock_guard lock(session_.flags.runLock);
        state.runActive = session_.flags.runActive;
        state.runPaused = session_.flags.pause.Paused();
    }
    state.hasMessages = session_.store.Count() > 0;
    state.stayOnTop = session_.settings.StayOnTop != 0;
    // The percentage is worked out only while the run is both active and open, from the figures so
    // far against the size remembered from an earlier run of the same pair.
    if (state.runActive && runOpen_) {
        const RunStatusSnapshot& now = poller_->Latest();
        state.percent = OverallPercent({{now.entriesChecked, now.bytesCompared}, runExpected_, 0});
    }
    return state;
}

void MainWindow::UpdateTray() {
    tray_->Update(TrayStateNow());
}

void MainWindow::RememberRunSize(const RunStatusSnapshot& last) {
    const ComparisonStats& run = session_.stats;
    // A run that was stopped, refused its inputs or ended at the message limit did not see
    // its whole pair.
    const bool limited = run.messageLimit > 0 && run.messagesWritten >= run.messageLimit;
    if (run.cancelled != 0 || run.summaryReady == 0 || limited || last.entriesChecked == 0) {
        return;
    }
    // The qs:: picks the free function; without it the name would mean this method, which takes
    // other arguments.
    qs::RememberRunSize(session_.settings.runTotals,
                        {runPair_, {last.entriesChecked, last.bytesCompared}});
}

void MainWindow::NotifyRunEnd() {
    if (session_.settings.NotifyWhenDone == 0) {
        return;
    }
    std::string count = session_.status.StatusBarText(StatusPart::Count);
    // A count text that is empty or holds only spaces has no first character other than a space,
    // so the notice falls back to the number of records in the store.
    if (count.find_first_not_of(' ') == std::string::npos) {
        count = MessageCountText(session_.store.Count());
    }
    const NoticeText text =
        RunEndNotice(session_.stats.cancelled != 0, QString::fromStdString(count));
    static_cast<void>(desktopNotice_->Show(text.summary, text.body));
}

void MainWindow::MinimiseToTray() {
    // Without a tray the window stays minimised on the task bar, where it can be reached.
    if (session_.settings.MinimiseToTray == 0 || tray_->IsShown() || !tray_->Show(TrayStateNow())) {
        return;
    }
    session_.status.SetWindowMinimised(true);
    if (statusWindow_ != nullptr) {
        statusWindow_->hide();
    }
    hide();
}

void MainWindow::EndSession() {
    // Whatever waits for a person (a run's error prompt, a copy's question) gets its answer
    // now, so that the close below is not held back by it.
    prompts_->End();
    EndOpenPrompts();
    sessionEnding_ = true;
    closeWanted_ = true;
    close();
}

// A close usually takes several passes. Each pass refuses the event and either tries again by
// timer or leaves the next close to the run's end: first for a sort or batch, then for the quit
// question, then for the run. When nothing is in the way the state is saved, closeAllowed_ is set,
// and one more close is posted, which is accepted at the top.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (closeAllowed_) {
        event->accept();
        if (sessionEnding_) {
            // A window in the tray is not the last visible one whose close ends the loop.
            QCoreApplication::quit();
        }
        return;
    }
    event->ignore();
    if (sorting_ || actionRunning_) {
        // The sort thread works on the store, a batch on the files: the close waits until
        // it has finished.
        QTimer::singleShot(kCloseRetryMs, this, [this] { close(); });
        return;
    }
    if (!closeWanted_ && statusWindow_ != nullptr && statusWindow_->isVisible()) {
        // The close box during a run: the status window asks, with the run waiting, and
        // stops it; the window closes once the run has ended.
        statusWindow_->Command(qs::StatusWindow::kQuit);
        return;
    }
    if (!closeWanted_) {
        // An end that comes while the question is open closes through here: its own close
        // is dropped while this one runs.
        if (!ConfirmQuit(*prompts_, session_.settings, session_.switches) && !sessionEnding_) {
            return;
        }
        closeWanted_ = true;
    }
    // Both are needed: runOpen_ covers a run whose end has not been handled yet, Busy() a thread
    // that is still in its last steps afterwards.
    if (runOpen_ || runner_->Busy()) {
        // The run ends at its next check; its last event writes the log and closes.
        StopForClose();
        return;
    }
    tray_->Hide();
    ComparisonContext ctx = Context();
    // Saved while the window is still open, since it passes itself along and answers for its own
    // size and state.
    SaveSessionState(ctx, *this, Boxes());
    host_->Close();
    // The next close takes the short way at the top, so the state is not saved a second time. It
    // is posted because a close() called from inside this handler would be dropped.
    closeAllowed_ = true;
    SetWaiting(false);
    QTimer::singleShot(0, this, [this] { close(); });
}

void MainWindow::StopForClose() {
    {
        std::lock_guard lock(session_.flags.runLock);
        // Only a run still active is marked as cancelled; one that has just finished its walk
        // keeps its figures as complete.
        if (session_.flags.runActive) {
            session_.flags.runActive = false;
            // The run ends short of its walk: its log and summary must not read as complete.
            session_.stats.cancelled = 1;
            session_.flags.closeAfterRun = true;
            // A paused thread has to be woken, or it would never reach the check that sees
            // runActive is false, and the close would wait for good.
            session_.flags.pause.Resume();
        }
    }
    SetWaiting(true);
    // With the run still open, its end event brings the close. Without it no event is left to
    // come, so a timer tries again.
    if (!runOpen_) {
        // The run's end was handled already; only its thread's last steps remain.
        QTimer::singleShot(kCloseRetryMs, this, [this] { close(); });
    }
}

void MainWindow::SetWaiting(bool waiting) {
    if (waiting) {
        setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
    }
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        // An icon in the tray counts as minimised, so hiding the window does not tell the run that
        // the user can see it again.
        session_.status.SetWindowMinimised(isMinimized() || tray_->IsShown());
        if (isMinimized()) {
            if (statusWindow_ != nullptr) {
                statusWindow_->hide();
            }
            // Hidden once the minimise has finished, so the window system sees it through.
            QTimer::singleShot(0, this, [this] { MinimiseToTray(); });
        } else if (statusWindow_ != nullptr && runOpen_) {
            statusWindow_->SetShown(poller_->Latest().statusWindowShown);
        }
    }
    QMainWindow::changeEvent(event);
}

bool MainWindow::ShiftHeld() {
    return ShiftHeldNow();
}

void MainWindow::ShowMenuAccels(bool withAccelerators) {
    menu_->SetShowAccelerators(withAccelerators);
}

// Sets the choice as well as showing it: the setting, the button and the menu item change together
// here, so callers pass the new value and do not touch the setting themselves.
void MainWindow::ShowUseSubDirs(bool checked) {
    session_.settings.UseSubDirs = checked ? 1 : 0;
    toolbar_->SetButtonState(kCmdSubdirectories, true, checked);
    menu_->SetChecked(kCmdSubdirectories, checked);
}

void MainWindow::ShowStayOnTop(bool checked) {
    session_.settings.StayOnTop = checked ? 1 : 0;
    toolbar_->SetButtonState(kCmdStayOnTop, true, checked);
    menu_->SetChecked(kCmdStayOnTop, checked);
    SetStaysOnTop(this, checked);
}

// The menu takes the command passed in, but the status text and the column's mark are read from
// the settings, so the settings have to be changed before this is called.
void MainWindow::CheckSortItem(int command) {
    menu_->SetSortKey(command);
    const Settings& settings = session_.settings;
    statusBar_->SetPartText(StatusPart::Sort, SortStatusText(settings.SortKey));
    list_->ShowSortMark(SortColumnOfKey(settings.SortKey), settings.SortDescending != 0);
}

// Until the window is shown there is no frame to measure, so it counts as 0 by 0 and sizes worked
// out before then leave it out.
QSize MainWindow::FrameExtra() const {
    return isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
}

WindowSize MainWindow::MinimumSize() {
    // The main dialog at its designed size, with the bars and the frame around it.
    const QFontMetrics metrics(dialog_->font());
    const int dialogWidth = kDialogUnitsWide * metrics.averageCharWidth() / 4;
    const int dialogHeight = kDialogUnitsHigh * metrics.height() / 8;
    const QSize hint = minimumSizeHint();
    const int bars = menuBar()->sizeHint().height() + toolbar_->sizeHint().height() +
                     statusBar_->sizeHint().height();
    const QSize frame = FrameExtra();
    const int toolbarWidth = toolbar_->sizeHint().width();
    // The widest need wins: with a hint of 400, a dialog of 488 and a toolbar of 520, the width is
    // 520 plus the frame. The bars add to the dialog's height only, as the window's own hint is
    // compared whole.
    return {std::max({hint.width(), dialogWidth, toolbarWidth}) + frame.width(),
            std::max(hint.height(), dialogHeight + bars) + frame.height()};
}

WindowSize MainWindow::ScreenSize() {
    const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (shown == nullptr) {
        // With no screen to ask, the largest possible size is given, so that no size is cut down
        // for want of one.
        return {INT_MAX, INT_MAX};
    }
    const QSize size = shown->availableSize();
    return {size.width(), size.height()};
}

// An outer size of 800 by 600 with a frame of 8 by 31 gives 792 by 569 inside. The floor of 1
// keeps a size smaller than the frame from turning zero or negative.
void MainWindow::Resize(WindowSize size) {
    // The stored size is the outer one; the frame is what the window manager adds.
    const QSize frame = FrameExtra();
    resize(std::max(1, size.width - frame.width()), std::max(1, size.height - frame.height()));
}

bool MainWindow::IsMaximised() {
    return isMaximized();
}

// The counterpart of Resize(): the size with its frame, in the form that Resize() takes back.
std::optional<WindowSize> MainWindow::OuterSize() {
    const QSize size = frameGeometry().size();
    return WindowSize{size.width(), size.height()};
}

bool MainWindow::WindowMinimised() {
    return isMinimized();
}

}  // namespace qs
