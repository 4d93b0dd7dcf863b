// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What a run tells about every source entry it compared, for a baseline to be recorded
// from or judged against: the entry's paths and data, both sides' SHA-256 where its
// contents were read to their end, and the flags of the message it makes. The observer
// answers with the verdict that message carries.
//
// Threads: called on the comparison thread only, once per source entry in the walk's
// order, after the entry was compared (on that thread or on a worker) and before its
// message is added; never for an entry a Stop interrupted.
#pragma once

#include <cstdint>
#include <string>

#include "engine/message_record.h"
#include "platform/find_data.h"
#include "platform/sha256.h"

namespace qs {

struct ObservedEntry {
    const std::string& sourceRoot;  // the run's validated Source and Target
    const std::string& targetRoot;
    const std::string& sourcePath;
    const std::string& targetPath;
    bool isFolder = false;
    const FindData& source;
    const FindData& target;  // zero when not found
    bool targetFound = false;
    uint32_t flags = 0;                          // the message's EventFlags; 0 for none
    const Sha256Digest* sourceDigest = nullptr;  // null unless read to its end
    const Sha256Digest* targetDigest = nullptr;
};

class EntryObserver {
  public:
    virtual ~EntryObserver() = default;
    // Which files the contents comparison is to read to their end and hash.
    enum class DigestsWanted { None = 0, Source = 1, Both = 2 };
    [[nodiscard]] virtual DigestsWanted Digests() const = 0;
    [[nodiscard]] virtual BaselineVerdict Observe(const ObservedEntry& entry) = 0;
};

}  // namespace qs
