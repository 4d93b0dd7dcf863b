// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Loaded with LD_PRELOAD into the window program: creating the program's own threads
// succeeds QS_THREADS_ALLOWED times and then fails with EAGAIN, as it does at a process's
// thread limit. With QS_THREADS_COUNTED=FILE every such creation adds a line to FILE, so
// that a first run tells how many threads a run makes. The threads the toolkit starts for
// itself (its painting pool) are let through and not counted: it waits for ever for one it
// could not start, which says nothing of the program.
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

void Count(const char* file) {
    const int fd = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const ssize_t written = write(fd, "\n", 1);
        static_cast<void>(written);
        close(fd);
    }
}

// Whether the program's own code asked for the thread: it calls pthread_create through
// std::thread or QThread::start, so one of the first callers lies in the program itself.
bool AskedByTheProgram() {
    static const std::array<char, PATH_MAX> program = [] {
        std::array<char, PATH_MAX> path{};
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
        if (length < 0) {
            path[0] = '\0';
        }
        return path;
    }();
    std::array<void*, 5> frames{};
    const int depth = backtrace(frames.data(), static_cast<int>(frames.size()));
    for (int i = 1; i < depth; ++i) {
        Dl_info info{};
        if (dladdr(frames[static_cast<std::size_t>(i)], &info) != 0 && info.dli_fname != nullptr) {
            char resolved[PATH_MAX];
            if (realpath(info.dli_fname, resolved) != nullptr &&
                std::strcmp(resolved, program.data()) == 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*body)(void*), void* argument) {
    // The one count a preloaded replacement must keep: it is the process's, like the
    // limit it stands for.
    static std::atomic<long> made{0};
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (!AskedByTheProgram()) {
        return real(thread, attributes, body, argument);
    }
    const char* allowed = std::getenv("QS_THREADS_ALLOWED");
    if (allowed != nullptr && made.load() >= std::atol(allowed)) {
        return EAGAIN;
    }
    const int result = real(thread, attributes, body, argument);
    if (result == 0) {
        ++made;
        if (const char* counted = std::getenv("QS_THREADS_COUNTED")) {
            Count(counted);
        }
    }
    return result;
}
