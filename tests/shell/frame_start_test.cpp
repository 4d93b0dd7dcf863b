// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Start-up decisions, the exit code, the exit wait window and Explore (with the file
// manager calls replaced, so that nothing is started).
#include <QKeyEvent>
#include <QLabel>
#include <QtTest>
#include <system_error>
#include <thread>

#include "config/ini_persistence.h"
#include "engine/message_store.h"
#include "gui/frame/app_options.h"
#include "gui/frame/explore.h"
#include "gui/frame/free_memory_dialog.h"
#include "platform/real_file_system.h"
#include "platform/start_directory_file_system.h"
#include "support/temp_tree.h"

// Feeds plain inputs to the decision functions around launch and exit and compares the answers,
// with no main window built. The two table-driven tests take their rows from the matching _data
// slot. The Explore tests hand recording callbacks to an Explorer and read the URLs back, and the
// exit tests fill a MessageStore and check that it ends up empty. Each slot builds its own
// objects, so none depends on another having run. The metatype declaration lets ShowCommand be a
// column type in the rows.
Q_DECLARE_METATYPE(qs::ShowCommand)

namespace qs::test {

namespace {

// What the replaced file manager calls were asked.
struct FileManagerLog {
    // Both lists hold URLs in encoded form, so a comparison sees the exact percent escapes.
    QStringList opened;
    QStringList shown;
    // The result passed to done; false plays a desktop where showing items fails.
    bool showItemsWorks = true;

    // The callbacks capture this, so the log must outlive every Explorer built from them. They
    // read showItemsWorks when called, so a test can change it after the Explorer exists.
    FileManagerCalls Calls() {
        return {[this](const QUrl& url) {
                    opened.append(QString::fromLatin1(url.toEncoded()));
                    return true;
                },
                [this](const QList<QUrl>& items, std::function<void(bool)> done) {
                    for (const QUrl& item : items) {
                        shown.append(QString::fromLatin1(item.toEncoded()));
                    }
                    // Reports before returning, so a test can check the fallback straight after
                    // ShowFile without running an event loop.
                    done(showItemsWorks);
                }};
    }
};

// Gives each message its own index and path: a count of 3 stores /t/file0 to /t/file2.
void AddMessages(MessageStore& store, int count) {
    for (int i = 0; i < count; ++i) {
        store.StoreInsert(i, "/t/file" + std::to_string(i), " Size Different", i + 1, 0, 0x20,
                          nullptr, nullptr);
    }
}

}  // namespace

class FrameStartTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void decideStart_data();
    void decideStart();
    void exitCode_data();
    void exitCode();
    void urls();
    void explorerCalls();
    void explorePath();
    void freeMemoryWindowStaysUntilFreed();
    void freeStoreAtExit();
    void freeStoreAtExitWithoutAThread();
};

// The values of a row must follow the order and types of the columns, which Qt Test checks only at
// run time.
void FrameStartTest::decideStart_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("loadResult");
    QTest::addColumn<ShowCommand>("show");
    QTest::addColumn<QString>("switches");  // R X Q N as set
    QTest::addColumn<QString>("source");    // "-" for none
    QTest::addColumn<int>("useSubDirs");    // -1 for none
    QTest::addColumn<ShowCommand>("shown");
    QTest::addColumn<int>("saves");

    const auto normal = ShowCommand::Normal;
    QTest::newRow("nothing") << QStringList{} << kLoadedNormal << normal << ""
                             << "-" << -1 << normal << 0;
    // A blank argument counts as no command line, so nothing is saved.
    QTest::newRow("spaces only") << QStringList{"  "} << kLoadedNormal << normal << ""
                                 << "-" << -1 << normal << 0;
    QTest::newRow("unattended run") << QStringList{"/S:/srv/a b", "/T:/mnt/b", "/R", "/X", "/Q"}
                                    << kLoadedNormal << normal << "RXQ"
                                    << "/srv/a b" << -1 << normal << 1;
    // /X is dropped without /R, yet the command line was not empty, so one save is still expected.
    QTest::newRow("/X without /R") << QStringList{"/X"} << kLoadedNormal << normal << ""
                                   << "-" << -1 << normal << 1;
    // Switch letters work in lower case too, and /n suppresses the save that the arguments would
    // otherwise cause.
    QTest::newRow("no save") << QStringList{"/n", "/U:N"} << kLoadedNormal << normal << "N"
                             << "-" << 0 << normal << 0;
    // A normal show request gives way to the maximised state from the last close.
    QTest::newRow("last closed maximised")
        << QStringList{"/U:y"} << kLoadedMaximised << normal << ""
        << "-" << 1 << ShowCommand::Maximised << 1;
    // An explicit request to start minimised wins over the remembered maximised state.
    QTest::newRow("maximised, asked minimised")
        << QStringList{} << kLoadedMaximised << ShowCommand::Minimised << ""
        << "-" << -1 << ShowCommand::Minimised << 0;
    QTest::newRow("defaults (Shift held)") << QStringList{"/R"} << kLoadedDefaults << normal << "R"
                                           << "-" << -1 << normal << 1;
}

void FrameStartTest::decideStart() {
    QFETCH(QStringList, arguments);
    QFETCH(int, loadResult);
    QFETCH(ShowCommand, show);
    QFETCH(QString, switches);
    QFETCH(QString, source);
    QFETCH(int, useSubDirs);
    QFETCH(ShowCommand, shown);
    QFETCH(int, saves);

    StartInputs inputs;
    for (const QString& argument : arguments) {
        inputs.arguments.push_back(argument.toStdString());
    }
    inputs.loadResult = loadResult;
    // Derived from the load result, so the defaults row needs no column of its own for the key.
    inputs.shiftHeld = loadResult == kLoadedDefaults;
    inputs.show = show;
    Settings settings;
    RunSwitches runSwitches;
    int saved = 0;
    const StartDecision decision =
        DecideStart(inputs, settings, runSwitches, [&saved] { ++saved; });

    // Built in the fixed order R X Q N, which the rows must follow: /R /X /Q gives "RXQ".
    QString set;
    set += decision.startOnLaunch ? QStringLiteral("R") : QString();
    set += decision.exitWhenDone ? QStringLiteral("X") : QString();
    set += decision.quietMode ? QStringLiteral("Q") : QString();
    set += decision.noSave ? QStringLiteral("N") : QString();
    QCOMPARE(set, switches);
    // The decision is also written to the run switches, and the two must agree.
    QCOMPARE(runSwitches.StartOnLaunch != 0, decision.startOnLaunch);
    QCOMPARE(
        decision.sourceText ? QString::fromStdString(*decision.sourceText) : QStringLiteral("-"),
        source);
    // Unset maps to -1, which keeps it apart from an explicit 0 as given by /U:N.
    QCOMPARE(decision.useSubDirs ? int(*decision.useSubDirs) : -1, useSubDirs);
    QCOMPARE(decision.show, shown);
    QCOMPARE(saved, saves);
    QCOMPARE(decision.usedDefaults, loadResult == kLoadedDefaults);
    // Only the value with a space is quoted, and the quotes start after the "/S:" prefix.
    if (source == QStringLiteral("/srv/a b")) {
        QCOMPARE(decision.commandText, std::string("/S:\"/srv/a b\" /T:/mnt/b /R /X /Q"));
    }
}

// The code is the message count plus one, capped at 254: 7 gives 8, 253 gives 254, and 254 stays
// at 254. Uncapped, 255 would become 256, which an 8-bit exit status reports as 0.
void FrameStartTest::exitCode_data() {
    QTest::addColumn<qint64>("messages");
    QTest::addColumn<int>("code");
    QTest::newRow("no run") << qint64(0) << 1;
    QTest::newRow("seven") << qint64(7) << 8;
    QTest::newRow("253") << qint64(253) << 254;
    QTest::newRow("254") << qint64(254) << 254;
    QTest::newRow("255, never read as 0") << qint64(255) << 254;
    QTest::newRow("many") << qint64(100000) << 254;
}

void FrameStartTest::exitCode() {
    QFETCH(qint64, messages);
    QFETCH(int, code);
    QCOMPARE(ExitCodeFor(messages), code);
    // The cap leaves 255 free, so a refused start can't be mistaken for a run's result.
    QCOMPARE(kExitStartRefused, 255);
}

void FrameStartTest::urls() {
    QCOMPARE(UrlFromPath("/srv/backup 2024").toEncoded(),
             QByteArrayLiteral("file:///srv/backup%202024"));
    // The literal is split because a hex escape takes every hex digit that follows, and the "e"
    // would be read as part of \x9f.
    QCOMPARE(UrlFromPath("/home/ann/Stra\xc3\x9f"
                         "e.txt")
                 .toEncoded(),
             QByteArrayLiteral("file:///home/ann/Stra%C3%9Fe.txt"));
    // Not UTF-8: the bytes themselves, percent-encoded.
    const QUrl latin1 = UrlFromPath("/data/caf\xe9/r\xe9sum\xe9.txt");
    QVERIFY(latin1.isValid());
    QCOMPARE(latin1.toEncoded(), QByteArrayLiteral("file:///data/caf%E9/r%E9sum%E9.txt"));
    QCOMPARE(QByteArray::fromPercentEncoding(latin1.toEncoded().mid(7)),
             QByteArray("/data/caf\xe9/r\xe9sum\xe9.txt"));
    // A trailing slash does not count as an entry name, and an entry directly under the root keeps
    // "/" as its folder.
    QCOMPARE(FolderOfEntry("/data/a/b.txt"), std::string("/data/a"));
    QCOMPARE(FolderOfEntry("/b.txt"), std::string("/"));
    QCOMPARE(FolderOfEntry("/data/a/"), std::string("/data"));
}

void FrameStartTest::explorerCalls() {
    FileManagerLog log;
    const Explorer explorer(log.Calls());
    explorer.OpenFolder("/srv/archive/");
    explorer.ShowFile("/srv/archive/a\xff.bin");
    QCOMPARE(log.opened, QStringList{"file:///srv/archive"});
    QCOMPARE(log.shown, QStringList{"file:///srv/archive/a%FF.bin"});
    // No file manager takes ShowItems: the file's folder opens instead.
    log.showItemsWorks = false;
    explorer.ShowFile("/srv/archive/a\xff.bin");
    QCOMPARE(log.opened, (QStringList{"file:///srv/archive", "file:///srv/archive"}));
}

void FrameStartTest::explorePath() {
    TempDir dir;
    dir.Build("photos/\nphotos/one.jpg=x\n");
    RealFileSystem system;
    StartDirectoryFileSystem fs(system, dir.Path());
    // Built with the same function as the results, so any escapes in the temporary path match.
    const QString base = QString::fromLatin1(UrlFromPath(dir.Path()).toEncoded());
    FileManagerLog log;
    const Explorer explorer(log.Calls());
    QStringList asked;
    bool answer = false;
    // Reads answer by reference, so setting it later changes the reply.
    const auto openAnyway = [&](const std::string& path) {
        asked.append(QString::fromStdString(path));
        return answer;
    };

    // The blanks around the path are trimmed and the relative path is resolved against the start
    // directory.
    QCOMPARE(ExplorePath(explorer, fs, " photos/one.jpg ", dir.Path(), openAnyway),
             ExploreOutcome::ShowedFile);
    QCOMPARE(log.shown, QStringList{base + "/photos/one.jpg"});
    QCOMPARE(ExplorePath(explorer, fs, dir / "photos/", dir.Path(), openAnyway),
             ExploreOutcome::OpenedFolder);
    QCOMPARE(log.opened, QStringList{base + "/photos"});
    QVERIFY(asked.isEmpty());

    // A missing path triggers the question; a refusal must open nothing.
    QCOMPARE(ExplorePath(explorer, fs, dir / "gone", dir.Path(), openAnyway),
             ExploreOutcome::Declined);
    QCOMPARE(log.opened.size(), 1);
    answer = true;
    // An empty path is asked about too, and a yes opens the current directory.
    QCOMPARE(ExplorePath(explorer, fs, "", dir.Path(), openAnyway),
             ExploreOutcome::OpenedCurrentDirectory);
    QCOMPARE(asked, (QStringList{QString::fromStdString(dir / "gone"), QString()}));
    QCOMPARE(log.opened, (QStringList{base + "/photos", base}));
}

void FrameStartTest::freeMemoryWindowStaysUntilFreed() {
    FreeMemoryDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Quillstead - Closing ..."));
    QCOMPARE(dialog.findChild<QLabel*>()->text(),
             QStringLiteral("Please wait while the Message List memory is freed ..."));
    // Escape would normally reject a QDialog; here neither it nor close() may hide the window,
    // only Finish().
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.close());
    QVERIFY(dialog.isVisible());
    dialog.Finish();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// True is expected where a filled store is freed with a thread available, false for an empty
// store.
void FrameStartTest::freeStoreAtExit() {
    MessageStore empty;
    QVERIFY(!FreeStoreAtExit(empty, nullptr));
    MessageStore store;
    AddMessages(store, 5000);
    QVERIFY(FreeStoreAtExit(store, nullptr));
    QCOMPARE(store.Count(), std::size_t(0));
    // A reset's freeing thread is waited for as well.
    AddMessages(store, 10);
    store.ResetMessageStore();
    // The result is false, yet the freeing begun by the reset must be complete on return.
    QVERIFY(!FreeStoreAtExit(store, nullptr));
    QVERIFY(store.FreeingDone());
}

void FrameStartTest::freeStoreAtExitWithoutAThread() {
    MessageStore store;
    AddMessages(store, 50);
    bool asked = false;
    // Throws the error std::thread raises when no thread can be started. The return type is
    // spelled out because a body that only throws would deduce void.
    const ThreadStarter refuse = [&asked](const std::function<void()>&) -> std::thread {
        asked = true;
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    // Freed here, with no window, and the program may end as usual.
    QVERIFY(!FreeStoreAtExit(store, nullptr, refuse));
    QVERIFY(asked);
    QCOMPARE(store.Count(), std::size_t(0));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

}  // namespace qs::test

QTEST_MAIN(qs::test::FrameStartTest)
#include "frame_start_test.moc"
