// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

// Runs a child program without a shell, with its standard output and standard error on pipes,
// drains both and waits for its exit status. Without a file size limit the child comes from
// posix_spawn and a list of file actions; with one it comes from ForkLimited, which does the same
// redirections and directory change by hand. The parent closes its own writing ends before it
// reads, because a pipe reports its end only once no writer is left.
extern char** environ;

namespace qs::test {

namespace {

std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // End of file (0) and a read error (-1) both stop the loop; the caller gets what arrived
        // until then.
        if (got <= 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// posix_spawn sets no resource limit, so a limited child is forked; between the fork and
// the exec it makes only system calls.
pid_t ForkLimited(const std::string& program, char* const* argv, const std::string& directory,
                  int outTarget, int errTarget, int closeOut, int closeErr, uint64_t limit) {
    const rlimit fileSize{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    struct sigaction ignore {};
    // An ignored signal stays ignored across execve, while a handler would be reset to the default
    // action, which ends the process.
    ignore.sa_handler = SIG_IGN;
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    // A failed step ends the child with 127, so the caller sees exit code 127 and no exception.
    if (::dup2(outTarget, STDOUT_FILENO) < 0 || ::dup2(errTarget, STDERR_FILENO) < 0 ||
        ::chdir(directory.c_str()) != 0 || ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0 ||
        ::sigaction(SIGXFSZ, &ignore, nullptr) != 0) {
        ::_exit(127);
    }
    // The check skips the -1 of an already closed reading end and keeps the standard streams open.
    for (const int fd : {outTarget, errTarget, closeOut, closeErr}) {
        if (fd > STDERR_FILENO) {
            ::close(fd);
        }
    }
    ::execve(program.c_str(), argv, environ);
    ::_exit(127);
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory, Output output,
                         std::optional<uint64_t> fileSizeLimit) {
    int outFds[2];
    int errFds[2];
    if (::pipe(outFds) != 0 || ::pipe(errFds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    int outTarget = outFds[1];
    if (output == Output::ClosedReader) {
        ::close(outFds[0]);
        // -1 marks the end as closed, so the later steps neither close nor read it again.
        outFds[0] = -1;
    } else if (output == Output::DevFull) {
        // The copy that dup2 makes lacks the close-on-exec flag, so the program holds /dev/full
        // only as its standard output.
        outTarget = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (outTarget < 0) {
            throw std::runtime_error("/dev/full missing");
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outTarget, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFds[1], STDERR_FILENO);
    if (outFds[0] >= 0) {
        posix_spawn_file_actions_addclose(&actions, outFds[0]);
    }
    posix_spawn_file_actions_addclose(&actions, errFds[0]);
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());

    // The pointers refer to the caller's strings, which outlive the start of the child; exec needs
    // the closing null.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    int spawned = 0;
    if (fileSizeLimit) {
        pid = ForkLimited(program, argv.data(), workingDirectory, outTarget, errFds[1], outFds[0],
                          errFds[0], *fileSizeLimit);
        spawned = pid < 0 ? -1 : 0;
    } else {
        spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(outFds[1]);
    ::close(errFds[1]);
    // They differ only for /dev/full; otherwise this descriptor was closed just above.
    if (outTarget != outFds[1]) {
        ::close(outTarget);
    }
    if (spawned != 0) {
        if (outFds[0] >= 0) {
            ::close(outFds[0]);
        }
        ::close(errFds[0]);
        throw std::runtime_error("posix_spawn failed");
    }
    ProgramResult result;
    // The program writes little to standard error, so reading it second cannot block it.
    if (outFds[0] >= 0) {
        result.output = ReadToEnd(outFds[0]);
        ::close(outFds[0]);
    }
    result.errors = ReadToEnd(errFds[0]);
    ::close(errFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace qs::test
