// Checks of the Source and Target paths and the file filter before a run compares
// anything. With reporting on, every refusal is prompted (unless quiet), recorded as a
// message with EF_SYSTEM_ERROR, counted in systemErrors, and its box text is selected.
// Paths use "/" as separator; a backslash is an ordinary name character. A box text longer
// than the maximum is refused whole, never cut to fit. Runs on the comparison thread
// (reporting on) or on the window thread for browse and explore (reporting off).
#pragma once

#include <cstddef>
#include <string>

#include "engine/comparison_context.h"

namespace qs {

inline constexpr int kPathInvalid = 0;
inline constexpr int kPathFolder = 1;
inline constexpr int kPathFile = 2;

// The caption of every prompt that refuses an input of a comparison.
inline constexpr const char* kCompareErrorCaption = "Quillstead - 'Compare' Error";

// Returns kPathInvalid, kPathFolder or kPathFile. With `fromBox` the text is first read
// from the Source (sourceSide) or Target box into `buffer`; without it the buffer's own
// text is checked and `report` counts as off. The buffer keeps the cleaned text (a folder
// gets no trailing separator there; the box does).
int ValidatePath(ComparisonContext& ctx, std::string& buffer, std::size_t maximumLength,
                 bool sourceSide, bool report, bool fromBox);

// The silent form used by browse and explore: trims, and tells folder, file or invalid.
int ValidatePathQuiet(FileSystem& fs, std::string& buffer, std::size_t maximumLength);

// Reads the Filter box into `buffer` and checks it; true when valid.
bool ValidateFilter(ComparisonContext& ctx, std::string& buffer, std::size_t maximumLength);

// The "not valid" prompt for one side, then selects that box and makes it focusAfterRun.
void ReportBadPath(ComparisonContext& ctx, bool sourceSide, const std::string& details);

// The details text shown for a refused filter.
[[nodiscard]] std::string FilterRuleText(const std::string& filter);

}  // namespace qs
