// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/run/status_window.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "engine/comparison_runner.h"
#include "engine/session.h"
#include "gui/common/centre_window.h"
#include "gui/common/control_id.h"
#include "gui/common/prompt_context.h"
#include "gui/common/stay_on_top.h"
#include "gui/common/window_block.h"
#include "gui/prompts/confirm_quit.h"
#include "gui/run/path_elide.h"
#include "gui/run/run_events.h"
#include "gui/run/run_poller.h"

namespace qs {

namespace {

const QString kPausedCaption = QStringLiteral("Quillstead - Paused");

QLabel* StaticText(const QString& text, const QString& name, Qt::Alignment alignment,
                   QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAccessibleName(text);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// A right-aligned byte count wide enough for a size of a dozen digits.
QLabel* ByteCount(int id, const QString& name, const QString& accessibleName, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("0"), parent);
    SetControlId(label, id, name, accessibleName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QGroupBox* PathGroup(const QString& title, const QString& name, ElidedPathLabel*& path, int id,
                     const QString& pathName, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(name);
    group->setAccessibleName(title);
    path = new ElidedPathLabel(group);
    SetControlId(path, id, pathName, title + QStringLiteral(" path"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(path);
    return group;
}

}  // namespace

ScaledProgress ScaleProgress(uint32_t range, uint32_t position) {
    constexpr uint32_t kLimit = std::numeric_limits<int>::max();
    const uint32_t divisor = range <= kLimit ? 1 : range / kLimit + 1;
    const uint32_t clamped = position > range ? range : position;
    return {static_cast<int>(range / divisor), static_cast<int>(clamped / divisor)};
}

StatusWindow::~StatusWindow() = default;

StatusWindow::StatusWindow(Session& session, ComparisonRunner& runner, PromptContext& prompts,
                           QWidget* mainWindow)
    : QDialog(mainWindow),
      session_(session),
      runner_(runner),
      prompts_(prompts),
      block_(std::make_unique<WindowBlock>(mainWindow)) {
    setObjectName(QStringLiteral("statusWindow"));
    setAccessibleName(QStringLiteral("Comparison status"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Minimising it minimises the program (see changeEvent).
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowStaysOnTopHint, prompts_.StayOnTop());
    // Shown, it keeps the user away from the main window, as long as the run goes on; not
    // through Qt's window modality, which would swallow the main window's close box.
    block_->SetFront(this);
    caption_ = QStringLiteral("Quillstead - Searching ...");
    setWindowTitle(caption_);
    running_.start();
    Build();
}

void StatusWindow::SetExpectedSize(std::optional<RunSize> expected) {
    expected_ = expected;
    overall_->setText(QString::fromStdString(OverallProgressText(Overall())));
}

OverallProgress StatusWindow::Overall() const {
    int64_t paused = pausedMs_;
    if (pausedFor_.isValid()) {
        paused += pausedFor_.elapsed();
    }
    return {done_, expected_, std::max<int64_t>(0, running_.elapsed() - paused)};
}

void StatusWindow::Build() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PathGroup(QStringLiteral("Source"), QStringLiteral("sourceGroup"),
                                sourcePath_, kSourcePathId, QStringLiteral("sourcePath"), this));
    layout->addWidget(PathGroup(QStringLiteral("Target"), QStringLiteral("targetGroup"),
                                targetPath_, kTargetPathId, QStringLiteral("targetPath"), this));

    sourceSize_ =
        ByteCount(kSourceSizeId, QStringLiteral("sourceSize"), QStringLiteral("Source size"), this);
    checkedBytes_ = ByteCount(kCheckedBytesId, QStringLiteral("checkedBytes"),
                              QStringLiteral("Bytes checked"), this);
    auto* counts = new QHBoxLayout;
    counts->addWidget(
        StaticText(QStringLiteral("Size:"), QStringLiteral("sizeLabel"), Qt::AlignRight, this));
    counts->addWidget(sourceSize_);
    counts->addWidget(
        StaticText(QStringLiteral("Bytes"), QStringLiteral("sizeUnit"), Qt::AlignLeft, this));
    counts->addStretch(1);
    counts->addWidget(StaticText(QStringLiteral("Checked:"), QStringLiteral("checkedLabel"),
                                 Qt::AlignRight, this));
    counts->addWidget(checkedBytes_);
    counts->addWidget(
        StaticText(QStringLiteral("Bytes"), QStringLiteral("checkedUnit"), Qt::AlignLeft, this));
    layout->addLayout(counts);

    progress_ = new QProgressBar(this);
    SetControlId(progress_, kProgressId, QStringLiteral("progress"), QStringLiteral("Progress"));
    progress_->setTextVisible(false);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    layout->addWidget(progress_);
    overall_ = new QLabel(this);
    SetControlId(overall_, kOverallId, QStringLiteral("overallProgress"),
                 QStringLiteral("Overall progress"));
    overall_->setTextFormat(Qt::PlainText);
    overall_->setWordWrap(true);
    overall_->setText(QString::fromStdString(OverallProgressText(Overall())));
    layout->addWidget(overall_);

    stopButton_ = new QPushButton(QStringLiteral("&Stop"), this);
    SetControlId(stopButton_, kStop, QStringLiteral("stopButton"), QStringLiteral("Stop"));
    stopButton_->setAutoDefault(false);
    pauseButton_ = new QPushButton(QStringLiteral("&Pause"), this);
    SetControlId(pauseButton_, kPauseResume, QStringLiteral("pauseButton"),
                 QStringLiteral("Pause"));
    pauseButton_->setDefault(true);
    connect(stopButton_, &QPushButton::clicked, this, [this] { Command(kStop); });
    connect(pauseButton_, &QPushButton::clicked, this, [this] { Command(kPauseResume); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(stopButton_);
    buttons->addWidget(pauseButton_);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    stopAction_ = new QAction(QStringLiteral("St&op Comparison"), this);
    SetControlId(stopAction_, kStopItem, QStringLiteral("stopAction"),
                 QStringLiteral("Stop Comparison"));
    pauseAction_ = new QAction(QStringLiteral("&Pause"), this);
    SetControlId(pauseAction_, kPauseItem, QStringLiteral("pauseAction"), QStringLiteral("Pause"));
    stayOnTopAction_ = new QAction(QStringLiteral("Stay On &Top"), this);
    SetControlId(stayOnTopAction_, kStayOnTopItem, QStringLiteral("stayOnTopAction"),
                 QStringLiteral("Stay On Top"));
    stayOnTopAction_->setCheckable(true);
    connect(stopAction_, &QAction::triggered, this, [this] { Command(kStopItem); });
    connect(pauseAction_, &QAction::triggered, this, [this] { Command(kPauseItem); });
    connect(stayOnTopAction_, &QAction::triggered, this, [this] { Command(kStayOnTopItem); });

    ReserveRoom();
}

void StatusWindow::ReserveRoom() {
    // Room for a byte count of a dozen digits, so that the window keeps its size while the
    // counts grow. Measured again once the window is on its screen, whose scale may change
    // the font's measures; the window's own minimum follows from its layout.
    const int digits = fontMetrics().horizontalAdvance(QStringLiteral("0000000000000"));
    sourceSize_->setMinimumWidth(digits);
    checkedBytes_->setMinimumWidth(digits);
}

void StatusWindow::showEvent(QShowEvent* event) {
    ReserveRoom();
    QDialog::showEvent(event);
}

void StatusWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        ReserveRoom();
    }
    QWidget* main = parentWidget();
    if (event->type() == QEvent::WindowStateChange && isMinimized() && main != nullptr &&
        main->isVisible() && !main->isMinimized()) {
        // The window's minimise button minimises the program: the main window goes to the
        // task bar or the tray and hides this window; restoring it brings both back. (One
        // that the window system iconified with its owner has nothing more to do.)
        QTimer::singleShot(0, main, [main] { main->showMinimized(); });
    }
    QDialog::changeEvent(event);
}

void StatusWindow::Follow(const RunPoller& poller) {
    connect(&poller, &RunPoller::StatusWindowChanged, this, &StatusWindow::Apply);
    connect(&poller, &RunPoller::StatusWindowShownChanged, this, &StatusWindow::SetShown);
}

void StatusWindow::Apply(const RunStatusSnapshot& snapshot) {
    caption_ = QString::fromStdString(snapshot.caption);
    setWindowTitle(paused_ ? kPausedCaption : caption_);
    sourcePath_->SetText(QString::fromStdString(snapshot.sourcePath));
    targetPath_->SetText(QString::fromStdString(snapshot.targetPath));
    sourceSize_->setText(QString::fromStdString(snapshot.sizeText));
    checkedBytes_->setText(snapshot.checkedBytes < 0 ? QString()
                                                     : QString::number(snapshot.checkedBytes));
    const ScaledProgress bar = ScaleProgress(snapshot.progressRange, snapshot.progressPosition);
    // A range of 0 would make the bar a busy indicator; an empty range shows an empty bar.
    progress_->setRange(0, bar.maximum > 0 ? bar.maximum : 1);
    progress_->setValue(bar.value);
    done_ = {snapshot.entriesChecked, snapshot.bytesCompared};
    overall_->setText(QString::fromStdString(OverallProgressText(Overall())));
}

void StatusWindow::SetShown(bool shown) {
    // While a question is open the window stays, so that the question keeps its owner; the
    // answer closes it if the run has ended meanwhile.
    if (closed_ || (asking_ && !shown)) {
        return;
    }
    if (!shown || session_.status.WindowMinimised()) {
        hide();
        return;
    }
    if (!placed_) {
        placed_ = true;
        adjustSize();  // centred at the size it is shown with
        CentreWindow(this, parentWidget());
        std::lock_guard lock(session_.flags.runLock);
        session_.flags.mainWindowDisabled = true;
    }
    // A window the window system iconified with its owner (or the user minimised) would be
    // mapped iconified again: it comes back as a normal window, in front.
    showNormal();
    raise();
    activateWindow();
}

bool StatusWindow::Ignores() const {
    return session_.flags.IsRunActive() && !session_.status.WindowMinimised() && !isVisible();
}

bool StatusWindow::EnginePaused() const {
    std::lock_guard lock(session_.flags.runLock);
    return session_.flags.pause.Paused();
}

void StatusWindow::Command(int command) {
    if (closed_ || asking_) {
        return;
    }
    switch (command) {
        case kStop:
        case kStopItem:
            if (!Ignores()) {
                Stop();
            }
            break;
        case kPauseResume:
        case kPauseItem:
            if (!Ignores()) {
                PauseOrResume();
            }
            break;
        case kQuit:
            if (!Ignores()) {
                Quit();
            }
            break;
        case kStayOnTopItem:
            ToggleStayOnTop();
            break;
        default:
            break;
    }
}

void StatusWindow::Stop() {
    if (!session_.flags.IsRunActive()) {
        CloseWindow();
        return;
    }
    const bool wasPaused = EnginePaused();
    if (!wasPaused) {
        runner_.Pause();  // the run waits while the user decides
    }
    const QPointer<StatusWindow> self(this);
    asking_ = true;
    const bool stop = ConfirmStop(prompts_);
    if (self.isNull()) {
        return;
    }
    asking_ = false;
    if (stop) {
        runner_.Stop();  // resumes a paused run, so that it sees the stop
    } else if (!wasPaused) {
        runner_.Resume();
    }
    if (ended_) {
        CloseWindow();
    }
}

void StatusWindow::PauseOrResume() {
    if (paused_) {
        // A run that runs already (a stop resumed it) shows as running again.
        runner_.Resume();
        ShowPaused(false);
    } else if (runner_.Pause()) {
        ShowPaused(true);
    } else {
        return;
    }
    if (session_.status.WindowMinimised() && session_.settings.MinimiseToTray != 0) {
        RunEvent event(paused_ ? UM_COMPARE_PAUSED : UM_COMPARE_RESUMED);
        QCoreApplication::sendEvent(parentWidget(), &event);
    }
}

void StatusWindow::ShowPaused(bool paused) {
    if (paused && !pausedFor_.isValid()) {
        pausedFor_.start();
    } else if (!paused && pausedFor_.isValid()) {
        pausedMs_ += pausedFor_.elapsed();
        pausedFor_.invalidate();
    }
    paused_ = paused;
    setWindowTitle(paused_ ? kPausedCaption : caption_);
    pauseButton_->setText(paused_ ? QStringLiteral("&Resume") : QStringLiteral("&Pause"));
    pauseButton_->setAccessibleName(paused_ ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    pauseAction_->setText(paused_ ? QStringLiteral("Res&ume") : QStringLiteral("&Pause"));
}

void StatusWindow::Quit() {
    const bool active = session_.flags.IsRunActive();
    const bool wasPaused = EnginePaused();
    if (active && !wasPaused) {
        runner_.Pause();
    }
    const QPointer<StatusWindow> self(this);
    asking_ = true;
    const bool quit = ConfirmQuit(prompts_, session_.settings, session_.switches);
    if (self.isNull()) {
        return;
    }
    asking_ = false;
    if (!quit) {
        if (active && !wasPaused) {
            runner_.Resume();
        }
        if (ended_) {
            CloseWindow();
        }
        return;
    }
    quitConfirmed_ = true;
    {
        std::lock_guard lock(session_.flags.runLock);
        if (session_.flags.runActive) {
            session_.flags.closeAfterRun = true;
        }
    }
    runner_.Stop();  // nothing when the run has ended already
    if (ended_ || !runner_.Busy()) {
        CloseWindow();
    }
}

void StatusWindow::RunEnded() {
    ended_ = true;
    if (!asking_) {
        CloseWindow();
    }
}

void StatusWindow::CloseWindow() {
    if (closed_) {
        return;
    }
    closed_ = true;
    hide();
    Q_EMIT Closed();
    if (quitConfirmed_) {
        Q_EMIT QuitConfirmed();
    }
}

void StatusWindow::closeEvent(QCloseEvent* event) {
    // The close box and Alt+F4 ask to quit the program; the window itself closes only
    // when the run is over.
    event->ignore();
    Command(kQuit);
}

void StatusWindow::reject() {
    // Escape is the dialog's cancel, which here is Stop.
    Command(kStop);
}

void StatusWindow::contextMenuEvent(QContextMenuEvent* event) {
    stayOnTopAction_->setChecked(prompts_.StayOnTop());
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("systemMenu"));
    menu.setAccessibleName(QStringLiteral("Window menu"));
    menu.addAction(stopAction_);
    menu.addAction(pauseAction_);
    menu.addSeparator();
    menu.addAction(stayOnTopAction_);
    menu.exec(event->globalPos());
}

void StatusWindow::ToggleStayOnTop() {
    prompts_.ToggleStayOnTop();
    FollowStayOnTop();
    activateWindow();
}

void StatusWindow::FollowStayOnTop() {
    const bool onTop = prompts_.StayOnTop();
    stayOnTopAction_->setChecked(onTop);
    SetStaysOnTop(this, onTop);
}

}  // namespace qs
