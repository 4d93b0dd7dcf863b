// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/forwarding_file_system.h"

namespace qs {

// Passes each file-system call on to inner_ with its arguments unchanged and hands back its
// result, so that a derived class need override only the calls it wants to alter. Listings, files
// and folders opened this way are the objects inner_ made, and calls on them do not come back
// through this object. Calls with a default body in FileSystem are forwarded too, as that default
// would otherwise answer in place of inner_. The two helpers at the end choose the default bodies
// instead, which route their work through this object's own virtual calls.
bool ForwardingFileSystem::AllowsSpeculation() const {
    return inner_.AllowsSpeculation();
}

ErrorCode ForwardingFileSystem::FindFirst(const std::string& folder, const std::string& pattern,
                                          FindData& first, std::unique_ptr<Listing>& listing) {
    return inner_.FindFirst(folder, pattern, first, listing);
}

ErrorCode ForwardingFileSystem::FindFirstFolder(const std::string& folder, FindData& first,
                                                std::unique_ptr<Listing>& listing) {
    return inner_.FindFirstFolder(folder, first, listing);
}

ErrorCode ForwardingFileSystem::Lookup(const std::string& path, FindData& entry) {
    return inner_.Lookup(path, entry);
}

ErrorCode ForwardingFileSystem::OpenLookupFolder(const std::string& folder,
                                                 std::unique_ptr<LookupFolder>& opened) {
    // Lookups in the opened folder do not reach an override of Lookup here; a derived class that
    // must see each one uses JoinedPathLookups.
    return inner_.OpenLookupFolder(folder, opened);
}

ErrorCode ForwardingFileSystem::GetAttributes(const std::string& path, uint32_t& attributes) {
    return inner_.GetAttributes(path, attributes);
}

ErrorCode ForwardingFileSystem::OpenForReading(const std::string& path,
                                               std::unique_ptr<InputFile>& file) {
    return inner_.OpenForReading(path, file);
}

ErrorCode ForwardingFileSystem::OpenForReadingFromDisk(const std::string& path,
                                                       std::unique_ptr<InputFile>& file) {
    // The base default would turn this into a plain OpenForReading and lose the reads from the
    // device that inner_ may offer.
    return inner_.OpenForReadingFromDisk(path, file);
}

ErrorCode ForwardingFileSystem::FindNames(const std::string& folder, const std::string& pattern,
                                          std::vector<std::string>& names) {
    return inner_.FindNames(folder, pattern, names);
}

bool ForwardingFileSystem::ContentsKnown(const std::string& sourcePath,
                                         const std::string& targetPath, KnownContents& known) {
    return inner_.ContentsKnown(sourcePath, targetPath, known);
}

uint64_t ForwardingFileSystem::TimeTicks() const {
    // With the default of 1, an inner_ that keeps whole seconds (10,000,000 ticks of 100 ns) would
    // have its times compared too finely.
    return inner_.TimeTicks();
}

std::string ForwardingFileSystem::ErrorDetails(const std::string& path, ErrorCode code) const {
    return inner_.ErrorDetails(path, code);
}

ErrorCode ForwardingFileSystem::OpenForWriting(const std::string& path, WriteMode mode,
                                               LinkOwner links, std::unique_ptr<OutputFile>& file) {
    // The overload without `links` arrives here as well, with LinkOwner::Anyone.
    return inner_.OpenForWriting(path, mode, links, file);
}

ErrorCode ForwardingFileSystem::ReadWholeFile(const std::string& path, std::string& contents) {
    return inner_.ReadWholeFile(path, contents);
}

ErrorCode ForwardingFileSystem::ReadOwnFile(const std::string& path, std::size_t maxBytes,
                                            std::string& contents, FileTrust& trust) {
    return inner_.ReadOwnFile(path, maxBytes, contents, trust);
}

ErrorCode ForwardingFileSystem::ReplaceFile(const std::string& path, const std::string& contents) {
    return inner_.ReplaceFile(path, contents);
}

bool ForwardingFileSystem::CanOpenForReading(const std::string& path) {
    return inner_.CanOpenForReading(path);
}

ErrorCode ForwardingFileSystem::MakeWritable(const std::string& path) {
    return inner_.MakeWritable(path);
}

ErrorCode ForwardingFileSystem::GetCurrentDirectory(std::string& path) {
    return inner_.GetCurrentDirectory(path);
}

ErrorCode ForwardingFileSystem::FullPath(const std::string& path, std::string& full) {
    return inner_.FullPath(path, full);
}

ErrorCode ForwardingFileSystem::ResolveLinks(const std::string& path, std::string& resolved) {
    return inner_.ResolveLinks(path, resolved);
}

std::vector<std::string> ForwardingFileSystem::OpticalDiscRoots() {
    return inner_.OpticalDiscRoots();
}

ErrorCode ForwardingFileSystem::OpenFolder(const std::string& path,
                                           std::unique_ptr<FolderHandle>& folder) {
    return inner_.OpenFolder(path, folder);
}

ErrorCode ForwardingFileSystem::StatusOf(const std::string& path, EntryStatus& status) {
    return inner_.StatusOf(path, status);
}

// The qualified call skips virtual dispatch and gives a PathLookupFolder bound to this object,
// which must outlive it. Looking up "b" in "/a" then calls this object's Lookup with "/a/b", and
// opens come back the same way.
ErrorCode ForwardingFileSystem::JoinedPathLookups(const std::string& folder,
                                                  std::unique_ptr<LookupFolder>& opened) {
    return FileSystem::OpenLookupFolder(folder, opened);
}

// Runs the base loop over this object's FindFirst, so an override of it takes part. No match gives
// success with `names` empty; a failure midway returns its code with the names read so far.
ErrorCode ForwardingFileSystem::NamesFromListing(const std::string& folder,
                                                 const std::string& pattern,
                                                 std::vector<std::string>& names) {
    return FileSystem::FindNames(folder, pattern, names);
}

}  // namespace qs
