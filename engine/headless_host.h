// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A host without windows, for the console front end: the three boxes are PathBox models
// and nobody is there to answer, so a message prompt gets its first button (OK, else Yes)
// and an error prompt Abort. Tests derive a scripted host from it. Thread-safe: the
// comparison thread may call it while the front end reads the boxes.
#pragma once

#include <mutex>
#include <string>

#include "engine/host.h"
#include "settings/mru_list.h"
#include "settings/settings.h"

namespace qs {

class HeadlessHost : public Host {
  public:
    // `settings` gives MRULength for the recent lists.
    explicit HeadlessHost(const Settings& settings) : settings_(settings) {}

    // The box's model; only while no run uses the host.
    PathBox& BoxModel(Box box);

    std::string ReadBoxText(Box box) override;
    void WriteBoxText(Box box, const std::string& text) override;
    void SelectBoxText(Box box) override;
    void UpdateMruLists() override;
    int ShowPrompt(const std::string& text, const std::string* details, PromptOwner owner,
                   int buttons, const std::string& caption) override;
    int ShowErrorPrompt(const std::string& text, const std::string& details, bool offerSkip,
                        PromptOwner owner) override;

  private:
    const Settings& settings_;
    std::mutex lock_;
    PathBox boxes_[3];
};

}  // namespace qs
