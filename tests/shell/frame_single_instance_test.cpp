// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The single-instance hand-shake with real local sockets, both ends in one process.
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/frame/single_instance.h"
#include "platform/unique_fd.h"
#include "support/unprivileged.h"

namespace qs::test {

namespace {

// Leaves a socket file that nobody listens on, as a crashed instance does.
bool MakeStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = path.toLocal8Bit();
    std::memcpy(address.sun_path, bytes.constData(), bytes.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    // Closing a bound Unix socket does not remove its file, so the path must still exist here.
    // Since listen was never called and the descriptor is closed, a connection to it is refused.
    return bound && QFileInfo::exists(path);
}

// Binds a socket at `path` and listens on it; -1 when that fails. Only async-signal-safe
// calls, so that a forked child may use it.
int ListenAt(const char* path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path, 0777) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Another user (nobody) who made `folders` (mode 0777) and listens on `sockets`, as one
// who came first to the shared temporary folder may. The sockets stay open in a process
// of that user until this object ends; connections to them are queued, never answered.
class ForeignListener {
  public:
    ForeignListener(const std::vector<std::string>& folders,
                    const std::vector<std::string>& sockets) {
        int ends[2] = {-1, -1};
        if (::pipe(ends) != 0) {
            return;
        }
        UniqueFd readEnd(ends[0]);
        hold_.Reset(ends[1]);
        const int writeEnd = ends[1];
        const int readFd = ends[0];
        const auto result = test::RunUnprivileged([&] {
            ::close(writeEnd);
            for (const std::string& folder : folders) {
                if (::mkdir(folder.c_str(), 0777) != 0 || ::chmod(folder.c_str(), 0777) != 0) {
                    return 1;
                }
            }
            for (const std::string& socket : sockets) {
                if (ListenAt(socket.c_str()) < 0) {
                    return 2;
                }
            }
            // The listening sockets live on in a process of their own, which ends when the
            // test closes the other end of the pipe.
            const pid_t holder = ::fork();
            if (holder == 0) {
                char byte = 0;
                while (::read(readFd, &byte, 1) > 0) {
                }
                ::_exit(0);
            }
            return holder > 0 ? 0 : 3;
        });
        ready_ = result == 0;
    }

    [[nodiscard]] bool Ready() const { return ready_; }

  private:
    UniqueFd hold_;
    bool ready_ = false;
};

// Sends the hand-shake to `path` as another user (nobody) and ends; true when it was sent.
bool HandShakeAsAnotherUser(const QString& path) {
    const QByteArray bytes = SingleInstance::HandShake();
    const QByteArray where = QFile::encodeName(path);
    const auto result = test::RunUnprivileged([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, where.constData(), sizeof address.sun_path - 1);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            return 1;
        }
        const bool sent = ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
        ::close(fd);
        return sent ? 0 : 2;
    });
    return result == 0;
}

// Connects a client that sends `bytes` (nothing when empty) and stays connected.
std::unique_ptr<QLocalSocket> Client(const QString& path, const QByteArray& bytes) {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(path);
    // A local connection completes as soon as the listener's queue takes it, so this wait can
    // succeed although the server shares this thread and has not yet served its events.
    if (!socket->waitForConnected(1000)) {
        return nullptr;
    }
    if (!bytes.isEmpty()) {
        socket->write(bytes);
        // Hands the bytes to the system now, without waiting for the event loop to run.
        socket->flush();
    }
    // The caller owns the connection: destroying the returned socket closes it, so tests keep it
    // in a variable for as long as the client should stay.
    return socket;
}

}  // namespace

class FrameSingleInstanceTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() { QVERIFY(folder_.isValid()); }
    void secondStartNotifiesTheFirst();
    void staleSocketIsReplaced();
    void foreignMessagesAreIgnored_data();
    void foreignMessagesAreIgnored();
    void silentClientBlocksNothing();
    void socketNameAndAccess();
    void theSocketFolderIsTheUsersOwn_data();
    void theSocketFolderIsTheUsersOwn();
    void anotherUsersListenerIsNotTold();
    void anotherUsersHandShakeIsIgnored();

  private:
    [[nodiscard]] QString Path() const { return folder_.filePath(QStringLiteral("qs-test")); }
    QTemporaryDir folder_;
};

void FrameSingleInstanceTest::secondStartNotifiesTheFirst() {
    SingleInstance first(Path());
    // The spy is attached before the claim, so no signal can slip by unseen.
    QSignalSpy notified(&first, &SingleInstance::anotherInstance);
    QCOMPARE(first.ClaimInstance(), SingleInstance::Claim::First);
    QVERIFY(first.Listening());

    SingleInstance second(Path());
    QCOMPARE(second.ClaimInstance(), SingleInstance::Claim::AnotherRuns);
    QVERIFY(!second.Listening());
    // wait succeeds only for a signal that arrives after it begins. The first instance therefore
    // reports the second start from the event loop, after the second claim has already returned.
    QVERIFY(notified.wait(2000));
    QCOMPARE(notified.count(), 1);

    // A third start is told the same, and the first hears of it again.
    SingleInstance third(Path());
    QCOMPARE(third.ClaimInstance(), SingleInstance::Claim::AnotherRuns);
    QTRY_COMPARE(notified.count(), 2);
}

void FrameSingleInstanceTest::staleSocketIsReplaced() {
    QVERIFY(MakeStaleSocket(Path()));
    SingleInstance first(Path());
    QSignalSpy notified(&first, &SingleInstance::anotherInstance);
    // A leftover file must not pass for a running instance: the claim has to end as First, with a
    // working listener on the same path.
    QCOMPARE(first.ClaimInstance(), SingleInstance::Claim::First);
    QVERIFY(first.Listening());
    SingleInstance second(Path());
    QCOMPARE(second.ClaimInstance(), SingleInstance::Claim::AnotherRuns);
    QVERIFY(notified.wait(2000));
}

void FrameSingleInstanceTest::foreignMessagesAreIgnored_data() {
    QTest::addColumn<QByteArray>("bytes");
    QByteArray otherParameters = SingleInstance::HandShake();
    // Only the last byte differs from the real message, so neither its length nor its beginning
    // gives it away.
    otherParameters[otherParameters.size() - 1] = 98;
    QByteArray otherMessage = SingleInstance::HandShake();
    otherMessage[3] = 0x0C;
    QTest::newRow("text") << QByteArrayLiteral("hello, are you there? quit now please");
    QTest::newRow("98 for 99") << otherParameters;
    QTest::newRow("another message") << otherMessage;
    // The real message with one byte added, which shows that a matching beginning is not enough.
    // The explicit length 1 keeps the byte array to that single byte.
    QTest::newRow("hand-shake and more") << SingleInstance::HandShake() + QByteArray("\x01", 1);
}

void FrameSingleInstanceTest::foreignMessagesAreIgnored() {
    QFETCH(QByteArray, bytes);
    SingleInstance first(Path());
    QSignalSpy notified(&first, &SingleInstance::anotherInstance);
    QCOMPARE(first.ClaimInstance(), SingleInstance::Claim::First);
    auto client = Client(Path(), bytes);
    QVERIFY(client);
    // Silence can only be shown by waiting: the events are served for 300 ms, in which the foreign
    // bytes may arrive but must raise no signal.
    QVERIFY(!notified.wait(300));
    // The first instance still answers a real second start.
    SingleInstance second(Path());
    QCOMPARE(second.ClaimInstance(), SingleInstance::Claim::AnotherRuns);
    QVERIFY(notified.wait(2000));
    // The count is one, not two, so the foreign client was not reported late alongside the real
    // start.
    QCOMPARE(notified.count(), 1);
}

void FrameSingleInstanceTest::silentClientBlocksNothing() {
    SingleInstance first(Path());
    QSignalSpy notified(&first, &SingleInstance::anotherInstance);
    QCOMPARE(first.ClaimInstance(), SingleInstance::Claim::First);
    auto silent = Client(Path(), {});
    QVERIFY(silent);
    QElapsedTimer clock;
    clock.start();
    SingleInstance second(Path());
    QCOMPARE(second.ClaimInstance(), SingleInstance::Claim::AnotherRuns);
    QVERIFY(notified.wait(2000));
    // The clock started after the silent client had connected. Finishing below the timeout shows
    // that the second start did not have to wait for that client to be dropped.
    QVERIFY(clock.elapsed() < kSilentClientTimeoutMs);
    // The silent connection is dropped after its time.
    QTRY_VERIFY_WITH_TIMEOUT(silent->state() == QLocalSocket::UnconnectedState,
                             kSilentClientTimeoutMs + 2000);
    // Dropping the silent client must not count as another start.
    QCOMPARE(notified.count(), 1);
}

void FrameSingleInstanceTest::socketNameAndAccess() {
    QCOMPARE(SingleInstance::SocketName(QStringLiteral("QUILLSTEAD"), QStringLiteral("1000"),
                                        QStringLiteral(":0")),
             QStringLiteral("QUILLSTEAD-1000-_0"));
    QCOMPARE(SingleInstance::SocketName(QStringLiteral("QUILLSTEAD"), QStringLiteral("1000"),
                                        QStringLiteral("wayland-0/../x")),
             QStringLiteral("QUILLSTEAD-1000-wayland-0_.._x"));
    QVERIFY(SingleInstance::DefaultLocation().path.contains(QStringLiteral("/QUILLSTEAD-")));
    SingleInstance first(Path());
    QCOMPARE(first.ClaimInstance(), SingleInstance::Claim::First);
    const QFileInfo socket(Path());
    QVERIFY(socket.exists());
    // Only the user may connect.
    QCOMPARE(socket.permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

// Sets an environment variable (unsets it for an empty value) and puts it back at the end.
class EnvironmentVariable {
  public:
    EnvironmentVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isEmpty()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    ~EnvironmentVariable() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

  private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// The socket's folder is one only this user can reach. Without a usable runtime folder it
// is made in the temporary folder, which all users share: there another user may have come
// first with the folder and sockets of the names the program uses, or the place may be
// open to others. Then there is no socket, the user is told which folder and why, and this
// start is never refused.
void FrameSingleInstanceTest::theSocketFolderIsTheUsersOwn_data() {
    QTest::addColumn<QString>("runtime");  // XDG_RUNTIME_DIR: "", "ours" or "another user's"
    QTest::addColumn<QString>("place");    // what stands at quillstead-UID in the shared folder
    QTest::addColumn<QString>("fault");    // what the user is told; empty: the socket is there
    QTest::newRow("no runtime folder: one of our own is made")
        << QString() << QString() << QString();
    QTest::newRow("another user came first with folders and sockets")
        << QString() << QStringLiteral("another user's")
        << QStringLiteral("belongs to another user");
    QTest::newRow("our folder there is open to others")
        << QString() << QStringLiteral("open")
        << QStringLiteral("can be reached by other users (mode 0755)");
    QTest::newRow("a link in its place")
        << QString() << QStringLiteral("link") << QStringLiteral("is a symbolic link");
    QTest::newRow("a file in its place")
        << QString() << QStringLiteral("file") << QStringLiteral("is not a folder");
    QTest::newRow("a runtime folder of our own")
        << QStringLiteral("ours") << QString() << QString();
    QTest::newRow("another user's runtime folder, as su leaves it")
        << QStringLiteral("another user's") << QString() << QString();
}

void FrameSingleInstanceTest::theSocketFolderIsTheUsersOwn() {
    QFETCH(QString, runtime);
    QFETCH(QString, place);
    QFETCH(QString, fault);
    const bool foreign =
        runtime == QStringLiteral("another user's") || place == QStringLiteral("another user's");
    if (foreign && !test::CanRunUnprivileged()) {
        QSKIP("needs root to act as another user");
    }
    QTemporaryDir top;
    QVERIFY(top.isValid());
    QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
    const QString shared = top.filePath(QStringLiteral("tmp"));
    const QString runtimeFolder = top.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkdir(shared));
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
    const QString own = shared + QStringLiteral("/quillstead-") + QString::number(::geteuid());
    const QString name = SingleInstance::SocketName(
        QStringLiteral("QUILLSTEAD"), QString::number(::getuid()), QStringLiteral(":7"));

    EnvironmentVariable tmp("TMPDIR", QFile::encodeName(shared));
    EnvironmentVariable display("DISPLAY", ":7");
    EnvironmentVariable wayland("WAYLAND_DISPLAY", {});
    EnvironmentVariable xdg("XDG_RUNTIME_DIR",
                            runtime.isEmpty() ? QByteArray() : QFile::encodeName(runtimeFolder));
    if (!runtime.isEmpty()) {
        QVERIFY(QDir().mkdir(runtimeFolder));
        QVERIFY(::chmod(QFile::encodeName(runtimeFolder).constData(), 0700) == 0);
        if (runtime == QStringLiteral("another user's")) {
            QVERIFY(::chown(QFile::encodeName(runtimeFolder).constData(), 65534, 65534) == 0);
        }
    }
    const std::string sharedBytes = QFile::encodeName(shared).toStdString();
    const std::string ownBytes = QFile::encodeName(own).toStdString();
    const std::string user = ::getpwuid(::geteuid())->pw_name;
    std::optional<ForeignListener> listener;
    if (place == QStringLiteral("another user's")) {
        // Every name a start without a runtime folder might look at, taken first.
        const std::string runtimeOfTheirs = sharedBytes + "/runtime-" + user;
        listener.emplace(std::vector<std::string>{runtimeOfTheirs, ownBytes},
                         std::vector<std::string>{sharedBytes + "/" + name.toStdString(),
                                                  runtimeOfTheirs + "/" + name.toStdString(),
                                                  ownBytes + "/" + name.toStdString()});
        QVERIFY(listener->Ready());
    } else if (place == QStringLiteral("open")) {
        QVERIFY(QDir().mkdir(own));
        QVERIFY(::chmod(ownBytes.c_str(), 0755) == 0);
    } else if (place == QStringLiteral("link")) {
        const QString real = top.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkdir(real));
        QVERIFY(::chmod(QFile::encodeName(real).constData(), 0700) == 0);
        QVERIFY(QFile::link(real, own));
    } else if (place == QStringLiteral("file")) {
        QFile file(own);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    const SingleInstance::Location location = SingleInstance::DefaultLocation();
    SingleInstance first(location.path);
    QSignalSpy notified(&first, &SingleInstance::anotherInstance);
    QCOMPARE(first.ClaimInstance(), SingleInstance::Claim::First);
    if (!fault.isEmpty()) {
        QVERIFY2(location.path.isEmpty(), qPrintable(location.path));
        QVERIFY2(location.problem.contains(own), qPrintable(location.problem));
        QVERIFY2(location.problem.contains(fault), qPrintable(location.problem));
        QVERIFY(!first.Listening());
        // Nothing there was changed or taken over.
        QVERIFY(!QFileInfo::exists(own + QLatin1Char('/') + name) ||
                QFileInfo(own + QLatin1Char('/') + name).ownerId() != ::geteuid());
        return;
    }
    QVERIFY2(location.problem.isEmpty(), qPrintable(location.problem));
    const QString folder = runtime == QStringLiteral("ours") ? runtimeFolder : own;
    QCOMPARE(location.path, folder + QLatin1Char('/') + name);
    QVERIFY(first.Listening());
    struct stat data {};
    QVERIFY(::lstat(QFile::encodeName(folder).constData(), &data) == 0);
    QVERIFY(S_ISDIR(data.st_mode));
    QCOMPARE(data.st_mode & 07777, mode_t(0700));
    QCOMPARE(data.st_uid, ::geteuid());
    // A second start of this user finds the first there.
    SingleInstance second(SingleInstance::DefaultLocation().path);
    QCOMPARE(second.ClaimInstance(), SingleInstance::Claim::AnotherRuns);
    QVERIFY(notified.wait(2000));
}

// A socket at our name that another user listens on is not ours: this start is not refused
// for it, and takes the name over.
void FrameSingleInstanceTest::anotherUsersListenerIsNotTold() {
    if (!test::CanRunUnprivileged()) {
        QSKIP("needs root to act as another user");
    }
    QVERIFY(::chmod(QFile::encodeName(folder_.path()).constData(), 0777) == 0);
    const QString path = folder_.filePath(QStringLiteral("qs-taken"));
    ForeignListener foreign({}, {QFile::encodeName(path).toStdString()});
    QVERIFY(foreign.Ready());
    SingleInstance first(path);
    QSignalSpy notified(&first, &SingleInstance::anotherInstance);
    QCOMPARE(first.ClaimInstance(), SingleInstance::Claim::First);
    QVERIFY(first.Listening());
    SingleInstance second(path);
    QCOMPARE(second.ClaimInstance(), SingleInstance::Claim::AnotherRuns);
    QVERIFY(notified.wait(2000));
}

// Only a start of the same user is a second start: another user's hand-shake, on a socket
// that user could reach, is ignored.
void FrameSingleInstanceTest::anotherUsersHandShakeIsIgnored() {
    if (!test::CanRunUnprivileged()) {
        QSKIP("needs root to act as another user");
    }
    QVERIFY(::chmod(QFile::encodeName(folder_.path()).constData(), 0777) == 0);
    const QString path = folder_.filePath(QStringLiteral("qs-reachable"));
    SingleInstance first(path);
    QSignalSpy notified(&first, &SingleInstance::anotherInstance);
    QCOMPARE(first.ClaimInstance(), SingleInstance::Claim::First);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0777) == 0);
    QVERIFY(HandShakeAsAnotherUser(path));
    QVERIFY(!notified.wait(500));
    SingleInstance second(path);
    QCOMPARE(second.ClaimInstance(), SingleInstance::Claim::AnotherRuns);
    QVERIFY(notified.wait(2000));
    QCOMPARE(notified.count(), 1);
}

}  // namespace qs::test

// Local sockets and signals need an event loop but no windows, so a core application is enough.
QTEST_GUILESS_MAIN(qs::test::FrameSingleInstanceTest)
#include "frame_single_instance_test.moc"
