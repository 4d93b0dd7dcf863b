// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "support/archive_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace qs::test {
namespace {

using WriterPtr = std::unique_ptr<struct archive, decltype(&archive_write_free)>;
using ReaderPtr = std::unique_ptr<struct archive, decltype(&archive_read_free)>;
using EntryPtr = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

// Writes archives through libarchive by two routes that share this set-up. ArchiveTree walks a
// folder on disk and copies each file's bytes, while WriteArchive turns a list of Member values
// into entries. Both send an entry's header before its data and succeed only if the final close
// does. The handles sit in smart pointers with libarchive's own free functions, so every early
// return releases them, but a partly written archive file is left on disk.
WriterPtr NewWriter(const std::string& archivePath, ArchiveKind kind, const std::string& options,
                    const std::string& passphrase) {
    WriterPtr writer(archive_write_new(), archive_write_free);
    // The order matters: format, filter, options and passphrase must be set before the file is
    // opened. The chain stops at the first call that gives anything but ARCHIVE_OK, so even a
    // warning counts as failure here. "none" adds no filter.
    if (archive_write_set_format_by_name(writer.get(), kind.format) != ARCHIVE_OK ||
        (std::string(kind.filter) != "none" &&
         archive_write_add_filter_by_name(writer.get(), kind.filter) != ARCHIVE_OK) ||
        (!options.empty() &&
         archive_write_set_options(writer.get(), options.c_str()) != ARCHIVE_OK) ||
        (!passphrase.empty() &&
         archive_write_set_passphrase(writer.get(), passphrase.c_str()) != ARCHIVE_OK) ||
        archive_write_open_filename(writer.get(), archivePath.c_str()) != ARCHIVE_OK) {
        // The free function is passed even with a null pointer, because a unique_ptr whose deleter
        // is a function pointer cannot be made without one.
        return WriterPtr(nullptr, archive_write_free);
    }
    return writer;
}

bool CopyData(struct archive* writer, const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char buffer[65536];
    ssize_t count = 0;
    bool good = true;
    // A file of 100000 bytes goes out as 65536 and then 34464 bytes, and the read that returns 0
    // ends the loop. A short write ends it too.
    while (good && (count = ::read(fd, buffer, sizeof buffer)) > 0) {
        good = archive_write_data(writer, buffer, static_cast<size_t>(count)) == count;
    }
    ::close(fd);
    // A count of 0 means the end of the file was reached; a read error leaves -1.
    return good && count == 0;
}

}  // namespace

Member FileMember(std::string path, std::string contents, unsigned mode, int64_t modifiedSeconds) {
    Member member;
    member.path = std::move(path);
    member.contents = std::move(contents);
    member.mode = mode;
    member.modifiedSeconds = modifiedSeconds;
    return member;
}

// Built as an empty file member whose kind is then switched, so the shared fields are filled in
// one place.
Member FolderMember(std::string path, unsigned mode, int64_t modifiedSeconds) {
    Member member = FileMember(std::move(path), {}, mode, modifiedSeconds);
    member.kind = 'd';
    return member;
}

// The kind is not checked: WriteArchive writes a letter it does not know as an empty regular file
// and ignores the text.
Member LinkMember(std::string path, char kind, std::string text, int64_t modifiedSeconds) {
    Member member = FileMember(std::move(path), {}, 0777, modifiedSeconds);
    member.kind = kind;
    member.linkText = std::move(text);
    return member;
}

const std::vector<ArchiveKind>& ArchiveKinds() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<ArchiveKind> kinds = {
        {"pax", "none", true},      {"pax", "zstd", true},  {"ustar", "gzip", false},
        {"gnutar", "bzip2", false}, {"pax", "xz", true},    {"gnutar", "lz4", false},
        {"zip", "none", false},     {"7zip", "none", true}, {"cpio", "gzip", false},
    };
    return kinds;
}

// The folder must be given without a trailing slash, as names are cut by its length. The problem
// text is set only when reading or writing an entry header fails; other failures return false and
// leave it alone.
bool ArchiveTree(const std::string& folder, const std::string& archivePath, ArchiveKind kind,
                 std::string* problem) {
    WriterPtr writer = NewWriter(archivePath, kind, {}, {});
    ReaderPtr disk(archive_read_disk_new(), archive_read_free);
    if (writer == nullptr || disk == nullptr) {
        return false;
    }
    // Looks up user and group names for the numeric owners found on disk.
    archive_read_disk_set_standard_lookup(disk.get());
    // Keeps the walk on one file system.
    archive_read_disk_set_behavior(disk.get(), ARCHIVE_READDISK_NO_TRAVERSE_MOUNTS);
    if (archive_read_disk_open(disk.get(), folder.c_str()) != ARCHIVE_OK) {
        return false;
    }
    for (;;) {
        EntryPtr entry(archive_entry_new(), archive_entry_free);
        const int result = archive_read_next_header2(disk.get(), entry.get());
        if (result == ARCHIVE_EOF) {
            break;
        }
        if (result != ARCHIVE_OK) {
            if (problem != nullptr) {
                *problem = archive_error_string(disk.get());
            }
            return false;
        }
        // Without this call the walk does not enter a folder. It has to come before the top folder
        // is skipped below, or nothing under it would be visited.
        archive_read_disk_descend(disk.get());
        const std::string full = archive_entry_pathname(entry.get());
        if (full == folder) {
            continue;  // the top folder itself
        }
        // With folder "/tmp/a", the path "/tmp/a/b/c" becomes "b/c"; the 1 drops the slash.
        archive_entry_set_pathname(entry.get(), full.substr(folder.size() + 1).c_str());
        // libarchive's codes fall as they get worse, so a mere warning passes and only real
        // failures stop the run.
        if (archive_write_header(writer.get(), entry.get()) < ARCHIVE_WARN) {
            if (problem != nullptr) {
                *problem = archive_error_string(writer.get());
            }
            return false;
        }
        // Reads from the full path, since the entry now holds the shortened name. Links, folders
        // and empty files have no bytes to copy.
        if (archive_entry_filetype(entry.get()) == AE_IFREG &&
            archive_entry_size(entry.get()) > 0 && !CopyData(writer.get(), full)) {
            return false;
        }
    }
    // Closing writes the end of the archive and can still fail. Leaving it to the smart pointer
    // would lose that result.
    return archive_write_close(writer.get()) == ARCHIVE_OK;
}

bool WriteArchive(const std::string& archivePath, ArchiveKind kind,
                  const std::vector<Member>& members, const std::string& options,
                  const std::string& passphrase) {
    WriterPtr writer = NewWriter(archivePath, kind, options, passphrase);
    if (writer == nullptr) {
        return false;
    }
    // Members go in exactly as listed, with no check for duplicates or for a folder that is
    // absent.
    for (const Member& member : members) {
        EntryPtr entry(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname(entry.get(), member.path.c_str());
        archive_entry_set_mtime(entry.get(), member.modifiedSeconds, 0);
        archive_entry_set_perm(entry.get(), member.mode);
        // Folders and links keep this size of 0; only the default case below replaces it.
        archive_entry_set_size(entry.get(), 0);
        switch (member.kind) {
            case 'd':
                archive_entry_set_filetype(entry.get(), AE_IFDIR);
                break;
            case 'l':
                archive_entry_set_filetype(entry.get(), AE_IFLNK);
                archive_entry_set_symlink(entry.get(), member.linkText.c_str());
                break;
            case 'h':
                // A hard link is a regular entry that names another member and carries no bytes of
                // its own.
                archive_entry_set_filetype(entry.get(), AE_IFREG);
                archive_entry_set_hardlink(entry.get(), member.linkText.c_str());
                break;
            default:
                archive_entry_set_filetype(entry.get(), AE_IFREG);
                // The size is part of the header, so it must be set before the header is written.
                archive_entry_set_size(entry.get(),
                                       static_cast<la_int64_t>(member.contents.size()));
                break;
        }
        if (archive_write_header(writer.get(), entry.get()) < ARCHIVE_WARN) {
            return false;
        }
        // Contents given to any other kind are ignored. The cast keeps the compare signed, so a
        // negative error code never matches.
        if (member.kind == 'f' && !member.contents.empty() &&
            archive_write_data(writer.get(), member.contents.data(), member.contents.size()) !=
                static_cast<la_ssize_t>(member.contents.size())) {
            return false;
        }
    }
    return archive_write_close(writer.get()) == ARCHIVE_OK;
}

}  // namespace qs::test
