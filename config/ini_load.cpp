// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Reading the INI file at start-up, and the defaults when it is not read.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ini_persistence.h"
#include "config/ini_values.h"
#include "engine/error_file.h"
#include "platform/name_pattern.h"
#include "platform/path_limits.h"
#include "platform/profile_file.h"
#include "settings/setting_table.h"

namespace qs {

namespace {

// The recent Source and Target entries are read into a buffer one shorter than a path's.
constexpr std::size_t kPathEntryLimit = kPathMaxChars - 1;
// Counted after leading blanks are skipped, so a stored entry of one character is dropped.
constexpr std::size_t kMinimumEntryLength = 2;

// A number outside the range is replaced by the fallback, not moved to the nearest bound:
// MRULength=25 with the range 1 to 20 gives 5, not 20.
int NumberInRange(const IniValue& value, int low, int high, int fallback) {
    int number = DecimalPrefix(value);
    return (number >= low && number <= high) ? number : fallback;
}

// Leaves the field as it was when the key has no usable value, so whatever the settings held
// before the load stays in force.
void ReadPath(const ProfileFile& file, const char* key, std::string& field) {
    if (IniValue value = ReadIniValue(file, key, kPathMaxChars)) {
        field = *value;
    }
}

// A log path with a control character (a line break above all) is no name a user meant,
// and would carry that character into the error file and the reports that name it.
void ReadLogPath(ComparisonContext& ctx, const ProfileFile& file) {
    IniValue value = ReadIniValue(file, "LogPath", kPathMaxChars);
    if (!value) {
        return;
    }
    if (HoldsControlCharacter(*value)) {
        WriteErrorEntry(ctx,
                        " Log File Path Holds A Control Character And Was Not Used: ", "LogPath");
        return;
    }
    ctx.settings.LogPath = *value;
}

// Copies the head of the list into the box's text, so it must run after the list is filled; with
// an empty list the text stays unchanged.
void SelectFirstEntry(PathBox& box) {
    if (box.list.Count() > 0) {
        box.text = box.list.Entries().front();
    }
}

// The active INI file named by the pointer IniPath in the default file, or the default
// file itself; IniPath becomes the pointer as written, or the default name.
std::string FindActiveFile(ComparisonContext& ctx, const ProfileFile& defaultFile,
                           const std::string& defaultPath) {
    IniValue pointer = ReadIniValue(defaultFile, "IniPath", kPathMaxChars);
    std::optional<std::string> active = FollowedPointer(ctx.fs, pointer);
    ctx.settings.IniPath = active ? *pointer : DefaultIniName(ctx.switches);
    return active ? *active : defaultPath;
}

// A value outside its row's range, or no value, gives the row's default; a switch reads
// its stored opposite of the default only when the file says so exactly.
int ReadSetting(const ProfileFile& file, const SettingRow& row) {
    IniValue value = ReadIniValue(file, row.key);
    if (!row.IsSwitch()) {
        return NumberInRange(value, row.low, row.high, row.defaultValue);
    }
    return row.defaultValue != 0 ? OnUnlessZero(value) : OffUnlessOne(value);
}

// Exclude1, Exclude2, ... up to the first that is absent or empty.
void ReadExcludes(ComparisonContext& ctx, const ProfileFile& file) {
    Settings& s = ctx.settings;
    s.careful.Exclude.clear();
    for (int k = 1; k <= kMaxExcludes; ++k) {
        const std::string key = "Exclude" + std::to_string(k);
        IniValue pattern = ReadIniValue(file, key);
        if (!pattern) {
            break;
        }
        // Names are matched one at a time: such a pattern would pass over nothing while
        // its user believes it does, as the command line's --exclude refuses it too.
        if (!CanMatchAName(*pattern)) {
            WriteErrorEntry(
                ctx, " Exclude Pattern Holds A '/' And Was Not Used: ", key + "=" + *pattern);
            continue;
        }
        s.careful.Exclude.push_back(std::move(*pattern));
    }
}

void ReadOptions(ComparisonContext& ctx, SettingsWindow& window, const ProfileFile& file) {
    Settings& s = ctx.settings;
    ReadLogPath(ctx, file);
    ReadPath(file, "SoundPath", s.SoundPath);
    for (const TextSettingRow& row : TextSettingRows()) {
        if (IniValue value = ReadIniValue(file, row.key)) {
            s.*row.field = *value;
        }
    }
    ReadPath(file, "BaselinePath", s.BaselinePath);
    for (const SettingRow& row : SettingRows()) {
        FieldOf(row, s) = ReadSetting(file, row);
    }
    window.ShowMenuAccels(s.ShowMenuAccels == 1);
    window.ShowUseSubDirs(s.UseSubDirs == 1);
    window.ShowStayOnTop(s.StayOnTop == 1);

    bool anyReport = false;
    for (const SettingRow& row : ReportFlagRows()) {
        anyReport = anyReport || ValueOf(row, s) != 0;
    }
    if (!anyReport) {
        // A comparison that reports nothing would always say "no difference".
        for (const SettingRow& row : ReportFlagRows()) {
            FieldOf(row, s) = 1;
        }
        WriteErrorEntry(ctx, " No differences to report were specified. ",
                        "All 'Report' values have now been enabled.");
    }
    ReadExcludes(ctx, file);
}

// Appends a stored entry to `list` when it is long enough, new, and (for a filter) not a
// form of "*.*", which always heads the list.
bool TakeEntry(const ProfileFile& file, const std::string& key, std::size_t limit, bool isFilter,
               MruList& list) {
    IniValue value = ReadIniValue(file, key, limit);
    if (!value) {
        return false;
    }
    // Blanks go first, so that the length, filter and duplicate tests below see the text that
    // would be stored in the list.
    std::string entry(SkipLeadingBlanks(*value));
    // For a filter the test is on the beginning, so "*.*;*.txt" is dropped as well as "*.*"
    // itself.
    if (entry.size() < kMinimumEntryLength || (isFilter && entry.starts_with("*.*")) ||
        list.Find(entry) >= 0) {
        return false;
    }
    list.Append(entry);
    return true;
}

// Fills the three boxes from the keys S1, T1, F1 and upwards. Unlike the Exclude keys, a missing
// number does not end the loop: S2 is still read when S1 is absent.
void ReadLists(ComparisonContext& ctx, const ProfileFile& file, const MruBoxes& boxes) {
    const Settings& s = ctx.settings;
    int sourceTaken = 0;
    int targetTaken = 0;
    for (int k = 1; k <= s.MRULength; ++k) {
        std::string number = std::to_string(k);
        // TakeEntry's bool adds 1 for an accepted entry. Only zero or not zero matters below,
        // where zero means that the box needs a default.
        sourceTaken += TakeEntry(file, "S" + number, kPathEntryLimit, false, boxes.source.list);
        targetTaken += TakeEntry(file, "T" + number, kPathEntryLimit, false, boxes.target.list);
    }
    // Defaults for boxes that got no entry. If both are empty and there are two optical drives,
    // Source gets the first and Target the second; with one drive both get that one, and with none
    // both get StartDirectory. If only one box is empty, it gets the first drive even when there
    // are two.
    if (sourceTaken == 0 || targetTaken == 0) {
        std::string first;
        std::string second;
        int discs = FindCdRomDrives(ctx.fs, first, second);
        if (sourceTaken == 0) {
            boxes.source.list.Insert(0, discs > 0 ? first : s.StartDirectory);
            if (targetTaken == 0) {
                boxes.target.list.Insert(0, discs == 2   ? second
                                            : discs == 1 ? first
                                                         : s.StartDirectory);
            }
        } else {
            // Reached only when Source has entries, so Target must be the empty one.
            boxes.target.list.Insert(0, discs > 0 ? first : s.StartDirectory);
        }
    }
    SelectFirstEntry(boxes.source);
    SelectFirstEntry(boxes.target);

    // Goes in before the stored filters because TakeEntry appends: they line up behind it, and it
    // becomes the selected filter.
    boxes.filter.list.Insert(0, "*.*");
    for (int k = 1; k <= s.MRULength; ++k) {
        TakeEntry(file, std::string("F").append(std::to_string(k)), kPathMaxChars, true,
                  boxes.filter.list);
    }
    SelectFirstEntry(boxes.filter);
}

void ReadRunTotals(Settings& s, const ProfileFile& file) {
    s.runTotals.clear();
    for (std::size_t k = 1; k <= kRunTotalsKept; ++k) {
        const IniValue value = ReadIniValue(file, "Totals" + std::to_string(k));
        if (!value) {
            continue;
        }
        if (const std::optional<RunTotals> totals = ParseRunTotals(*value);
            totals && !KnownRunSize(s.runTotals, totals->pair)) {
            s.runTotals.push_back(*totals);
        }
    }
}

// Decodes four digits, one setting each, and checks each digit on its own: a bad one leaves only
// its own default. "3451" gives SortKey 3, FileSortKey 4, EventSortKey 5 and descending order;
// "9451" differs only in SortKey, which stays 1. Text shorter than four characters leaves all the
// defaults, and anything after the fourth is ignored.
void ReadSort(Settings& s, SettingsWindow& window, const ProfileFile& file) {
    IniValue value = ReadIniValue(file, "Sort");
    // A view into the text held by `value`, which therefore has to live as long as the digits are
    // used.
    std::string_view digits = value ? SkipLeadingBlanks(*value) : std::string_view();
    s.SortKey = 1;
    s.FileSortKey = 2;
    s.EventSortKey = 1;
    s.SortDescending = 0;
    if (digits.size() >= 4) {
        if (digits[0] >= '2' && digits[0] <= '5') {
            s.SortKey = digits[0] - '0';
        }
        if (digits[1] == '3' || digits[1] == '4') {
            s.FileSortKey = digits[1] - '0';
        }
        if (digits[2] == '5') {
            s.EventSortKey = 5;
        }
        if (digits[3] == '1') {
            s.SortDescending = 1;
        }
    }
    // Indexed by SortKey, which the checks above keep within 1 to 5; the 0 in front only fills the
    // unused index.
    static constexpr int kCommandOfKey[] = {
        0, kSortEventTime, kSortFilePath, kSortFileName, kSortFileType, kSortEventType};
    s.Sort = kCommandOfKey[s.SortKey];
    // Follows from SortKey and is not stored: the two event keys, 1 and 5, give column 1, the file
    // keys 2 to 4 give column 0.
    s.SortColumn = (s.SortKey == 1 || s.SortKey == 5) ? 1 : 0;
    window.CheckSortItem(s.Sort);
}

// One side of the restored window: a stored size from the minimum up to the screen's; a
// larger one means "maximised" with the minimum as the restored size.
int RestoredDimension(const IniValue& value, int minimum, int screen, int& result) {
    if (!value) {
        return minimum;
    }
    // With a minimum of 400 and a screen of 1920, a stored 300 gives 400, 1920 is kept, and 2000
    // gives 400 with the result set to maximised.
    int stored = DecimalPrefix(value);
    if (stored < minimum) {
        return minimum;
    }
    if (stored > screen) {
        // The result is only ever raised to maximised here, never set back, so one oversized side
        // is enough and a stored Zoomed=1 survives two normal sides.
        result = kLoadedMaximised;
        return minimum;
    }
    return stored;
}

int ReadWindowSize(SettingsWindow& window, const ProfileFile& file) {
    int result = OffUnlessOne(ReadIniValue(file, "Zoomed")) ? kLoadedMaximised : kLoadedNormal;
    WindowSize minimum = window.MinimumSize();
    WindowSize screen = window.ScreenSize();
    WindowSize size;
    size.width =
        RestoredDimension(ReadIniValue(file, "Width"), minimum.width, screen.width, result);
    size.height =
        RestoredDimension(ReadIniValue(file, "Height"), minimum.height, screen.height, result);
    // The window gets its restored size even when the result says maximised; that state is only
    // returned, for the caller to act on.
    window.Resize(size);
    return result;
}

// The defaults in place of every setting, without the notice of UseDefaultSettings.
void ApplyDefaults(ComparisonContext& ctx, SettingsWindow& window, const MruBoxes& boxes) {
    std::string start = ctx.settings.StartDirectory;
    if (start.empty()) {
        ctx.fs.GetCurrentDirectory(start);
    }
    ResetSettings(ctx.settings, start);
    ctx.settings.IniPath = DefaultIniName(ctx.switches);
    std::string first;
    std::string second;
    int discs = FindCdRomDrives(ctx.fs, first, second);
    boxes.source.list.Insert(0, discs > 0 ? first : start);
    boxes.target.list.Insert(0, discs == 2 ? second : discs == 1 ? first : start);
    boxes.filter.list.Insert(0, "*.*");
    SelectFirstEntry(boxes.source);
    SelectFirstEntry(boxes.target);
    SelectFirstEntry(boxes.filter);
    window.CheckSortItem(kSortEventTime);
    window.ShowUseSubDirs(true);
    window.Resize(window.MinimumSize());
}

// A settings file that another user owns, or that others may write, may hold another
// user's choices: a log path or a pointer that names a file of the user's, which the run
// would then write to. None of it is taken.
int RefuseFile(ComparisonContext& ctx, SettingsWindow& window, const MruBoxes& boxes,
               const std::string& path, FileTrust trust, std::string* notice) {
    ApplyDefaults(ctx, window, boxes);
    if (notice != nullptr) {
        *notice = "The settings file " + path + " was not read, because " +
                  (trust == FileTrust::OtherOwner ? "another user owns it"
                                                  : "other users may write to it") +
                  ". The default settings are used.";
    }
    return kLoadedDefaults;
}

}  // namespace

int LoadSettings(ComparisonContext& ctx, SettingsWindow& window, const MruBoxes& boxes,
                 std::string* notice, std::string* readFrom) {
    if (window.ShiftHeld()) {
        return UseDefaultSettings(ctx, window, boxes);
    }
    std::string defaultPath;
    const std::string defaultName = DefaultIniName(ctx.switches);
    // The session's file system resolves the bare name against StartDirectory.
    if (!StartDirectoryPresent(ctx) || ctx.fs.FullPath(defaultName, defaultPath) != ERROR_SUCCESS) {
        WriteErrorEntry(ctx, " Unable to obtain full path to ini file ", defaultName);
        return UseDefaultSettings(ctx, window, boxes);
    }
    // A file that cannot be read for another reason gives what a missing one gives.
    ProfileFile defaultFile;
    // A missing file loads as an empty one: only a file that is there was read.
    const bool defaultRead = defaultFile.Load(ctx.fs, defaultPath) == ERROR_SUCCESS &&
                             ctx.fs.CanOpenForReading(defaultPath);
    if (defaultFile.Trust() != FileTrust::OwnFile) {
        return RefuseFile(ctx, window, boxes, defaultPath, defaultFile.Trust(), notice);
    }
    std::string activePath = FindActiveFile(ctx, defaultFile, defaultPath);
    ProfileFile activeFile;
    bool activeRead = defaultRead;
    if (activePath != defaultPath) {
        activeRead = activeFile.Load(ctx.fs, activePath) == ERROR_SUCCESS &&
                     ctx.fs.CanOpenForReading(activePath);
        if (activeFile.Trust() != FileTrust::OwnFile) {
            // The pointer is the user's own choice: it is kept, so that the saves leave
            // both files as they are until the other one is the user's again.
            const std::string pointer = ctx.settings.IniPath;
            const int result =
                RefuseFile(ctx, window, boxes, activePath, activeFile.Trust(), notice);
            ctx.settings.IniPath = pointer;
            return result;
        }
    }
    const ProfileFile& file = activePath == defaultPath ? defaultFile : activeFile;
    if (readFrom != nullptr && activeRead) {
        *readFrom = activePath;
    }

    ReadOptions(ctx, window, file);
    ReadLists(ctx, file, boxes);
    ReadRunTotals(ctx.settings, file);
    ReadSort(ctx.settings, window, file);
    return ReadWindowSize(window, file);
}

int UseDefaultSettings(ComparisonContext& ctx, SettingsWindow& window, const MruBoxes& boxes) {
    ApplyDefaults(ctx, window, boxes);
    ShowNotice(ctx, "Using default settings.");
    return kLoadedDefaults;
}

// Returns 0, 1 or 2, however many more drives there are. Only as many strings as the returned
// number are written, so callers test the count before they use `first` or `second`.
int FindCdRomDrives(FileSystem& fs, std::string& first, std::string& second) {
    std::vector<std::string> roots = fs.OpticalDiscRoots();
    if (roots.empty()) {
        return 0;
    }
    first = roots[0];
    if (roots.size() == 1) {
        return 1;
    }
    second = roots[1];
    return 2;
}

}  // namespace qs
