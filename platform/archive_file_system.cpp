// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "platform/archive_file_system.h"

#include <algorithm>
#include <string_view>

#include "platform/archive_digests.h"
#include "platform/archive_member_file.h"
#include "platform/wildcard.h"

namespace qs {
namespace {

// A path without final "/" (the top "/" stays).
std::string_view TrimmedView(std::string_view path) {
    // The size test also stops an empty path: "/a//" becomes "/a", "//" becomes "/", "" stays "".
    // The view points into the caller's text and lives no longer than it.
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    return path;
}

std::string Trimmed(const std::string& path) {
    return std::string(TrimmedView(path));
}

// Whether `name` names an entry of a folder itself: no "/", not "." or "..".
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// "a/b/c" gives "a/b". A name without "/" gives "", the relative path of the archive's root. The
// view points into the argument.
std::string_view ParentOf(std::string_view relative) {
    const std::size_t slash = relative.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : relative.substr(0, slash);
}

// "a/b" gives "b", and a path without "/" is its own name. A final "/" would give an empty name,
// so paths from outside are trimmed before they come here.
std::string NameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The listing of one folder of an archive: its members in the archive's order, those
// that match, then the end, or the failure that cut the archive short.
class ArchiveListing final : public Listing {
  public:
    // The listing keeps references to the index and to the folder's member, so it must not outlive
    // the archive they belong to.
    ArchiveListing(const ArchiveIndex& index, const ArchiveMember& folder, std::string pattern,
                   bool foldersOnly)
        : index_(index), folder_(folder), pattern_(std::move(pattern)), foldersOnly_(foldersOnly) {}

    ErrorCode Next(FindData& entry) override {
        while (next_ < folder_.children.size()) {
            const ArchiveMember& member = index_.At(folder_.children[next_++]);
            const std::string name = NameOf(member.path);
            // For folders only, the kind alone decides and the pattern is not looked at. Otherwise
            // the pattern is matched against the bare name, and members of every kind can match.
            if (foldersOnly_ ? member.kind != EntryKind::Folder
                             : !MatchesWildcard(pattern_, name)) {
                continue;
            }
            entry.name = name;
            entry.data = member.Data();
            return ERROR_SUCCESS;
        }
        // The end of a cut archive is told by the cut's code, so that a caller does not take the
        // members that were read for all there are. `next_` stays at the end, so a further call
        // gives the same answer.
        return index_.CutCode() != ERROR_SUCCESS ? index_.CutCode() : ERROR_NO_MORE_FILES;
    }

  private:
    const ArchiveIndex& index_;
    const ArchiveMember& folder_;
    const std::string pattern_;
    const bool foldersOnly_;
    std::size_t next_ = 0;
};

// The member a link in the archive leads to, following links as a path on disk does;
// null when it leads out of the archive or to nothing in it.
const ArchiveMember* Followed(const ArchiveIndex& index, const ArchiveMember* member) {
    constexpr int kMostLinks = 40;  // as the system's own limit on links in a path
    for (int hop = 0; member != nullptr && member->kind == EntryKind::Link; ++hop) {
        // The count ends a chain that runs in a circle: 40 links are followed, and a 41st gives
        // null. A text that starts with "/" is a path of the disk, not of the archive.
        if (hop == kMostLinks || member->linkText.starts_with('/')) {
            return nullptr;
        }
        std::vector<std::string> parts;
        // The text counts from the folder that holds the link. The link "a/b/l" with the text
        // "../c" makes "a/b/../c", whose parts end as "a" and "c", so that "a/c" is looked up.
        std::string joined(ParentOf(member->path));
        joined += joined.empty() ? member->linkText : "/" + member->linkText;
        std::size_t start = 0;
        while (start <= joined.size()) {
            // `find` gives npos for the last part, which the minimum turns into the end of the
            // text. For "a/b" the parts end at 1 and 3, and `start` becomes 4, past the size,
            // which ends the loop.
            const std::size_t slash = std::min(joined.find('/', start), joined.size());
            const std::string part = joined.substr(start, slash - start);
            start = slash + 1;
            if (part.empty() || part == ".") {
                continue;
            }
            if (part == "..") {
                // A ".." with no part left to take away would climb above the archive's root.
                if (parts.empty()) {
                    return nullptr;
                }
                parts.pop_back();
                continue;
            }
            parts.push_back(part);
        }
        std::string path;
        for (const std::string& part : parts) {
            path += path.empty() ? part : "/" + part;
        }
        // What is found may itself be a link, which the next round follows; null ends the loop and
        // is the answer.
        member = index.Find(path);
    }
    return member;
}

// The member at `relative` in `index`, or the code a lookup of it gives.
ErrorCode MemberIn(const ArchiveIndex& index, std::string_view relative,
                   const ArchiveMember*& member) {
    // `member` is set even when its damage is the code returned, and is null for the other
    // failures. A caller that goes on only after ERROR_SUCCESS has a member that is not null.
    member = index.Find(relative);
    if (member != nullptr) {
        return member->damage;
    }
    // In a cut archive the missing member may lie in the part that could not be read, so the cut
    // is reported instead of a plain "not found".
    if (index.CutCode() != ERROR_SUCCESS) {
        return index.CutCode();
    }
    // With "a/b/c" missing, the code is ERROR_FILE_NOT_FOUND where "a/b" is a folder, and
    // ERROR_PATH_NOT_FOUND where "a/b" is missing too or is something else, such as a file.
    const ArchiveMember* parent = index.Find(ParentOf(relative));
    return parent != nullptr && parent->kind == EntryKind::Folder ? ERROR_FILE_NOT_FOUND
                                                                  : ERROR_PATH_NOT_FOUND;
}

// Lookups in one folder of an archive: a plain name straight from the index, anything else
// as the file system looks up the joined path.
class ArchiveLookupFolder final : public LookupFolder {
  public:
    // The root has an empty prefix, because the index's paths do not start with "/"; the folder
    // "a/b" has "a/b/". The index is kept by reference, so the archive must outlive this object.
    ArchiveLookupFolder(FileSystem& files, std::string folder, const ArchiveIndex& index,
                        std::string_view relative)
        : joined_(files, std::move(folder)),
          index_(index),
          prefix_(relative.empty() ? std::string() : std::string(relative) + "/") {}

    [[nodiscard]] ErrorCode Lookup(const std::string& name, FindData& entry) override {
        // Names such as "." or "x/y" are not entries in the index as they stand. The joined path
        // takes them through the file system's own Lookup, which knows "/.".
        if (!IsPlainName(name)) {
            return joined_.Lookup(name, entry);
        }
        // `path_` is used anew by each lookup, so one object must not serve two threads at once.
        path_.assign(prefix_).append(name);
        const ArchiveMember* member = nullptr;
        if (const ErrorCode code = MemberIn(index_, path_, member); code != ERROR_SUCCESS) {
            return code;
        }
        entry.data = member->Data();
        entry.name = name;
        return ERROR_SUCCESS;
    }
    [[nodiscard]] ErrorCode OpenForReading(const std::string& name, bool fromDisk,
                                           std::unique_ptr<InputFile>& file) override {
        // Opening goes by the joined path even for a plain name, since the file system's opening
        // has the archive's file and its park of readers, which this class does not hold.
        return joined_.OpenForReading(name, fromDisk, file);
    }

  private:
    PathLookupFolder joined_;
    const ArchiveIndex& index_;
    const std::string prefix_;  // the folder's path below the archive, with a final "/"
    std::string path_;          // the last path looked up, kept for its room
};

}  // namespace

// The archive opened before, as the later one's read sees it.
class ArchiveFileSystem::Peer final : public ArchivePeer {
  public:
    explicit Peer(const Archive& other) : other_(other) {}

    bool OpensAhead(std::string_view relative) override {
        const ArchiveMember* member = other_.index.Find(relative);
        // Whatever is not a file's data opens (or fails) without a read of the archive.
        if (member == nullptr || member->kind != EntryKind::File ||
            member->header == ArchiveMember::kImplicit) {
            return true;
        }
        return other_.park->OpensAhead(member->header);
    }

    bool Digest(std::string_view relative, Sha256Digest& digest, uint64_t& size) override {
        const ArchiveMember* member = other_.index.Find(relative);
        // Digests exist only for an archive opened with `digestsOnly`. Without them the answer is
        // "unknown", and so it is for folders and links.
        if (other_.digests == nullptr || member == nullptr || member->kind != EntryKind::File) {
            return false;
        }
        // A hard link's data is that of the member its header holds.
        const ArchiveMember* holder = other_.index.ByHeader(member->header);
        // The digests are kept by member index, which is the holder's distance from the first
        // member in the index. For a hard link this is the number of the member with the data, not
        // the link's own.
        return holder != nullptr &&
               other_.digests->Of(static_cast<uint32_t>(holder - &other_.index.At(0)), digest,
                                  size);
    }

  private:
    const Archive& other_;
};

ArchiveFileSystem::Archive::Archive() : park(std::make_shared<ReaderPark>()) {}
ArchiveFileSystem::Archive::~Archive() = default;

ArchiveFileSystem::~ArchiveFileSystem() {
    // A later archive's peer looks at the ones before it.
    while (!archives_.empty()) {
        // The vector's own destructor promises no order, so the archives are taken from the back,
        // the one opened last first.
        archives_.pop_back();
    }
}

ArchiveOpening ArchiveFileSystem::Open(const std::string& path, const std::string& file,
                                       ErrorCode& code, const Pairing* pairing) {
    // The archive is built apart from `archives_` and joins it only when its index was built, so
    // an opening that fails leaves the file system as it was. Without a pairing only the index is
    // made; with one, the same read also takes the digests or compares the contents.
    auto archive = std::make_unique<Archive>();
    archive->path = Trimmed(path);
    archive->file = file;
    ArchiveDataVisitor* visitor = nullptr;
    if (pairing != nullptr && pairing->digestsOnly) {
        archive->digests = std::make_unique<ArchiveDigests>(pairing->keepGoing);
        visitor = archive->digests.get();
    } else if (pairing != nullptr) {
        // Against an archive opened before, its members are read through this file system
        // in this archive's order, from the reader its last member left, so that it too is
        // read once where the two orders agree; a member out of that order is judged by
        // its digest.
        const Place other = Locate(pairing->otherRoot);
        // The peer looks members up by their paths below its archive's root. Only when the other
        // root is that very root are these the paths the pass uses; for a folder inside the
        // archive there is no peer, and its members are still read through this file system.
        if (other.archive != nullptr && other.relative.empty()) {
            archive->peer = std::make_unique<Peer>(*other.archive);
        }
        FileSystem& files = other.archive != nullptr ? static_cast<FileSystem&>(*this) : inner_;
        // While the pass runs, its threads may look up paths in `archives_` through this object.
        // The list does not change until Finish has returned, as the new archive is added only
        // further down.
        archive->pass = std::make_unique<ArchiveContentsPass>(
            files, Trimmed(pairing->otherRoot), pairing->archiveIsSource, pairing->keepGoing,
            archive->peer.get(), pairing->digests);
        visitor = archive->pass.get();
    }
    const IndexOutcome outcome = archive->index.Build(archive->file, code, visitor);
    // This comes before the outcome is looked at, because a read that failed may have handed over
    // pieces as well. Their paths are held by the index, which goes away with the archive when the
    // opening fails.
    if (archive->pass != nullptr) {
        archive->pass->Finish();
    }
    switch (outcome) {
        case IndexOutcome::NotAnArchive:
            return ArchiveOpening::NotAnArchive;
        case IndexOutcome::Failed:
            return ArchiveOpening::Failed;
        case IndexOutcome::Built:
            break;
    }
    archives_.push_back(std::move(archive));
    code = ERROR_SUCCESS;
    return ArchiveOpening::Opened;
}

bool ArchiveFileSystem::InArchive(const std::string& path) const {
    return Locate(path).archive != nullptr;
}

uint32_t ArchiveFileSystem::ReadsFromTheTop(const std::string& path) const {
    const Place place = Locate(path);
    // A path outside the archives answers 0, as it has no park to ask.
    return place.archive != nullptr ? place.archive->park->Starts() : 0;
}

ArchiveFileSystem::Place ArchiveFileSystem::Locate(std::string_view path) const {
    const std::string_view trimmed = TrimmedView(path);
    // An archive owns its root and what lies below it. With the root "/x/a.tar", the path
    // "/x/a.tar/d/f" gives "d/f" and the root itself gives "". The test for "/" after the root
    // keeps "/x/a.tar.gz" out. A path in no archive gives a null `archive`.
    for (const auto& archive : archives_) {
        const std::string& root = archive->path;
        if (trimmed == root) {
            return {archive.get(), {}};
        }
        if (trimmed.size() > root.size() && trimmed.starts_with(root) &&
            trimmed[root.size()] == '/') {
            std::string relative(trimmed.substr(root.size() + 1));
            // The index is searched by exact text, so doubled separators are taken out one at a
            // time: "d///f" becomes "d//f", then "d/f".
            while (relative.find("//") != std::string::npos) {
                relative.erase(relative.find("//"), 1);
            }
            return {archive.get(), relative};
        }
    }
    return {};
}

// `place.archive` must not be null; the callers test this first, by Locate or InArchive.
ErrorCode ArchiveFileSystem::MemberAt(const Place& place, const ArchiveMember*& member) const {
    return MemberIn(place.archive->index, place.relative, member);
}

// A null `pattern` asks for the folders only. The caller must have found `folder` to be in an
// archive.
ErrorCode ArchiveFileSystem::List(const std::string& folder, const std::string* pattern,
                                  FindData& first, std::unique_ptr<Listing>& listing) {
    const Place place = Locate(folder);
    const ArchiveMember* member = nullptr;
    if (const ErrorCode code = MemberAt(place, member); code != ERROR_SUCCESS) {
        // What is missing here is the folder to be listed, not an entry of it, so both kinds of
        // "not found" become ERROR_PATH_NOT_FOUND. A member that is no folder gets the same code
        // below; a link is not followed.
        return IsNotFound(code) ? ERROR_PATH_NOT_FOUND : code;
    }
    if (member->kind != EntryKind::Folder) {
        return ERROR_PATH_NOT_FOUND;
    }
    listing = std::make_unique<ArchiveListing>(
        place.archive->index, *member, pattern != nullptr ? *pattern : "*", pattern == nullptr);
    // The first entry is taken at once, so a folder without a match is known here and gives
    // ERROR_FILE_NOT_FOUND and no listing. The code of a cut archive is passed on as it is, so it
    // does not look like an empty folder.
    const ErrorCode code = listing->Next(first);
    if (code == ERROR_NO_MORE_FILES) {
        listing.reset();
        return ERROR_FILE_NOT_FOUND;
    }
    return code;
}

ErrorCode ArchiveFileSystem::FindFirst(const std::string& folder, const std::string& pattern,
                                       FindData& first, std::unique_ptr<Listing>& listing) {
    if (!InArchive(folder)) {
        return inner_.FindFirst(folder, pattern, first, listing);
    }
    return List(folder, &pattern, first, listing);
}

ErrorCode ArchiveFileSystem::FindFirstFolder(const std::string& folder, FindData& first,
                                             std::unique_ptr<Listing>& listing) {
    if (!InArchive(folder)) {
        return inner_.FindFirstFolder(folder, first, listing);
    }
    return List(folder, nullptr, first, listing);
}

ErrorCode ArchiveFileSystem::FindNames(const std::string& folder, const std::string& pattern,
                                       std::vector<std::string>& names) {
    if (!InArchive(folder)) {
        return inner_.FindNames(folder, pattern, names);
    }
    return NamesFromListing(folder, pattern, names);
}

ErrorCode ArchiveFileSystem::Lookup(const std::string& path, FindData& entry) {
    const Place place = Locate(path);
    if (place.archive == nullptr) {
        return inner_.Lookup(path, entry);
    }
    // "dir/." names the folder itself.
    const std::string trimmed = Trimmed(path);
    // The index has no member for ".", so "/x/a.tar/d/." is located again as "/x/a.tar/d", and the
    // entry found is then named ".".
    const bool own = trimmed.ends_with("/.");
    const Place target = own ? Locate(trimmed.substr(0, trimmed.size() - 2)) : place;
    const ArchiveMember* member = nullptr;
    if (target.archive == nullptr) {
        return inner_.Lookup(path, entry);
    }
    if (const ErrorCode code = MemberAt(target, member); code != ERROR_SUCCESS) {
        return code;
    }
    // The entry describes the member itself, a link as a link, whereas GetAttributes goes on to
    // what the link leads to.
    entry.data = member->Data();
    entry.name = own ? "." : NameOf(target.relative.empty() ? target.archive->path : trimmed);
    return ERROR_SUCCESS;
}

ErrorCode ArchiveFileSystem::OpenLookupFolder(const std::string& folder,
                                              std::unique_ptr<LookupFolder>& opened) {
    const Place place = Locate(folder);
    if (place.archive != nullptr) {
        // The folder is not looked up here. If it does not exist, the opening still succeeds, and
        // each lookup of a plain name then gives ERROR_PATH_NOT_FOUND, or the cut's code in a cut
        // archive.
        opened = std::make_unique<ArchiveLookupFolder>(*this, folder, place.archive->index,
                                                       place.relative);
        return ERROR_SUCCESS;
    }
    // A name looked up in a folder that holds an archive may lead into it: such names go
    // by their joined paths, which know the archive.
    const std::string_view trimmed = TrimmedView(folder);
    for (const auto& archive : archives_) {
        // The test goes by the text alone and takes in more than the folders above an archive:
        // with the archive "/x/ab.tar" it holds for "/x", but for "/x/a" as well, whose names then
        // go by joined paths too.
        if (std::string_view(archive->path).starts_with(trimmed)) {
            return JoinedPathLookups(folder, opened);
        }
    }
    return inner_.OpenLookupFolder(folder, opened);
}

ErrorCode ArchiveFileSystem::GetAttributes(const std::string& path, uint32_t& attributes) {
    FindData entry;
    if (!InArchive(path)) {
        return inner_.GetAttributes(path, attributes);
    }
    const Place place = Locate(path);
    const ArchiveMember* member = nullptr;
    if (const ErrorCode code = MemberAt(place, member); code != ERROR_SUCCESS) {
        return code;
    }
    // Attributes are those of the link's target. A link that leads out of the archive or to
    // nothing in it is reported like a missing file.
    member = Followed(place.archive->index, member);
    if (member == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    attributes = member->Data().attributes;
    return ERROR_SUCCESS;
}

ErrorCode ArchiveFileSystem::OpenForReading(const std::string& path,
                                            std::unique_ptr<InputFile>& file) {
    const Place place = Locate(path);
    if (place.archive == nullptr) {
        return inner_.OpenForReading(path, file);
    }
    const ArchiveMember* member = nullptr;
    if (const ErrorCode code = MemberAt(place, member); code != ERROR_SUCCESS) {
        return code;
    }
    // A link is read as on disk: its own text.
    if (member->kind == EntryKind::Link) {
        file = std::make_unique<LinkTextFile>(member->linkText);
        return ERROR_SUCCESS;
    }
    if (member->kind != EntryKind::File) {
        // Folders and other members without data of their own end here, before a reader is asked
        // for.
        return ERROR_ACCESS_DENIED;
    }
    if (member->damage != ERROR_SUCCESS) {
        return member->damage;
    }
    // The data is found by its header. A hard link carries the header of the member that holds the
    // data, so both names read the same bytes. The park lets a reader left by an earlier member be
    // used again.
    return ArchiveMemberFile::Open(place.archive->file, member->header, place.archive->park, file);
}

ErrorCode ArchiveFileSystem::OpenForReadingFromDisk(const std::string& path,
                                                    std::unique_ptr<InputFile>& file) {
    if (!InArchive(path)) {
        return inner_.OpenForReadingFromDisk(path, file);
    }
    // Inside an archive there is one way to read a member, so both kinds of opening give the same
    // file.
    return OpenForReading(path, file);
}

bool ArchiveFileSystem::ContentsKnown(const std::string& sourcePath, const std::string& targetPath,
                                      KnownContents& known) {
    const Place source = Locate(sourcePath);
    const Place target = Locate(targetPath);
    if (source.archive == nullptr && target.archive == nullptr) {
        return inner_.ContentsKnown(sourcePath, targetPath, known);
    }
    // Of two archives, the one opened later read its members against the other's.
    const bool bySource =
        target.archive == nullptr || (source.archive != nullptr && source.archive->pass != nullptr);
    // With one archive, `member` is on its side. With two, it is the source only if the source has
    // a pass: a source opened first for its digests has none, so the target's pass is asked. In
    // each case `member.archive` is not null.
    const Place& member = bySource ? source : target;
    const std::string& other = bySource ? targetPath : sourcePath;
    ArchiveContentsPass* pass = member.archive->pass.get();
    // An archive opened without a pairing, or for its digests only, has no pass. A pass knows only
    // pairs at the same place below both roots, so for another pair false sends the caller to the
    // files themselves.
    if (pass == nullptr || !pass->Pairs(member.relative, TrimmedView(other))) {
        return false;
    }
    const ArchiveIndex& index = member.archive->index;
    const ArchiveMember* found = index.Find(member.relative);
    if (found == nullptr) {
        return false;
    }
    // Verdicts are kept by member index, the distance from the first member. Each is given once,
    // so a second call for the same pair answers false and the contents are read.
    if (!pass->Verdict(static_cast<uint32_t>(found - &index.At(0)), known)) {
        return false;
    }
    // A failure kept as a verdict is one of reading the member, as trouble with the other side's
    // file leaves no verdict. So the path named is the one in the archive.
    known.errorPath = bySource ? sourcePath : targetPath;
    return true;
}

uint64_t ArchiveFileSystem::TimeTicks() const {
    uint64_t ticks = inner_.TimeTicks();
    for (const auto& archive : archives_) {
        // The largest value counts: 1 from the inner file system with 10 and 4 from two archives
        // gives 10.
        ticks = std::max(ticks, archive->index.TimeTicks());
    }
    return ticks;
}

std::string ArchiveFileSystem::ErrorDetails(const std::string& path, ErrorCode code) const {
    const Place place = Locate(path);
    if (place.archive == nullptr) {
        return inner_.ErrorDetails(path, code);
    }
    const ArchiveIndex& index = place.archive->index;
    if (const ArchiveMember* member = index.Find(place.relative); member != nullptr) {
        // The index can explain only the member's own damage and the cut. For another code, such
        // as the refusal to open a folder, there is no text.
        if (code != member->damage && code != index.CutCode()) {
            return {};
        }
        std::string text = index.DamageText(static_cast<uint32_t>(member - &index.At(0)));
        // A hard link shares the damage of the member whose data it names.
        if (const ArchiveMember* holder = index.ByHeader(member->header);
            text.empty() && holder != nullptr) {
            text = index.DamageText(static_cast<uint32_t>(holder - &index.At(0)));
        }
        // The member's own text goes first, then that of the member holding its data; the cut's
        // text serves only when both are empty and the code is the cut's.
        return text.empty() && code == index.CutCode() ? index.CutText() : text;
    }
    // A path with no member can only be explained by the cut.
    return code == index.CutCode() ? index.CutText() : std::string();
}

ErrorCode ArchiveFileSystem::OpenForWriting(const std::string& path, WriteMode mode,
                                            LinkOwner links, std::unique_ptr<OutputFile>& file) {
    if (InArchive(path)) {
        // Archives are only read. The archive's root path counts as inside as well, so it is
        // refused like its members.
        return ERROR_WRITE_PROTECT;
    }
    return inner_.OpenForWriting(path, mode, links, file);
}

ErrorCode ArchiveFileSystem::ReadWholeFile(const std::string& path, std::string& contents) {
    if (InArchive(path)) {
        // Whole files are not served from an archive; a member's data is had through
        // OpenForReading.
        return ERROR_ACCESS_DENIED;
    }
    return inner_.ReadWholeFile(path, contents);
}

ErrorCode ArchiveFileSystem::ReadOwnFile(const std::string& path, std::size_t maxBytes,
                                         std::string& contents, FileTrust& trust) {
    if (InArchive(path)) {
        return ERROR_ACCESS_DENIED;
    }
    return inner_.ReadOwnFile(path, maxBytes, contents, trust);
}

ErrorCode ArchiveFileSystem::ReplaceFile(const std::string& path, const std::string& contents) {
    if (InArchive(path)) {
        return ERROR_WRITE_PROTECT;
    }
    return inner_.ReplaceFile(path, contents);
}

bool ArchiveFileSystem::CanOpenForReading(const std::string& path) {
    const Place place = Locate(path);
    if (place.archive == nullptr) {
        return inner_.CanOpenForReading(path);
    }
    const ArchiveMember* member = nullptr;
    // The index alone answers, without opening a reader. A damaged member counts as unreadable,
    // and a link as readable, since OpenForReading gives its text.
    if (MemberAt(place, member) != ERROR_SUCCESS) {
        return false;
    }
    return member->kind == EntryKind::File || member->kind == EntryKind::Link;
}

ErrorCode ArchiveFileSystem::MakeWritable(const std::string& path) {
    if (InArchive(path)) {
        return ERROR_WRITE_PROTECT;
    }
    return inner_.MakeWritable(path);
}

ErrorCode ArchiveFileSystem::ResolveLinks(const std::string& path, std::string& resolved) {
    if (InArchive(path)) {
        // Links inside an archive are compared as links, never followed.
        resolved = Trimmed(path);
        return ERROR_SUCCESS;
    }
    return inner_.ResolveLinks(path, resolved);
}

ErrorCode ArchiveFileSystem::OpenFolder(const std::string& path,
                                        std::unique_ptr<FolderHandle>& folder) {
    if (InArchive(path)) {
        // The handle is emptied, so that the caller is not left with a folder from an earlier
        // call.
        folder.reset();
        return ERROR_WRITE_PROTECT;
    }
    return inner_.OpenFolder(path, folder);
}

ErrorCode ArchiveFileSystem::StatusOf(const std::string& path, EntryStatus& status) {
    const Place place = Locate(path);
    if (place.archive == nullptr) {
        return inner_.StatusOf(path, status);
    }
    const ArchiveMember* member = nullptr;
    if (const ErrorCode code = MemberAt(place, member); code != ERROR_SUCCESS) {
        return code;
    }
    // The status is cleared first, so that fields an archive has no value for hold their defaults
    // and not what the caller had in them. A link gives its own kind and size, not its target's.
    status = EntryStatus{};
    status.kind = member->kind;
    status.mode = member->mode;
    status.size = member->size;
    return ERROR_SUCCESS;
}

}  // namespace qs
