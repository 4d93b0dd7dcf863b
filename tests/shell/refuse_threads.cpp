// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Loaded with LD_PRELOAD into the window program: thread creation succeeds
// QS_THREADS_ALLOWED times and then fails with EAGAIN, as it does at a process's thread
// limit. With QS_THREADS_COUNTED=FILE every successful creation adds a line to FILE, so
// that a first run tells how many threads a run makes.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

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

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*body)(void*), void* argument) {
    // The one count a preloaded replacement must keep: it is the process's, like the
    // limit it stands for.
    static std::atomic<long> made{0};
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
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
