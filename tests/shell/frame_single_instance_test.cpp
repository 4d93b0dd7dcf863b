// The single-instance hand-shake with real local sockets, both ends in one process.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/frame/single_instance.h"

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
    return bound && QFileInfo::exists(path);
}

// Connects a client that sends `bytes` (nothing when empty) and stays connected.
std::unique_ptr<QLocalSocket> Client(const QString& path, const QByteArray& bytes) {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(path);
    if (!socket->waitForConnected(1000)) {
        return nullptr;
    }
    if (!bytes.isEmpty()) {
        socket->write(bytes);
        socket->flush();
    }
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

  private:
    [[nodiscard]] QString Path() const { return folder_.filePath(QStringLiteral("qs-test")); }
    QTemporaryDir folder_;
};

void FrameSingleInstanceTest::secondStartNotifiesTheFirst() {
    SingleInstance first(Path());
    QSignalSpy notified(&first, &SingleInstance::anotherInstance);
    QCOMPARE(first.ClaimInstance(), SingleInstance::Claim::First);
    QVERIFY(first.Listening());

    SingleInstance second(Path());
    QCOMPARE(second.ClaimInstance(), SingleInstance::Claim::AnotherRuns);
    QVERIFY(!second.Listening());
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
    QCOMPARE(first.ClaimInstance(), SingleInstance::Claim::First);
    QVERIFY(first.Listening());
    SingleInstance second(Path());
    QCOMPARE(second.ClaimInstance(), SingleInstance::Claim::AnotherRuns);
    QVERIFY(notified.wait(2000));
}

void FrameSingleInstanceTest::foreignMessagesAreIgnored_data() {
    QTest::addColumn<QByteArray>("bytes");
    QByteArray otherParameters = SingleInstance::HandShake();
    otherParameters[otherParameters.size() - 1] = 98;
    QByteArray otherMessage = SingleInstance::HandShake();
    otherMessage[3] = 0x0C;
    QTest::newRow("text") << QByteArrayLiteral("hello, are you there? quit now please");
    QTest::newRow("98 for 99") << otherParameters;
    QTest::newRow("another message") << otherMessage;
    QTest::newRow("hand-shake and more") << SingleInstance::HandShake() + QByteArray("\x01", 1);
}

void FrameSingleInstanceTest::foreignMessagesAreIgnored() {
    QFETCH(QByteArray, bytes);
    SingleInstance first(Path());
    QSignalSpy notified(&first, &SingleInstance::anotherInstance);
    QCOMPARE(first.ClaimInstance(), SingleInstance::Claim::First);
    auto client = Client(Path(), bytes);
    QVERIFY(client);
    QVERIFY(!notified.wait(300));
    // The first instance still answers a real second start.
    SingleInstance second(Path());
    QCOMPARE(second.ClaimInstance(), SingleInstance::Claim::AnotherRuns);
    QVERIFY(notified.wait(2000));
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
    QVERIFY(clock.elapsed() < kSilentClientTimeoutMs);
    // The silent connection is dropped after its time.
    QTRY_VERIFY_WITH_TIMEOUT(silent->state() == QLocalSocket::UnconnectedState,
                             kSilentClientTimeoutMs + 2000);
    QCOMPARE(notified.count(), 1);
}

void FrameSingleInstanceTest::socketNameAndAccess() {
    QCOMPARE(SingleInstance::SocketName(QStringLiteral("QUILLSTEAD"), QStringLiteral("1000"),
                                        QStringLiteral(":0")),
             QStringLiteral("QUILLSTEAD-1000-_0"));
    QCOMPARE(SingleInstance::SocketName(QStringLiteral("QUILLSTEAD"), QStringLiteral("1000"),
                                        QStringLiteral("wayland-0/../x")),
             QStringLiteral("QUILLSTEAD-1000-wayland-0_.._x"));
    QVERIFY(SingleInstance::DefaultSocketPath().contains(QStringLiteral("/QUILLSTEAD-")));
    SingleInstance first(Path());
    QCOMPARE(first.ClaimInstance(), SingleInstance::Claim::First);
    const QFileInfo socket(Path());
    QVERIFY(socket.exists());
    // Only the user may connect.
    QCOMPARE(socket.permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

}  // namespace qs::test

QTEST_GUILESS_MAIN(qs::test::FrameSingleInstanceTest)
#include "frame_single_instance_test.moc"
