// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/frame/end_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace qs {

namespace {

constexpr std::array<int, 3> kEndSignals{SIGTERM, SIGHUP, SIGINT};

// A signal handler can reach nothing but static storage: this is the pipe's write end while
// an EndSignals exists, -1 otherwise.
std::atomic<int> gWriteEnd{-1};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

extern "C" void OnEndSignal(int signal) {
    const int saved = errno;
    const int fd = gWriteEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signal);
        // A full pipe already holds a request to end; this one may be lost.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

void SetAction(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    std::array<int, 2> ends{-1, -1};
    if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    int expected = -1;
    if (!gWriteEnd.compare_exchange_strong(expected, writeEnd_)) {
        return;
    }
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::Drain);
    for (const int signal : kEndSignals) {
        SetAction(signal, OnEndSignal);
    }
}

EndSignals::~EndSignals() {
    if (notifier_ != nullptr) {
        for (const int signal : kEndSignals) {
            SetAction(signal, SIG_DFL);
        }
        gWriteEnd.store(-1);
    }
    if (readEnd_ >= 0) {
        ::close(readEnd_);
        ::close(writeEnd_);
    }
}

void EndSignals::Drain() {
    unsigned char byte = 0;
    while (::read(readEnd_, &byte, 1) == 1) {
        Q_EMIT endRequested(byte);
    }
}

}  // namespace qs
