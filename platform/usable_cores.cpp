// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <thread>

namespace qs {

namespace {

struct CpuSetFree {
    void operator()(cpu_set_t* set) const { CPU_FREE(set); }
};

}  // namespace

std::size_t UsableCores() {
    // The kernel refuses a mask smaller than its own (EINVAL): machines with more than
    // the default 1,024 processors need a larger one.
    for (int processors = 1024; processors <= (1 << 20); processors *= 2) {
        const std::unique_ptr<cpu_set_t, CpuSetFree> set(CPU_ALLOC(processors));
        if (!set) {
            break;
        }
        const std::size_t size = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(size, set.get());
        if (::sched_getaffinity(0, size, set.get()) == 0) {
            return std::max(1, CPU_COUNT_S(size, set.get()));
        }
        if (errno != EINVAL) {
            break;
        }
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

}  // namespace qs
