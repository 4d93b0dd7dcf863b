// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The settings dialog: five pages (Report, Limits, Files, Display, Careful) that edit every
// option of the settings except those with menu commands of their own. Nothing is applied
// until Accept, which checks the pages in a fixed order, shows the first refusal as an
// error prompt on its page with the offending edit selected, and otherwise applies all
// pages at once (settings_apply.h) and saves when "&Save" is checked. Cancel and the close
// box apply nothing; Escape does nothing; Enter accepts. Reset changes only the controls.
//
// The main window opens it with RunSettingsDialog and carries out the steps that reach
// beyond the settings record (cutting the recent lists, the menu form, the tool tips, the
// save) through its SettingsApplySteps. Errors: nothing is thrown; refusals are prompts.
// GUI thread only.
#pragma once

#include <QString>

#include "config/settings_apply.h"
#include "engine/session.h"
#include "gui/common/prompt_window.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace qs {

// Control ids of the dialog.
namespace settings_ids {
inline constexpr int Tabs = 1085;
inline constexpr int Save = 1093;
inline constexpr int Reset = 1088;
inline constexpr int Cancel = 1124;
inline constexpr int Accept = 1125;
// Report page.
inline constexpr int FilesGroup = 1162;
inline constexpr int DirectoriesGroup = 1163;
inline constexpr int FileNotFound = 1030;
inline constexpr int Contents = 1017;
inline constexpr int Size = 1015;
inline constexpr int FileAttributes = 1016;
inline constexpr int FileCreationTime = 1033;
inline constexpr int FileAccessTime = 1034;
inline constexpr int FileModTime = 1035;
inline constexpr int DirNotFound = 1014;
inline constexpr int DirAttributes = 1018;
inline constexpr int DirCreationTime = 2600;
inline constexpr int DirAccessTime = 2601;
inline constexpr int DirModTime = 2602;
// Limits page.
inline constexpr int LimitGroup = 1128;
inline constexpr int UseMessageLimit = 1036;
inline constexpr int StopAfterText = 1037;
inline constexpr int MaxMessages = 1024;
inline constexpr int MaxMessagesUpDown = 1028;
inline constexpr int MessagesText = 1038;
inline constexpr int MruGroup = 1129;
inline constexpr int RememberText = 1132;
inline constexpr int MruLength = 1021;
inline constexpr int MruLengthUpDown = 1022;
inline constexpr int MruEntriesText = 1133;
// Files page.
inline constexpr int LogGroup = 1126;
inline constexpr int WriteLogFile = 1025;
inline constexpr int AppendLog = 1094;
inline constexpr int LogPathText = 1032;
inline constexpr int LogBrowse = 1027;
inline constexpr int LogPath = 1026;
inline constexpr int StartupGroup = 1127;
inline constexpr int IniPathText = 1533;
inline constexpr int IniBrowse = 1029;
inline constexpr int IniPath = 1528;
inline constexpr int CompareGroup = 2720;
inline constexpr int CompareCommandText = 2721;
inline constexpr int CompareCommand = 2722;
// Display page.
inline constexpr int MinimiseToTray = 1090;
inline constexpr int ShowMenuAccels = 9060;
inline constexpr int UseTooltips = 1013;
inline constexpr int Abbreviations = 1160;
inline constexpr int ConfirmExit = 1513;
inline constexpr int PlaySound = 1161;
inline constexpr int NotifyWhenDone = 1171;
inline constexpr int SoundPath = 1167;
inline constexpr int SoundBrowse = 1166;
// Careful page.
inline constexpr int CarefulGroup = 2700;
inline constexpr int ReadFromDisk = 2701;
inline constexpr int CheckTargetOnly = 2702;
inline constexpr int TimeWindowText = 2703;
inline constexpr int TimeWindow = 2704;
inline constexpr int TimeWindowUpDown = 2705;
inline constexpr int SecondsText = 2706;
inline constexpr int IgnoreDstShift = 2707;
inline constexpr int IncludeDotNames = 2708;
inline constexpr int ExcludeText = 2709;
inline constexpr int Exclude = 2710;
inline constexpr int RecordBaseline = 2711;
inline constexpr int BaselinePath = 2712;
inline constexpr int ReadArchives = 2713;
}  // namespace settings_ids

class SettingsDialog : public PromptWindow {
    Q_OBJECT
  public:
    SettingsDialog(Session& session, PromptContext& context, SettingsApplySteps& steps,
                   QWidget* owner);

    // What the controls hold now.
    [[nodiscard]] SettingsChoice Choice() const;
    // Puts a choice into the controls, with their enabling rules.
    void ShowChoice(const SettingsChoice& choice);

    // The buttons' work: Reset, and Accept (true when the choice was applied).
    void ResetControls();
    bool AcceptChoice();

  public Q_SLOTS:
    // Escape does nothing: the dialog acts only on its own buttons.
    void reject() override {}

  protected:
    // The close box and Alt+F4 cancel.
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* BuildReportPage();
    QWidget* BuildLimitsPage();
    QWidget* BuildFilesPage();
    QWidget* BuildDisplayPage();
    QWidget* BuildCarefulPage();
    QCheckBox* AddCheck(int id, const QString& text, const QString& name);
    QLineEdit* AddNumberEdit(int id, int digits, const QString& name, const QString& accessible);
    QLineEdit* AddPathEdit(int id, const QString& name, const QString& accessible);
    QToolButton* AddBrowse(int id, const QString& icon, const QString& name,
                           const QString& accessible);
    void FollowEnabling();
    void FollowAppendText();
    void BrowseLog();
    void BrowseIni();
    void BrowseSound();
    void Refuse(const SettingsRefusal& refusal);
    [[nodiscard]] QString StartFolder() const;

    Session& session_;
    PromptContext& prompts_;
    SettingsApplySteps& steps_;
    const bool menuAccelsAtOpening_;

    QTabWidget* tabs_ = nullptr;
    QCheckBox* save_ = nullptr;
    QCheckBox* report_[12] = {};
    QCheckBox* useMessageLimit_ = nullptr;
    QLabel* stopAfter_ = nullptr;
    QLineEdit* maxMessages_ = nullptr;
    QWidget* maxMessagesUpDown_ = nullptr;
    QLabel* messages_ = nullptr;
    QLineEdit* mruLength_ = nullptr;
    QCheckBox* writeLogFile_ = nullptr;
    QPushButton* appendLog_ = nullptr;
    QLabel* logPathText_ = nullptr;
    QToolButton* logBrowse_ = nullptr;
    QLineEdit* logPath_ = nullptr;
    QLineEdit* iniPath_ = nullptr;
    QLineEdit* compareCommand_ = nullptr;
    QCheckBox* minimiseToTray_ = nullptr;
    QCheckBox* showMenuAccels_ = nullptr;
    QCheckBox* useTooltips_ = nullptr;
    QCheckBox* abbreviations_ = nullptr;
    QCheckBox* confirmExit_ = nullptr;
    QCheckBox* playSound_ = nullptr;
    QCheckBox* notifyWhenDone_ = nullptr;
    QLineEdit* soundPath_ = nullptr;
    QToolButton* soundBrowse_ = nullptr;
    QCheckBox* readFromDisk_ = nullptr;
    QCheckBox* checkTargetOnly_ = nullptr;
    QLineEdit* timeWindow_ = nullptr;
    QCheckBox* ignoreDstShift_ = nullptr;
    QCheckBox* includeDotNames_ = nullptr;
    QCheckBox* readArchives_ = nullptr;
    QPlainTextEdit* exclude_ = nullptr;
    QCheckBox* recordBaseline_ = nullptr;
    QLineEdit* baselinePath_ = nullptr;
};

struct SettingsDialogResult {
    bool accepted = false;
};

// Opens the settings dialog over `owner` (the main window) and waits for it to close. On
// Accept the settings are applied, the live settings of a running comparison published and
// `steps` called in the apply order; on Cancel nothing changes.
SettingsDialogResult RunSettingsDialog(Session& session, PromptContext& context,
                                       SettingsApplySteps& steps, QWidget* owner);

}  // namespace qs
