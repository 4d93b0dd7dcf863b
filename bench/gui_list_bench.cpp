// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The message list under load, on the offscreen platform (not a test; see README.md):
//   QT_QPA_PLATFORM=offscreen gui_list_bench [MESSAGES]
// A second thread fills the store with MESSAGES messages (default 1,000,000) as fast as it
// can, while the list polls it at its own 10 Hz and the viewport is asked to repaint at
// 60 Hz, as a compositor would; then the list is scrolled page by page from top to bottom,
// one paint per page. Reported: the largest gap between two paints in each phase (goal
// under 100 ms), and the heap the list holds beyond the store (goal at most 64 bytes per
// message), from glibc's allocator statistics.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>

#include "engine/event_flags.h"
#include "engine/message_store.h"
#include "gui/list/message_list_view.h"
#include "gui/list/message_model.h"

namespace {

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The gaps between the starts of consecutive paints of one widget.
class PaintClock : public QObject {
  public:
    explicit PaintClock(QWidget* target) { target->installEventFilter(this); }

    void Restart() {
        paints_ = 0;
        largestGapMs_ = 0;
        last_ = -1;
        clock_.start();
    }
    [[nodiscard]] double LargestGapMs() const { return largestGapMs_; }
    [[nodiscard]] long Paints() const { return paints_; }
    std::function<void()> afterPaint;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) {
            return QObject::eventFilter(watched, event);
        }
        const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        if (last_ >= 0) {
            largestGapMs_ = std::max(largestGapMs_, now - last_);
        }
        last_ = now;
        ++paints_;
        if (afterPaint) {
            QTimer::singleShot(0, this, [this] {
                if (afterPaint) {
                    afterPaint();
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QElapsedTimer clock_;
    double last_ = -1;
    double largestGapMs_ = 0;
    long paints_ = 0;
};

void Fill(qs::MessageStore& store, int messages, std::atomic<bool>& done) {
    static const char* const kSuffixes[] = {".txt", ".jpg", ".pdf", ".cpp", ".flac", ""};
    static const char* const kTexts[] = {" Contents Different", " Size Different",
                                         " Target File Not Found", " Modification Time Different"};
    std::string path;
    for (int i = 0; i < messages; ++i) {
        path = "/home/user/archive/2024/folder" + std::to_string(i / 1000) + "/document" +
               std::to_string(i) + kSuffixes[i % 6];
        const bool folder = i % 40 == 0;
        store.StoreInsert(i, path, kTexts[i % 4], folder ? -(i + 1) : i + 1, 0, qs::EF_SIZE,
                          nullptr, nullptr);
    }
    done = true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int messages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;

    qs::MessageStore store;
    const std::size_t heapWithoutList = HeapInUse();
    auto* list = new qs::MessageListView(store);
    list->resize(900, 700);
    list->show();
    list->FitColumns();
    PaintClock paints(list->viewport());
    app.processEvents();
    const std::size_t heapBefore = HeapInUse();
    std::size_t peakHeap = heapBefore;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout,
                     [&] { peakHeap = std::max(peakHeap, HeapInUse()); });
    sampler.start(5);
    // A loop of its own per phase: quitting the application would close the window.
    QEventLoop phase;

    // Phase 1: the store fills while the list polls and repaints.
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, [&] { list->viewport()->update(); });
    frames.start(16);
    std::atomic<bool> filled{false};
    QElapsedTimer fillClock;
    fillClock.start();
    paints.Restart();
    list->StartPolling();
    std::thread filler(Fill, std::ref(store), messages, std::ref(filled));
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (filled && list->Model().rowCount() == messages) {
            phase.quit();
        } else if (filled) {
            list->StopPolling();
        }
    });
    watch.start(20);
    phase.exec();
    filler.join();
    watch.stop();
    frames.stop();
    const double fillMs = static_cast<double>(fillClock.elapsed());
    const double fillGap = paints.LargestGapMs();
    const long fillPaints = paints.Paints();
    list->EnableMessageList();

    // Phase 2: scroll the whole list, a page per paint.
    QScrollBar* bar = list->verticalScrollBar();
    QElapsedTimer scrollClock;
    scrollClock.start();
    paints.Restart();
    paints.afterPaint = [&] {
        if (bar->value() >= bar->maximum()) {
            paints.afterPaint = nullptr;
            phase.quit();
            return;
        }
        bar->setValue(bar->value() + bar->pageStep());
    };
    list->viewport()->update();
    phase.exec();
    const double scrollMs = static_cast<double>(scrollClock.elapsed());
    const double scrollGap = paints.LargestGapMs();
    const long scrollPaints = paints.Paints();
    sampler.stop();
    peakHeap = std::max(peakHeap, HeapInUse());

    // What the list holds is what its removal gives back; the store stays.
    const std::size_t heapWithList = HeapInUse();
    delete list;
    app.processEvents();
    const std::size_t heapStoreOnly = HeapInUse();
    // The empty list's own heap (widgets, the window's backing store) is no cost per row.
    const std::size_t fixed = heapBefore - std::min(heapBefore, heapWithoutList);
    const auto perRow = [&](std::size_t total) {
        const std::size_t beyond = total - std::min(total, heapStoreOnly + fixed);
        return static_cast<double>(beyond) / messages;
    };

    std::printf("messages                     %d\n", messages);
    std::printf("fill: wall time              %.0f ms, %ld paints\n", fillMs, fillPaints);
    std::printf("fill: largest paint gap      %.1f ms (goal < 100)\n", fillGap);
    std::printf("scroll: wall time            %.0f ms, %ld pages\n", scrollMs, scrollPaints);
    std::printf("scroll: largest paint gap    %.1f ms (goal < 100)\n", scrollGap);
    std::printf(
        "store heap                   %.1f MB\n",
        static_cast<double>(heapStoreOnly - std::min(heapStoreOnly, heapWithoutList)) / 1e6);
    std::printf("empty list heap              %.1f MB\n", static_cast<double>(fixed) / 1e6);
    std::printf("list heap after the run      %.1f bytes per message (goal <= 64)\n",
                perRow(heapWithList));
    std::printf("peak heap beyond the store   %.1f bytes per message (goal <= 64)\n",
                perRow(peakHeap));
    return 0;
}
