// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Runs a program with an argument vector (no shell) in a given folder and collects its
// exit code, its standard output (unless it goes elsewhere) and its standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qs::test {

// Where the program's standard output goes.
enum class Output {
    Captured,      // a pipe that is read to its end
    ClosedReader,  // a pipe whose reading end is closed before the program starts
    DevFull,       // /dev/full: every write fails with "no space left"
};

struct ProgramResult {
    int exitCode = -1;  // -1 when the program did not exit on its own (a signal)
    std::string output;
    std::string errors;
};

// `fileSizeLimit`: the largest file the program may write (RLIMIT_FSIZE), with SIGXFSZ
// ignored, so that a write past it fails with EFBIG as a full disk's fails.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory, Output output = Output::Captured,
                         std::optional<uint64_t> fileSizeLimit = std::nullopt);

}  // namespace qs::test
