// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The rules of the settings dialog without its widgets: what its controls hold
// (SettingsChoice), what Reset puts into them, the checks of Accept in their order with the
// message, page and field of the first one that fails, and the order in which an accepted
// choice is applied to the settings and to the windows around them.
//
// Errors: nothing is thrown; a refused choice is a SettingsRefusal and changes nothing.
// Threads: the thread that owns the windows (the settings have no lock).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "settings/settings.h"

namespace qs {

// A recent list of one entry would hold no more than the box shows, so the dialog asks
// for at least two although a settings file may hold one.
inline constexpr int kMruLengthChoiceLow = 2;

// The pages in tab order.
enum class SettingsPage { Report = 0, Limits = 1, Files = 2, Display = 3, Careful = 4 };

// The edit that gets the focus (its whole text selected) after a refusal.
enum class SettingsField {
    None,
    MaxMessages,
    MRULength,
    LogPath,
    IniPath,
    SoundPath,
    CompareCommand,
    TimeWindow,
    Exclude
};

// What the dialog's controls hold. Numbers are the texts of their edits.
struct SettingsChoice {
    ReportFlags report;
    bool useMessageLimit = true;
    std::string maxMessages;
    std::string mruLength;
    bool writeLogFile = false;
    bool appendLog = false;
    std::string logPath;
    std::string iniPath;
    std::string compareCommand;  // empty: the first usual comparison program installed
    bool minimiseToTray = true;
    bool showMenuAccels = true;
    bool useTooltips = true;
    bool abbreviations = false;
    bool confirmExit = true;
    bool playSound = false;
    bool notifyWhenDone = true;
    std::string soundPath;
    bool readFromDisk = false;
    bool checkTargetOnly = false;
    std::string timeWindow;
    bool ignoreDstShift = false;
    bool includeDotNames = false;
    bool readArchives = false;
    std::vector<std::string> exclude;  // one name pattern an entry
    bool recordBaseline = false;
    std::string baselinePath;
    bool save = true;
};

struct SettingsRefusal {
    SettingsPage page;
    SettingsField focus;
    std::string text;
    std::string details;
};

// The controls as the dialog opens them: the settings, and "&Save" unless NoSave.
[[nodiscard]] SettingsChoice ChoiceFromSettings(const Settings& settings,
                                                const RunSwitches& switches);

// What Reset puts into the controls. It leaves the Save box, the Replace/Append toggle,
// the sound path and the careful switches as they are, and the careful page's own Reset
// values are the switches' defaults (all off, an exact time, no exclusions).
[[nodiscard]] SettingsChoice ResetChoice(const SettingsChoice& current);

// The decimal value of an edit's text after leading white space; none when it has no
// digits there or the number is too long to be one of the dialog's values.
[[nodiscard]] std::optional<int> EditNumber(const std::string& text);

// The checks of Accept, in order; the first that fails is returned, none when the choice
// may be applied. Paths are looked at through `fs` (relative ones from the start
// directory): a log or startup file must be a file name in an existing folder, the sound
// file an existing file.
[[nodiscard]] std::optional<SettingsRefusal> ValidateSettingsChoice(const SettingsChoice& choice,
                                                                    FileSystem& fs);

// The steps of applying that reach beyond the settings record; the main window carries
// them out.
class SettingsApplySteps {
  public:
    virtual ~SettingsApplySteps() = default;
    // Deletes the Source and Target entries beyond `length` (the Filter list is not cut).
    virtual void CutRecentLists(int length) = 0;
    // Makes the main menu the one with (true) or without the accelerator key texts.
    virtual void ShowMenuAccels(bool withAccelerators) = 0;
    // Turns the main window's tool tips on or off.
    virtual void ActivateToolTips(bool active) = 0;
    // Stores the program settings in the INI file (NoSave is already cleared).
    virtual void SaveProgramSettings() = 0;
};

// Applies a choice that ValidateSettingsChoice accepted, in the dialog's order: report
// flags, IniPath, MRULength (and the lists cut), the message limit, AppendLog,
// ShowMenuAccels (the menu swapped only when it differs from `menuAccelsAtOpening`), the
// display switches, the tool tips, the log file, the sound, the careful switches, and with
// "&Save" checked NoSave cleared and the settings saved.
void ApplySettingsChoice(const SettingsChoice& choice, bool menuAccelsAtOpening, Settings& settings,
                         RunSwitches& switches, SettingsApplySteps& steps);

}  // namespace qs
