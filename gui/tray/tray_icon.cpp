// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/tray/tray_icon.h"

#include <QFile>
#include <QMenu>

#include "gui/frame/command_table.h"

namespace qs {

namespace {

// Carries a run's state to the tray icon, its tip and its menu, and turns clicks, menu choices and
// a vanished tray into signals. Show enters the state and makes the icon visible; after that each
// Update or timer step changes state_ first, and Present passes on the differences. shownPicture_,
// shownTip_ and menuItems_ hold what was last handed out, so a poll that changes nothing makes no
// backend call.
class SystemTrayBackend final : public TrayBackend {
  public:
    SystemTrayBackend() {
        QObject::connect(&icon_, &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (handler_) {
                                 handler_(reason);
                             }
                         });
    }
    bool IsAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void SetIcon(const QIcon& icon) override { icon_.setIcon(icon); }
    void SetToolTip(const QString& tip) override { icon_.setToolTip(tip); }
    void SetContextMenu(QMenu* menu) override { icon_.setContextMenu(menu); }
    void SetVisible(bool visible) override { icon_.setVisible(visible); }
    void SetActivationHandler(ActivationHandler handler) override { handler_ = std::move(handler); }

  private:
    QSystemTrayIcon icon_;
    ActivationHandler handler_;
};

// The four frames of one set; none when any of them is missing, so that a set is whole.
std::vector<QIcon> LoadFrames(const char* set) {
    // The files are looked for here because a QIcon made from a missing path reports no error. For
    // "idle" the names run from idle-0.svg to idle-3.svg.
    std::vector<QIcon> frames;
    for (int i = 0; i < kTrayFrameCount; ++i) {
        const QString path =
            QStringLiteral(":/icons/tray/%1-%2.svg").arg(QLatin1String(set)).arg(i);
        if (!QFile::exists(path)) {
            return {};
        }
        frames.emplace_back(path);
    }
    return frames;
}

// The label of Pause/Resume depends on the run, so it does not come from the command table. A
// command the table lacks gets an empty label.
QString ItemText(const TrayMenuItem& item) {
    if (item.command == kCmdPauseResume) {
        return PauseResumeText(item.paused);
    }
    const CommandInfo* info = CommandTable::Find(item.command);
    return info != nullptr ? QString::fromLatin1(info->trayText) : QString();
}

}  // namespace

std::unique_ptr<TrayBackend> MakeSystemTrayBackend() {
    return std::make_unique<SystemTrayBackend>();
}

TrayIcon::TrayIcon(QObject* parent) : TrayIcon(MakeSystemTrayBackend(), parent) {}

// state_ reads both frame sets in its initialiser, so the header must go on declaring them before
// it. One incomplete set is enough to make state_ ask for the program's icon.
TrayIcon::TrayIcon(std::unique_ptr<TrayBackend> backend, QObject* parent)
    : QObject(parent),
      backend_(std::move(backend)),
      menu_(std::make_unique<QMenu>()),
      appIcon_(QStringLiteral(":/icons/app/quillstead-16.svg")),
      idleFrames_(LoadFrames("idle")),
      messageFrames_(LoadFrames("messages")),
      state_(!idleFrames_.empty() && !messageFrames_.empty()) {
    menu_->setObjectName(QStringLiteral("trayMenu"));
    animation_.setInterval(kTrayStepMs);
    connect(&animation_, &QTimer::timeout, this, &TrayIcon::Step);
    trayCheck_.setInterval(kTrayCheckMs);
    connect(&trayCheck_, &QTimer::timeout, this, &TrayIcon::CheckTray);
    // The state may have changed since the last Update; the menu is built as it opens.
    connect(menu_.get(), &QMenu::aboutToShow, this, &TrayIcon::RebuildMenu);
    backend_->SetActivationHandler([this](QSystemTrayIcon::ActivationReason reason) {
        // A single click restores as well as a double click: many panels send only the
        // click. A double click that follows the click finds the icon gone and asks nothing.
        const bool restores =
            reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick;
        if (restores && state_.InTray()) {
            Q_EMIT restoreRequested();
        }
    });
    // Handed over once: RebuildMenu refills this same menu, so the pointer stays valid until the
    // destructor.
    backend_->SetContextMenu(menu_.get());
}

TrayIcon::~TrayIcon() {
    Hide();
    // The backend's icon refers to the menu: it goes first.
    backend_.reset();
}

bool TrayIcon::Show(const TrayRunState& state) {
    // An icon already in the tray is only updated; Enter would throw its animation back to frame
    // 0.
    if (state_.InTray()) {
        Update(state);
        return true;
    }
    if (!backend_->IsAvailable()) {
        return false;
    }
    state_.Enter(state);
    RebuildMenu();
    // Recorded before Present runs, which then finds nothing new to send and only starts the
    // animation if a run is on.
    shownTip_ = QString::fromStdString(state_.TipText());
    shownPicture_ = state_.Picture();
    backend_->SetIcon(IconFor(shownPicture_));
    backend_->SetToolTip(shownTip_);
    backend_->SetVisible(true);
    Present();
    trayCheck_.start();
    return true;
}

void TrayIcon::Hide() {
    animation_.stop();
    trayCheck_.stop();
    if (state_.InTray()) {
        state_.Leave();
        backend_->SetVisible(false);
    }
}

void TrayIcon::Update(const TrayRunState& state) {
    state_.Update(state);
    if (state_.InTray()) {
        Present();
        // An open menu is not cleared under the user's pointer; aboutToShow brings it up to date
        // when it next opens.
        if (!menu_->isVisible()) {
            RebuildMenu();
        }
    }
}

void TrayIcon::Step() {
    state_.Step();
    Present();
}

QIcon TrayIcon::IconFor(const TrayPicture& picture) const {
    const std::vector<QIcon>& set = picture.messages ? messageFrames_ : idleFrames_;
    if (picture.appIcon || picture.frame < 0 || picture.frame >= static_cast<int>(set.size())) {
        return appIcon_;
    }
    return set[static_cast<std::size_t>(picture.frame)];
}

// Hands the backend only what changed, and runs the timer while the state animates.
void TrayIcon::Present() {
    if (!state_.InTray()) {
        return;
    }
    const TrayPicture picture = state_.Picture();
    if (!(picture == shownPicture_)) {
        shownPicture_ = picture;
        backend_->SetIcon(IconFor(picture));
    }
    const QString tip = QString::fromStdString(state_.TipText());
    if (tip != shownTip_) {
        shownTip_ = tip;
        backend_->SetToolTip(tip);
    }
    // Starting a running QTimer begins its interval anew, so without the isActive check updates
    // that come faster than kTrayStepMs would hold off the next frame for good.
    if (state_.Animating() && !animation_.isActive()) {
        animation_.start();
    } else if (!state_.Animating()) {
        animation_.stop();
    }
}

void TrayIcon::RebuildMenu() {
    std::vector<TrayMenuItem> items = TrayMenuItems(state_.Run());
    if (items == menuItems_) {
        return;
    }
    menuItems_ = std::move(items);
    // Clearing deletes the menu's old actions and their connections with them, so a rebuilt item
    // emits its command once per click.
    menu_->clear();
    for (const TrayMenuItem& item : menuItems_) {
        if (item.command == 0) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(ItemText(item));
        action->setData(item.command);
        if (item.command == kCmdStayOnTop) {
            action->setCheckable(true);
            action->setChecked(item.checked);
        }
        if (item.isDefault) {
            menu_->setDefaultAction(action);
        }
        // Copied for the lambda, since `item` refers into menuItems_, which the next rebuild
        // replaces.
        const int number = item.command;
        connect(action, &QAction::triggered, this, [this, number] { Q_EMIT command(number); });
    }
}

void TrayIcon::CheckTray() {
    if (state_.InTray() && !backend_->IsAvailable()) {
        // Hide comes first, so that IsShown() is already false in the slots of restoreRequested
        // and a Hide() called there changes nothing.
        Hide();
        Q_EMIT restoreRequested();
    }
}

}  // namespace qs
