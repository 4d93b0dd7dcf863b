// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// One program per user and display session. The first process listens on a local socket
// named from the window class, the user and the display session, in a folder that is the
// user's own: the runtime folder, or without one (su, cron, some remote sessions) a folder
// of the user's in the temporary folder, made with mode 0700. A later process finds the
// socket there, sends it the hand-shake (UM_ANOTHER_INSTANCE with 99 and 99) and is to end
// with the exit code of a refused start. The first process then emits anotherInstance(), on
// which the main window comes forward and shows the one-instance notice.
//
// Only the same user counts: each end looks at the other's credentials on the socket, so a
// listener of another user is never obeyed and another user's hand-shake never heard. A
// folder that another user could reach or replace (theirs, a link, open to others) holds
// no socket: the program then runs without the one-instance rule and says why.
//
// A socket left by a crashed instance (nobody listens on it) is replaced. A connection
// that sends anything but the hand-shake is ignored and closed; one that sends nothing is
// closed after kSilentClientTimeoutMs and never holds up the first process or a later
// hand-shake. Two processes that start at the same moment claim the name one after the
// other (a lock file beside the socket), so exactly one of them listens.
//
// Errors: a socket that cannot be listened on (no folder for it, a full disk) does not
// stop the program: Claim says First and Listening() is false, so later starts are not
// refused. Threads: GUI thread only; Claim blocks for at most kConnectTimeoutMs.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace qs {

inline constexpr int kAnotherInstanceMessage = 0x800B;  // UM_ANOTHER_INSTANCE
inline constexpr int kAnotherInstanceParameter = 99;    // its wParam and lParam
inline constexpr int kConnectTimeoutMs = 2000;
inline constexpr int kSilentClientTimeoutMs = 2000;

class SingleInstance : public QObject {
    Q_OBJECT

  public:
    enum class Claim { First, AnotherRuns };

    // Where the socket goes: its path, or none (empty) and what to tell the user about it.
    struct Location {
        QString path;
        QString problem;
    };

    // `socketPath` is the full path of the socket (DefaultLocation() in the program); with
    // an empty one there is no socket, and every start is the first.
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket of window class "QUILLSTEAD" for this user and display session: in the
    // runtime folder when that is the user's own, otherwise in "quillstead-UID" in the
    // temporary folder, made when missing; none when that folder fails the check.
    [[nodiscard]] static Location DefaultLocation();
    // The socket's file name for a class, a user id and a display name (characters that
    // do not belong in a file name become '_').
    [[nodiscard]] static QString SocketName(const QString& windowClass, const QString& user,
                                            const QString& display);
    // The bytes of the hand-shake.
    [[nodiscard]] static QByteArray HandShake();

    // Either tells the running instance about this start (AnotherRuns), or becomes the
    // running instance and listens (First).
    Claim ClaimInstance();
    [[nodiscard]] bool Listening() const;

  Q_SIGNALS:
    // A later start sent the hand-shake.
    void anotherInstance();

  private:
    bool NotifyRunningInstance();
    void Listen();
    void Accept();
    void Read(QLocalSocket* socket);

    QString socketPath_;
    QLocalServer* server_ = nullptr;
};

}  // namespace qs
