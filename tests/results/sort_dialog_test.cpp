// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The sort's wait window over a real store: it shows while the sort thread works, keeps the
// owner painting, cannot be closed meanwhile, and closes itself when the sort is done.
#include "gui/results/sort_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <future>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/message_store.h"
#include "gui/common/control_id.h"
#include "results/compare_messages.h"
#include "settings/settings.h"

namespace qs::test {
namespace {

// A window that counts its paints.
class CountingWindow : public QWidget {
  public:
    int paints = 0;

  protected:
    // Each paint adds one, so a caller can note the number, ask for an update and take a higher
    // number as proof that paint events still arrive.
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

// Arrival numbers follow the list from 1 upward, so the order in which messages went in can be
// recognised after a sort. A failed insert leaves this helper at once and is recorded against the
// running test.
void Fill(MessageStore& store, const std::vector<std::string>& paths) {
    int32_t arrival = 0;
    for (const std::string& path : paths) {
        ++arrival;
        QVERIFY(store.StoreInsert(-1, path, " Size Different", arrival, 0, 0, nullptr, nullptr) >=
                0);
    }
}

// Reads by index, so a comparison with a literal list checks order and count together.
std::vector<std::string> Paths(const MessageStore& store) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < store.Count(); ++i) {
        paths.push_back(store.At(i)->path);
    }
    return paths;
}

// A system at its thread limit.
std::thread RefuseThread(const std::function<void()>&) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

}  // namespace

class SortDialogTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void showsWhileTheThreadWorksAndClosesItselfAfter();
    void outcomeTellsWhetherTheOrderChanged();
    void sortsTheStoreByTheStateItStartedWith();
    void withoutAThreadItSortsHereAndTheOwnerComesBack();
};

void SortDialogTest::showsWhileTheThreadWorksAndClosesItselfAfter() {
    CountingWindow owner;
    owner.resize(400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // The sort function blocks on this promise, so the window is certain to be still up while it
    // is examined.
    std::promise<void> release;
    std::future<void> released = release.get_future();
    bool checked = false;
    // A failing QVERIFY or QCOMPARE returns from this lambda alone, not from the test. That is why
    // `checked` is set on its last line and tested again afterwards.
    const auto check = [&](SortDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Quillstead - Sorting..."));
        auto* text = dialog.findChild<QLabel*>(QStringLiteral("sortingText"));
        QVERIFY(text != nullptr);
        QCOMPARE(text->text(), QStringLiteral("Sorting Comparison Messages - Please Wait..."));
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        // Neither Escape nor the close box ends it while the sort runs.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        dialog.close();
        QVERIFY(dialog.isVisible());
        // The owner keeps painting while the thread works.
        const int before = owner.paints;
        owner.update();
        // Waits by running the event loop, which lets the requested paint arrive while the sort
        // function is still blocked.
        QTRY_VERIFY(owner.paints > before);
        checked = true;
    };
    const SortOutcome outcome = RunSortThread(
        &owner,
        [&released] {
            released.wait();
            return true;
        },
        {},
        [&](SortDialog& dialog) {
            // Released also after a failed check, so that the test never hangs.
            check(dialog);
            // Must run exactly once: without it the sort function waits forever, and a second
            // set_value would throw.
            release.set_value();
        });
    QVERIFY(checked);
    QCOMPARE(outcome, SortOutcome::Sorted);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void SortDialogTest::outcomeTellsWhetherTheOrderChanged() {
    QWidget owner;
    QCOMPARE(RunSortThread(&owner, [] { return false; }, {}), SortOutcome::Unchanged);
    QCOMPARE(RunSortThread(&owner, [] { return true; }, {}), SortOutcome::Sorted);
}

void SortDialogTest::sortsTheStoreByTheStateItStartedWith() {
    MessageStore store;
    QVERIFY(store.InitMessageStore());
    Fill(store, {"/t/b.txt", "/t/sub/a.txt", "/t/c.doc", "/t/README"});
    Settings settings;
    // By file name the folder does not count: "/t/sub/a.txt" compares as a.txt and comes last when
    // descending. README comes first, as r follows c without regard to case; plain byte order
    // would put the capital R after the other three.
    settings.SortKey = kSortKeyFileName;
    settings.SortDescending = 1;
    QWidget owner;
    QCOMPARE(SortWithStatusDialog(store, settings, &owner, {}), SortOutcome::Sorted);
    QCOMPARE(Paths(store),
             (std::vector<std::string>{"/t/README", "/t/c.doc", "/t/b.txt", "/t/sub/a.txt"}));
    // The store is now in name order, and this second sort must bring back arrival order 1 to 4.
    settings.SortKey = kSortKeyEventTime;
    settings.SortDescending = 0;
    QCOMPARE(SortWithStatusDialog(store, settings, &owner, {}), SortOutcome::Sorted);
    QCOMPARE(Paths(store),
             (std::vector<std::string>{"/t/b.txt", "/t/sub/a.txt", "/t/c.doc", "/t/README"}));
}

void SortDialogTest::withoutAThreadItSortsHereAndTheOwnerComesBack() {
    QWidget owner;
    int restored = 0;
    bool shown = false;
    std::thread::id ranOn;
    const SortOutcome outcome = RunSortThread(
        &owner,
        [&ranOn] {
            ranOn = std::this_thread::get_id();
            return true;
        },
        [&restored] { ++restored; }, [&shown](SortDialog&) { shown = true; }, RefuseThread);
    QCOMPARE(outcome, SortOutcome::Sorted);
    QVERIFY(ranOn == std::this_thread::get_id());
    // Nothing was shown, so the owner hidden in the tray is brought back by the caller.
    QCOMPARE(restored, 1);
    QVERIFY(!shown);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

}  // namespace qs::test

QTEST_MAIN(qs::test::SortDialogTest)
#include "sort_dialog_test.moc"
