#include "config/ini_persistence.h"

#include <climits>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/error_file.h"
#include "platform/path_limits.h"
#include "platform/profile_file.h"

namespace qs {

namespace {

// What every read passes as its default, so a stored "Not Found" reads as absent too.
constexpr std::string_view kNotFound = "Not Found";
// The recent Source and Target entries are read into a buffer one shorter than a path's.
constexpr std::size_t kPathEntryLimit = kPathMaxChars - 1;
constexpr std::size_t kMinimumEntryLength = 2;

struct FlagKey {
    const char* key;
    int ReportFlags::*field;
};

// The twelve report flags in the order they are read.
constexpr FlagKey kReportFlagsReadOrder[] = {
    {"CheckFilesDifferent", &ReportFlags::CheckFilesDifferent},
    {"CheckFileSize", &ReportFlags::CheckFileSize},
    {"CheckFileAttributes", &ReportFlags::CheckFileAttributes},
    {"CheckFileCreationTime", &ReportFlags::CheckFileCreationTime},
    {"CheckFileAccessTime", &ReportFlags::CheckFileAccessTime},
    {"CheckFileModTime", &ReportFlags::CheckFileModTime},
    {"CheckFileNotFound", &ReportFlags::CheckFileNotFound},
    {"CheckDirNotFound", &ReportFlags::CheckDirNotFound},
    {"CheckDirAttributes", &ReportFlags::CheckDirAttributes},
    {"CheckDirCreationTime", &ReportFlags::CheckDirCreationTime},
    {"CheckDirAccessTime", &ReportFlags::CheckDirAccessTime},
    {"CheckDirModTime", &ReportFlags::CheckDirModTime},
};

// ... and in the order they are written.
constexpr FlagKey kReportFlagsWriteOrder[] = {
    {"CheckFilesDifferent", &ReportFlags::CheckFilesDifferent},
    {"CheckFileAttributes", &ReportFlags::CheckFileAttributes},
    {"CheckDirAttributes", &ReportFlags::CheckDirAttributes},
    {"CheckFileSize", &ReportFlags::CheckFileSize},
    {"CheckFileCreationTime", &ReportFlags::CheckFileCreationTime},
    {"CheckFileAccessTime", &ReportFlags::CheckFileAccessTime},
    {"CheckFileModTime", &ReportFlags::CheckFileModTime},
    {"CheckDirCreationTime", &ReportFlags::CheckDirCreationTime},
    {"CheckDirAccessTime", &ReportFlags::CheckDirAccessTime},
    {"CheckDirModTime", &ReportFlags::CheckDirModTime},
    {"CheckFileNotFound", &ReportFlags::CheckFileNotFound},
    {"CheckDirNotFound", &ReportFlags::CheckDirNotFound},
};

using Value = std::optional<std::string>;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view SkipLeadingBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// A key's value, or std::nullopt when it is absent: missing, empty, the marker, or (for a
// path, whose `limit` is its buffer) longer than a path may be: a cut path would name
// another file. Flags and numbers only look at their first characters.
Value ReadValue(const ProfileFile& file, const std::string& key,
                std::size_t limit = std::string::npos) {
    Value value = file.GetString(kIniSection, key);
    if (!value || value->empty() || *value == kNotFound || value->size() > limit) {
        return std::nullopt;
    }
    return value;
}

int OnUnlessZero(const Value& value) {
    return (value && SkipLeadingBlanks(*value).starts_with('0')) ? 0 : 1;
}

int OffUnlessOne(const Value& value) {
    return (value && SkipLeadingBlanks(*value).starts_with('1')) ? 1 : 0;
}

// The decimal prefix (optional sign, digits; the rest ignored), 0 without digits. Values
// beyond int saturate, so that they fail every range check.
int DecimalPrefix(const Value& value) {
    if (!value) {
        return 0;
    }
    std::string_view text = SkipLeadingBlanks(*value);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        number = number * 10 + (c - '0');
        if (number > INT_MAX) {
            number = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        number = -number;
    }
    return static_cast<int>(number > INT_MAX ? INT_MAX : (number < INT_MIN ? INT_MIN : number));
}

int NumberInRange(const Value& value, int low, int high, int fallback) {
    int number = DecimalPrefix(value);
    return (number >= low && number <= high) ? number : fallback;
}

void ReadPath(const ProfileFile& file, const char* key, std::string& field) {
    if (Value value = ReadValue(file, key, kPathMaxChars)) {
        field = *value;
    }
}

// The file-name part of a path: the text after its last "/"; none for a path that ends in
// "/" or whose last part is "." or "..".
bool HasFileNamePart(std::string_view path) {
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return !name.empty() && name != "." && name != "..";
}

bool HasDirectoryPart(std::string_view path) {
    return path.find('/') != std::string_view::npos;
}

void ShowNotice(ComparisonContext& ctx, const std::string& text) {
    if (!ctx.switches.QuietMode) {
        ctx.host.ShowPrompt(text, nullptr, PromptOwner::MainWindow, PromptOk, "");
    }
}

void SelectFirstEntry(PathBox& box) {
    if (box.list.Count() > 0) {
        box.text = box.list.Entries().front();
    }
}

// The file the pointer IniPath in the default file names, when a start would follow it:
// it has a file name and names a file that can be opened for reading. A bare name lies in
// the current directory (StartDirectory); a name with a folder part is taken as written.
std::optional<std::string> FollowedPointer(FileSystem& fs, const Value& pointer) {
    if (!pointer || !HasFileNamePart(*pointer)) {
        return std::nullopt;
    }
    std::string candidate = *pointer;
    if (!HasDirectoryPart(*pointer) && fs.FullPath(*pointer, candidate) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    if (!fs.CanOpenForReading(candidate)) {
        return std::nullopt;
    }
    return candidate;
}

// The active INI file named by the pointer IniPath in the default file, or the default
// file itself; IniPath becomes the pointer as written, or the default name.
std::string FindActiveFile(ComparisonContext& ctx, const ProfileFile& defaultFile,
                           const std::string& defaultPath) {
    Value pointer = ReadValue(defaultFile, "IniPath", kPathMaxChars);
    std::optional<std::string> active = FollowedPointer(ctx.fs, pointer);
    ctx.settings.IniPath = active ? *pointer : kDefaultIniName;
    return active ? *active : defaultPath;
}

void ReadOptions(ComparisonContext& ctx, SettingsWindow& window, const ProfileFile& file) {
    Settings& s = ctx.settings;
    ReadPath(file, "LogPath", s.LogPath);
    s.UseTooltips = OnUnlessZero(ReadValue(file, "UseTooltips"));
    s.ShowMenuAccels = OnUnlessZero(ReadValue(file, "ShowMenuAccels"));
    window.ShowMenuAccels(s.ShowMenuAccels == 1);
    s.UseSubDirs = OnUnlessZero(ReadValue(file, "UseSubDirs"));
    window.ShowUseSubDirs(s.UseSubDirs == 1);
    s.StayOnTop = OffUnlessOne(ReadValue(file, "StayOnTop"));
    window.ShowStayOnTop(s.StayOnTop == 1);
    s.ConfirmExit = OnUnlessZero(ReadValue(file, "ConfirmExit"));
    s.PlaySound = OffUnlessOne(ReadValue(file, "PlaySound"));
    ReadPath(file, "SoundPath", s.SoundPath);
    s.Abbreviations = OffUnlessOne(ReadValue(file, "Abbreviations"));
    s.AppendLog = OffUnlessOne(ReadValue(file, "AppendLog"));
    s.MinimiseToTray = OnUnlessZero(ReadValue(file, "MinimiseToTray"));

    bool anyReport = false;
    for (const FlagKey& flag : kReportFlagsReadOrder) {
        s.report.*flag.field = OnUnlessZero(ReadValue(file, flag.key));
        anyReport = anyReport || s.report.*flag.field != 0;
    }
    if (!anyReport) {
        // A comparison that reports nothing would always say "no difference".
        for (const FlagKey& flag : kReportFlagsReadOrder) {
            s.report.*flag.field = 1;
        }
        WriteErrorEntry(ctx, " No differences to report were specified. ",
                        "All 'Report' values have now been enabled.");
    }

    s.WriteLogFile = OffUnlessOne(ReadValue(file, "WriteLogFile"));
    s.UseMessageLimit = OnUnlessZero(ReadValue(file, "UseMessageLimit"));
    s.MaxMessages = NumberInRange(ReadValue(file, "MaxMessages"), 1, 9999, 100);
    s.MRULength = NumberInRange(ReadValue(file, "MRULength"), 1, 20, 5);
}

// Appends a stored entry to `list` when it is long enough, new, and (for a filter) not a
// form of "*.*", which always heads the list.
bool TakeEntry(const ProfileFile& file, const std::string& key, std::size_t limit, bool isFilter,
               MruList& list) {
    Value value = ReadValue(file, key, limit);
    if (!value) {
        return false;
    }
    std::string entry(SkipLeadingBlanks(*value));
    if (entry.size() < kMinimumEntryLength || (isFilter && entry.starts_with("*.*")) ||
        list.Find(entry) >= 0) {
        return false;
    }
    list.Append(entry);
    return true;
}

void ReadLists(ComparisonContext& ctx, const ProfileFile& file, const MruBoxes& boxes) {
    const Settings& s = ctx.settings;
    int sourceTaken = 0;
    int targetTaken = 0;
    for (int k = 1; k <= s.MRULength; ++k) {
        std::string number = std::to_string(k);
        sourceTaken += TakeEntry(file, "S" + number, kPathEntryLimit, false, boxes.source.list);
        targetTaken += TakeEntry(file, "T" + number, kPathEntryLimit, false, boxes.target.list);
    }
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
            boxes.target.list.Insert(0, discs > 0 ? first : s.StartDirectory);
        }
    }
    SelectFirstEntry(boxes.source);
    SelectFirstEntry(boxes.target);

    boxes.filter.list.Insert(0, "*.*");
    for (int k = 1; k <= s.MRULength; ++k) {
        TakeEntry(file, std::string("F").append(std::to_string(k)), kPathMaxChars, true,
                  boxes.filter.list);
    }
    SelectFirstEntry(boxes.filter);
}

void ReadSort(Settings& s, SettingsWindow& window, const ProfileFile& file) {
    Value value = ReadValue(file, "Sort");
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
    static constexpr int kCommandOfKey[] = {
        0, kSortEventTime, kSortFilePath, kSortFileName, kSortFileType, kSortEventType};
    s.Sort = kCommandOfKey[s.SortKey];
    s.SortColumn = (s.SortKey == 1 || s.SortKey == 5) ? 1 : 0;
    window.CheckSortItem(s.Sort);
}

// One side of the restored window: a stored size from the minimum up to the screen's; a
// larger one means "maximised" with the minimum as the restored size.
int RestoredDimension(const Value& value, int minimum, int screen, int& result) {
    if (!value) {
        return minimum;
    }
    int stored = DecimalPrefix(value);
    if (stored < minimum) {
        return minimum;
    }
    if (stored > screen) {
        result = kLoadedMaximised;
        return minimum;
    }
    return stored;
}

int ReadWindowSize(SettingsWindow& window, const ProfileFile& file) {
    int result = OffUnlessOne(ReadValue(file, "Zoomed")) ? kLoadedMaximised : kLoadedNormal;
    WindowSize minimum = window.MinimumSize();
    WindowSize screen = window.ScreenSize();
    WindowSize size;
    size.width = RestoredDimension(ReadValue(file, "Width"), minimum.width, screen.width, result);
    size.height =
        RestoredDimension(ReadValue(file, "Height"), minimum.height, screen.height, result);
    window.Resize(size);
    return result;
}

}  // namespace

int LoadSettings(ComparisonContext& ctx, SettingsWindow& window, const MruBoxes& boxes) {
    if (window.ShiftHeld()) {
        return UseDefaultSettings(ctx, window, boxes);
    }
    std::string defaultPath;
    if (ctx.fs.SetCurrentDirectory(ctx.settings.StartDirectory) != ERROR_SUCCESS ||
        ctx.fs.FullPath(kDefaultIniName, defaultPath) != ERROR_SUCCESS) {
        WriteErrorEntry(ctx, " Unable to obtain full path to ini file ", kDefaultIniName);
        return UseDefaultSettings(ctx, window, boxes);
    }
    ProfileFile defaultFile;
    defaultFile.Load(ctx.fs, defaultPath);
    std::string activePath = FindActiveFile(ctx, defaultFile, defaultPath);
    ProfileFile activeFile;
    if (activePath != defaultPath) {
        activeFile.Load(ctx.fs, activePath);
    }
    const ProfileFile& file = activePath == defaultPath ? defaultFile : activeFile;

    ReadOptions(ctx, window, file);
    ReadLists(ctx, file, boxes);
    ReadSort(ctx.settings, window, file);
    return ReadWindowSize(window, file);
}

int UseDefaultSettings(ComparisonContext& ctx, SettingsWindow& window, const MruBoxes& boxes) {
    std::string start = ctx.settings.StartDirectory;
    if (start.empty()) {
        ctx.fs.GetCurrentDirectory(start);
    }
    ResetSettings(ctx.settings, start);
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
    ShowNotice(ctx, "Using default settings.");
    return kLoadedDefaults;
}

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

namespace {

enum class TargetOutcome { Found, FailureA, FailureB };

struct SaveTarget {
    std::string path;
    bool fellBack = false;  // the default file stands in for IniPath
};

// The file a writer writes to, from IniPath; the default file when IniPath has no usable
// name. FailureA: no file name and no default path; FailureB: neither full path.
TargetOutcome ChooseTargetFile(FileSystem& fs, const std::string& iniPath, SaveTarget& target) {
    if (!HasFileNamePart(iniPath)) {
        target.fellBack = true;
        return fs.FullPath(kDefaultIniName, target.path) == ERROR_SUCCESS ? TargetOutcome::Found
                                                                          : TargetOutcome::FailureA;
    }
    if (HasDirectoryPart(iniPath)) {
        target.path = iniPath;
        return TargetOutcome::Found;
    }
    if (fs.FullPath(iniPath, target.path) == ERROR_SUCCESS) {
        return TargetOutcome::Found;
    }
    target.fellBack = true;
    return fs.FullPath(kDefaultIniName, target.path) == ERROR_SUCCESS ? TargetOutcome::Found
                                                                      : TargetOutcome::FailureB;
}

bool SameFile(FileSystem& fs, const std::string& a, const std::string& b) {
    std::string fullA;
    std::string fullB;
    return fs.FullPath(a, fullA) == ERROR_SUCCESS && fs.FullPath(b, fullB) == ERROR_SUCCESS &&
           fullA == fullB;
}

// With IniPath back at the default name, a pointer that an earlier choice left in the
// default file would send the next start to that other file: it is pointed back. A pointer
// the start could not follow (a missing file) is kept.
void ResetFollowedPointer(FileSystem& fs, const std::string& defaultPath, ProfileFile& file) {
    std::optional<std::string> followed =
        FollowedPointer(fs, ReadValue(file, "IniPath", kPathMaxChars));
    if (followed && !SameFile(fs, *followed, defaultPath)) {
        file.SetString(kIniSection, "IniPath", kDefaultIniName);
    }
}

using KeyWriter = std::function<void(ProfileFile&)>;

// Reads the file once, applies the edit and replaces the file once. A file that exists
// but cannot be read is left alone: writing the edit alone would drop everything else.
bool UpdateFile(FileSystem& fs, const std::string& path, const KeyWriter& edit) {
    ProfileFile file;
    if (file.Load(fs, path) != ERROR_SUCCESS) {
        return false;
    }
    edit(file);
    return file.Save(fs, path) == ERROR_SUCCESS;
}

struct Writer {
    const char* notSaved;          // the notice for NoSave or Shift
    const char* lost;              // what a failure loses
    const char* fullPathHeadline;  // the headline of failure B
    // Points a followed pointer back when IniPath is the default name. Only the program
    // settings, which the user saves on purpose, do: the session state is saved at every
    // close, also after a start with Shift held, which must not lose the pointer.
    bool pointsBack;
};

constexpr const char* kPathHeadline = "Unable To Get Path To Setup File.";

constexpr Writer kSessionWriter = {"The application state has not been saved.",
                                   "MRU Lists Were Not Saved", kPathHeadline, false};
constexpr Writer kProgramWriter = {"Settings not saved.", "Program Settings Were Not Saved",
                                   "Unable To Get Full Path To Setup File.", true};

void ReportFailure(ComparisonContext& ctx, const Writer& writer, TargetOutcome outcome) {
    std::string headline =
        outcome == TargetOutcome::FailureB ? writer.fullPathHeadline : kPathHeadline;
    ShowNotice(ctx, headline + "\r\n" + writer.lost);
    WriteErrorEntry(ctx, " " + headline + " ", writer.lost);
}

// Finds the file to write, keeps the pointer IniPath in the default file, makes the files
// writable and writes the keys.
bool WriteSetupFile(ComparisonContext& ctx, SettingsWindow& window, const Writer& writer,
                    const KeyWriter& writeKeys) {
    const Settings& s = ctx.settings;
    if (ctx.switches.NoSave || window.ShiftHeld()) {
        ShowNotice(ctx, writer.notSaved);
        return false;
    }
    SaveTarget target;
    // Without StartDirectory as the current directory a relative name would land elsewhere.
    TargetOutcome outcome = ctx.fs.SetCurrentDirectory(s.StartDirectory) == ERROR_SUCCESS
                                ? ChooseTargetFile(ctx.fs, s.IniPath, target)
                                : TargetOutcome::FailureA;
    if (outcome != TargetOutcome::Found) {
        ReportFailure(ctx, writer, outcome);
        return false;
    }

    // File names differ by case here, so only the exact default name is the default file.
    const bool defaultName = s.IniPath == kDefaultIniName;
    std::string pointerFile;
    std::string pointerValue;
    if (!defaultName) {
        if (target.fellBack) {
            pointerFile = target.path;
            pointerValue = kDefaultIniName;
        } else if (ctx.fs.FullPath(kDefaultIniName, pointerFile) == ERROR_SUCCESS) {
            pointerValue = s.IniPath;
        } else {
            pointerFile.clear();
        }
    }
    auto writePointer = [&](ProfileFile& file) {
        file.SetString(kIniSection, "IniPath", pointerValue);
    };
    bool pointerInTarget = !pointerFile.empty() && SameFile(ctx.fs, pointerFile, target.path);
    if (!pointerFile.empty() && !pointerInTarget) {
        ctx.fs.MakeWritable(pointerFile);
        UpdateFile(ctx.fs, pointerFile, writePointer);
    }
    ctx.fs.MakeWritable(target.path);
    return UpdateFile(ctx.fs, target.path, [&](ProfileFile& file) {
        if (pointerInTarget) {
            writePointer(file);
        } else if (defaultName && writer.pointsBack) {
            ResetFollowedPointer(ctx.fs, target.path, file);
        }
        writeKeys(file);
    });
}

const char* FlagText(int flag) {
    return flag != 0 ? "1" : "0";
}

void WriteList(ProfileFile& file, const char* prefix, const MruList& list) {
    const std::vector<std::string>& entries = list.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string key = prefix + std::to_string(i + 1);
        // An entry that cannot be one line (a line break in a name) is stored empty, which
        // reads as absent, so that an older entry under its number does not come back.
        if (!file.SetString(kIniSection, key, entries[i])) {
            file.SetString(kIniSection, key, "");
        }
    }
}

void WriteSessionKeys(const Settings& s, SettingsWindow& window, const MruBoxes& boxes,
                      ProfileFile& file) {
    WriteList(file, "S", boxes.source.list);
    WriteList(file, "T", boxes.target.list);
    WriteList(file, "F", boxes.filter.list);
    file.SetString(kIniSection, "UseSubDirs", s.UseSubDirs == 1 ? "1" : "0");
    file.SetString(kIniSection, "StayOnTop", FlagText(s.StayOnTop));
    file.SetString(kIniSection, "Sort",
                   std::to_string(s.SortKey) + std::to_string(s.FileSortKey) +
                       std::to_string(s.EventSortKey) + std::to_string(s.SortDescending));
    if (window.WindowMinimised()) {
        return;
    }
    // A maximised window keeps the size of its last normal-size close.
    if (window.IsMaximised()) {
        file.SetString(kIniSection, "Zoomed", "1");
    } else if (std::optional<WindowSize> size = window.OuterSize()) {
        file.SetString(kIniSection, "Zoomed", "0");
        file.SetString(kIniSection, "Width", std::to_string(size->width));
        file.SetString(kIniSection, "Height", std::to_string(size->height));
    }
}

void WriteProgramKeys(const Settings& s, ProfileFile& file) {
    auto flag = [&file](const char* key, int value) {
        file.SetString(kIniSection, key, FlagText(value));
    };
    flag("ConfirmExit", s.ConfirmExit);
    flag("PlaySound", s.PlaySound);
    if (s.PlaySound && !s.SoundPath.empty()) {
        file.SetString(kIniSection, "SoundPath", s.SoundPath);
    }
    flag("ShowMenuAccels", s.ShowMenuAccels);
    flag("Abbreviations", s.Abbreviations);
    flag("MinimiseToTray", s.MinimiseToTray);
    flag("AppendLog", s.AppendLog);
    flag("UseTooltips", s.UseTooltips);
    file.SetString(kIniSection, "MRULength", std::to_string(s.MRULength));
    flag("UseMessageLimit", s.UseMessageLimit);
    file.SetString(kIniSection, "MaxMessages", std::to_string(s.MaxMessages));
    for (const FlagKey& report : kReportFlagsWriteOrder) {
        flag(report.key, s.report.*report.field);
    }
    flag("WriteLogFile", s.WriteLogFile);
    if (s.WriteLogFile && !s.LogPath.empty()) {
        file.SetString(kIniSection, "LogPath", s.LogPath);
    }
}

}  // namespace

bool SaveProgramSettings(ComparisonContext& ctx, SettingsWindow& window) {
    return WriteSetupFile(ctx, window, kProgramWriter,
                          [&](ProfileFile& file) { WriteProgramKeys(ctx.settings, file); });
}

bool SaveSessionState(ComparisonContext& ctx, SettingsWindow& window, const MruBoxes& boxes) {
    return WriteSetupFile(ctx, window, kSessionWriter, [&](ProfileFile& file) {
        WriteSessionKeys(ctx.settings, window, boxes, file);
    });
}

}  // namespace qs
