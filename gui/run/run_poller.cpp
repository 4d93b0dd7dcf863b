// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/run/run_poller.h"

#include <utility>

#include "engine/session.h"

namespace qs {

namespace {

// Covers just what StatusWindowChanged reports; the status bar texts, the shown flag and the
// summary flag are compared in EmitChanges. A field left out here would not trigger the signal
// when it changes alone.
bool StatusWindowDiffers(const RunStatusSnapshot& a, const RunStatusSnapshot& b) {
    return a.caption != b.caption || a.sourcePath != b.sourcePath || a.targetPath != b.targetPath ||
           a.sizeText != b.sizeText || a.checkedBytes != b.checkedBytes ||
           a.progressRange != b.progressRange || a.progressPosition != b.progressPosition ||
           a.entriesChecked != b.entriesChecked || a.bytesCompared != b.bytesCompared;
}

}  // namespace

RunPoller::RunPoller(Session& session, QObject* parent)
    : QObject(parent),
      session_(session),
      seenRestoreRequests_(session.status.Snapshot().restoreRequests) {
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &RunPoller::Poll);
}

void RunPoller::Start() {
    // Polls at once as well, so that the first signals don't wait for a full interval.
    timer_.start();
    Poll();
}

void RunPoller::Stop() {
    timer_.stop();
}

// Makes the next Poll send the store view and every status value again, changed or not. The count
// of restore requests seen is kept, so an old request is not repeated.
void RunPoller::Forget() {
    seenGeneration_.reset();
    seenView_.reset();
}

void RunPoller::Poll() {
    const StoreView view = session_.store.View();
    // The store is checked before the status generation, because the early return below would
    // otherwise hide a change in the store alone.
    if (!seenView_ || *seenView_ != view) {
        seenView_ = view;
        Q_EMIT StoreChanged(view);
    }
    // The generation counts every write, so an unchanged one means nothing to show.
    const uint64_t generation = session_.status.Generation();
    if (seenGeneration_ && *seenGeneration_ == generation) {
        return;
    }
    // Has to be read before seenGeneration_ is set below.
    const bool everything = !seenGeneration_.has_value();
    RunStatusSnapshot now = session_.status.Snapshot();
    // Taken from the snapshot, not from the earlier read: if a write moves the generation from 5
    // to 6 in between, 6 is what was shown.
    seenGeneration_ = now.generation;
    EmitChanges(now, everything);
}

void RunPoller::EmitChanges(const RunStatusSnapshot& now, bool everything) {
    // The new snapshot is stored before any signal goes out, so `latest_` is already current when
    // the slots run.
    const RunStatusSnapshot before = std::exchange(latest_, now);
    for (const StatusPart part : {StatusPart::State, StatusPart::Count, StatusPart::Sort}) {
        if (everything || before.StatusBarText(part) != now.StatusBarText(part)) {
            Q_EMIT StatusBarTextChanged(part, QString::fromStdString(now.StatusBarText(part)));
        }
    }
    if (everything || StatusWindowDiffers(before, now)) {
        Q_EMIT StatusWindowChanged(now);
    }
    if (everything || before.statusWindowShown != now.statusWindowShown) {
        Q_EMIT StatusWindowShownChanged(now.statusWindowShown);
    }
    if (everything || before.summaryReady != now.summaryReady) {
        Q_EMIT SummaryReadyChanged(now.summaryReady);
    }
    // Counted from the poller's creation, so that a request made before the first poll
    // of a run is not lost.
    if (now.restoreRequests != seenRestoreRequests_) {
        // Several requests between two polls give one signal: a count going from 2 to 5 emits
        // once.
        seenRestoreRequests_ = now.restoreRequests;
        Q_EMIT RestoreRequested();
    }
}

}  // namespace qs
