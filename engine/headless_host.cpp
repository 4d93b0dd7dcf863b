#include "engine/headless_host.h"

#include <cstddef>

namespace qs {
namespace {

constexpr const char* kProgramCaption = "Quillstead";

// The answer given when the script has run out: the first button a message prompt shows.
int DefaultMessageAnswer(int buttons) {
    if ((buttons & PromptOk) != 0) {
        return PromptOk;
    }
    if ((buttons & PromptYes) != 0) {
        return PromptYes;
    }
    return PromptNo;
}

std::size_t BoxIndex(Box box) {
    return static_cast<std::size_t>(box);
}

const char* BoxName(Box box) {
    switch (box) {
        case Box::Source:
            return "Source";
        case Box::Target:
            return "Target";
        case Box::Filter:
            return "Filter";
    }
    return "";
}

}  // namespace

void HeadlessHost::ScriptAnswers(std::initializer_list<int> answers) {
    std::lock_guard guard(lock_);
    script_.insert(script_.end(), answers.begin(), answers.end());
}

std::vector<ShownPrompt> HeadlessHost::Prompts() const {
    std::lock_guard guard(lock_);
    return prompts_;
}

PathBox& HeadlessHost::BoxModel(Box box) {
    return boxes_[BoxIndex(box)];
}

std::string HeadlessHost::FocusAfterRun() const {
    std::lock_guard guard(lock_);
    return focusAfterRun_;
}

std::string HeadlessHost::ReadBoxText(Box box) {
    std::lock_guard guard(lock_);
    return boxes_[BoxIndex(box)].text;
}

void HeadlessHost::WriteBoxText(Box box, const std::string& text) {
    std::lock_guard guard(lock_);
    boxes_[BoxIndex(box)].text = text;
}

bool HeadlessHost::BoxSelected(Box box) const {
    std::lock_guard guard(lock_);
    return selected_[BoxIndex(box)];
}

void HeadlessHost::SelectBoxText(Box box) {
    std::lock_guard guard(lock_);
    selected_[BoxIndex(box)] = true;
}

void HeadlessHost::SetFocusAfterRun(Box box) {
    std::lock_guard guard(lock_);
    focusAfterRun_ = BoxName(box);
}

void HeadlessHost::UpdateMruLists() {
    std::lock_guard guard(lock_);
    const auto length = static_cast<std::size_t>(settings_.MRULength < 0 ? 0 : settings_.MRULength);
    PathBox& source = boxes_[BoxIndex(Box::Source)];
    PathBox& target = boxes_[BoxIndex(Box::Target)];
    PathBox& filter = boxes_[BoxIndex(Box::Filter)];
    source.list.RecordPathText(source.text, length);
    target.list.RecordPathText(target.text, length);
    filter.list.RecordFilterText(filter.text, length);
}

// No icon list here: AddMessage falls back to its generic index.
int HeadlessHost::IconIndex(const std::string&, bool) {
    return -1;
}

int HeadlessHost::ShowPrompt(const std::string& text, const std::string* details, PromptOwner owner,
                             int buttons, const std::string& caption) {
    if (minimised_) {
        RestoreMainWindow();
    }
    std::lock_guard guard(lock_);
    ShownPrompt shown;
    shown.text = text;
    if ((buttons & PromptDetails) != 0 && details != nullptr && !details->empty()) {
        shown.details = *details;
    }
    shown.owner = owner;
    shown.buttons = buttons;
    shown.caption = caption.empty() ? kProgramCaption : caption;
    if (script_.empty()) {
        shown.answer = DefaultMessageAnswer(buttons);
    } else {
        shown.answer = script_.front();
        script_.pop_front();
    }
    prompts_.push_back(shown);
    return shown.answer;
}

int HeadlessHost::ShowErrorPrompt(const std::string& text, const std::string& details,
                                  bool offerSkip, PromptOwner owner) {
    if (minimised_) {
        RestoreMainWindow();
    }
    std::lock_guard guard(lock_);
    ShownPrompt shown;
    shown.errorPrompt = true;
    shown.text = text;
    shown.buttons = PromptRetry | PromptAbort | (offerSkip ? PromptSkip : 0);
    if (!details.empty()) {
        shown.buttons |= PromptDetails;
        shown.details = details;
    }
    shown.owner = owner;
    shown.caption = "Quillstead - Error";
    if (script_.empty()) {
        shown.answer = PromptAbort;
    } else {
        shown.answer = script_.front();
        script_.pop_front();
    }
    prompts_.push_back(shown);
    return shown.answer;
}

void HeadlessHost::RestoreMainWindow() {
    minimised_ = false;
    ++restores_;
}

}  // namespace qs
