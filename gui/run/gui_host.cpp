// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/run/gui_host.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include <QThread>
#include <QWidget>

#include "gui/common/prompt_context.h"
#include "gui/prompts/show_prompt.h"

namespace qs {

// Lives as long as the last call that refers to it, so that a call still queued or still
// being served when the host goes away finds it intact.
struct GuiHost::Shared {
    std::mutex lock;
    std::condition_variable answered;
    bool closed = false;
    int waiting = 0;  // calls from other threads waiting for the window thread
};

GuiHost::GuiHost(BoxAccess& boxes, PromptContext& prompts, QObject* parent)
    : QObject(parent), boxes_(boxes), prompts_(prompts), shared_(std::make_shared<Shared>()) {}

GuiHost::~GuiHost() {
    Close();
    // A woken call leaves only through `shared`, but it is still inside a member of this
    // object: let it get out first.
    std::unique_lock lock(shared_->lock);
    shared_->answered.wait(lock, [this] { return shared_->waiting == 0; });
}

void GuiHost::Close() {
    std::lock_guard lock(shared_->lock);
    shared_->closed = true;
    shared_->answered.notify_all();
}

bool GuiHost::Closed() const {
    std::lock_guard lock(shared_->lock);
    return shared_->closed;
}

int GuiHost::WaitingCalls() const {
    std::lock_guard lock(shared_->lock);
    return shared_->waiting;
}

template <typename Result, typename Work>
Result GuiHost::Call(Work work, Result quiet) {
    if (QThread::currentThread() == thread()) {
        return Closed() ? quiet : work();
    }
    struct Pending {
        std::optional<Result> result;
    };
    const std::shared_ptr<Shared> shared = shared_;
    const auto pending = std::make_shared<Pending>();
    {
        std::lock_guard lock(shared->lock);
        if (shared->closed) {
            return quiet;
        }
        ++shared->waiting;
    }
    // Queued on this object: Qt drops the call if the host is destroyed before it runs.
    QMetaObject::invokeMethod(
        this,
        [shared, pending, work = std::move(work)]() mutable {
            {
                std::lock_guard lock(shared->lock);
                if (shared->closed) {
                    return;  // the caller has its quiet answer already
                }
            }
            Result result = work();
            std::lock_guard lock(shared->lock);
            pending->result = std::move(result);
            shared->answered.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(shared->lock);
    shared->answered.wait(lock, [&] { return pending->result.has_value() || shared->closed; });
    Result result = pending->result.has_value() ? std::move(*pending->result) : std::move(quiet);
    --shared->waiting;
    shared->answered.notify_all();
    return result;
}

QWidget* GuiHost::Owner(PromptOwner owner) const {
    if (owner == PromptOwner::StatusWindow) {
        if (QWidget* status = prompts_.StatusWindow()) {
            return status;
        }
    }
    return prompts_.MainWindow();
}

int GuiHost::QuietAnswer(int buttons) {
    if ((buttons & PromptOk) != 0) {
        return PromptOk;
    }
    if ((buttons & PromptYes) != 0) {
        return PromptYes;
    }
    return PromptNo;
}

std::string GuiHost::ReadBoxText(Box box) {
    return Call([this, box] { return boxes_.ReadBoxText(box); }, std::string());
}

void GuiHost::WriteBoxText(Box box, const std::string& text) {
    Call(
        [this, box, text] {
            boxes_.WriteBoxText(box, text);
            return true;
        },
        false);
}

void GuiHost::SelectBoxText(Box box) {
    Call(
        [this, box] {
            boxes_.SelectBoxText(box);
            return true;
        },
        false);
}

void GuiHost::UpdateMruLists() {
    Call(
        [this] {
            boxes_.UpdateMruLists();
            return true;
        },
        false);
}

int GuiHost::ShowPrompt(const std::string& text, const std::string* details, PromptOwner owner,
                        int buttons, const std::string& caption) {
    // Copies: the caller's texts may be gone by the time a dropped call would have run.
    std::optional<std::string> detailsCopy;
    if (details != nullptr) {
        detailsCopy = *details;
    }
    return Call(
        [this, text, detailsCopy = std::move(detailsCopy), owner, buttons, caption] {
            const std::string* shownDetails = detailsCopy.has_value() ? &*detailsCopy : nullptr;
            return qs::ShowPrompt(prompts_, text, shownDetails, Owner(owner), buttons, caption);
        },
        QuietAnswer(buttons));
}

int GuiHost::ShowErrorPrompt(const std::string& text, const std::string& details, bool offerSkip,
                             PromptOwner owner) {
    return Call(
        [this, text, details, offerSkip, owner] {
            return qs::ShowErrorPrompt(prompts_, text, details, offerSkip, Owner(owner));
        },
        PromptAbort);
}

}  // namespace qs
