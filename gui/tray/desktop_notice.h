// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The desktop notification at the end of a run that the user is not watching: one notice
// through the freedesktop notification service (org.freedesktop.Notifications on the
// session bus) with a summary, a body and a "Show" button. A click on the notice or its
// button emits showRequested(), so that the window comes forward. A later notice replaces
// the one still shown, so a run that ends after another leaves one notice, not two.
//
// The bus is looked up at the first notice, never before, and a session without a bus or
// without a notification service gets no notice and no error: the call is sent without
// waiting, and its failure is dropped. A test hands in a connection to a bus of its own.
//
// Errors: none reach the caller. Threads: GUI thread only.
#pragma once

#include <functional>
#include <optional>

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace qs {

inline constexpr const char* kNoticeService = "org.freedesktop.Notifications";
inline constexpr const char* kNoticePath = "/org/freedesktop/Notifications";
inline constexpr const char* kNoticeInterface = "org.freedesktop.Notifications";
// The action keys sent with a notice: a click on its body and its button.
inline constexpr const char* kNoticeDefaultAction = "default";
inline constexpr const char* kNoticeShowAction = "show";

class DesktopNotice : public QObject {
    Q_OBJECT

  public:
    using BusSource = std::function<QDBusConnection()>;

    // `bus` gives the connection at the first notice; the session bus unless a test says.
    explicit DesktopNotice(BusSource bus = nullptr, QObject* parent = nullptr);

    // Sends one notice (replacing the one still shown). Returns false when there is no bus
    // to send it on; a bus without the service is known only later, and silently.
    bool Show(const QString& summary, const QString& body);

  Q_SIGNALS:
    void showRequested();

  private Q_SLOTS:
    void OnActionInvoked(uint id, const QString& action);
    void OnClosed(uint id, uint reason);

  private:
    [[nodiscard]] bool Connect();

    BusSource source_;
    std::optional<QDBusConnection> bus_;
    uint shownId_ = 0;  // the notice on the screen, 0 when none
};

// The notice's texts for a run that has ended: "Quillstead - Comparison Finished" (or
// "... Cancelled") and the count the status bar shows ("12 Messages").
struct NoticeText {
    QString summary;
    QString body;
};
[[nodiscard]] NoticeText RunEndNotice(bool cancelled, const QString& countText);

}  // namespace qs
