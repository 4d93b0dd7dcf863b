// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/tray/desktop_notice.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace qs {

namespace {

// The server decides how long a notice stays.
constexpr int kServerTimeout = -1;

}  // namespace

// An empty `bus` falls back to the session bus. Either way the source is only stored here and
// first called by Connect, so construction opens no connection.
DesktopNotice::DesktopNotice(BusSource bus, QObject* parent)
    : QObject(parent), source_(std::move(bus)) {
    if (!source_) {
        source_ = [] { return QDBusConnection::sessionBus(); };
    }
}

// Asks the source for a bus once and keeps the answer, even a failed one. Later calls only report
// whether that bus is still connected, so the signals are not subscribed twice.
bool DesktopNotice::Connect() {
    if (bus_) {
        return bus_->isConnected();
    }
    bus_ = source_();
    if (!bus_->isConnected()) {
        return false;
    }
    const QString service = QString::fromLatin1(kNoticeService);
    const QString path = QString::fromLatin1(kNoticePath);
    const QString interface = QString::fromLatin1(kNoticeInterface);
    // The SLOT text is matched at run time, so a renamed slot or changed parameter types would
    // still compile but receive nothing.
    bus_->connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(OnActionInvoked(uint, QString)));
    bus_->connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(OnClosed(uint, uint)));
    return true;
}

// True means the call was sent, not that a notice appeared; the reply arrives later through the
// event loop.
bool DesktopNotice::Show(const QString& summary, const QString& body) {
    if (!Connect()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kNoticeService), QString::fromLatin1(kNoticePath),
        QString::fromLatin1(kNoticeInterface), QStringLiteral("Notify"));
    // The list alternates action key and label, so entries must stay in pairs.
    const QStringList actions = {QString::fromLatin1(kNoticeDefaultAction), QStringLiteral("Show"),
                                 QString::fromLatin1(kNoticeShowAction), QStringLiteral("Show")};
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("quillstead"));
    // The argument order and types are fixed by the Notify method. An id of 0 asks for a new
    // notice; if the last reply was 7, sending 7 replaces that notice instead of stacking another.
    call << QStringLiteral("Quillstead") << shownId_ << QStringLiteral("quillstead") << summary
         << body << actions << hints << kServerTimeout;
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                // No service, or one that refused: there is simply no notice.
                if (!reply.isError()) {
                    shownId_ = reply.value();
                }
                finished->deleteLater();
            });
    return true;
}

// The server's signals may concern any program's notice, and 0 means none of ours is showing.
void DesktopNotice::OnActionInvoked(uint id, const QString& action) {
    if (id == 0 || id != shownId_) {
        return;  // another program's notice
    }
    if (action == QLatin1String(kNoticeDefaultAction) ||
        action == QLatin1String(kNoticeShowAction)) {
        Q_EMIT showRequested();
    }
}

// Forgetting the id makes the next Show open a new notice.
void DesktopNotice::OnClosed(uint id, uint /*reason*/) {
    if (id == shownId_) {
        shownId_ = 0;
    }
}

NoticeText RunEndNotice(bool cancelled, const QString& countText) {
    return {cancelled ? QStringLiteral("Quillstead - Comparison Cancelled")
                      : QStringLiteral("Quillstead - Comparison Finished"),
            countText};
}

}  // namespace qs
