// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A session for engine tests, built as the programs build theirs: default settings,
// switches, record, run flags (runActive set, as the runner leaves them when a run starts),
// message store and run status, a ScriptedHost answering prompts from its script, the
// real file system (or a FaultFileSystem over it) seen from a start directory (the process's
// current directory unless a test names another), and a clock that only moves when a test
// moves it. `ctx` is the session's context over that host. One fixture per test; the parts
// may be changed freely before a run, and read after it. A test that changes the message
// limit or the abbreviations publishes them (PublishLiveSettings), as the window does.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/comparison_context.h"
#include "engine/comparison_stats.h"
#include "engine/message_store.h"
#include "engine/run_flags.h"
#include "engine/run_status.h"
#include "engine/session.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "settings/settings.h"
#include "support/fault_file_system.h"
#include "support/scripted_host.h"

namespace qs::test {

// A clock for tests: the tick count moves only through SetTick and Advance.
class FixedClock final : public Clock {
  public:
    uint32_t TickCount() override { return tick_.load(); }
    CalendarTime LocalTime() override { return localTime; }

    void SetTick(uint32_t tick) { tick_.store(tick); }
    void Advance(uint32_t milliseconds) { tick_.fetch_add(milliseconds); }

    // Friday 3 May 2024, 17:14:30.250; change it only while no run uses the clock.
    CalendarTime localTime{2024, 5, 5, 3, 17, 14, 30, 250};

  private:
    std::atomic<uint32_t> tick_{1000};
};

enum class FileSystemKind { Real, Faulty };

class EngineFixture {
  public:
    explicit EngineFixture(FileSystemKind kind = FileSystemKind::Real,
                           const std::string& startDirectory = {})
        : session(Chosen(kind), clock,
                  startDirectory.empty() ? CurrentDirectory() : startDirectory),
          ctx(session.Context(host)) {
        flags.SetRunActive(true);
    }

    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    // The texts of the Source, Target and File Filter boxes.
    void SetBoxes(const std::string& source, const std::string& target, const std::string& filter) {
        host.BoxModel(Box::Source).text = source;
        host.BoxModel(Box::Target).text = target;
        host.BoxModel(Box::Filter).text = filter;
    }
    [[nodiscard]] std::string BoxText(Box box) { return host.BoxModel(box).text; }

    // A context over the same session with another host (a test's own ScriptedHost
    // subclass that blocks or acts inside a prompt); that host's boxes are the ones a run
    // reads.
    [[nodiscard]] ComparisonContext ContextWith(Host& otherHost) {
        return session.Context(otherHost);
    }

    // The record at `index`, or an empty record outside the list.
    [[nodiscard]] const MessageRecord& Message(std::size_t index) const {
        static const MessageRecord kNone{};
        const MessageRecord* record = store.At(index);
        return record != nullptr ? *record : kNone;
    }

    // The message texts in store order.
    [[nodiscard]] std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < store.Count(); ++i) {
            texts.push_back(store.At(i)->message);
        }
        return texts;
    }

    // The box the run gave the focus to: "", "Source", "Target" or "Filter".
    [[nodiscard]] std::string FocusAfterRun() const {
        const std::optional<Box> box = status.Snapshot().focusAfterRun;
        if (!box) {
            return "";
        }
        switch (*box) {
            case Box::Source:
                return "Source";
            case Box::Target:
                return "Target";
            case Box::Filter:
                return "Filter";
        }
        return "";
    }

    RealFileSystem realFs;
    FaultFileSystem faultFs{realFs};
    FixedClock clock;
    Session session;
    Settings& settings = session.settings;
    RunSwitches& switches = session.switches;
    ComparisonStats& stats = session.stats;
    RunFlags& flags = session.flags;
    MessageStore& store = session.store;
    RunStatus& status = session.status;
    ScriptedHost host{settings};
    ComparisonContext ctx;

  private:
    FileSystem& Chosen(FileSystemKind kind) {
        if (kind == FileSystemKind::Real) {
            return realFs;
        }
        return faultFs;
    }
    std::string CurrentDirectory() {
        std::string current;
        return realFs.GetCurrentDirectory(current) == ERROR_SUCCESS ? current : std::string("/");
    }
};

}  // namespace qs::test
