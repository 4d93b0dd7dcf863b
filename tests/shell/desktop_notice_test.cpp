// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The desktop notification at a run's end, against a stand-in notification service on a
// private session bus that this test starts (dbus-daemon): what the Notify call carries, a
// click on its button bringing the window back from the tray, no notice while the window
// is in front or with the setting off, and no notice and no error without a bus or without
// the service.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <string>

#include "engine/session.h"
#include "gui/frame/main_dialog.h"
#include "gui/main_window/main_window.h"
#include "gui/tray/desktop_notice.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "support/temp_tree.h"
#include "tests/shell/fake_tray.h"

namespace qs::test {

// One Notify call as the service received it.
struct NotifyCall {
    QString appName;
    uint replacesId = 0;
    QString summary;
    QString body;
    QStringList actions;
};

// The notification service: it records each Notify and answers with a new id.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    QList<NotifyCall> calls;
    uint lastId = 0;

  public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& /*icon*/,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& /*hints*/, int /*timeout*/) {
        calls.append({appName, replacesId, summary, body, actions});
        lastId = replacesId != 0 ? replacesId : lastId + 7;
        return lastId;
    }
};

namespace {

constexpr int kRunTimeoutMs = 20000;

// A window over a session with a pair of folders that differ in one file; its tray and its
// notifications are the test's.
struct NoticeRig {
    NoticeRig(FakeTrayLog& log, const QString& busName)
        : window(session, std::make_unique<FakeTray>(log), nullptr,
                 std::make_unique<DesktopNotice>([busName] { return QDBusConnection(busName); })) {
        tree.Build(
            "source/a.txt=one\n"
            "source/b.txt=two\n"
            "target/a.txt=ONE\n");
        tree.MakeDir("start");
        session.settings.ConfirmExit = 0;
        session.settings.MinimiseToTray = 1;
        ReportFlags& report = session.settings.report;
        report.CheckFileCreationTime = report.CheckFileAccessTime = report.CheckFileModTime = 0;
        report.CheckDirCreationTime = report.CheckDirAccessTime = report.CheckDirModTime = 0;
        report.CheckFileAttributes = report.CheckDirAttributes = 0;
        window.ApplyLoadedSettings();
        window.Dialog().WriteBoxText(Box::Source, tree / "source");
        window.Dialog().WriteBoxText(Box::Target, tree / "target");
        window.Dialog().WriteBoxText(Box::Filter, "*.*");
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    bool Run() {
        QSignalSpy finished(&window, &MainWindow::runFinished);
        window.Compare();
        return finished.count() > 0 || finished.wait(kRunTimeoutMs);
    }

    TempDir tree;
    RealFileSystem fs;
    RealClock clock;
    Session session{fs, clock, tree / "start"};
    MainWindow window;
};

}  // namespace

class DesktopNoticeTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void aNoticeCarriesItsTextsAndItsButtonAsksToShow();
    void aRunEndedInTheTrayNotifiesAndTheButtonRestores();
    void noNoticeWhileWatchedOrSwitchedOff();
    void noBusOrNoServiceIsNoNoticeAndNoError();

  private:
    // Sends the service's ActionInvoked signal, as a click on the notice does.
    void Click(uint id, const QString& action);

    QProcess daemon_;
    QString address_;
    FakeNotifications service_;
};

void DesktopNoticeTest::initTestCase() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        QSKIP("dbus-daemon is not installed");
    }
    daemon_.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address")});
    QVERIFY(daemon_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(daemon_.canReadLine(), 10000);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    QDBusConnection serviceBus = QDBusConnection::connectToBus(address_, QStringLiteral("service"));
    QVERIFY(serviceBus.isConnected());
    QVERIFY(serviceBus.registerObject(QString::fromLatin1(kNoticePath), &service_,
                                      QDBusConnection::ExportAllSlots));
    QVERIFY(serviceBus.registerService(QString::fromLatin1(kNoticeService)));
    QVERIFY(QDBusConnection::connectToBus(address_, QStringLiteral("client")).isConnected());
}

void DesktopNoticeTest::cleanupTestCase() {
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        daemon_.waitForFinished();
    }
}

void DesktopNoticeTest::init() {
    service_.calls.clear();
}

void DesktopNoticeTest::Click(uint id, const QString& action) {
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kNoticePath),
                                                     QString::fromLatin1(kNoticeInterface),
                                                     QStringLiteral("ActionInvoked"));
    signal << id << action;
    QVERIFY(QDBusConnection(QStringLiteral("service")).send(signal));
}

void DesktopNoticeTest::aNoticeCarriesItsTextsAndItsButtonAsksToShow() {
    DesktopNotice notice([] { return QDBusConnection(QStringLiteral("client")); });
    QSignalSpy show(&notice, &DesktopNotice::showRequested);
    QVERIFY(notice.Show(QStringLiteral("Quillstead - Comparison Finished"),
                        QStringLiteral("3 Messages")));
    QTRY_COMPARE(service_.calls.size(), 1);
    const NotifyCall first = service_.calls.at(0);
    QCOMPARE(first.appName, QStringLiteral("Quillstead"));
    QCOMPARE(first.replacesId, 0u);
    QCOMPARE(first.summary, QStringLiteral("Quillstead - Comparison Finished"));
    QCOMPARE(first.body, QStringLiteral("3 Messages"));
    QCOMPARE(first.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Show"),
                                         QStringLiteral("show"), QStringLiteral("Show")}));
    const uint id = service_.lastId;

    // Another program's notice, or another action, is not ours to answer.
    Click(id + 1, QStringLiteral("show"));
    Click(id, QStringLiteral("other"));
    QTest::qWait(100);
    QCOMPARE(show.count(), 0);
    for (const QString& action : {QStringLiteral("show"), QStringLiteral("default")}) {
        Click(id, action);
    }
    QTRY_COMPARE(show.count(), 2);

    // The next notice takes the place of the one still shown.
    QVERIFY(notice.Show(QStringLiteral("Quillstead - Comparison Cancelled"),
                        QStringLiteral("1 Message")));
    QTRY_COMPARE(service_.calls.size(), 2);
    QCOMPARE(service_.calls.at(1).replacesId, id);
}

void DesktopNoticeTest::aRunEndedInTheTrayNotifiesAndTheButtonRestores() {
    FakeTrayLog log;
    NoticeRig rig(log, QStringLiteral("client"));
    rig.window.showMinimized();
    QTRY_VERIFY(log.visible);
    QTRY_VERIFY(!rig.window.isVisible());
    QVERIFY(rig.Run());
    QTRY_COMPARE(service_.calls.size(), 1);
    QCOMPARE(service_.calls.at(0).summary, QStringLiteral("Quillstead - Comparison Finished"));
    QCOMPARE(service_.calls.at(0).body, QStringLiteral("2 Messages"));
    QVERIFY(!rig.window.isVisible());

    Click(service_.lastId, QStringLiteral("show"));
    QTRY_VERIFY(rig.window.isVisible());
    QVERIFY(!log.visible);
    QVERIFY(!rig.session.status.WindowMinimised());
}

void DesktopNoticeTest::noNoticeWhileWatchedOrSwitchedOff() {
    FakeTrayLog log;
    NoticeRig rig(log, QStringLiteral("client"));
    rig.window.activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() != nullptr);
    QVERIFY(rig.Run());
    QTest::qWait(200);
    QCOMPARE(service_.calls.size(), 0);

    rig.session.settings.NotifyWhenDone = 0;
    rig.window.showMinimized();
    QTRY_VERIFY(log.visible);
    QVERIFY(rig.Run());
    QTest::qWait(200);
    QCOMPARE(service_.calls.size(), 0);
}

void DesktopNoticeTest::noBusOrNoServiceIsNoNoticeAndNoError() {
    // No session bus at all.
    DesktopNotice none([] {
        return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                             QStringLiteral("none"));
    });
    QVERIFY(!none.Show(QStringLiteral("s"), QStringLiteral("b")));
    QVERIFY(!none.Show(QStringLiteral("s"), QStringLiteral("b")));

    // A bus without the service: the call goes out, its error is dropped, and a run in the
    // tray ends as usual.
    QDBusConnection serviceBus(QStringLiteral("service"));
    QVERIFY(serviceBus.unregisterService(QString::fromLatin1(kNoticeService)));
    {
        FakeTrayLog log;
        NoticeRig rig(log, QStringLiteral("client"));
        rig.window.showMinimized();
        QTRY_VERIFY(log.visible);
        QVERIFY(rig.Run());
        QTest::qWait(200);
        QVERIFY(log.visible);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
    QVERIFY(serviceBus.registerService(QString::fromLatin1(kNoticeService)));
    QCOMPARE(service_.calls.size(), 0);
}

}  // namespace qs::test

QTEST_MAIN(qs::test::DesktopNoticeTest)
#include "desktop_notice_test.moc"
