// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "engine/directory_walk.h"

#include <algorithm>
#include <deque>
#include <new>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/add_message.h"
#include "engine/compare_entry.h"
#include "engine/comparison_pool.h"
#include "engine/contents_comparer.h"
#include "engine/error_file.h"
#include "engine/event_flags.h"
#include "engine/message_texts.h"
#include "engine/name_rules.h"
#include "engine/run_status.h"
#include "engine/system_error.h"
#include "platform/path_limits.h"
#include "platform/wildcard.h"

namespace qs {
namespace {

constexpr const char* kCompareErrorCaption = "Quillstead - 'Compare' Error";
constexpr int kOkDetailsButtons = PromptOk | PromptDetails;  // 384
constexpr const char* kSubfolderPattern = "*.*";

// A zero level in FILES_FIRST below `parent`, or nullptr when memory runs out.
std::unique_ptr<WalkLevel> NewWalkLevel(ComparisonContext& ctx,
                                        std::unique_ptr<WalkLevel>& parent) {
    std::unique_ptr<WalkLevel> level(new (std::nothrow) WalkLevel);
    if (!level) {
        ctx.status.RestoreWindowIfMinimised();
        return nullptr;
    }
    level->parent = std::move(parent);
    return level;
}

// A listing of what the folder workers listed, in its order: the folder's entries or, of a
// large folder, its first slice, then each next slice as the walk reaches it and, where
// reading a slice failed or stopped, the listing itself for the rest. A slice's entries
// and examined entries take the place of those before (the walk has been given those),
// and the last slice's subfolders become the folder's.
class PreparedListing final : public Listing {
  public:
    PreparedListing(PreparedFolder& folder, FolderPool* pool, uint64_t stream)
        : folder_(folder), pool_(pool), stream_(stream), more_(folder.sliced) {}
    ~PreparedListing() override {
        if (pool_ != nullptr) {
            pool_->CloseStream(stream_);
        }
    }
    PreparedListing(const PreparedListing&) = delete;
    PreparedListing& operator=(const PreparedListing&) = delete;

    ErrorCode Next(FindData& entry) override {
        for (;;) {
            if (next_ < folder_.entries.size()) {
                entry = folder_.entries[next_++];
                return ERROR_SUCCESS;
            }
            if (rest_) {
                return rest_->Next(entry);
            }
            if (!more_) {
                return ERROR_NO_MORE_FILES;
            }
            if (const ErrorCode code = TakeSlice(); code != ERROR_SUCCESS) {
                return code;
            }
        }
    }

  private:
    ErrorCode TakeSlice() {
        PreparedFolder slice;
        if (!pool_->TakeSlice(stream_, slice)) {
            // Only a failed allocation loses a slice; the walk is told, never given an
            // early end.
            return ERROR_NOT_ENOUGH_MEMORY;
        }
        slice.examined.resize(slice.entries.size());
        folder_.examined.reserve(folder_.examined.size() + slice.examined.size());
        for (ExaminedEntry& examined : slice.examined) {
            folder_.examined.push_back(std::move(examined));
        }
        folder_.entries = std::move(slice.entries);
        next_ = 0;
        more_ = slice.sliced;
        rest_ = std::move(slice.rest);
        if (slice.subfoldersListed) {
            folder_.subfolders = std::move(slice.subfolders);
            folder_.subfoldersListed = true;
        }
        return ERROR_SUCCESS;
    }

    PreparedFolder& folder_;
    FolderPool* pool_;  // null for a folder listed whole
    uint64_t stream_;
    bool more_;
    std::size_t next_ = 0;
    std::unique_ptr<Listing> rest_;
};

// The first entry of what the workers listed of `folder` into `listing`; ERROR_FILE_NOT_FOUND
// when it is empty, as FindFirst has it.
ErrorCode FirstPrepared(PreparedFolder& folder, FolderPool* pool, uint64_t stream, FindData& first,
                        std::unique_ptr<Listing>& listing) {
    auto opened = std::make_unique<PreparedListing>(folder, folder.sliced ? pool : nullptr, stream);
    if (opened->Next(first) != ERROR_SUCCESS) {
        return ERROR_FILE_NOT_FOUND;
    }
    listing = std::move(opened);
    return ERROR_SUCCESS;
}

// A listing of the subfolders a worker listed, in its order.
class SubfolderListing final : public Listing {
  public:
    explicit SubfolderListing(const std::vector<FindData>& entries) : entries_(entries) {}
    ErrorCode Next(FindData& entry) override {
        if (next_ == entries_.size()) {
            return ERROR_NO_MORE_FILES;
        }
        entry = entries_[next_++];
        return ERROR_SUCCESS;
    }

  private:
    const std::vector<FindData>& entries_;
    std::size_t next_ = 0;
};

// The first subfolder into `listing`; ERROR_FILE_NOT_FOUND when there is none, as
// FindFirstFolder has it.
ErrorCode FirstSubfolder(const std::vector<FindData>& entries, FindData& first,
                         std::unique_ptr<Listing>& listing) {
    auto opened = std::make_unique<SubfolderListing>(entries);
    if (opened->Next(first) != ERROR_SUCCESS) {
        return ERROR_FILE_NOT_FOUND;
    }
    listing = std::move(opened);
    return ERROR_SUCCESS;
}

// The run's host, counting the prompts it shows.
class CountingHost final : public Host {
  public:
    explicit CountingHost(Host& inner) : inner_(inner) {}
    [[nodiscard]] std::size_t Count() const { return count_; }

    std::string ReadBoxText(Box box) override { return inner_.ReadBoxText(box); }
    void WriteBoxText(Box box, const std::string& text) override { inner_.WriteBoxText(box, text); }
    void SelectBoxText(Box box) override { inner_.SelectBoxText(box); }
    void UpdateMruLists() override { inner_.UpdateMruLists(); }
    int ShowPrompt(const std::string& text, const std::string* details, PromptOwner owner,
                   int buttons, const std::string& caption) override {
        ++count_;
        return inner_.ShowPrompt(text, details, owner, buttons, caption);
    }
    int ShowErrorPrompt(const std::string& text, const std::string& details, bool offerSkip,
                        PromptOwner owner) override {
        ++count_;
        return inner_.ShowErrorPrompt(text, details, offerSkip, owner);
    }

  private:
    Host& inner_;
    std::size_t count_ = 0;
};

// One walk of two folders: the chain of levels from the current one up to the root.
class DirectoryWalk {
  public:
    DirectoryWalk(ComparisonContext& ctx, std::unique_ptr<ContentsComparer> comparer,
                  const std::string& filter)
        : ctx_(ctx),
          prompts_(ctx.host),
          counted_{ctx.settings, ctx.switches, ctx.stats, ctx.flags, ctx.store,
                   ctx.status,   prompts_,     ctx.fs,    ctx.clock, ctx.observer},
          comparer_(std::move(comparer)),
          filter_(filter),
          rules_(ctx.stats.careful.IncludeDotNames != 0, ctx.stats.careful.Exclude) {
        // Workers take whole folders; in a run that reads contents, the files too large
        // for one worker to read them all go to workers of their own, one file each.
        const std::size_t workers = WorkerCount(ctx_.stats.careful.Workers);
        if (!ctx_.fs.AllowsSpeculation()) {
            return;
        }
        const bool contents = ctx_.stats.report.CheckFilesDifferent != 0;
        // A lone worker reading every file of a large folder would leave the walk waiting
        // for it: it only lists such a folder, and the walk shares its files with the
        // per-entry worker.
        walkShares_ = contents && workers == 1;
        folders_ = FolderPool::Create(ctx_, workers, kFoldersPerWorker * workers,
                                      kHeldEntriesPerWorker * workers, filter_,
                                      contents ? kLargeFile : 0, ctx_.sliceEntries, !walkShares_);
        if (contents) {
            pool_ = ComparisonPool::Create(ctx_, workers, kWindowPerWorker * workers);
            listedAhead_ = 2 * kWindowPerWorker * workers;
        }
    }

    // Walks from `root`; returns whether EndOfRun is to follow.
    bool Run(std::unique_ptr<WalkLevel> root, std::string searchPath);

  private:
    bool Pass();
    bool FilesFirst();
    bool FilesNext();
    bool Subfolders();
    bool Ended(FindOutcome outcome);
    bool PassOverFolder();
    bool FilesEnded();
    bool HandleEntry();
    bool IsSubfolder(const FindData& entry);
    FindOutcome CheckTargetOnly();
    FindOutcome ReportTargetOnly(const std::string& name);
    bool Descend();
    bool TargetIsLink(const std::string& targetFolder);
    bool GoUp();
    bool EndWalk();

    FindOutcome FindFirstMatch(const std::string& searchPath, FindData& entry, WalkLevel& level);
    FindOutcome FindNextMatch(Listing& handle, FindData& entry, const std::string& searchPath);
    FindOutcome NextSubfolder(WalkLevel& level, FindData& entry);
    template <typename ListingCall>
    FindOutcome ListWithRetry(const std::string& path, ErrorCode endCode, ListingCall call);
    void SearchPathTooLong(const char* prompt, const std::string& details, const std::string& path,
                           const char* message, bool isFolder);
    void ShowSearchPath() { ctx_.status.SetPaths(searchPath_, " "); }
    void ForgetLookAhead();
    void ForgetAllAhead();
    void TakePrepared();
    void HandFolders(bool displace = false);
    void ForgetJob(uint64_t id);
    [[nodiscard]] FolderJob JobFor(const WalkLevel& level, std::size_t subfolder) const;
    [[nodiscard]] ExaminedEntry* PreparedExamined(std::size_t index);
    void DropPassed(std::size_t index);
    void HandSubfolders();
    EntryOutcome CompareCurrent();
    void HandAhead();
    ErrorCode NextListed(Listing& handle, FindData& entry);

    ComparisonContext& ctx_;
    // The run's context with a host that counts its prompts: an entry compared here that
    // prompted let time pass, so what the workers did meanwhile is not used.
    CountingHost prompts_;
    ComparisonContext counted_;
    std::unique_ptr<ContentsComparer> comparer_;  // the run's read buffers
    const std::string& filter_;
    const NameRules rules_;
    // CheckTargetOnly: the names of the current folder's filtered listing that the walk
    // compared, so that the target's other names are what only the target holds.
    std::unordered_set<std::string> sourceNames_;
    std::vector<std::string> targetNames_;
    std::unique_ptr<WalkLevel> current_;
    std::string searchPath_;
    FindData entry_;
    // With workers: the entries the files listing gave ahead of the walk (each with
    // whether it is handed to the pool or kept for the walk), and the code that ended the
    // reading ahead, which the walk meets once it has used them up.
    struct Listed {
        FindData entry;
        bool handed = false;
        bool kept = false;
        bool settled = false;  // passed over, or a folder worker's examination stands for it
    };
    // With one worker the walk keeps every second entry to compare itself: a lone worker
    // doing all the work would leave the walk waiting for it at every entry.
    bool walkShares_ = false;
    bool keepNext_ = false;
    static constexpr std::size_t kWindowPerWorker = 4;
    static constexpr std::size_t kFoldersPerWorker = 32;
    static constexpr std::size_t kHeldEntriesPerWorker = 1024;
    static constexpr uint64_t kLargeFile = 1 << 20;
    std::unique_ptr<FolderPool> folders_;
    std::size_t listedAhead_ = 0;  // the most entries read ahead: twice the window
    std::unique_ptr<ComparisonPool> pool_;
    std::deque<Listed> listed_;
    ErrorCode listedEnd_ = ERROR_SUCCESS;
    bool currentHanded_ = false;  // the entry being compared is the pool's oldest
};

bool DirectoryWalk::Run(std::unique_ptr<WalkLevel> root, std::string searchPath) {
    current_ = std::move(root);
    searchPath_ = std::move(searchPath);
    if (folders_) {
        current_->job = folders_->Hand(FolderJob{current_->sourceFolder, current_->targetFolder,
                                                 false, false, current_->place});
    }
    ShowMessageCount(ctx_);
    while (ctx_.flags.RunCheck()) {
        if (!Pass()) {
            break;
        }
    }
    return EndWalk();
}

// One step of the walk by the current level's phase; false when the walk ends.
bool DirectoryWalk::Pass() {
    ShowSearchPath();
    switch (current_->phase) {
        case FILES_FIRST:
            return FilesFirst();
        case FILES_NEXT:
            return FilesNext();
        default:
            return Subfolders();
    }
}

bool DirectoryWalk::Ended(FindOutcome outcome) {
    if (outcome == FindOutcome::LimitReached) {
        ctx_.flags.listLimited = true;
    }
    return false;
}

bool DirectoryWalk::FilesFirst() {
    entry_ = FindData{};
    currentHanded_ = false;
    if (folders_ && !current_->prepared) {
        TakePrepared();
    }
    const FindOutcome outcome = FindFirstMatch(searchPath_, entry_, *current_);
    if (outcome == FindOutcome::Found) {
        current_->filesGiven = 1;
        current_->phase = FILES_NEXT;
        return HandleEntry();
    }
    if (outcome == FindOutcome::NoMore) {
        if (!FilesEnded()) {
            return false;
        }
        if (ctx_.stats.UseSubDirs) {
            current_->phase = SUBDIRS_FIRST;
            return true;
        }
        return GoUp();
    }
    if (outcome == FindOutcome::Skipped) {
        return PassOverFolder();
    }
    return Ended(outcome);
}

bool DirectoryWalk::FilesNext() {
    entry_ = FindData{};
    const FindOutcome outcome = FindNextMatch(*current_->handle, entry_, searchPath_);
    if (current_->prepared && current_->prepared->subfoldersListed && !current_->subfoldersHanded) {
        HandSubfolders();  // a large folder's last slice came
    }
    if (outcome == FindOutcome::Found) {
        ++current_->filesGiven;
        return HandleEntry();
    }
    ForgetLookAhead();
    if (outcome == FindOutcome::NoMore) {
        if (!FilesEnded()) {
            return false;
        }
        if (ctx_.stats.UseSubDirs) {
            current_->handle.reset();
            current_->phase = SUBDIRS_FIRST;
            return true;
        }
        return false;
    }
    if (outcome == FindOutcome::Skipped) {
        return PassOverFolder();
    }
    return Ended(outcome);
}

bool DirectoryWalk::Subfolders() {
    entry_ = FindData{};
    const FindOutcome outcome = NextSubfolder(*current_, entry_);
    if (outcome == FindOutcome::Found) {
        return Descend();
    }
    if (outcome == FindOutcome::NoMore || outcome == FindOutcome::Skipped) {
        return current_->parent ? GoUp() : false;
    }
    return Ended(outcome);
}

// A listing of the folder failed and was skipped: the rest of the folder and everything
// below it are passed over, as if its listing had ended.
bool DirectoryWalk::PassOverFolder() {
    sourceNames_.clear();
    return GoUp();
}

// The folder's filtered listing has ended: with CheckTargetOnly the target folder's
// names follow. False when the walk ends.
bool DirectoryWalk::FilesEnded() {
    if (!ctx_.stats.careful.CheckTargetOnly) {
        return true;
    }
    const FindOutcome outcome = CheckTargetOnly();
    sourceNames_.clear();
    if (outcome == FindOutcome::NoMore) {
        return true;
    }
    return Ended(outcome);
}

// Compares one entry of the filtered listing unless its name is passed over: one that
// begins with "." (without IncludeDotNames), one that an exclude pattern matches.
bool DirectoryWalk::HandleEntry() {
    const NameVerdict verdict = rules_.Judge(entry_.name);
    if (verdict != NameVerdict::Compare) {
        if (verdict == NameVerdict::DotName) {
            ++ctx_.stats.dotNamesPassedOver;
        }
        return true;
    }
    if (ctx_.stats.careful.CheckTargetOnly) {
        sourceNames_.insert(entry_.name);
    }
    if (entry_.IsDirectory()) {
        ++ctx_.stats.sourceDirsFound;
    } else {
        ++ctx_.stats.sourceFilesFound;
    }
    ctx_.status.SetCaption("Quillstead - Comparing ...");
    const EntryOutcome outcome = CompareCurrent();
    ctx_.status.SetCaption("Quillstead - Searching ...");
    ShowSearchPath();
    if (outcome == EntryOutcome::LimitReached) {
        ctx_.flags.listLimited = true;
        return false;
    }
    return outcome == EntryOutcome::Continue;
}

// A folder the walk descends into: one whose name is not passed over. A folder passed
// over for its "." is counted here unless the filtered listing met it already.
bool DirectoryWalk::IsSubfolder(const FindData& entry) {
    if (!entry.IsDirectory()) {
        return false;
    }
    const NameVerdict verdict = rules_.Judge(entry.name);
    if (verdict == NameVerdict::DotName && !MatchesWildcard(filter_, entry.name)) {
        ++ctx_.stats.dotNamesPassedOver;
    }
    return verdict == NameVerdict::Compare;
}

// Every name of the target folder that matches the filter, is not passed over and was
// not among the source's becomes a message. Nothing is listed behind a linked target
// folder, nor in one that is missing or no folder (the source's entry said so already).
// NoMore when done; Stop or LimitReached when the walk is to end.
FindOutcome DirectoryWalk::CheckTargetOnly() {
    if (current_->targetBehindLink) {
        return FindOutcome::NoMore;
    }
    const std::string searchPath = JoinPath(current_->targetFolder, filter_);
    ctx_.status.SetPaths(" ", searchPath);
    const FindOutcome listed = ListWithRetry(searchPath, ERROR_PATH_NOT_FOUND, [&] {
        const ErrorCode code = ctx_.fs.FindNames(current_->targetFolder, filter_, targetNames_);
        return code == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : code;
    });
    // A target listing skipped leaves only the names that the target alone holds
    // unreported; the walk goes on below the folder.
    if (listed != FindOutcome::Found) {
        return listed == FindOutcome::NoMore || listed == FindOutcome::Skipped ? FindOutcome::NoMore
                                                                               : listed;
    }
    for (const std::string& name : targetNames_) {
        if (rules_.Judge(name) != NameVerdict::Compare || sourceNames_.contains(name)) {
            continue;
        }
        if (!ctx_.flags.RunCheck()) {
            return FindOutcome::Stop;
        }
        if (const FindOutcome outcome = ReportTargetOnly(name); outcome != FindOutcome::NoMore) {
            return outcome;
        }
    }
    return FindOutcome::NoMore;
}

// One name that only the target holds, looked up for its data; a name gone since the
// listing is passed over, and a lookup that fails otherwise is asked about with Skip.
FindOutcome DirectoryWalk::ReportTargetOnly(const std::string& name) {
    const std::string path = JoinPath(current_->targetFolder, name);
    FindData target;
    for (;;) {
        const ErrorCode code = ctx_.fs.Lookup(path, target);
        if (IsNotFound(code)) {
            return FindOutcome::NoMore;
        }
        if (code == ERROR_SUCCESS) {
            break;
        }
        ForgetAllAhead();  // the prompt lets time pass
        const int answer = PromptSystemError(ctx_, code, &path, true, PromptOwner::StatusWindow);
        if (answer == PromptRetry) {
            if (!ctx_.flags.RunCheck()) {
                return FindOutcome::Stop;
            }
            continue;
        }
        const bool skipped = answer == PromptSkip;
        const int count = RecordSystemError(ctx_, code, path, false, skipped);
        if (MessageLimitReached(ctx_, count)) {
            return FindOutcome::LimitReached;
        }
        return skipped ? FindOutcome::NoMore : FindOutcome::Stop;
    }
    const bool isFolder = target.IsDirectory();
    int count = 0;
    if (isFolder) {
        ++ctx_.stats.sourceDirsNotFound;
        count = AddMessage(ctx_, path + "/", kSourceDirNotFound, true, EF_SOURCE_DIR_NOT_FOUND,
                           nullptr, &target.data);
    } else {
        ++ctx_.stats.sourceFilesNotFound;
        count = AddMessage(ctx_, path, kSourceFileNotFound, false, EF_SOURCE_FILE_NOT_FOUND,
                           nullptr, &target.data);
    }
    return MessageLimitReached(ctx_, count) ? FindOutcome::LimitReached : FindOutcome::NoMore;
}

// Compares the walk's entry: applies what a worker found, or compares it here when no
// worker did or what it found cannot be used (a failure met, a prompt that may follow).
EntryOutcome DirectoryWalk::CompareCurrent() {
    const WalkEntry walk{current_->sourceFolder, current_->targetFolder, entry_,
                         current_->targetBehindLink};
    if (!pool_ && !folders_) {
        return CompareEntry(ctx_, *comparer_, walk);
    }
    DropPassed(current_->filesGiven - 1);
    const bool handed = currentHanded_;
    currentHanded_ = false;
    if (pool_) {
        HandAhead();  // may take a slice, which moves the examined entries
    }
    ExaminedEntry* prepared = PreparedExamined(current_->filesGiven - 1);
    if (prepared != nullptr) {
        if (const std::optional<EntryOutcome> applied = ApplyExamined(ctx_, *prepared)) {
            return *applied;
        }
    } else if (handed) {
        ExaminedEntry examined;
        // While a worker is still at it, the status shows the entry the walk has reached,
        // with that worker's progress through its contents.
        std::string sourcePath;  // made only when the walk waits
        const auto showEntry = [&](const RunStatusSnapshot* worker) {
            if (sourcePath.empty()) {
                sourcePath = JoinPath(walk.sourceFolder, walk.source.name);
                ctx_.status.SetProgressPosition(0);
                ctx_.status.SetProgressRange(100);
                ctx_.status.SetPaths(sourcePath, JoinPath(walk.targetFolder, walk.source.name));
            }
            if (worker == nullptr || worker->sourcePath != sourcePath) {
                return;
            }
            ctx_.status.SetSizeText(worker->sizeText);
            if (!ctx_.status.WindowMinimised()) {
                ctx_.status.SetCheckedBytes(worker->checkedBytes);
            }
            ctx_.status.SetProgressRange(worker->progressRange);
            ctx_.status.SetProgressPosition(worker->progressPosition);
        };
        if (pool_->TakeOldest(examined, showEntry)) {
            if (const std::optional<EntryOutcome> applied = ApplyExamined(ctx_, examined)) {
                return *applied;
            }
        }
    }
    if (pool_) {
        pool_->WakeForQueued();
    }
    // A prompt here lets time pass, so what the workers found meanwhile is made again.
    const std::size_t promptsBefore = prompts_.Count();
    const EntryOutcome outcome = CompareEntry(counted_, *comparer_, walk);
    if (prompts_.Count() != promptsBefore) {
        ForgetAllAhead();
        if (outcome == EntryOutcome::Continue) {
            if (pool_) {
                HandAhead();
            }
            HandFolders();
        }
    }
    return outcome;
}

// What a worker found for the current folder's entry `index` of its files listing, when
// it may be applied.
ExaminedEntry* DirectoryWalk::PreparedExamined(std::size_t index) {
    if (!current_->prepared || index < current_->prepared->firstExamined ||
        index - current_->prepared->firstExamined >= current_->prepared->examined.size()) {
        return nullptr;
    }
    ExaminedEntry& examined =
        current_->prepared->examined[index - current_->prepared->firstExamined];
    return examined.Usable() ? &examined : nullptr;
}

// Lets go of what the workers found for the entries before `index` of a large folder's
// files listing, which the walk has passed, once they are half of those held: its
// examined entries are held slice by slice.
void DirectoryWalk::DropPassed(std::size_t index) {
    if (current_->stream == 0 || !current_->prepared) {
        return;
    }
    PreparedFolder& prepared = *current_->prepared;
    const std::size_t passed =
        std::min(index - std::min(index, prepared.firstExamined), prepared.examined.size());
    if (passed == 0 || passed < prepared.examined.size() / 2) {
        return;
    }
    prepared.examined.erase(prepared.examined.begin(),
                            prepared.examined.begin() + static_cast<std::ptrdiff_t>(passed));
    prepared.firstExamined += passed;
}

// The current folder's results from the folder workers, handed in now when no worker has
// it; the folder is listed here when they could not prepare it.
void DirectoryWalk::TakePrepared() {
    WalkLevel& level = *current_;
    if (level.job == 0) {
        const bool below = level.parent != nullptr;
        level.job =
            folders_->Hand(FolderJob{level.sourceFolder, level.targetFolder,
                                     below && level.parent->targetBehindLink, below, level.place});
    }
    std::unique_ptr<PreparedFolder> prepared(new (std::nothrow) PreparedFolder);
    const bool taken = prepared && folders_->Take(level.job, *prepared);
    level.stream = taken && prepared->sliced ? level.job : 0;
    level.job = 0;
    if (level.linkPending) {
        level.linkPending = false;
        const bool isLink = taken ? prepared->targetIsLink : TargetIsLink(level.targetFolder);
        level.targetBehindLink = level.parent->targetBehindLink || isLink;
    }
    if (!taken || !prepared->listed) {
        return;
    }
    level.prepared = std::move(prepared);
    HandSubfolders();
}

// The current folder's subfolders as the workers listed them (of a large folder, once its
// last slice is taken) go to the workers, those the walk reaches first before the others.
void DirectoryWalk::HandSubfolders() {
    WalkLevel& level = *current_;
    level.childJobs.assign(level.prepared->subfoldersListed ? level.prepared->subfolders.size() : 0,
                           0);
    level.handedUpTo = 0;
    level.subfoldersHanded = level.prepared->subfoldersListed;
    HandFolders(true);
}

// The folder job of the prepared subfolder `subfolder` of `level`.
FolderJob DirectoryWalk::JobFor(const WalkLevel& level, std::size_t subfolder) const {
    const std::string& name = level.prepared->subfolders[subfolder].name;
    std::vector<uint32_t> place = level.place;
    place.push_back(static_cast<uint32_t>(subfolder));
    return FolderJob{JoinPath(level.sourceFolder, name), JoinPath(level.targetFolder, name),
                     level.targetBehindLink, true, std::move(place)};
}

// Hands the folder workers the subfolders the walk reaches next, while they have room:
// those of the current folder first, then the later ones of each folder above, which is
// the order the walk reaches them in. With `displace` (a folder was just taken, so its
// subfolders are new), a subfolder without room displaces a folder handed in that the walk
// reaches after it, which is handed again once there is room.
void DirectoryWalk::HandFolders(bool displace) {
    if (!folders_) {
        return;
    }
    std::size_t room = folders_->Room();
    bool displacing = displace;
    for (WalkLevel* level = current_.get(); level != nullptr && (room > 0 || displacing);
         level = level->parent.get()) {
        if (!level->prepared) {
            continue;
        }
        // Below the subfolder being walked all were reached already.
        if (level != current_.get() && level->subfoldersGiven > level->handedUpTo) {
            level->handedUpTo = level->subfoldersGiven;
        }
        for (; level->handedUpTo < level->childJobs.size() && (room > 0 || displacing);
             ++level->handedUpTo) {
            const std::size_t i = level->handedUpTo;
            if (level->childJobs[i] != 0 ||
                rules_.Judge(level->prepared->subfolders[i].name) != NameVerdict::Compare) {
                continue;
            }
            FolderJob job = JobFor(*level, i);
            if (room > 0) {
                --room;
            } else if (const uint64_t displaced = folders_->Displace(job.place); displaced != 0) {
                ForgetJob(displaced);
            } else {
                // Everything handed in comes before this one, and so before all after it.
                displacing = false;
                break;
            }
            level->childJobs[i] = folders_->Hand(std::move(job));
        }
    }
}

// A subfolder's job that the folder workers dropped is to be handed again.
void DirectoryWalk::ForgetJob(uint64_t id) {
    for (WalkLevel* level = current_.get(); level != nullptr; level = level->parent.get()) {
        const auto job = std::find(level->childJobs.begin(), level->childJobs.end(), id);
        if (job != level->childJobs.end()) {
            *job = 0;
            level->handedUpTo = std::min<std::size_t>(
                level->handedUpTo, static_cast<std::size_t>(job - level->childJobs.begin()));
            return;
        }
    }
}

// Reads the files listing ahead up to the window and hands every entry that is to be
// compared to the workers while they have room. Nothing is read ahead behind a linked
// target folder either: its entries are all not found, which needs no worker.
void DirectoryWalk::HandAhead() {
    if (!current_->handle) {
        return;
    }
    std::size_t room = pool_->Room();
    // The entries read ahead follow the one the walk compares: the first is entry
    // filesGiven of the listing.
    auto handOver = [this, &room](Listed& listed, std::size_t index) {
        if (listed.handed || listed.kept || listed.settled || room == 0) {
            return;
        }
        // Looked at once: the entries read ahead are looked at again for every entry.
        if (rules_.Judge(listed.entry.name) != NameVerdict::Compare ||
            PreparedExamined(index) != nullptr) {
            listed.settled = true;
            return;
        }
        if (walkShares_) {
            keepNext_ = !keepNext_;
            if (!keepNext_) {
                listed.kept = true;
                return;
            }
        }
        pool_->Hand(PoolEntry{current_->sourceFolder, current_->targetFolder, listed.entry,
                              current_->targetBehindLink});
        listed.handed = true;
        --room;
    };
    for (std::size_t i = 0; i < listed_.size(); ++i) {
        handOver(listed_[i], current_->filesGiven + i);
    }
    // Names passed over take no room in the pool; the listing is read no further ahead than
    // twice the window all the same.
    while (room > 0 && listed_.size() < listedAhead_ && listedEnd_ == ERROR_SUCCESS) {
        Listed& listed = listed_.emplace_back();
        listedEnd_ = current_->handle->Next(listed.entry);
        if (listedEnd_ != ERROR_SUCCESS) {
            listed_.pop_back();
            break;
        }
        handOver(listed, current_->filesGiven + listed_.size() - 1);
    }
}

// The files listing's next entry: one read ahead, then the code that ended the reading
// ahead (once), then the listing's own.
ErrorCode DirectoryWalk::NextListed(Listing& handle, FindData& entry) {
    if (!listed_.empty()) {
        entry = std::move(listed_.front().entry);
        currentHanded_ = listed_.front().handed;
        listed_.pop_front();
        return ERROR_SUCCESS;
    }
    currentHanded_ = false;
    if (listedEnd_ != ERROR_SUCCESS) {
        const ErrorCode code = listedEnd_;
        listedEnd_ = ERROR_SUCCESS;
        return code;
    }
    return handle.Next(entry);
}

// A prompt let time pass: nothing a worker found before it is used, entries and folders
// alike; what was listed stays.
void DirectoryWalk::ForgetAllAhead() {
    ForgetLookAhead();
    if (!folders_) {
        return;
    }
    folders_->Clear();
    for (WalkLevel* level = current_.get(); level != nullptr; level = level->parent.get()) {
        level->job = 0;
        if (level->prepared) {
            for (ExaminedEntry& examined : level->prepared->examined) {
                examined = ExaminedEntry{};
            }
            std::fill(level->childJobs.begin(), level->childJobs.end(), 0);
            level->handedUpTo = 0;
        }
    }
}

void DirectoryWalk::ForgetLookAhead() {
    if (pool_) {
        pool_->Clear();
        for (Listed& listed : listed_) {
            listed.handed = false;
            listed.kept = false;
            listed.settled = false;
        }
    }
}

void DirectoryWalk::SearchPathTooLong(const char* prompt, const std::string& details,
                                      const std::string& path, const char* message, bool isFolder) {
    if (!ctx_.switches.QuietMode) {
        ctx_.host.ShowPrompt(prompt, &details, PromptOwner::MainWindow, kOkDetailsButtons,
                             kCompareErrorCaption);
    }
    ++ctx_.stats.systemErrors;
    AddMessage(ctx_, path, message, isFolder, EF_SYSTEM_ERROR);
}

// Into the subfolder just found: the new level receives both folders. The target folder
// is not looked up; when it is missing, every entry below it is reported as not found.
// Below the target root, which the user named, no link is followed into the target tree.
bool DirectoryWalk::TargetIsLink(const std::string& targetFolder) {
    FindData own;
    return ctx_.fs.Lookup(targetFolder, own) == ERROR_SUCCESS && own.IsLink();
}

bool DirectoryWalk::Descend() {
    const std::string sourceFolder = JoinPath(current_->sourceFolder, entry_.name);
    searchPath_ = JoinPath(sourceFolder, filter_);
    if (searchPath_.size() >= kPathLimit) {
        SearchPathTooLong("Source search path too long.",
                          "The Source Search Path has exceeded the maximum number of characters "
                          "permitted by the system.\r\n\r\nUnable to continue the "
                          "comparison.\r\n\r\nSearch-Path:\r\n" +
                              searchPath_,
                          searchPath_, kSourcePathTooLong, false);
        return false;
    }
    std::string targetFolder = JoinPath(current_->targetFolder, entry_.name);
    if (targetFolder.size() >= kPathLimit) {
        SearchPathTooLong("Target search path too long.",
                          "The Target Search Path has exceeded the maximum number of characters "
                          "permitted by the system.\r\n\r\nUnable to continue the "
                          "comparison.\r\n\r\nSearch Path:\r\n" +
                              targetFolder,
                          targetFolder, kTargetPathTooLong, true);
        return false;
    }
    std::unique_ptr<WalkLevel> level = NewWalkLevel(ctx_, current_);
    if (!level) {
        WriteErrorEntry(ctx_, kMemoryAllocationError, "Fatal Error 31");
        return false;
    }
    level->sourceFolder = sourceFolder;
    level->targetFolder = std::move(targetFolder);
    WalkLevel& parent = *level->parent;
    if (folders_) {
        // The folder's job looks at its target, as the walk would here.
        level->linkPending = true;
        const std::size_t index = parent.subfoldersGiven - 1;
        level->place = parent.place;
        level->place.push_back(static_cast<uint32_t>(index));
        if (index < parent.childJobs.size()) {
            level->job = parent.childJobs[index];
            parent.childJobs[index] = 0;
        }
    } else {
        level->targetBehindLink = parent.targetBehindLink || TargetIsLink(level->targetFolder);
    }
    current_ = std::move(level);
    return true;
}

// Back to the parent, whose subfolder listing goes on where it stood.
bool DirectoryWalk::GoUp() {
    if (!current_->parent) {
        return false;
    }
    current_ = std::move(current_->parent);  // frees the child and its listing
    searchPath_ = JoinPath(current_->sourceFolder, filter_);
    if (searchPath_.size() >= kPathLimit) {
        // A folder already walked had a shorter path; kept as a guard all the same.
        SearchPathTooLong("Source search path too long.",
                          "The Source Search Path has exceeded the maximum number of characters "
                          "permitted by the system.\r\n\r\nUnable to continue "
                          "comparison.\r\n\r\nSearch-Path:\r\n" +
                              searchPath_,
                          searchPath_, kSourcePathTooLong, false);
        ctx_.flags.SetRunActive(false);
    }
    return true;
}

// Closes every listing, frees the levels and the buffers; returns whether EndOfRun is to follow.
bool DirectoryWalk::EndWalk() {
    ctx_.status.SetCaption("Quillstead");
    while (current_) {
        current_->handle.reset();
        current_ = std::move(current_->parent);
    }
    comparer_.reset();
    bool endOfRun = false;
    {
        std::lock_guard lock(ctx_.flags.runLock);
        if (!ctx_.flags.closeAfterRun) {
            ctx_.flags.runActive = false;
            ctx_.flags.pause.Wake();
            endOfRun = true;
        }
    }
    // Once the run is no longer active, the workers' run checks end what they are doing.
    pool_.reset();
    folders_.reset();
    listed_.clear();
    ctx_.flags.walkerIdle = true;
    return endOfRun;
}

// Makes one listing call until it yields an entry (Found) or reports `endCode` (NoMore).
// Each attempt begins with a run check. Any other failure is asked about: Retry makes the
// call again; Skip, offered only when SkipOnError asks for it (an unattended run that is
// to go on past what it cannot read), records the error and skips the listing; any other
// answer records the error and ends the walk.
template <typename ListingCall>
FindOutcome DirectoryWalk::ListWithRetry(const std::string& path, ErrorCode endCode,
                                         ListingCall call) {
    for (;;) {
        if (!ctx_.flags.RunCheck()) {
            return FindOutcome::Stop;
        }
        const ErrorCode code = call();
        if (code == ERROR_SUCCESS) {
            return FindOutcome::Found;
        }
        if (code == endCode) {
            return FindOutcome::NoMore;
        }
        ForgetAllAhead();  // the prompt lets time pass
        const bool offerSkip = ctx_.switches.SkipOnError != 0;
        const int answer =
            PromptSystemError(ctx_, code, &path, offerSkip, PromptOwner::StatusWindow);
        if (answer != PromptRetry) {
            const bool skipped = answer == PromptSkip;
            const int count = RecordSystemError(ctx_, code, path, false, skipped);
            if (MessageLimitReached(ctx_, count)) {
                return FindOutcome::LimitReached;
            }
            return skipped ? FindOutcome::Skipped : FindOutcome::Stop;
        }
    }
}

FindOutcome DirectoryWalk::FindFirstMatch(const std::string& searchPath, FindData& entry,
                                          WalkLevel& level) {
    return ListWithRetry(searchPath, ERROR_FILE_NOT_FOUND, [&] {
        if (level.prepared) {
            return FirstPrepared(*level.prepared, folders_.get(), level.stream, entry,
                                 level.handle);
        }
        return ctx_.fs.FindFirst(level.sourceFolder, filter_, entry, level.handle);
    });
}

FindOutcome DirectoryWalk::FindNextMatch(Listing& handle, FindData& entry,
                                         const std::string& searchPath) {
    return ListWithRetry(searchPath, ERROR_NO_MORE_FILES,
                         [&] { return pool_ ? NextListed(handle, entry) : handle.Next(entry); });
}

// The level's next subfolder (a folder whose name does not begin with "."). The listing
// is stored in the level, in SUBDIRS_NEXT, once it has yielded a subfolder; until then it
// is closed on every way out.
FindOutcome DirectoryWalk::NextSubfolder(WalkLevel& level, FindData& entry) {
    const std::string listingPath = JoinPath(level.sourceFolder, kSubfolderPattern);
    std::unique_ptr<Listing> opened;
    const auto keepOpened = [&level, &opened] {
        if (opened) {
            level.handle = std::move(opened);
            level.phase = SUBDIRS_NEXT;
        }
    };
    if (level.phase == SUBDIRS_FIRST) {
        const FindOutcome outcome = ListWithRetry(listingPath, ERROR_FILE_NOT_FOUND, [&] {
            if (level.prepared && level.prepared->subfoldersListed) {
                return FirstSubfolder(level.prepared->subfolders, entry, opened);
            }
            return ctx_.fs.FindFirstFolder(level.sourceFolder, entry, opened);
        });
        if (outcome != FindOutcome::Found) {
            return outcome;
        }
        level.subfoldersGiven = 1;
        if (IsSubfolder(entry)) {
            keepOpened();
            return FindOutcome::Found;
        }
    }
    Listing& handle = opened ? *opened : *level.handle;
    FindOutcome outcome = FindOutcome::Found;
    do {
        outcome =
            ListWithRetry(listingPath, ERROR_NO_MORE_FILES, [&] { return handle.Next(entry); });
        if (outcome == FindOutcome::Found) {
            ++level.subfoldersGiven;
        }
    } while (outcome == FindOutcome::Found && !IsSubfolder(entry));
    if (outcome == FindOutcome::Found) {
        keepOpened();
    }
    return outcome;
}

}  // namespace

WalkEnding WalkDirectories(ComparisonContext& ctx, const std::string& sourceFolder,
                           const std::string& targetFolder, const std::string& filter) {
    const bool minimised = ctx.status.WindowMinimised();
    if (!minimised) {
        ctx.status.ShowStatusWindow();
    }
    std::unique_ptr<ContentsComparer> comparer = ContentsComparer::Create();
    if (!comparer) {
        ctx.status.RestoreWindowIfMinimised();
        return WalkEnding::CutShort;
    }
    ctx.host.UpdateMruLists();
    std::unique_ptr<WalkLevel> none;
    std::unique_ptr<WalkLevel> root = NewWalkLevel(ctx, none);
    if (!root) {
        WriteErrorEntry(ctx, kMemoryAllocationError, "Fatal Error 30");
        return WalkEnding::CutShort;
    }
    std::string searchPath = JoinPath(sourceFolder, filter);
    if (searchPath.size() > kPathLimit) {
        const std::string message = SearchPathTooLongText(kPathLimit);
        if (!ctx.switches.QuietMode) {
            ctx.host.ShowPrompt(message, &searchPath, PromptOwner::MainWindow, kOkDetailsButtons,
                                kCompareErrorCaption);
        }
        AddMessage(ctx, searchPath, message, false, EF_SYSTEM_ERROR);
        ++ctx.stats.systemErrors;
        return WalkEnding::CutShort;
    }
    root->sourceFolder = sourceFolder;
    root->targetFolder = targetFolder;

    DirectoryWalk walk(ctx, std::move(comparer), filter);
    return walk.Run(std::move(root), std::move(searchPath)) ? WalkEnding::Ended
                                                            : WalkEnding::CutShort;
}

}  // namespace qs
