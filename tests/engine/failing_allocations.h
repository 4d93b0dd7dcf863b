// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Allocations on the calling thread fail while a FailAllocations object lives (operator
// new throws std::bad_alloc, its nothrow form gives nullptr), so that a record that cannot
// be obtained can be shown without exhausting memory, and code that must not allocate
// shows that it does not. The test program's operator new and delete are replaced for it.
#pragma once

namespace qs::test {

class FailAllocations {
  public:
    FailAllocations();
    ~FailAllocations();
    FailAllocations(const FailAllocations&) = delete;
    FailAllocations& operator=(const FailAllocations&) = delete;

    [[nodiscard]] static bool Active();
};

}  // namespace qs::test
