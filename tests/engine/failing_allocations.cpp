// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "failing_allocations.h"

#include <cstdlib>
#include <new>

namespace qs::test {
namespace {
// Makes heap allocation fail on demand: while a FailAllocations object lives, the replaced new
// operators throw std::bad_alloc on its thread, or return null in their nothrow forms. The flag is
// thread-local, so other threads keep allocating. Deletes ignore it, so memory obtained earlier
// can still be released meanwhile.
thread_local bool failing = false;
}  // namespace

FailAllocations::FailAllocations() {
    failing = true;
}
FailAllocations::~FailAllocations() {
    failing = false;
}
bool FailAllocations::Active() {
    return failing;
}

}  // namespace qs::test

// The whole (unaligned) family is replaced, so that every new and delete of the program
// pair up.
namespace {

// A size of 0 becomes 1, since malloc(0) may return null, which AllocateOrThrow would take for a
// failure.
void* Allocate(std::size_t size) noexcept {
    return qs::test::FailAllocations::Active() ? nullptr : std::malloc(size == 0 ? 1 : size);
}
void* AllocateOrThrow(std::size_t size) {
    if (void* memory = Allocate(size)) {
        return memory;
    }
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
// Runs when a constructor throws after a nothrow new has obtained the memory.
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
