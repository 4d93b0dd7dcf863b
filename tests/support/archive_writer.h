// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Archives made by libarchive itself for the tests: of a whole tree on disk (as tar or zip
// would make it, the top folder's entries at the top of the archive), or of members given
// one by one, for what no tree can give (a member without its folders, a hard link).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qs::test {

// A format and compression, by libarchive's names ("pax", "ustar", "gnutar", "zip", "7zip",
// "cpio"; "none", "gzip", "bzip2", "xz", "zstd", "lz4").
struct ArchiveKind {
    const char* format;
    const char* filter;
    // Whether the format keeps modification times to the nanosecond (pax, 7z in 100 ns);
    // the others keep whole seconds, zip in steps of two without an extended-time field.
    bool fineTimes;
};

// The kinds every format family is tested in.
const std::vector<ArchiveKind>& ArchiveKinds();

// Writes an archive of every entry below `folder` to `archivePath`; false on a failure.
bool ArchiveTree(const std::string& folder, const std::string& archivePath, ArchiveKind kind,
                 std::string* problem = nullptr);

struct Member {
    std::string path;
    std::string contents;  // a file's bytes
    char kind = 'f';       // 'f' file, 'd' folder, 'l' symbolic link, 'h' hard link
    std::string linkText;  // for 'l' the link's text, for 'h' the member it links to
    unsigned mode = 0644;
    int64_t modifiedSeconds = 1'700'000'000;
};

[[nodiscard]] Member FileMember(std::string path, std::string contents, unsigned mode = 0644,
                                int64_t modifiedSeconds = 1'700'000'000);
[[nodiscard]] Member FolderMember(std::string path, unsigned mode = 0755,
                                  int64_t modifiedSeconds = 1'700'000'000);
// 'l' a symbolic link holding `text`, 'h' a hard link to the member `text`.
[[nodiscard]] Member LinkMember(std::string path, char kind, std::string text,
                                int64_t modifiedSeconds = 1'700'000'000);

// Writes the members in this order; `options` are libarchive's write options
// ("zip:encryption=zipcrypt" with `passphrase` for an encrypted zip).
bool WriteArchive(const std::string& archivePath, ArchiveKind kind,
                  const std::vector<Member>& members, const std::string& options = {},
                  const std::string& passphrase = {});

}  // namespace qs::test
