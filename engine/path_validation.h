// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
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

// What a checked path names.
enum class PathKind { Invalid, Folder, File };

enum class PathSide { Source, Target };

// How ValidatePath gets and checks its text.
struct PathCheck {
    PathSide side = PathSide::Source;
    // Read the text from the side's box first, and write the cleaned text back to it.
    bool fromBox = false;
    // Prompt, record, count and set the status-bar texts; only for a text from the box.
    bool report = false;
};

// The caption of every prompt that refuses an input of a comparison.
inline constexpr const char* kCompareErrorCaption = "Quillstead - 'Compare' Error";

// With `check.fromBox` the text is first read from the side's box into `buffer`; without
// it the buffer's own text is checked and `check.report` counts as off. The buffer keeps
// the cleaned text (a folder gets no trailing separator there; the box does).
PathKind ValidatePath(ComparisonContext& ctx, std::string& buffer, std::size_t maximumLength,
                      PathCheck check);

// The silent form used by browse and explore: trims, and tells folder, file or invalid.
PathKind ValidatePathQuiet(FileSystem& fs, std::string& buffer, std::size_t maximumLength);

// Reads the Filter box into `buffer` and checks it; true when valid.
bool ValidateFilter(ComparisonContext& ctx, std::string& buffer, std::size_t maximumLength);

// The "not valid" prompt for one side, then selects that box and makes it focusAfterRun.
void ReportBadPath(ComparisonContext& ctx, PathSide side, const std::string& details);

// The details text shown for a refused filter.
[[nodiscard]] std::string FilterRuleText(const std::string& filter);

}  // namespace qs
