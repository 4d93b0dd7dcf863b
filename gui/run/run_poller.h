// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Reads what a run shows on a timer, so that nothing per message or per block crosses from
// the comparison thread to the window thread: about ten times a second while a run is on,
// it takes one RunStatus snapshot and the message store's view and emits only what changed
// since the previous poll (every signal at most once per poll, however many messages or
// blocks came in between). The owner starts the timer when a run starts, stops it when the
// run ends and calls Flush() then, so that the last state is shown too.
//
// Threads: window thread only (the thread that owns the session). Nothing is thrown.
#pragma once

#include <cstdint>
#include <optional>

#include <QObject>
#include <QString>
#include <QTimer>

#include "engine/message_store.h"
#include "engine/run_status.h"

namespace qs {

class Session;

class RunPoller : public QObject {
    Q_OBJECT

  public:
    static constexpr int kIntervalMs = 100;

    explicit RunPoller(Session& session, QObject* parent = nullptr);

    // Starts and stops the timer; Start polls at once.
    void Start();
    void Stop();
    [[nodiscard]] bool Running() const { return timer_.isActive(); }

    // One poll now (the end of a run); emits what changed.
    void Flush() { Poll(); }
    // Forgets what was seen, so that the next poll emits every text and state again (a new
    // window that needs the whole state); restore requests are never repeated.
    void Forget();

    // The snapshot of the latest poll.
    [[nodiscard]] const RunStatusSnapshot& Latest() const { return latest_; }

  Q_SIGNALS:
    void StatusBarTextChanged(qs::StatusPart part, const QString& text);
    // The engine shows or hides the status window.
    void StatusWindowShownChanged(bool shown);
    // Something the status window shows changed: caption, paths, size and checked texts,
    // progress range or position, the run's entries or bytes done.
    void StatusWindowChanged(const qs::RunStatusSnapshot& snapshot);
    void SummaryReadyChanged(bool ready);
    // The engine asked the main window to come back from being minimised.
    void RestoreRequested();
    // The store has a new epoch (a new run: reset the model) or more rows.
    void StoreChanged(qs::StoreView view);

  private:
    void Poll();
    void EmitChanges(const RunStatusSnapshot& now, bool everything);

    Session& session_;
    QTimer timer_;
    RunStatusSnapshot latest_;
    std::optional<uint64_t> seenGeneration_;
    std::optional<StoreView> seenView_;
    uint32_t seenRestoreRequests_;
};

}  // namespace qs
