// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The host the comparison thread calls in the window program. Each call is carried over
// to the window thread (the thread the GuiHost lives in) and the calling thread waits for
// its answer there; a call made on the window thread itself runs at once. Box texts go to
// the main dialog through BoxAccess; prompts go to gui/prompts/ with the owner the engine
// names (the status window while one exists, else the main window) and the PromptContext
// the main window gives.
//
// Shutting down: once Close() was called, or the host is being destroyed, a call that is
// still waiting and every later call get the answer a quiet run would get (a message prompt its
// first button: OK, else Yes, else No; an error prompt Abort; a box read an empty text;
// box writes and selections do nothing), so that the comparison thread can always end and
// be joined. The window thread must therefore close the host before it joins the runner
// (the runner's destructor joins): a call the window thread has not started yet is then
// dropped, and one it is serving (a prompt still open) no longer holds the comparison
// thread back. The destructor closes the host and returns once every woken call has left
// it; the runner, which holds the host by reference, must still not call it afterwards, so
// a window destroys the host only once the run's thread makes no further calls (after the
// join, or when the waiting call was the run's last).
//
// Threads: construct, Close and destroy on the window thread; the Host calls from any
// thread. Nothing is thrown.
#pragma once

#include <memory>
#include <string>

#include <QObject>

#include "engine/host.h"
#include "gui/frame/box_access.h"

class QWidget;

namespace qs {

class PromptContext;

class GuiHost final : public QObject, public Host {
    Q_OBJECT

  public:
    GuiHost(BoxAccess& boxes, PromptContext& prompts, QObject* parent = nullptr);
    ~GuiHost() override;
    GuiHost(const GuiHost&) = delete;
    GuiHost& operator=(const GuiHost&) = delete;

    // From now on no call waits for the window thread. Window thread only.
    void Close();
    [[nodiscard]] bool Closed() const;
    // How many calls from other threads wait for the window thread now.
    [[nodiscard]] int WaitingCalls() const;

    std::string ReadBoxText(Box box) override;
    void WriteBoxText(Box box, const std::string& text) override;
    void SelectBoxText(Box box) override;
    void UpdateMruLists() override;
    int ShowPrompt(const std::string& text, const std::string* details, PromptOwner owner,
                   int buttons, const std::string& caption) override;
    int ShowErrorPrompt(const std::string& text, const std::string& details, bool offerSkip,
                        PromptOwner owner) override;

    // What a quiet run answers a message prompt with these buttons.
    [[nodiscard]] static int QuietAnswer(int buttons);

  private:
    struct Shared;

    template <typename Result, typename Work>
    Result Call(Work work, Result quiet);
    [[nodiscard]] QWidget* Owner(PromptOwner owner) const;

    BoxAccess& boxes_;
    PromptContext& prompts_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace qs
