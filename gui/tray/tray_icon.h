// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The icon in the notification area while the main window is minimised to the tray: its
// frames (animated every 500 ms while a run is on, from the idle or the messages set), its
// tip, its menu and its click. What it shows comes from TrayState; this class puts it
// on the screen through a TrayBackend (QSystemTrayIcon in the program, a stand-in in tests).
//
// How the main window uses it:
//   - on minimise with MinimiseToTray on: `if (tray.Show(state)) { hide both windows } else
//     { minimise to the task bar }`. Show returns false when there is no tray (no panel, or
//     one without a notification area); nothing has changed then, and the window must go to
//     the task bar instead, so that it stays reachable;
//   - on restore (and when the program closes): Hide();
//   - at each poll of the run, and when a run starts, pauses, resumes or ends: Update(state);
//   - connect command(int) to the command dispatcher and restoreRequested() to the restore.
// restoreRequested() is also emitted when the tray goes away (the panel restarts) while the
// icon is in it; the icon has then been taken down already, and the window must come back.
//
// Errors: missing frame pictures show the program's icon, unmoving. Threads: window thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include "gui/tray/tray_state.h"

class QMenu;

namespace qs {

// What the tray icon needs from the system's tray.
class TrayBackend {
  public:
    using ActivationHandler = std::function<void(QSystemTrayIcon::ActivationReason)>;

    virtual ~TrayBackend() = default;
    [[nodiscard]] virtual bool IsAvailable() const = 0;
    virtual void SetIcon(const QIcon& icon) = 0;
    virtual void SetToolTip(const QString& tip) = 0;
    virtual void SetContextMenu(QMenu* menu) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetActivationHandler(ActivationHandler handler) = 0;
};

// The system's tray through QSystemTrayIcon.
[[nodiscard]] std::unique_ptr<TrayBackend> MakeSystemTrayBackend();

class TrayIcon : public QObject {
    Q_OBJECT

  public:
    // How often a shown icon checks that the tray is still there.
    static constexpr int kTrayCheckMs = 2000;

    explicit TrayIcon(std::unique_ptr<TrayBackend> backend, QObject* parent = nullptr);
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Puts the icon into the tray with the tip and frame for `state`; false (and nothing
    // shown) when no tray is available.
    [[nodiscard]] bool Show(const TrayRunState& state);
    // Takes the icon out of the tray and stops the animation.
    void Hide();
    // A new look at the run; see TrayState::Update. Harmless while the icon is not shown.
    void Update(const TrayRunState& state);
    // One animation step; the animation timer calls it.
    void Step();

    [[nodiscard]] bool IsShown() const { return state_.InTray(); }
    [[nodiscard]] const TrayState& State() const { return state_; }
    [[nodiscard]] const QTimer& AnimationTimer() const { return animation_; }
    // The tray menu, as the tray shows it.
    [[nodiscard]] QMenu* Menu() const { return menu_.get(); }
    // The picture for `picture`: one of the eight frames, or the program's icon.
    [[nodiscard]] QIcon IconFor(const TrayPicture& picture) const;

  Q_SIGNALS:
    // A menu item was chosen: 104, 105, 106, 112, 120 or 121.
    void command(int number);
    // A click or double-click on the shown icon, or the tray went away while the icon was
    // in it.
    void restoreRequested();

  private:
    void Present();
    void RebuildMenu();
    void CheckTray();

    std::unique_ptr<TrayBackend> backend_;
    std::unique_ptr<QMenu> menu_;
    QIcon appIcon_;
    std::vector<QIcon> idleFrames_;
    std::vector<QIcon> messageFrames_;
    TrayState state_;
    QTimer animation_;
    QTimer trayCheck_;
    std::vector<TrayMenuItem> menuItems_;
    QString shownTip_;
    TrayPicture shownPicture_;
};

}  // namespace qs
