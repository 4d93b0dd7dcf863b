// A comparison context built from parts the fixture owns, for engine tests: default
// Settings, RunSwitches, ComparisonStats, RunFlags (runActive set, as StartComparison
// leaves it), MessageStore, RunStatus, a HeadlessHost answering prompts from its script,
// the real file system (or a FaultFileSystem over it) and a clock that only moves when a
// test moves it. StartDirectory is the process's current directory, so a run that makes it
// current changes nothing. One fixture per test; the parts may be changed freely before a
// run, and read after it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/settings.h"
#include "engine/comparison_context.h"
#include "engine/comparison_stats.h"
#include "engine/headless_host.h"
#include "engine/message_store.h"
#include "engine/run_flags.h"
#include "engine/run_status.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "support/fault_file_system.h"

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
    explicit EngineFixture(FileSystemKind kind = FileSystemKind::Real)
        : ctx{settings, switches, stats, flags, store, status, host, Chosen(kind), clock} {
        std::string current;
        if (realFs.GetCurrentDirectory(current) == ERROR_SUCCESS) {
            settings.StartDirectory = current;
        }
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

    // A context over the same parts with another host (a test's own HeadlessHost subclass
    // that blocks or acts inside a prompt); that host's boxes are the ones a run reads.
    [[nodiscard]] ComparisonContext ContextWith(Host& otherHost) {
        return ComparisonContext{settings, switches,  stats,  flags, store,
                                 status,   otherHost, ctx.fs, clock};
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

    Settings settings;
    RunSwitches switches;
    ComparisonStats stats;
    RunFlags flags;
    MessageStore store;
    RunStatus status;
    HeadlessHost host{settings};
    RealFileSystem realFs;
    FaultFileSystem faultFs{realFs};
    FixedClock clock;
    ComparisonContext ctx;

  private:
    FileSystem& Chosen(FileSystemKind kind) {
        if (kind == FileSystemKind::Real) {
            return realFs;
        }
        return faultFs;
    }
};

}  // namespace qs::test
