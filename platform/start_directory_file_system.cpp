// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/start_directory_file_system.h"

#include <utility>

#include "platform/path_parts.h"

namespace qs {

// The inner file system is taken by reference, so it has to outlive this object. The start
// directory is moved into a const member, so the methods below read it without a lock.
StartDirectoryFileSystem::StartDirectoryFileSystem(FileSystem& inner, std::string startDirectory)
    : ForwardingFileSystem(inner), start_(std::move(startDirectory)) {}

// Nearly every call below passes its path through here. With a start directory of /home/u,
// "photos/a.jpg" becomes /home/u/photos/a.jpg, while /mnt/a.jpg stays as it is. A joined path
// begins with "/", so resolving it a second time changes nothing.
std::string StartDirectoryFileSystem::Resolve(const std::string& path) const {
    // An empty path stays empty, so the inner file system answers for an empty name; joining it
    // would make it mean the start directory.
    if (path.empty() || path.front() == '/' || start_.empty()) {
        return path;
    }
    // Joined as the system would join it to a current directory: no "." or ".." is
    // resolved here, so a link on the way is followed exactly as before.
    return JoinPath(start_, path);
}

// A listing of the empty folder name lists the current directory: here the start directory.
std::string StartDirectoryFileSystem::ResolveFolder(const std::string& folder) const {
    // Used by the listing calls alone. Resolve would hand an empty name on as empty, and the inner
    // file system would then choose the folder itself.
    return folder.empty() ? start_ : Resolve(folder);
}

// Only the folder is a path here; the pattern is matched against names and goes on unchanged.
ErrorCode StartDirectoryFileSystem::FindFirst(const std::string& folder, const std::string& pattern,
                                              FindData& first, std::unique_ptr<Listing>& listing) {
    return inner_.FindFirst(ResolveFolder(folder), pattern, first, listing);
}

ErrorCode StartDirectoryFileSystem::FindFirstFolder(const std::string& folder, FindData& first,
                                                    std::unique_ptr<Listing>& listing) {
    return inner_.FindFirstFolder(ResolveFolder(folder), first, listing);
}

ErrorCode StartDirectoryFileSystem::Lookup(const std::string& path, FindData& entry) {
    return inner_.Lookup(Resolve(path), entry);
}

// An empty folder is kept apart from the start directory, unlike in the listings above.
ErrorCode StartDirectoryFileSystem::OpenLookupFolder(const std::string& folder,
                                                     std::unique_ptr<LookupFolder>& opened) {
    // An empty folder names no folder here: its entries are looked up by their joined paths.
    if (folder.empty()) {
        // The folder is passed on still empty, not replaced by the start directory.
        return JoinedPathLookups(folder, opened);
    }
    // The name is not empty at this point, so Resolve gives the same answer as ResolveFolder
    // would.
    return inner_.OpenLookupFolder(Resolve(folder), opened);
}

ErrorCode StartDirectoryFileSystem::GetAttributes(const std::string& path, uint32_t& attributes) {
    return inner_.GetAttributes(Resolve(path), attributes);
}

// An empty folder lists the start directory, as in FindFirst, so both ways of listing agree on
// where they look.
ErrorCode StartDirectoryFileSystem::FindNames(const std::string& folder, const std::string& pattern,
                                              std::vector<std::string>& names) {
    return inner_.FindNames(ResolveFolder(folder), pattern, names);
}

ErrorCode StartDirectoryFileSystem::OpenForReadingFromDisk(const std::string& path,
                                                           std::unique_ptr<InputFile>& file) {
    return inner_.OpenForReadingFromDisk(Resolve(path), file);
}

ErrorCode StartDirectoryFileSystem::OpenForReading(const std::string& path,
                                                   std::unique_ptr<InputFile>& file) {
    return inner_.OpenForReading(Resolve(path), file);
}

// Each path is resolved on its own, since one may be relative and the other absolute.
bool StartDirectoryFileSystem::ContentsKnown(const std::string& sourcePath,
                                             const std::string& targetPath, KnownContents& known) {
    return inner_.ContentsKnown(Resolve(sourcePath), Resolve(targetPath), known);
}

// The details are asked for under the same resolved path that the failed call used, so both
// concern the same entry.
std::string StartDirectoryFileSystem::ErrorDetails(const std::string& path, ErrorCode code) const {
    return inner_.ErrorDetails(Resolve(path), code);
}

// The mode and the link owner are passed on untouched; only the place of the file is decided here.
ErrorCode StartDirectoryFileSystem::OpenForWriting(const std::string& path, WriteMode mode,
                                                   LinkOwner links,
                                                   std::unique_ptr<OutputFile>& file) {
    return inner_.OpenForWriting(Resolve(path), mode, links, file);
}

ErrorCode StartDirectoryFileSystem::ReadWholeFile(const std::string& path, std::string& contents) {
    return inner_.ReadWholeFile(Resolve(path), contents);
}

// The size limit and the trust result belong to the inner file system; this layer neither checks
// nor alters them.
ErrorCode StartDirectoryFileSystem::ReadOwnFile(const std::string& path, std::size_t maxBytes,
                                                std::string& contents, FileTrust& trust) {
    return inner_.ReadOwnFile(Resolve(path), maxBytes, contents, trust);
}

ErrorCode StartDirectoryFileSystem::ReplaceFile(const std::string& path,
                                                const std::string& contents) {
    return inner_.ReplaceFile(Resolve(path), contents);
}

bool StartDirectoryFileSystem::CanOpenForReading(const std::string& path) {
    return inner_.CanOpenForReading(Resolve(path));
}

ErrorCode StartDirectoryFileSystem::MakeWritable(const std::string& path) {
    return inner_.MakeWritable(Resolve(path));
}

// Answered from the stored text without asking the inner file system or the process, so it agrees
// with what Resolve joins to.
ErrorCode StartDirectoryFileSystem::GetCurrentDirectory(std::string& path) {
    path = start_;
    return ERROR_SUCCESS;
}

// A relative path is already joined when the inner file system sees it, so the process's current
// directory has no part in the result.
ErrorCode StartDirectoryFileSystem::FullPath(const std::string& path, std::string& full) {
    return inner_.FullPath(Resolve(path), full);
}

// The result is what the inner file system reports; it is not turned back into a path relative to
// the start directory.
ErrorCode StartDirectoryFileSystem::ResolveLinks(const std::string& path, std::string& resolved) {
    return inner_.ResolveLinks(Resolve(path), resolved);
}

// Uses Resolve, not ResolveFolder: an empty name is passed on empty here and does not open the
// start directory.
ErrorCode StartDirectoryFileSystem::OpenFolder(const std::string& path,
                                               std::unique_ptr<FolderHandle>& folder) {
    return inner_.OpenFolder(Resolve(path), folder);
}

ErrorCode StartDirectoryFileSystem::StatusOf(const std::string& path, EntryStatus& status) {
    return inner_.StatusOf(Resolve(path), status);
}

}  // namespace qs
