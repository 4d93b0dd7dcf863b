// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The signals that ask the window program to end (SIGTERM, SIGHUP, SIGINT) turned into a
// Qt signal on the window thread, so that the program ends as a close at the session's end
// does instead of dying with its run, its log and its settings unsaved.
//
// The handlers do nothing but write the signal's number into a pipe; a QSocketNotifier on
// the pipe's other end reads it in the event loop and emits endRequested(). A signal that
// comes before the event loop runs waits in the pipe. While an EndSignals exists it owns
// the three signals' handlers; its destruction puts the default actions back and closes the
// pipe. At most one may exist at a time (a handler reaches only one pipe).
//
// Errors: when the pipe or a handler cannot be set up, Watching() is false and the signals
// keep their default action (the program then still runs). Threads: window thread; make it
// before the comparison threads start, so that none of them has the signals blocked.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace qs {

class EndSignals : public QObject {
    Q_OBJECT

  public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    [[nodiscard]] bool Watching() const { return notifier_ != nullptr; }

  Q_SIGNALS:
    // One of the signals came, with its number; emitted on the window thread.
    void endRequested(int signal);

  private:
    void Drain();

    int readEnd_ = -1;
    int writeEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace qs
