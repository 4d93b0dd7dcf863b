// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The texts of the messages the engine writes, each exactly as a report shows it (with its
// leading space), in one place so that every writer, and every reader that picks messages
// out by their text, uses the same bytes. Prompt texts are not here: they are shown, not
// stored.
#pragma once

#include <cstddef>
#include <string>

namespace qs {

// An entry not found on the other side.
inline constexpr const char* kTargetFileNotFound = " Target File Not Found";
inline constexpr const char* kTargetDirNotFound = " Target Directory Not Found";
inline constexpr const char* kSourceFileNotFound = " Source File Not Found";
inline constexpr const char* kSourceDirNotFound = " Source Directory Not Found";

// A difference message names each difference, full or abbreviated, in this order, each
// piece ending in a comma that the last one loses, and ends with kDifferent:
// " Contents, Size Different", " C, S Different".
inline constexpr const char* kContentsPiece = " Contents,";
inline constexpr const char* kContentsPieceShort = " C,";
inline constexpr const char* kSizePiece = " Size,";
inline constexpr const char* kSizePieceShort = " S,";
inline constexpr const char* kCreationTimePiece = " Creation Time,";
inline constexpr const char* kCreationTimePieceShort = " CT,";
inline constexpr const char* kModTimePiece = " Last Modification Time,";
inline constexpr const char* kModTimePieceShort = " MT,";
inline constexpr const char* kAccessTimePiece = " Last Access Time,";
inline constexpr const char* kAccessTimePieceShort = " AT,";
inline constexpr const char* kAttributesPiece = " Attributes,";
inline constexpr const char* kAttributesPieceShort = " A,";
inline constexpr const char* kDifferent = " Different";
// What a run given a baseline adds to a contents, size or modification-time difference.
inline constexpr const char* kSourceChangedSuffix = " (Source Changed Since Baseline)";
inline constexpr const char* kTargetChangedSuffix = " (Target Changed Since Baseline)";
inline constexpr const char* kBothChangedSuffix = " (Both Changed Since Baseline)";
inline constexpr const char* kNotInBaselineSuffix = " (Not In Baseline)";

// What was read of a file disagrees with its listing, or it changed while it was read.
inline constexpr const char* kUnexpectedEndOfSource = " File Error: Unexpected End Of Source File";
inline constexpr const char* kUnexpectedEndOfTarget = " File Error: Unexpected End Of Target File";
inline constexpr const char* kEndMarkerNotFound =
    " File Error: Expected End-Of-File Marker Not Found";
// Read from the disk, a file that changed while it was read: what was read may mix two
// versions, so it is called neither equal nor different.
inline constexpr const char* kChangedWhileRead = " File Error: File Changed While It Was Read";

// A failed call: " System Error <code>: <the system's text>".
inline constexpr const char* kSystemErrorPrefix = " System Error ";

// The walk cannot go on below a folder.
inline constexpr const char* kSourcePathTooLong = " System Error: Source Search Path Too Long";
inline constexpr const char* kTargetPathTooLong = " System Error: Target Search Path Too Long";
inline constexpr const char* kMemoryAllocationError = " Memory Allocation Error: ";

// What the run was given cannot be compared.
inline constexpr const char* kNoSourcePath = " No Source Path Specified";
inline constexpr const char* kNoTargetPath = " No Target Path Specified";
inline constexpr const char* kNoFilter = " No Filter Specified";
inline constexpr const char* kFilterNotValidMessage = " The Filter Is Not Valid";
inline constexpr const char* kTargetFileForSourceFolder =
    " Cannot compare Target Path file to Source Path directory.";
inline constexpr const char* kTargetFolderForSourceFile =
    " Cannot compare Target Path directory to Source Path file.";

[[nodiscard]] inline std::string SearchPathTooLongText(std::size_t maximum) {
    return " The search path cannot exceed " + std::to_string(maximum) + " characters.";
}
[[nodiscard]] inline std::string PathTooLongText(bool source, std::size_t maximum) {
    return std::string(source ? " Source" : " Target") + " path cannot exceed " +
           std::to_string(maximum) + " characters";
}
[[nodiscard]] inline std::string FilterTooLongText(std::size_t maximum) {
    return " File Filter cannot exceed " + std::to_string(maximum) + " characters.";
}

}  // namespace qs
