// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/page_cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

namespace qs {

namespace {

// A read-only shared mapping of a file, unmapped on destruction. Mapping reads nothing:
// no page is touched.
class Mapping {
  public:
    Mapping(int fd, std::size_t length)
        : address_(::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0)), length_(length) {}
    ~Mapping() {
        if (Valid()) {
            ::munmap(address_, length_);
        }
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    [[nodiscard]] bool Valid() const { return address_ != MAP_FAILED; }
    [[nodiscard]] unsigned char* At(std::size_t offset) const {
        return static_cast<unsigned char*>(address_) + offset;
    }

  private:
    void* address_;
    std::size_t length_;
};

// Pages looked at per mincore call: a 16 KiB vector, whatever the file's size.
constexpr std::size_t kPagesPerLook = 16384;

}  // namespace

bool CountCachedPages(int fd, uint64_t size, uint64_t& cached) {
    cached = 0;
    if (size == 0) {
        return true;
    }
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0 || size > std::numeric_limits<std::size_t>::max() - pageSize) {
        return false;
    }
    const auto page = static_cast<std::size_t>(pageSize);
    const Mapping mapping(fd, static_cast<std::size_t>(size));
    if (!mapping.Valid()) {
        return false;
    }
    const std::size_t pages = (static_cast<std::size_t>(size) + page - 1) / page;
    std::array<unsigned char, kPagesPerLook> held{};
    for (std::size_t first = 0; first < pages; first += kPagesPerLook) {
        const std::size_t count = std::min(kPagesPerLook, pages - first);
        if (::mincore(mapping.At(first * page), count * page, held.data()) != 0) {
            return false;
        }
        cached += static_cast<uint64_t>(
            std::count_if(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(count),
                          [](unsigned char bits) { return (bits & 1) != 0; }));
    }
    return true;
}

bool DropCachedPages(int fd, uint64_t size) {
    // Dirty pages are not dropped: they are written back first (a read-only descriptor may
    // do that).
    if (::fdatasync(fd) != 0 || ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) {
        return false;
    }
    uint64_t cached = 0;
    return CountCachedPages(fd, size, cached) && cached == 0;
}

}  // namespace qs
