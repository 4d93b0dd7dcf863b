// The record of the last comparison run. Cleared at the start of every run and filled by
// the comparison thread alone; other threads read it only after the run's end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qs {

struct ComparisonStats {
    int summaryReady = 0;
    std::string sourcePath;
    std::string targetPath;
    std::string filter;
    int cancelled = 0;
    int UseSubDirs = 0;
    int CheckDirNotFound = 0;
    int CheckFileNotFound = 0;
    int sourceIsFile = 0;
    int targetIsFile = 0;
    int CheckFileAttributes = 0;
    int CheckFileSize = 0;
    int CheckFilesDifferent = 0;
    int CheckFileCreationTime = 0;
    int CheckFileAccessTime = 0;
    int CheckFileModTime = 0;
    int CheckDirAttributes = 0;
    int CheckDirCreationTime = 0;
    int CheckDirAccessTime = 0;
    int CheckDirModTime = 0;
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
    uint32_t bytesCompared = 0;  // wraps past 4 GiB
    uint32_t durationMs = 0;

    // The switches for careful users as the run began, and what they counted.
    int ReadFromDisk = 0;
    int CheckTargetOnly = 0;
    int TimeWindow = 0;
    int IgnoreDstShift = 0;
    int IncludeDotNames = 0;
    std::vector<std::string> Exclude;
    // The workers that compare ahead of the walk: 0 one per core (capped); with 1 the walk
    // and the worker take turns.
    int Workers = 0;
    int sourceDirsNotFound = 0;   // " Source Directory Not Found" messages
    int sourceFilesNotFound = 0;  // " Source File Not Found" messages
    // Source names beginning with "." passed over because IncludeDotNames was off.
    int dotNamesPassedOver = 0;
    // ReadFromDisk: a file system refused reads past the page cache, so at least one file
    // was read through it.
    int directReadsRefused = 0;
};

}  // namespace qs
