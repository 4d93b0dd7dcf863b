// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The record of the last comparison run. Cleared at the start of every run and filled by
// the comparison thread alone; other threads read it only after the run's end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace qs {

struct ComparisonStats {
    int summaryReady = 0;
    std::string sourcePath;
    std::string targetPath;
    std::string filter;
    int cancelled = 0;
    int UseSubDirs = 0;
    // The report flags as the run began; all off in a record no run has filled.
    ReportFlags report{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int sourceIsFile = 0;
    int targetIsFile = 0;
    // The side was an archive read as a folder: nothing in it can be changed.
    int sourceIsArchive = 0;
    int targetIsArchive = 0;
    int messagesWritten = 0;
    int messageLimit = 0;  // negative: the run had no limit
    int sourceDirsFound = 0;
    int sourceFilesFound = 0;
    int targetDirsNotFound = 0;
    int targetFilesNotFound = 0;
    int filesSkipped = 0;
    int contentsDifferent = 0;
    int fileAttributesDifferent = 0;
    int fileSizeDifferent = 0;
    int fileAccessTimeDifferent = 0;
    int fileModTimeDifferent = 0;
    int fileCreationTimeDifferent = 0;
    int systemErrors = 0;
    int fileErrors = 0;
    int dirAttributesDifferent = 0;
    int dirAccessTimeDifferent = 0;
    int dirModTimeDifferent = 0;
    int dirCreationTimeDifferent = 0;
    uint64_t bytesCompared = 0;
    uint32_t durationMs = 0;

    // The switches for careful users as the run began, and what they counted.
    CarefulSwitches careful;
    int sourceDirsNotFound = 0;   // " Source Directory Not Found" messages
    int sourceFilesNotFound = 0;  // " Source File Not Found" messages
    // Source names beginning with "." passed over because IncludeDotNames was off.
    int dotNamesPassedOver = 0;
    // ReadFromDisk: a file system refused reads past the page cache, so at least one file
    // was read through it.
    int directReadsRefused = 0;
    // A baseline is recorded (1: the source's digests) or judged against (2: both sides'):
    // compared files are read to their end and hashed.
    int hashContents = 0;
};

}  // namespace qs
