// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The data a listing or a lookup gives for one entry: attribute word, three file
// times, 64-bit size and the entry's own name. Plain values; no threads involved.
#pragma once

#include <cstdint>
#include <string>

namespace qs {

// Attribute word bits. The low bits keep their customary meaning; bits 16-27 hold the
// permission bits (mode & 07777) so that a chmod shows up as an attribute difference.
inline constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x1;  // no owner write bit
inline constexpr uint32_t FILE_ATTRIBUTE_HIDDEN = 0x2;    // name begins with "."
inline constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;          // a file with no other low bit
inline constexpr uint32_t FILE_ATTRIBUTE_REPARSE_POINT = 0x400;  // a symbolic link
inline constexpr uint32_t FILE_ATTRIBUTE_DEVICE = 0x40;          // FIFO, socket or device node
// The permission bits (and so read-only) are not recorded, only assumed: a folder that an
// archive leaves implicit. A comparison passes over what the bits would tell.
inline constexpr uint32_t FILE_ATTRIBUTE_MODE_UNKNOWN = 0x10000000;
inline constexpr int PERMISSION_SHIFT = 16;

// File times are 100 ns ticks since 1601-01-01 UTC; 0 means unknown (a creation time
// that the file system does not record).
using FileTime = uint64_t;

// The metadata of an entry as a message keeps it (no name: the message path has it).
struct EntryData {
    uint32_t attributes = 0;
    FileTime creationTime = 0;
    FileTime accessTime = 0;
    FileTime writeTime = 0;
    uint64_t size = 0;

    bool operator==(const EntryData&) const = default;
};

// One entry of a listing or lookup.
struct FindData {
    EntryData data;
    std::string name;  // bytes as the file system holds them; not necessarily UTF-8

    bool IsDirectory() const { return (data.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // FIFOs, sockets and devices are never opened for contents.
    bool IsSpecial() const { return (data.attributes & FILE_ATTRIBUTE_DEVICE) != 0; }
    bool IsLink() const { return (data.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
};

}  // namespace qs
