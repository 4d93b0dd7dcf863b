// Runs a program with an argument vector (no shell) in a given folder and collects its
// standard output and exit code.
#pragma once

#include <string>
#include <vector>

namespace qs::test {

struct ProgramResult {
    int exitCode = -1;
    std::string output;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory);

}  // namespace qs::test
