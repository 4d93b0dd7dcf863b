// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The two things a run does with a baseline, as observers of its compared entries
// (engine/entry_observer.h): BaselineRecorder writes every source entry into a new
// baseline, BaselineJudge says for each difference which side changed since the latest
// baseline that holds the entry. A run that does both chains the judge behind the recorder.
//
// Threads: called on the comparison thread only (see EntryObserver).
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "baseline/baseline_store.h"
#include "engine/entry_observer.h"
#include "platform/file_system.h"

namespace qs {

// The path of `path` below `root` ("a/b.txt"); a root that is itself the entry (a file
// pair) gives the entry's name.
[[nodiscard]] std::string PathBelowRoot(const std::string& root, const std::string& path);

// What a baseline holds of an entry as a listing or lookup gives it (no digest).
[[nodiscard]] BaselineEntry EntryOf(const std::string& path, const FindData& data);

// Reads a regular file to its end through `fs` for its SHA-256; false when it cannot.
[[nodiscard]] bool HashFile(FileSystem& fs, const std::string& path, Sha256Digest& digest);

// The rows go to the database on a thread of their own, so that the comparison thread
// does not wait for SQLite; without that thread they are written as they come.
class BaselineRecorder final : public EntryObserver {
  public:
    // `fs` reads the source files whose contents the comparison did not read.
    BaselineRecorder(FileSystem& fs, BaselineWriter& writer, EntryObserver* judge = nullptr);
    ~BaselineRecorder() override;
    BaselineRecorder(const BaselineRecorder&) = delete;
    BaselineRecorder& operator=(const BaselineRecorder&) = delete;

    [[nodiscard]] DigestsWanted Digests() const override {
        return judge_ != nullptr && judge_->Digests() == DigestsWanted::Both
                   ? DigestsWanted::Both
                   : DigestsWanted::Source;
    }
    BaselineVerdict Observe(const ObservedEntry& entry) override;
    // Writes what is still queued and ends the writing thread; call after the run, before
    // the commit.
    void Close();
    // The first write that failed (after Close); the rest of the run writes nothing more.
    [[nodiscard]] const BaselineOutcome& Failure() const { return failure_; }

  private:
    void WriteQueued();
    void Write(const BaselineEntry& entry);

    FileSystem& fs_;
    BaselineWriter& writer_;
    EntryObserver* judge_;
    BaselineOutcome failure_;  // the writing thread's until it is joined
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<BaselineEntry> queue_;  // guarded by lock_
    bool closing_ = false;             // guarded by lock_
    std::thread thread_;               // last: starts once everything above exists
};

class BaselineJudge final : public EntryObserver {
  public:
    // `verifyAlone`: the source is the baseline itself, so every difference is the
    // target's.
    BaselineJudge(std::unordered_map<std::string, BaselineEntry> entries, bool verifyAlone)
        : entries_(std::move(entries)), verifyAlone_(verifyAlone) {}

    [[nodiscard]] DigestsWanted Digests() const override {
        return verifyAlone_ ? DigestsWanted::None : DigestsWanted::Both;
    }
    BaselineVerdict Observe(const ObservedEntry& entry) override;

  private:
    std::unordered_map<std::string, BaselineEntry> entries_;
    bool verifyAlone_;
};

}  // namespace qs
