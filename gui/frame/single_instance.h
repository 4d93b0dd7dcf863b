// One program per user and display session. The first process listens on a local socket
// named from the window class, the user and the display session, in the user's runtime
// folder with user-only access; a later process finds it there, sends it the hand-shake
// (UM_ANOTHER_INSTANCE with 99 and 99) and is to end with the exit code of a refused start.
// The first process then emits anotherInstance(), on which the main window comes forward
// and shows the one-instance notice.
//
// A socket left by a crashed instance (nobody listens on it) is replaced. A connection
// that sends anything but the hand-shake is ignored and closed; one that sends nothing is
// closed after kSilentClientTimeoutMs and never holds up the first process or a later
// hand-shake. Two processes that start at the same moment claim the name one after the
// other (a lock file beside the socket), so exactly one of them listens.
//
// Errors: a socket that cannot be listened on (no runtime folder, a full disk) does not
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

    // `socketPath` is the full path of the socket (DefaultSocketPath() in the program).
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket of window class "QUILLSTEAD" for this user and display session, in the
    // user's runtime folder.
    [[nodiscard]] static QString DefaultSocketPath();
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
