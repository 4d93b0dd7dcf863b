// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/common/background_work.h"

#include <system_error>

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

namespace qs {

std::thread StartThread(std::function<void()> body) {
    return std::thread(std::move(body));
}

BackgroundWork::BackgroundWork(ThreadStarter starter) : starter_(std::move(starter)) {}

WorkPlace BackgroundWork::Run(const std::function<void()>& work, const std::function<void()>& show,
                              int showAfterMs) {
    QEventLoop loop;
    std::thread worker;
    try {
        worker = starter_([&work, &loop] {
            work();
            // The loop outlives the thread: it is joined only after the loop has ended, and
            // the loop ends only through this call.
            QMetaObject::invokeMethod(
                &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // A program that cannot make a thread (at the process limit, say) must still sort,
        // free or copy, and end normally.
        work();
        return WorkPlace::WindowThread;
    }
    QTimer appear;
    appear.setSingleShot(true);
    if (show) {
        if (showAfterMs <= 0) {
            show();
        } else {
            QObject::connect(&appear, &QTimer::timeout, &loop, show);
            appear_ = &appear;
            showAfterMs_ = showAfterMs;
            appear.start(showAfterMs);
        }
    }
    loop.exec();
    appear_ = nullptr;
    worker.join();
    return WorkPlace::OwnThread;
}

bool BackgroundWork::PauseShowing() {
    if (appear_ == nullptr || !appear_->isActive()) {
        return false;
    }
    appear_->stop();
    return true;
}

void BackgroundWork::ResumeShowing() {
    if (appear_ != nullptr) {
        appear_->start(showAfterMs_);
    }
}

}  // namespace qs
