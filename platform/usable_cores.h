// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// How many processors this process may run on: its CPU affinity, which a container, a
// cgroup's cpuset or `taskset` narrows, not every processor the machine has online.
#pragma once

#include <cstddef>

namespace qs {

// The processors in the calling thread's affinity mask (at least 1). Where the mask cannot
// be read, the processors online.
[[nodiscard]] std::size_t UsableCores();

}  // namespace qs
