// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "results/summary_counters.h"

#include <array>

namespace qs {
namespace {

using S = ComparisonStats;
using C = SummaryCount;

// Counted only when the run looked for it: by a report flag, or by a careful switch.
template <int ReportFlags::*Flag>
constexpr bool ByReport(const S& stats) {
    // The field is a template argument, so each instantiation is a plain function whose address
    // fits the `counted` pointer of a row. Any nonzero value counts as on.
    return stats.report.*Flag != 0;
}
// The same test for the other settings block. It needs its own template because a pointer to a
// CarefulSwitches member and one to a ReportFlags member are different types.
template <int CarefulSwitches::*Switch>
constexpr bool ByCareful(const S& stats) {
    return stats.careful.*Switch != 0;
}

// Row order carries meaning twice: it is the order of SummaryCount, on which look-ups depend, and
// the order of the report. A null third-from-last field means that every run counts the row. The
// last four rows, indexes 18 to 21, have no labels, so a reader of the table must test a label for
// null before printing it. Window labels are not unique: "Attributes Different:" stands for files
// at index 9 and for directories at index 14, so tell rows apart by id or key.
constexpr std::array<SummaryCounter, 22> kCounters{{
    {C::MessagesWritten, "messagesWritten", &S::messagesWritten, nullptr,
     "Messages Written:", "Messages Written:"},
    {C::SystemErrors, "systemErrors", &S::systemErrors, nullptr,
     "System Errors:", "System Errors:"},
    {C::FileErrors, "fileErrors", &S::fileErrors, nullptr, "File Errors:", "File Errors:"},
    {C::FilesSkipped, "filesSkipped", &S::filesSkipped, nullptr,
     "Files Skipped:", "Files Skipped:"},
    {C::SourceDirsFound, "sourceDirsFound", &S::sourceDirsFound, nullptr,
     "Source Directories Found:", "Source Directories Found:"},
    {C::TargetDirsNotFound, "targetDirsNotFound", &S::targetDirsNotFound,
     &ByReport<&ReportFlags::CheckDirNotFound>,
     "Target Directories Not Found:", "Target Directories Not Found:"},
    {C::SourceFilesFound, "sourceFilesFound", &S::sourceFilesFound, nullptr,
     "Source Files Found:", "Source Files Found:"},
    {C::TargetFilesNotFound, "targetFilesNotFound", &S::targetFilesNotFound,
     &ByReport<&ReportFlags::CheckFileNotFound>,
     "Target Files Not Found:", "Target Files Not Found:"},
    {C::ContentsDifferent, "contentsDifferent", &S::contentsDifferent,
     &ByReport<&ReportFlags::CheckFilesDifferent>, "Contents Different:", "Contents Different:"},
    {C::FileAttributesDifferent, "fileAttributesDifferent", &S::fileAttributesDifferent,
     &ByReport<&ReportFlags::CheckFileAttributes>,
     "File Attributes Different:", "Attributes Different:"},
    {C::FileSizeDifferent, "fileSizeDifferent", &S::fileSizeDifferent,
     &ByReport<&ReportFlags::CheckFileSize>, "File Size Different:", "Sizes Different:"},
    {C::FileCreationTimeDifferent, "fileCreationTimeDifferent", &S::fileCreationTimeDifferent,
     &ByReport<&ReportFlags::CheckFileCreationTime>,
     "File Creation Time Different:", "Creation Times Different:"},
    {C::FileAccessTimeDifferent, "fileAccessTimeDifferent", &S::fileAccessTimeDifferent,
     &ByReport<&ReportFlags::CheckFileAccessTime>,
     "File Last Access Time Different:", "Last Access Times Different:"},
    {C::FileModTimeDifferent, "fileModTimeDifferent", &S::fileModTimeDifferent,
     &ByReport<&ReportFlags::CheckFileModTime>,
     "File Last Modification Time Different:", "Last Modification Times Different:"},
    {C::DirAttributesDifferent, "dirAttributesDifferent", &S::dirAttributesDifferent,
     &ByReport<&ReportFlags::CheckDirAttributes>,
     "Directory Attributes Different:", "Attributes Different:"},
    {C::DirCreationTimeDifferent, "dirCreationTimeDifferent", &S::dirCreationTimeDifferent,
     &ByReport<&ReportFlags::CheckDirCreationTime>,
     "Directory Creation Time Different:", "Creation Times Different:"},
    {C::DirAccessTimeDifferent, "dirAccessTimeDifferent", &S::dirAccessTimeDifferent,
     &ByReport<&ReportFlags::CheckDirAccessTime>,
     "Directory Last Access Time Different:", "Last Access Times Different:"},
    {C::DirModTimeDifferent, "dirModTimeDifferent", &S::dirModTimeDifferent,
     &ByReport<&ReportFlags::CheckDirModTime>,
     "Directory Last Modification Time Different:", "Last Modification Times Different:"},
    {C::SourceDirsNotFound, "sourceDirsNotFound", &S::sourceDirsNotFound,
     &ByCareful<&CarefulSwitches::CheckTargetOnly>, nullptr, nullptr},
    {C::SourceFilesNotFound, "sourceFilesNotFound", &S::sourceFilesNotFound,
     &ByCareful<&CarefulSwitches::CheckTargetOnly>, nullptr, nullptr},
    {C::DotNamesPassedOver, "dotNamesPassedOver", &S::dotNamesPassedOver, nullptr, nullptr,
     nullptr},
    {C::DirectReadsRefused, "directReadsRefused", &S::directReadsRefused,
     &ByCareful<&CarefulSwitches::ReadFromDisk>, nullptr, nullptr},
}};

// Each entry sits at its own index, so a look-up by id is an index.
constexpr bool InIdOrder() {
    for (std::size_t i = 0; i < kCounters.size(); ++i) {
        // Swapping the rows of SystemErrors and FileErrors, for example, would put id 2 at index 1
        // and return false here.
        if (static_cast<std::size_t>(kCounters[i].id) != i) {
            return false;
        }
    }
    return true;
}
// Evaluated while compiling, so a misplaced row stops the build instead of giving a wrong count at
// run time. A row left out is caught too: the array's last element would be zero-filled, with id 0
// at index 21.
static_assert(InIdOrder());
// Ties the table's length to the enum: DirectReadsRefused is 21, and 21 + 1 is 22. The name used
// here has to be the last enumerator, so a counter added at the end must take its place.
static_assert(static_cast<std::size_t>(C::DirectReadsRefused) + 1 == kCounters.size());

}  // namespace

// The span views the constant table itself, so it stays valid for the whole program and nothing is
// copied.
std::span<const SummaryCounter> SummaryCounters() {
    return kCounters;
}

const SummaryCounter& SummaryCounterOf(SummaryCount id) {
    // No range check is made: `id` must be a named enumerator. The assertions above are what make
    // the cast a correct index.
    return kCounters[static_cast<std::size_t>(id)];
}

bool WasCounted(const SummaryCounter& counter, const ComparisonStats& stats) {
    // The null test must come first, since calling a null function pointer is undefined. The count
    // itself is not looked at: a zero with its switch on was still counted, and is different from
    // a count that was never taken.
    return counter.counted == nullptr || counter.counted(stats);
}

}  // namespace qs
