// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "baseline/baseline_file_system.h"

#include "platform/wildcard.h"

namespace qs {
namespace {

// Answers file system calls from two in-memory maps when the path lies at or below the root, and
// forwards them to the inner file system otherwise. Below makes that choice and yields the
// relative path that serves as the map key. The constructor fills entries_, used for single paths,
// and then folders_, whose vectors point into entries_ and feed the listings. Both listing calls
// share List, while Lookup and GetAttributes share DataOf. Opening an entry for reading gives a
// RecordedFile that carries only a digest, and calls that would write are refused with an error
// code.
std::string ParentOf(const std::string& relative) {
    const auto slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

std::string NameOf(const std::string& relative) {
    const auto slash = relative.rfind('/');
    return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

// Builds the listing form of an entry. The name is the last path component alone, so "a/b.txt"
// becomes "b.txt", and a folder's size is forced to 0 whatever the entry holds.
FindData FindDataOf(const BaselineEntry& entry) {
    FindData data;
    data.name = NameOf(entry.path);
    data.data.attributes = entry.attributes;
    data.data.writeTime = entry.writeTime;
    data.data.size = entry.kind == BaselineKind::Folder ? 0 : entry.size;
    return data;
}

// Hands out a prepared vector in order. It owns its copies, so it does not depend on the maps
// after List returns, and further calls past the end keep giving ERROR_NO_MORE_FILES.
class EntryListing final : public Listing {
  public:
    explicit EntryListing(std::vector<FindData> entries) : entries_(std::move(entries)) {}
    ErrorCode Next(FindData& entry) override {
        if (next_ >= entries_.size()) {
            return ERROR_NO_MORE_FILES;
        }
        entry = entries_[next_++];
        return ERROR_SUCCESS;
    }

  private:
    std::vector<FindData> entries_;
    std::size_t next_ = 0;
};

// A file known by its digest: it holds no bytes to read.
class RecordedFile final : public InputFile {
  public:
    explicit RecordedFile(const Sha256Digest& digest) : digest_(digest) {}
    ErrorCode Read(void*, std::size_t, std::size_t& bytesRead) override {
        // Success with zero bytes is how end of file looks to a reader, so the contents must be
        // compared through RecordedDigest and not by reading.
        bytesRead = 0;
        return ERROR_SUCCESS;
    }
    ErrorCode Tell(uint64_t& position) override {
        position = 0;
        return ERROR_SUCCESS;
    }
    ErrorCode Seek(uint64_t) override { return ERROR_SUCCESS; }
    bool KeepsAccessTime() const override { return true; }
    bool ReadsFromDisk() const override { return true; }
    const Sha256Digest* RecordedDigest() const override { return &digest_; }

  private:
    const Sha256Digest digest_;
};

}  // namespace

BaselineFileSystem::BaselineFileSystem(FileSystem& inner, std::string root,
                                       const std::vector<BaselineEntry>& entries)
    : ForwardingFileSystem(inner), root_(std::move(root)) {
    // Creates the root's key even for an empty baseline, so listing the root then reports that no
    // file was found and not that the path is missing.
    folders_[""];
    for (const BaselineEntry& entry : entries) {
        // emplace keeps the first entry when a path occurs twice. The entries are copied, so the
        // caller's vector need not outlive this object.
        entries_.emplace(entry.path, entry);
    }
    for (const auto& [path, entry] : entries_) {
        // The pointer refers to a node of entries_, which stays in place as long as that entry is
        // not erased. Walking the sorted map is what puts each folder's entries in path order.
        folders_[ParentOf(path)].push_back(&entry);
        if (entry.kind == BaselineKind::Folder) {
            // Gives a folder with no entries below it an empty list. Without the key, List would
            // take a recorded empty folder for a missing path.
            folders_[path];
        }
    }
}

// Splits a path into root and remainder, and sets `own` when the path ended in "/.", meaning the
// folder itself. With root "/r/b", the path "/r/b/x/." gives "x" with `own` true, and "/r/b" gives
// "" with `own` false.
bool BaselineFileSystem::Below(const std::string& path, std::string& relative, bool& own) const {
    own = false;
    if (!path.starts_with(root_)) {
        return false;
    }
    // The prefix must end at a component boundary: with root "/r/b", the path "/r/bc" passes the
    // prefix test but is not below the root.
    if (path.size() > root_.size() && path[root_.size()] != '/') {
        return false;
    }
    // Skips the root and the slash after it. For the root itself there is no slash, and the
    // minimum keeps substr from being given a start beyond the end, which would throw.
    relative = path.substr(std::min(path.size(), root_.size() + 1));
    while (relative.ends_with("/.") || relative == ".") {
        own = true;
        // Drops the two characters of "/.". A remainder of just "." has only one character and
        // becomes empty, which stands for the root.
        relative.resize(relative.size() >= 2 ? relative.size() - 2 : 0);
    }
    while (relative.ends_with('/')) {
        relative.pop_back();
    }
    return true;
}

bool BaselineFileSystem::DataOf(const std::string& relative, FindData& data) const {
    // The root has no entry of its own to look up, so its data is made here: a directory with
    // default times and size, named after the last component of root_.
    if (relative.empty()) {
        data = FindData{};
        data.data.attributes = FILE_ATTRIBUTE_DIRECTORY;
        data.name = NameOf(root_);
        return true;
    }
    const auto found = entries_.find(relative);
    if (found == entries_.end()) {
        return false;
    }
    data = FindDataOf(found->second);
    return true;
}

// Collects the matches for both kinds of listing: with a pattern, the entries whose names match
// it; with a null pattern, the folders alone. The callers have already established that the folder
// is below the root, so the result of Below is not tested again.
ErrorCode BaselineFileSystem::List(const std::string& folder, const std::string* pattern,
                                   FindData& first, std::unique_ptr<Listing>& listing) {
    std::string relative;
    bool own = false;
    Below(folder, relative, own);
    const auto found = folders_.find(relative);
    if (found == folders_.end()) {
        return ERROR_PATH_NOT_FOUND;
    }
    std::vector<FindData> matches;
    for (const BaselineEntry* entry : found->second) {
        FindData data = FindDataOf(*entry);
        if (pattern != nullptr ? MatchesWildcard(*pattern, data.name)
                               : entry->kind == BaselineKind::Folder) {
            matches.push_back(std::move(data));
        }
    }
    // A known folder without matches gives ERROR_FILE_NOT_FOUND, distinct from
    // ERROR_PATH_NOT_FOUND for an unknown folder. `first` and `listing` are left untouched in both
    // cases.
    if (matches.empty()) {
        return ERROR_FILE_NOT_FOUND;
    }
    // The first match goes back through `first` and must leave the vector, or the listing would
    // return it a second time.
    first = matches.front();
    matches.erase(matches.begin());
    listing = std::make_unique<EntryListing>(std::move(matches));
    return ERROR_SUCCESS;
}

ErrorCode BaselineFileSystem::FindFirst(const std::string& folder, const std::string& pattern,
                                        FindData& first, std::unique_ptr<Listing>& listing) {
    std::string relative;
    bool own = false;
    if (!Below(folder, relative, own)) {
        return inner_.FindFirst(folder, pattern, first, listing);
    }
    return List(folder, &pattern, first, listing);
}

ErrorCode BaselineFileSystem::FindFirstFolder(const std::string& folder, FindData& first,
                                              std::unique_ptr<Listing>& listing) {
    std::string relative;
    bool own = false;
    if (!Below(folder, relative, own)) {
        return inner_.FindFirstFolder(folder, first, listing);
    }
    return List(folder, nullptr, first, listing);
}

ErrorCode BaselineFileSystem::Lookup(const std::string& path, FindData& entry) {
    std::string relative;
    bool own = false;
    if (!Below(path, relative, own)) {
        return inner_.Lookup(path, entry);
    }
    if (!DataOf(relative, entry)) {
        // Tells a missing name in a known folder from a missing folder. If "a" is known and "a/x"
        // is not, looking up "a/x" gives ERROR_FILE_NOT_FOUND, while "q/x" with no "q" gives
        // ERROR_PATH_NOT_FOUND.
        return folders_.contains(ParentOf(relative)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    if (own) {
        // A trailing "/." is valid only on a folder, so "a.txt/." fails even though "a.txt" is
        // recorded. For a folder the entry is then named ".", as the path asked.
        if (!entry.IsDirectory()) {
            return ERROR_PATH_NOT_FOUND;
        }
        entry.name = ".";
    }
    return ERROR_SUCCESS;
}

ErrorCode BaselineFileSystem::OpenLookupFolder(const std::string& folder,
                                               std::unique_ptr<LookupFolder>& opened) {
    std::string relative;
    bool own = false;
    // A name in a folder that holds the root may lead below it, as the root's own name does.
    if (Below(folder, relative, own) || root_.starts_with(folder)) {
        return JoinedPathLookups(folder, opened);
    }
    return inner_.OpenLookupFolder(folder, opened);
}

ErrorCode BaselineFileSystem::GetAttributes(const std::string& path, uint32_t& attributes) {
    std::string relative;
    bool own = false;
    if (!Below(path, relative, own)) {
        return inner_.GetAttributes(path, attributes);
    }
    FindData data;
    if (!DataOf(relative, data)) {
        return ERROR_FILE_NOT_FOUND;
    }
    attributes = data.data.attributes;
    return ERROR_SUCCESS;
}

ErrorCode BaselineFileSystem::FindNames(const std::string& folder, const std::string& pattern,
                                        std::vector<std::string>& names) {
    std::string relative;
    bool own = false;
    if (!Below(folder, relative, own)) {
        return inner_.FindNames(folder, pattern, names);
    }
    return NamesFromListing(folder, pattern, names);
}

ErrorCode BaselineFileSystem::OpenForReading(const std::string& path,
                                             std::unique_ptr<InputFile>& file) {
    std::string relative;
    bool own = false;
    if (!Below(path, relative, own)) {
        return inner_.OpenForReading(path, file);
    }
    const auto found = entries_.find(relative);
    if (found == entries_.end()) {
        return ERROR_FILE_NOT_FOUND;
    }
    // A file the baseline holds no digest of cannot be verified: that is said, never
    // taken for equal contents.
    if (found->second.kind != BaselineKind::File || !found->second.hasDigest) {
        return ERROR_ACCESS_DENIED;
    }
    // The file takes its own copy of the digest, so it stays usable independently of the map
    // entry.
    file = std::make_unique<RecordedFile>(found->second.digest);
    return ERROR_SUCCESS;
}

ErrorCode BaselineFileSystem::OpenForReadingFromDisk(const std::string& path,
                                                     std::unique_ptr<InputFile>& file) {
    std::string relative;
    bool own = false;
    if (!Below(path, relative, own)) {
        return inner_.OpenForReadingFromDisk(path, file);
    }
    // There are no disk contents to prefer below the root, so both ways of opening give the same
    // RecordedFile and the same errors.
    return OpenForReading(path, file);
}

ErrorCode BaselineFileSystem::OpenForWriting(const std::string& path, WriteMode mode,
                                             LinkOwner links, std::unique_ptr<OutputFile>& file) {
    std::string relative;
    bool own = false;
    if (Below(path, relative, own)) {
        return ERROR_ACCESS_DENIED;
    }
    return inner_.OpenForWriting(path, mode, links, file);
}

ErrorCode BaselineFileSystem::ReplaceFile(const std::string& path, const std::string& contents) {
    std::string relative;
    bool own = false;
    if (Below(path, relative, own)) {
        return ERROR_ACCESS_DENIED;
    }
    return inner_.ReplaceFile(path, contents);
}

bool BaselineFileSystem::CanOpenForReading(const std::string& path) {
    std::string relative;
    bool own = false;
    if (!Below(path, relative, own)) {
        return inner_.CanOpenForReading(path);
    }
    const auto found = entries_.find(relative);
    // Decided by the recorded digest alone, without opening anything. An entry without one answers
    // false, in line with the refusal in OpenForReading.
    return found != entries_.end() && found->second.hasDigest;
}

ErrorCode BaselineFileSystem::MakeWritable(const std::string& path) {
    std::string relative;
    bool own = false;
    if (Below(path, relative, own)) {
        return ERROR_ACCESS_DENIED;
    }
    return inner_.MakeWritable(path);
}

ErrorCode BaselineFileSystem::ResolveLinks(const std::string& path, std::string& resolved) {
    std::string relative;
    bool own = false;
    if (Below(path, relative, own)) {
        resolved = path;  // a baseline holds no link to follow
        return ERROR_SUCCESS;
    }
    return inner_.ResolveLinks(path, resolved);
}

ErrorCode BaselineFileSystem::OpenFolder(const std::string& path,
                                         std::unique_ptr<FolderHandle>& folder) {
    std::string relative;
    bool own = false;
    if (Below(path, relative, own)) {
        // Clears any handle the caller passed in, so that after the error it cannot go on working
        // in a folder opened earlier.
        folder.reset();
        return ERROR_NOT_SUPPORTED;
    }
    return inner_.OpenFolder(path, folder);
}

ErrorCode BaselineFileSystem::StatusOf(const std::string& path, EntryStatus& status) {
    std::string relative;
    bool own = false;
    if (Below(path, relative, own)) {
        return ERROR_NOT_SUPPORTED;
    }
    return inner_.StatusOf(path, status);
}

}  // namespace qs
