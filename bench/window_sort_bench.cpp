// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Sorting a million messages in the window beside SortMessages in the core (not a test):
//   QT_QPA_PLATFORM=offscreen window_sort_bench [REPETITIONS] [MESSAGES]
// The main window is built over a session whose store holds MESSAGES messages (default
// 1,000,000), in the order a walk would meet them. For each key, REPETITIONS times
// (default 5) and alternating which of the two goes first, the arrival order is put back
// and the store is sorted once through the window's own path (the Sort menu command, or a
// click on the File column's title for the descending file path: the wait window, the sort
// thread, the list told of the new order) and once by SortMessages called directly. While
// the window sorts, a 16 ms timer asks the list to repaint, as a compositor would; the
// program counts the timer's ticks, the list's paints and the wait window's paints in the
// time the wait window is up, and the largest gap between two ticks. A third turn runs
// SortMessages inside the same wait window and thread and times it inside and out: the
// difference ("frame ms") is what the window's way costs beyond the sort itself, free of
// the machine's load, which moves the side-by-side ratio by several percent between runs.
// Printed per key: the medians, the window's median over the core's (goal at most 1.10),
// and the medians of the counts; first, what telling the list of a new order costs alone.
// Exit code 0 when every key meets the goal, every window sort showed the wait window and
// the list painted meanwhile; 1 otherwise.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTest>
#include <QTimer>

#include "engine/event_flags.h"
#include "engine/message_store.h"
#include "engine/session.h"
#include "gui/frame/command_table.h"
#include "gui/list/message_list_view.h"
#include "gui/list/message_model.h"
#include "gui/main_window/main_window.h"
#include "gui/results/sort_dialog.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "results/compare_messages.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

const char* const kFileTexts[] = {
    " Last Modification Time Different",
    " Contents Different",
    " Size, Last Modification Time Different",
    " Target File Not Found",
    " Attributes Different",
    " Contents, Size Different",
    " Last Access Time Different",
    " Target File Not Found",
};

// Findings over 5 top folders and 1,000 folders with mixed names, one in 40 about a folder
// (whose path ends in "/"), names that do not arrive sorted.
void Fill(qs::MessageStore& store, int messages) {
    static const char* const kTops[] = {"projects/Quarterly", "photos/2023/summer", "mail/archive",
                                        "src/engine/tests", "Documents"};
    static const char* const kExtensions[] = {".txt", ".JPEG", ".cpp", ".docx", ".h", ""};
    static const char* const kStems[] = {"report_", "IMG_", "notes-", "Budget ", "data."};
    qs::EntryData data;
    data.attributes = qs::FILE_ATTRIBUTE_NORMAL | (0644u << qs::PERMISSION_SHIFT);
    data.size = 8200;
    char buffer[192];
    uint32_t state = 2463534242u;
    for (int i = 0; i < messages; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const int folder = i / 1000;
        const char* top = kTops[folder % 5];
        if (i % 40 == 0) {
            std::snprintf(buffer, sizeof buffer, "/srv/backup/target/%s/d%03d/sub%02u/", top,
                          folder, state % 100);
            store.StoreInsert(-1, buffer, " Target Directory Not Found", -(i + 1), 0,
                              qs::EF_DIR_NOT_FOUND, &data, nullptr);
            continue;
        }
        std::snprintf(buffer, sizeof buffer, "/srv/backup/target/%s/d%03d/%s%07u%s", top, folder,
                      kStems[state % 5], state % 9999991u, kExtensions[(state >> 8) % 6]);
        store.StoreInsert(-1, buffer, kFileTexts[(state >> 12) % 8], i + 1, 0, qs::EF_SIZE, &data,
                          &data);
    }
}

// Counts, while the wait window is up, the ticks of the frame timer, the list's paints and
// the wait window's own paints.
class SortWatch : public QObject {
  public:
    explicit SortWatch(QWidget* listViewport) : viewport_(listViewport) {
        qApp->installEventFilter(this);
        clock_.start();
    }

    void Reset() {
        ticks_ = listPaints_ = dialogPaints_ = 0;
        dialogShown_ = false;
        largestGapMs_ = 0;
        lastTick_ = -1;
    }
    void Tick() {
        if (!up_) {
            return;
        }
        ++ticks_;
        const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        if (lastTick_ >= 0) {
            largestGapMs_ = std::max(largestGapMs_, now - lastTick_);
        }
        lastTick_ = now;
    }

    long ticks_ = 0;
    long listPaints_ = 0;
    long dialogPaints_ = 0;
    bool dialogShown_ = false;
    double largestGapMs_ = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr) {
            return false;
        }
        const bool inDialog =
            widget->window()->objectName() == QLatin1String("sortingStatusDialog");
        switch (event->type()) {
            case QEvent::Show:
                if (widget->isWindow() && inDialog) {
                    up_ = dialogShown_ = true;
                    lastTick_ = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
                }
                break;
            case QEvent::Hide:
                if (widget->isWindow() && inDialog) {
                    up_ = false;
                }
                break;
            case QEvent::Paint:
                if (up_ && widget == viewport_) {
                    ++listPaints_;
                } else if (up_ && inDialog) {
                    ++dialogPaints_;
                }
                break;
            default:
                break;
        }
        return false;
    }

  private:
    QWidget* viewport_;
    QElapsedTimer clock_;
    bool up_ = false;
    double lastTick_ = -1;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Key {
    const char* name;
    int sortKey;
    int descending;
    int command;  // the Sort menu command; 0: a click on the File column's title
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int messages = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000000;

    qs::RealFileSystem fs;
    qs::RealClock clock;
    const std::string start = QDir::currentPath().toStdString();
    qs::Session session(fs, clock, start);
    qs::MainWindow window(session);
    window.ApplyLoadedSettings();
    window.resize(900, 700);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);

    Fill(session.store, messages);
    std::vector<const qs::MessageRecord*> arrival;
    qs::StoreView arrivalView;
    if (static_cast<int>(session.store.Count()) != messages ||
        !session.store.OrderCopy(arrival, arrivalView)) {
        std::fprintf(stderr, "the store did not take every message\n");
        return 2;
    }
    qs::MessageListView& list = window.List();
    list.EnableMessageList();
    list.FitColumns();
    app.processEvents();

    SortWatch watch(list.viewport());
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, [&] {
        watch.Tick();
        list.viewport()->update();
    });
    frames.start(16);

    // Back to the arrival order, the list told, the sort state at event time ascending (or
    // at file path ascending, for the column click that turns it round).
    const auto restore = [&](const Key& key) {
        (void)session.store.ApplyOrder(arrival, arrivalView);
        list.Model().OrderChanged();
        qs::Settings& settings = session.settings;
        const bool click = key.command == 0;
        settings.SortKey = click ? qs::kSortKeyFilePath : qs::kSortKeyEventTime;
        settings.Sort = click ? qs::kCmdSortFilePath : qs::kCmdSortEventTime;
        settings.SortColumn = click ? 0 : 1;
        settings.SortDescending = 0;
        window.CheckSortItem(settings.Sort);
        app.processEvents();
    };
    const auto inOrder = [&](const Key& key) {
        std::vector<const qs::MessageRecord*> order;
        qs::StoreView view;
        (void)session.store.OrderCopy(order, view);
        for (std::size_t i = 1; i < order.size(); ++i) {
            if (qs::CompareMessages(*order[i - 1], *order[i], key.sortKey, key.descending) > 0) {
                return false;
            }
        }
        return true;
    };

    {
        std::vector<double> told;
        for (int i = 0; i < 5; ++i) {
            const auto began = SteadyClock::now();
            list.Model().OrderChanged();
            app.processEvents();
            told.push_back(std::chrono::duration<double>(SteadyClock::now() - began).count());
        }
        std::printf("the list told of a new order and repainted: %.2f ms (median of 5)\n",
                    Median(told) * 1000);
    }

    const Key keys[] = {
        {"file path", qs::kSortKeyFilePath, 0, qs::kCmdSortFilePath},
        {"file path, descending", qs::kSortKeyFilePath, 1, 0},
        {"file name", qs::kSortKeyFileName, 0, qs::kCmdSortFileName},
        {"file type", qs::kSortKeyFileType, 0, qs::kCmdSortFileType},
        {"event type", qs::kSortKeyEventType, 0, qs::kCmdSortEventType},
    };
    std::printf("messages %d, repetitions %d (medians)\n", messages, repetitions);
    std::printf("%-22s %9s %9s %7s %9s %7s %8s %8s %9s\n", "key", "core s", "window s", "ratio",
                "frame ms", "ticks", "list", "dialog", "max gap");
    bool allMet = true;
    for (const Key& key : keys) {
        std::vector<double> core;
        std::vector<double> windowed;
        std::vector<double> ticks;
        std::vector<double> listPaints;
        std::vector<double> dialogPaints;
        std::vector<double> gaps;
        std::vector<double> frame;
        bool shownAndPainted = true;
        bool sorted = true;
        for (int rep = 0; rep < 3 * repetitions; ++rep) {
            // Three turns per repetition, each repetition starting one turn later.
            const int turn = (rep + rep / 3) % 3;
            restore(key);
            if (turn == 2) {
                // The wait window and the sort thread around SortMessages, timed inside and
                // out in the same sort, so that the machine's load cancels out.
                qs::Settings state;
                state.SortKey = key.sortKey;
                state.SortDescending = key.descending;
                double inner = 0;
                const auto began = SteadyClock::now();
                qs::RunSortThread(
                    &window,
                    [&] {
                        const auto sortBegan = SteadyClock::now();
                        const bool changed = qs::SortMessages(session.store, state);
                        inner =
                            std::chrono::duration<double>(SteadyClock::now() - sortBegan).count();
                        return changed;
                    },
                    {});
                const double total =
                    std::chrono::duration<double>(SteadyClock::now() - began).count();
                list.Model().OrderChanged();
                frame.push_back((total - inner) * 1000);
            } else if (turn == 0) {
                watch.Reset();
                const auto began = SteadyClock::now();
                if (key.command != 0) {
                    window.Command(key.command);
                } else {
                    QHeaderView* header = list.horizontalHeader();
                    const QPoint at(header->sectionViewportPosition(0) + 10, header->height() / 2);
                    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
                }
                windowed.push_back(
                    std::chrono::duration<double>(SteadyClock::now() - began).count());
                ticks.push_back(static_cast<double>(watch.ticks_));
                listPaints.push_back(static_cast<double>(watch.listPaints_));
                dialogPaints.push_back(static_cast<double>(watch.dialogPaints_));
                gaps.push_back(watch.largestGapMs_);
                shownAndPainted = shownAndPainted && watch.dialogShown_ && watch.listPaints_ > 0;
            } else {
                qs::Settings state;
                state.SortKey = key.sortKey;
                state.SortDescending = key.descending;
                const auto began = SteadyClock::now();
                qs::SortMessages(session.store, state);
                core.push_back(std::chrono::duration<double>(SteadyClock::now() - began).count());
            }
            sorted = sorted && inOrder(key);
        }
        const double ratio = Median(windowed) / Median(core);
        const bool met = ratio <= 1.10 && shownAndPainted && sorted;
        allMet = allMet && met;
        std::printf("%-22s %9.3f %9.3f %7.3f %9.1f %7.0f %8.0f %8.0f %6.1f ms%s\n", key.name,
                    Median(core), Median(windowed), ratio, Median(frame), Median(ticks),
                    Median(listPaints), Median(dialogPaints), Median(gaps), met ? "" : "  MISSED");
        if (!sorted) {
            std::printf("  (the store was not in order after a sort)\n");
        }
        if (!shownAndPainted) {
            std::printf("  (a window sort showed no wait window or the list did not paint)\n");
        }
        std::fflush(stdout);
    }
    std::printf(
        "goal: window at most 1.10 times the core; the wait window up and the list "
        "painting: %s\n",
        allMet ? "met" : "missed");
    return allMet ? 0 : 1;
}
