// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/detached_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace qs {

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The end of a pipe, closed on every way out.
class PipeEnd {
  public:
    PipeEnd() = default;
    explicit PipeEnd(int fd) : fd_(fd) {}
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;
    ~PipeEnd() { Close(); }
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    [[nodiscard]] int Fd() const { return fd_; }

  private:
    int fd_ = -1;
};

// In the grandchild: only async-signal-safe calls between fork and exec, as the caller may
// have other threads holding locks.
[[noreturn]] void ExecInChild(const char* program, char* const* argv, int reportFd) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // An ignored SIGPIPE would stay ignored across exec.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &standard, nullptr);
    ::execve(program, argv, environ);
    const int error = errno;
    static_cast<void>(::write(reportFd, &error, sizeof error));
    ::_exit(127);
}

}  // namespace

std::string ProgramSearchPath() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "";
}

std::string FindProgram(const std::string& name, const std::string& searchPath) {
    if (name.empty()) {
        return {};
    }
    if (name.find('/') != std::string::npos) {
        return IsExecutableFile(name) ? name : std::string();
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = searchPath.find(':', start);
        const std::string folder = searchPath.substr(start, colon - start);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
        if (colon == std::string::npos) {
            return {};
        }
        start = colon + 1;
    }
}

ErrorCode StartDetachedProcess(const std::string& program,
                               const std::vector<std::string>& arguments) {
    // Everything the child needs is made before the fork: it may not allocate.
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    // The grandchild writes errno here when exec fails; a successful exec closes it.
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return ErrorCodeFromErrno(errno);
    }
    PipeEnd readEnd(fds[0]);
    PipeEnd writeEnd(fds[1]);
    const pid_t child = ::fork();
    if (child < 0) {
        return ErrorCodeFromErrno(errno);
    }
    if (child == 0) {
        // The middle process: a session of its own, then the program in a child of it, so
        // that the program is adopted by init when this one ends at once.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ExecInChild(program.c_str(), argv.data(), writeEnd.Fd());
        }
        if (grandchild < 0) {
            const int error = errno;
            static_cast<void>(::write(writeEnd.Fd(), &error, sizeof error));
        }
        ::_exit(0);
    }
    writeEnd.Close();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(readEnd.Fd(), &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof error) ? ErrorCodeFromErrno(error) : ERROR_SUCCESS;
}

}  // namespace qs
