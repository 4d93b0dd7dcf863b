// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A file's pages in the page cache: how many of them it holds, and dropping them so that
// the reads that follow come from the device, with the kernel's read-ahead.
#pragma once

#include <cstdint>

namespace qs {

// How many pages of the first `size` bytes of the open file `fd` the page cache holds, seen
// through a read-only mapping that reads nothing. False when it cannot be told; where the
// kernel will not tell (a file the caller neither owns nor may write), every page counts as
// held.
[[nodiscard]] bool CountCachedPages(int fd, uint64_t size, uint64_t& cached);

// Writes back what is dirty of the open file `fd`, drops its pages from the page cache and
// checks that none of the first `size` bytes stayed (a page mapped by another process or
// written again stays). True only when every step did what it was asked and no page is
// left: until the file is written again, what is read of it comes from the device.
[[nodiscard]] bool DropCachedPages(int fd, uint64_t size);

}  // namespace qs
