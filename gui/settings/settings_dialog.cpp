// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/settings/settings_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/host.h"
#include "gui/common/control_id.h"
#include "gui/prompts/show_prompt.h"
#include "platform/path_limits.h"
#include "settings/setting_table.h"

namespace qs {

namespace ids = settings_ids;

namespace {

// Shows the program's settings on five tabbed pages and, on Accept, hands the edited values on to
// be applied. The constructor builds the pages first and then fills their controls from a
// SettingsChoice; Choice() reads the same controls back into one, so the controls hold the edits
// while the dialog is open. Reset runs the current choice through ResetChoice and shows the result
// again. Accept validates before it applies: a refusal leaves the dialog open with the field at
// fault in front. RunSettingsDialog runs the dialog modally and reports whether it ended through
// Accept.
const char* const kErrorCaption = "Quillstead - 'Settings' Error";

// Q and S convert between the engine's std::string, taken as UTF-8, and the QString the widgets
// use; each text that enters or leaves a control in Choice and ShowChoice passes through one of
// them.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string S(const QString& text) {
    return text.toStdString();
}

// An up-down control: two arrow buttons that step the number of their buddy edit within a
// range, as do the Up and Down keys in the edit.
class UpDown : public QWidget {
  public:
    // The buddy must exist already: its size hint sets the height of the arrows, and the event
    // filter is installed on it here. The class declares no signals or slots, so it does without
    // Q_OBJECT.
    UpDown(QLineEdit* buddy, int low, int high, QWidget* parent)
        : QWidget(parent), buddy_(buddy), low_(low), high_(high) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Up comes first because the layout stacks the arrows from top to bottom.
        for (const bool up : {true, false}) {
            auto* arrow = new QToolButton(this);
            arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            // Holding an arrow down repeats clicked, and so keeps stepping the number.
            arrow->setAutoRepeat(true);
            // Without focus of their own the arrows leave the cursor in the edit, so the Up and
            // Down keys go on working after a click.
            arrow->setFocusPolicy(Qt::NoFocus);
            arrow->setObjectName(up ? QStringLiteral("up") : QStringLiteral("down"));
            arrow->setAccessibleName(up ? QStringLiteral("Up") : QStringLiteral("Down"));
            // Half the edit's height each, so that the two stacked arrows stand about as high as
            // the edit beside them.
            arrow->setFixedHeight(buddy->sizeHint().height() / 2);
            connect(arrow, &QToolButton::clicked, this, [this, up] { Step(up ? 1 : -1); });
            layout->addWidget(arrow);
        }
        // The filter lets this widget see the edit's key presses before the edit does, without a
        // subclass of QLineEdit.
        buddy_->installEventFilter(this);
    }

    void Step(int by) {
        // When EditNumber finds no number, the start value lies one step outside the range, so
        // that the step lands on its edge. With a range of 1 to 9, Up starts from 0 and gives 1,
        // and Down starts from 10 and gives 9.
        const int now = EditNumber(S(buddy_->text())).value_or(by > 0 ? low_ - 1 : high_ + 1);
        // Clamping also pulls a typed number back into the range: with 1 to 9, Up on 50 gives 9
        // and not 51. At either end a further step leaves the number as it is.
        buddy_->setText(QString::number(std::clamp(now + by, low_, high_)));
        buddy_->selectAll();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the buddy's key presses are of interest; its other events, and keys other than Up
        // and Down, go on to the base class and so reach the edit as usual.
        if (watched == buddy_ && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                Step(key == Qt::Key_Up ? 1 : -1);
                // Returning true consumes the key, so the edit does not handle it as well.
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

  private:
    // Not owned: the edit belongs to the page it is laid out on. Both limits are inclusive.
    QLineEdit* buddy_;
    int low_;
    int high_;
};

// The group is made without a parent and gets one when a page's layout takes it in. An empty title
// would leave a screen reader nothing to say, so the accessible name then falls back to "Display".
QGroupBox* AddGroup(int id, const QString& title, const QString& name) {
    auto* group = new QGroupBox(title);
    SetControlId(group, id, name, title.isEmpty() ? QStringLiteral("Display") : title);
    return group;
}

QLabel* AddLabel(int id, const QString& text, const QString& name) {
    auto* label = new QLabel(text);
    SetControlId(label, id, name, text);
    return label;
}

}  // namespace

// The pages and the Save box must exist before ShowChoice runs, since it writes to the controls of
// each page. Whether menu accelerators were on is noted now, because AcceptChoice passes the state
// at opening to ApplySettingsChoice along with the new choice.
SettingsDialog::SettingsDialog(Session& session, PromptContext& context, SettingsApplySteps& steps,
                               QWidget* owner)
    : PromptWindow(context, owner),
      session_(session),
      prompts_(context),
      steps_(steps),
      menuAccelsAtOpening_(session.settings.ShowMenuAccels != 0) {
    setWindowTitle(tr("Quillstead - Settings"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/app/quillstead-16.svg")));
    setObjectName(QStringLiteral("settingsDialog"));

    tabs_ = new QTabWidget(this);
    SetControlId(tabs_, ids::Tabs, QStringLiteral("tabs"), QStringLiteral("Settings pages"));
    // The order of these calls fixes the tab indexes. The help topics in followTab follow the same
    // order, and the constructor and Refuse cast SettingsPage values straight to an index, so a
    // page that is moved or added must be changed in all these places.
    tabs_->addTab(BuildReportPage(), tr("Report"));
    tabs_->addTab(BuildLimitsPage(), tr("Limits"));
    tabs_->addTab(BuildFilesPage(), tr("Files"));
    tabs_->addTab(BuildDisplayPage(), tr("Display"));
    tabs_->addTab(BuildCarefulPage(), tr("Careful"));
    // F1 opens the page of the tab in front.
    const auto followTab = [this](int index) {
        // One topic per tab, in tab order. Qt reports index -1 when no tab is current, which the
        // range check turns into topic 0.
        constexpr int kPageTopics[] = {10003, 5602, 5604, 5605, 5606};
        SetHelpTopic(index >= 0 && index < 5 ? kPageTopics[index] : 0);
    };
    // The first tab became current while the pages were being added, before the signal was
    // connected, so its topic has to be set by hand.
    followTab(0);
    connect(tabs_, &QTabWidget::currentChanged, this, followTab);

    save_ = new QCheckBox(tr("&Save"), this);
    SetControlId(save_, ids::Save, QStringLiteral("save"), QStringLiteral("Save"));
    auto* reset = new QPushButton(tr("&Reset"), this);
    SetControlId(reset, ids::Reset, QStringLiteral("reset"), QStringLiteral("Reset"));
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    SetControlId(cancel, ids::Cancel, QStringLiteral("cancel"), QStringLiteral("Cancel"));
    auto* accept = new QPushButton(tr("&Accept"), this);
    SetControlId(accept, ids::Accept, QStringLiteral("accept"), QStringLiteral("Accept"));
    // Enter accepts from anywhere that does not handle the key itself. Reset and Cancel give up
    // autoDefault below, as they would otherwise take over the default role whenever they have the
    // focus.
    accept->setDefault(true);
    for (QPushButton* button : {reset, cancel}) {
        button->setAutoDefault(false);
    }
    connect(reset, &QPushButton::clicked, this, &SettingsDialog::ResetControls);
    // The result codes are a contract with RunSettingsDialog: 0 means nothing was accepted, 1
    // means the choice was applied.
    connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
    connect(accept, &QPushButton::clicked, this, &SettingsDialog::AcceptChoice);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save_);
    buttons->addStretch();
    for (QPushButton* button : {reset, cancel, accept}) {
        button->setMinimumWidth(UnitsX(50));
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    // Fills the controls from the live settings and switches; it also brings the enabled states
    // and the Replace/Append text into line with them.
    ShowChoice(ChoiceFromSettings(session.settings, session.switches));
    tabs_->setCurrentIndex(static_cast<int>(SettingsPage::Report));
}

// The visible text carries the accelerator's ampersand, which a screen reader should not read out.
// It is taken out of a copy, because remove() changes the string in place: "Si&ze" is shown,
// "Size" is the accessible name.
QCheckBox* SettingsDialog::AddCheck(int id, const QString& text, const QString& name) {
    auto* box = new QCheckBox(text);
    QString accessible = text;
    SetControlId(box, id, name, accessible.remove(QLatin1Char('&')));
    return box;
}

// Limits what can be typed to the given count of digits, but not to a range;
// ValidateSettingsChoice gets the text as it stands on Accept. The count must be large enough for
// the highest value the field's arrows can reach, since setMaxLength also cuts texts set by the
// program.
QLineEdit* SettingsDialog::AddNumberEdit(int id, int digits, const QString& name,
                                         const QString& accessible) {
    auto* edit = new QLineEdit;
    SetControlId(edit, id, name, accessible);
    edit->setMaxLength(digits);
    // Zero digits are allowed too, so that the user can clear the field before typing a new
    // number. With 4 digits the pattern becomes [0-9]{0,4}. The edit is the validator's parent and
    // deletes it.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
    edit->setAlignment(Qt::AlignRight);
    // The width grows with the digits: 2 digits ask for 24 units, 4 for 40 and 5 for 48.
    edit->setFixedWidth(UnitsX(8 * digits + 8));
    return edit;
}

// The length limit holds for texts set by ShowChoice and the Browse methods as well as for typed
// ones: QLineEdit cuts what goes beyond it.
QLineEdit* SettingsDialog::AddPathEdit(int id, const QString& name, const QString& accessible) {
    auto* edit = new QLineEdit;
    SetControlId(edit, id, name, accessible);
    edit->setMaxLength(static_cast<int>(kPathMaxChars));
    edit->setMinimumWidth(UnitsX(181));
    return edit;
}

// The button shows only an icon, so its accessible name serves as the tool tip too and tells
// sighted users what it does.
QToolButton* SettingsDialog::AddBrowse(int id, const QString& icon, const QString& name,
                                       const QString& accessible) {
    auto* button = new QToolButton;
    SetControlId(button, id, name, accessible);
    button->setIcon(QIcon(icon));
    button->setToolTip(accessible);
    return button;
}

QWidget* SettingsDialog::BuildReportPage() {
    struct Box {
        int id;
        const char* text;
        const char* name;
    };
    // The row order is shared with the flag arrays in Choice() and ShowChoice(), which match boxes
    // to settings by index alone. Rows 0 to 6 concern files and rows 7 to 11 directories; a new
    // row means changing both arrays, the loops' bound of 12 and perhaps the split at 7.
    static constexpr Box kBoxes[12] = {
        {ids::FileNotFound, "&File Not Found", "fileNotFound"},
        {ids::Contents, "C&ontents", "contents"},
        {ids::Size, "Si&ze", "size"},
        {ids::FileAttributes, "Attri&butes", "fileAttributes"},
        {ids::FileCreationTime, "Cr&eation Time", "fileCreationTime"},
        {ids::FileAccessTime, "&Last Access Time", "fileAccessTime"},
        {ids::FileModTime, "Last &Modification Time", "fileModTime"},
        {ids::DirNotFound, "&Directory Not Found", "dirNotFound"},
        {ids::DirAttributes, "Attrib&utes", "dirAttributes"},
        {ids::DirCreationTime, "Creatio&n Time", "dirCreationTime"},
        {ids::DirAccessTime, "Las&t Access Time", "dirAccessTime"},
        {ids::DirModTime, "Last Mod&ification Time", "dirModTime"},
    };
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("reportPage"));
    auto* files = AddGroup(ids::FilesGroup, tr("Files"), QStringLiteral("filesGroup"));
    auto* dirs =
        AddGroup(ids::DirectoriesGroup, tr("Directories"), QStringLiteral("directoriesGroup"));
    auto* fileColumn = new QVBoxLayout(files);
    auto* dirColumn = new QVBoxLayout(dirs);
    for (int i = 0; i < 12; ++i) {
        report_[i] = AddCheck(kBoxes[i].id, tr(kBoxes[i].text), QLatin1String(kBoxes[i].name));
        // The directory boxes name their group, so that a screen reader tells them apart.
        if (i >= 7) {
            // Both groups have a box read as "Attributes", for instance; the second one becomes
            // "Directory Attributes".
            report_[i]->setAccessibleName(QStringLiteral("Directory ") +
                                          report_[i]->accessibleName());
        }
        (i < 7 ? fileColumn : dirColumn)->addWidget(report_[i]);
    }
    fileColumn->addStretch();
    dirColumn->addStretch();
    // Adding the groups to the page's layout makes the page their parent, and with it their owner.
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(files);
    layout->addWidget(dirs);
    return page;
}

QWidget* SettingsDialog::BuildLimitsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("limitsPage"));

    auto* limit =
        AddGroup(ids::LimitGroup, tr("Message Limit"), QStringLiteral("messageLimitGroup"));
    useMessageLimit_ =
        AddCheck(ids::UseMessageLimit, tr("&Use Message Limit"), QStringLiteral("useMessageLimit"));
    stopAfter_ =
        AddLabel(ids::StopAfterText, tr("Stop Comparing After"), QStringLiteral("stopAfterText"));
    stopAfter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    maxMessages_ = AddNumberEdit(ids::MaxMessages, 4, QStringLiteral("maxMessages"),
                                 QStringLiteral("Stop comparing after messages"));
    stopAfter_->setBuddy(maxMessages_);
    // The limits come from the setting's own table row, so the arrows follow the table when its
    // range changes. The edit has to be made first, as the arrows attach to it.
    maxMessagesUpDown_ = new UpDown(maxMessages_, RowOf(&Settings::MaxMessages).low,
                                    RowOf(&Settings::MaxMessages).high, limit);
    SetControlId(maxMessagesUpDown_, ids::MaxMessagesUpDown, QStringLiteral("maxMessagesUpDown"),
                 QStringLiteral("Message limit up-down"));
    messages_ = AddLabel(ids::MessagesText, tr("Messages"), QStringLiteral("messagesText"));
    auto* limitGrid = new QGridLayout(limit);
    limitGrid->addWidget(useMessageLimit_, 0, 0, 1, 4);
    limitGrid->addWidget(stopAfter_, 1, 0);
    limitGrid->addWidget(maxMessages_, 1, 1);
    limitGrid->addWidget(maxMessagesUpDown_, 1, 2);
    limitGrid->addWidget(messages_, 1, 3);
    limitGrid->setColumnStretch(3, 1);

    auto* mru = AddGroup(ids::MruGroup, tr("Most Recently Used"), QStringLiteral("mruGroup"));
    auto* remember =
        AddLabel(ids::RememberText, tr("Remember The"), QStringLiteral("rememberText"));
    remember->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mruLength_ = AddNumberEdit(ids::MruLength, 2, QStringLiteral("mruLength"),
                               QStringLiteral("Remember the most recent entries"));
    remember->setBuddy(mruLength_);
    // The low end is a constant of its own and not the table row's, unlike the other two up-down
    // controls; only the high end is taken from the table.
    auto* mruUpDown =
        new UpDown(mruLength_, kMruLengthChoiceLow, RowOf(&Settings::MRULength).high, mru);
    SetControlId(mruUpDown, ids::MruLengthUpDown, QStringLiteral("mruLengthUpDown"),
                 QStringLiteral("Most recent entries up-down"));
    auto* entries =
        AddLabel(ids::MruEntriesText, tr("Most Recent Entries"), QStringLiteral("mruEntriesText"));
    auto* mruRow = new QHBoxLayout(mru);
    mruRow->addWidget(remember);
    mruRow->addWidget(mruLength_);
    mruRow->addWidget(mruUpDown);
    mruRow->addWidget(entries, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(limit);
    layout->addWidget(mru);
    layout->addStretch();
    // Toggling the box greys the limit's controls at once. FollowEnabling also touches the Files
    // and Display pages, so the signal must not fire before those are built; nothing changes the
    // box until the constructor calls ShowChoice.
    connect(useMessageLimit_, &QCheckBox::toggled, this, &SettingsDialog::FollowEnabling);
    return page;
}

QWidget* SettingsDialog::BuildFilesPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("filesPage"));
    const QString fileIcon = QStringLiteral(":/icons/buttons/file.svg");

    auto* log = AddGroup(ids::LogGroup, tr("Log File"), QStringLiteral("logGroup"));
    writeLogFile_ =
        AddCheck(ids::WriteLogFile, tr("&Write Log File"), QStringLiteral("writeLogFile"));
    // One checkable button stands for two modes: up means replace the log, pressed means append to
    // it. FollowAppendText changes the caption on each toggle, and the caption given here fits the
    // unchecked state the button starts in.
    appendLog_ = new QPushButton(tr("Re&place"));
    SetControlId(appendLog_, ids::AppendLog, QStringLiteral("appendLog"),
                 QStringLiteral("Replace or append the log file"));
    appendLog_->setCheckable(true);
    // Keeps Enter on Accept while this button has the focus.
    appendLog_->setAutoDefault(false);
    logPathText_ = AddLabel(ids::LogPathText, tr("Log File Path"), QStringLiteral("logPathText"));
    logBrowse_ = AddBrowse(ids::LogBrowse, fileIcon, QStringLiteral("logBrowse"),
                           QStringLiteral("Browse for the log file"));
    logPath_ =
        AddPathEdit(ids::LogPath, QStringLiteral("logPath"), QStringLiteral("Log File Path"));
    logPathText_->setBuddy(logPath_);
    auto* logGrid = new QGridLayout(log);
    logGrid->addWidget(writeLogFile_, 0, 0);
    logGrid->addWidget(appendLog_, 0, 1, Qt::AlignLeft);
    logGrid->addWidget(logPathText_, 1, 0);
    logGrid->addWidget(logBrowse_, 1, 2, Qt::AlignRight);
    logGrid->addWidget(logPath_, 2, 0, 1, 3);
    logGrid->setColumnStretch(1, 1);

    auto* startup = AddGroup(ids::StartupGroup, tr("Startup File"), QStringLiteral("startupGroup"));
    auto* iniText =
        AddLabel(ids::IniPathText, tr("Startup File Path"), QStringLiteral("iniPathText"));
    auto* iniBrowse = AddBrowse(ids::IniBrowse, fileIcon, QStringLiteral("iniBrowse"),
                                QStringLiteral("Browse for the startup file"));
    iniPath_ =
        AddPathEdit(ids::IniPath, QStringLiteral("iniPath"), QStringLiteral("Startup File Path"));
    iniText->setBuddy(iniPath_);
    auto* iniGrid = new QGridLayout(startup);
    iniGrid->addWidget(iniText, 0, 0);
    iniGrid->addWidget(iniBrowse, 0, 1, Qt::AlignRight);
    iniGrid->addWidget(iniPath_, 1, 0, 1, 2);

    auto* compare =
        AddGroup(ids::CompareGroup, tr("Comparison Program"), QStringLiteral("compareGroup"));
    auto* compareText = AddLabel(ids::CompareCommandText, tr("C&ommand (%s Source, %t Target)"),
                                 QStringLiteral("compareCommandText"));
    compareCommand_ = AddPathEdit(ids::CompareCommand, QStringLiteral("compareCommand"),
                                  QStringLiteral("Comparison program command"));
    compareCommand_->setPlaceholderText(tr("Empty: meld, kdiff3, kompare or diffuse"));
    compareText->setBuddy(compareCommand_);
    auto* compareGrid = new QGridLayout(compare);
    compareGrid->addWidget(compareText, 0, 0);
    compareGrid->addWidget(compareCommand_, 1, 0);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(log);
    layout->addWidget(startup);
    layout->addWidget(compare);
    layout->addStretch();
    connect(writeLogFile_, &QCheckBox::toggled, this, &SettingsDialog::FollowEnabling);
    // Covers clicks as well as changes made by ShowChoice, but toggled fires only when the state
    // really changes.
    connect(appendLog_, &QPushButton::toggled, this, &SettingsDialog::FollowAppendText);
    connect(logBrowse_, &QToolButton::clicked, this, &SettingsDialog::BrowseLog);
    connect(iniBrowse, &QToolButton::clicked, this, &SettingsDialog::BrowseIni);
    return page;
}

QWidget* SettingsDialog::BuildDisplayPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("displayPage"));
    auto* group = new QGroupBox;
    group->setObjectName(QStringLiteral("displayGroup"));
    group->setAccessibleName(QStringLiteral("Display"));
    minimiseToTray_ = AddCheck(ids::MinimiseToTray, tr("&Minimise To System Tray"),
                               QStringLiteral("minimiseToTray"));
    showMenuAccels_ = AddCheck(ids::ShowMenuAccels, tr("Sho&w Menu Accelerators"),
                               QStringLiteral("showMenuAccels"));
    useTooltips_ = AddCheck(ids::UseTooltips, tr("Show &Tool Tips"), QStringLiteral("useTooltips"));
    abbreviations_ = AddCheck(ids::Abbreviations, tr("Abbreviated &Difference Messages"),
                              QStringLiteral("abbreviations"));
    confirmExit_ = AddCheck(ids::ConfirmExit, tr("Confirm &Exit"), QStringLiteral("confirmExit"));
    playSound_ =
        AddCheck(ids::PlaySound, tr("&Play Sound On Completion"), QStringLiteral("playSound"));
    notifyWhenDone_ = AddCheck(ids::NotifyWhenDone, tr("Desktop Noti&fication On Completion"),
                               QStringLiteral("notifyWhenDone"));
    soundPath_ =
        AddPathEdit(ids::SoundPath, QStringLiteral("soundPath"), QStringLiteral("Sound file path"));
    // Replaces the minimum of 181 units set by AddPathEdit: this edit shares its row with an
    // indent and the browse button.
    soundPath_->setMinimumWidth(UnitsX(138));
    soundBrowse_ =
        AddBrowse(ids::SoundBrowse, QStringLiteral(":/icons/buttons/sound-file.svg"),
                  QStringLiteral("soundBrowse"), QStringLiteral("Browse for the sound file"));

    auto* column = new QVBoxLayout(group);
    // The completion notification is left out of this loop and added after the sound row, so that
    // the sound path stands directly under the box that enables it.
    for (QCheckBox* box : {minimiseToTray_, showMenuAccels_, useTooltips_, abbreviations_,
                           confirmExit_, playSound_}) {
        column->addWidget(box);
    }
    auto* soundRow = new QHBoxLayout;
    soundRow->addSpacing(UnitsX(11));
    soundRow->addWidget(soundPath_, 1);
    soundRow->addWidget(soundBrowse_);
    column->addLayout(soundRow);
    column->addWidget(notifyWhenDone_);
    column->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    connect(playSound_, &QCheckBox::toggled, this, &SettingsDialog::FollowEnabling);
    connect(soundBrowse_, &QToolButton::clicked, this, &SettingsDialog::BrowseSound);
    return page;
}

QWidget* SettingsDialog::BuildCarefulPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("carefulPage"));
    auto* group =
        AddGroup(ids::CarefulGroup, tr("Careful Comparison"), QStringLiteral("carefulGroup"));
    readFromDisk_ = AddCheck(ids::ReadFromDisk, tr("Read Contents From The &Disk, Not The Cache"),
                             QStringLiteral("readFromDisk"));
    checkTargetOnly_ = AddCheck(ids::CheckTargetOnly, tr("Report Entries &Only In The Target"),
                                QStringLiteral("checkTargetOnly"));
    auto* windowText =
        AddLabel(ids::TimeWindowText, tr("Times Equal &Within"), QStringLiteral("timeWindowText"));
    timeWindow_ = AddNumberEdit(ids::TimeWindow, 5, QStringLiteral("timeWindow"),
                                QStringLiteral("Times equal within seconds"));
    windowText->setBuddy(timeWindow_);
    auto* windowUpDown = new UpDown(timeWindow_, RowOf(&CarefulSwitches::TimeWindow).low,
                                    RowOf(&CarefulSwitches::TimeWindow).high, group);
    SetControlId(windowUpDown, ids::TimeWindowUpDown, QStringLiteral("timeWindowUpDown"),
                 QStringLiteral("Time window up-down"));
    auto* seconds = AddLabel(ids::SecondsText, tr("Seconds"), QStringLiteral("secondsText"));
    ignoreDstShift_ = AddCheck(ids::IgnoreDstShift, tr("&Ignore One-Hour Daylight Saving Shifts"),
                               QStringLiteral("ignoreDstShift"));
    includeDotNames_ = AddCheck(ids::IncludeDotNames, tr("Compare &Names Beginning With A Dot"),
                                QStringLiteral("includeDotNames"));
    readArchives_ = AddCheck(ids::ReadArchives, tr("Read Archi&ves As Folders"),
                             QStringLiteral("readArchives"));
    auto* excludeText = AddLabel(ids::ExcludeText, tr("E&xclude These Names (One A Line)"),
                                 QStringLiteral("excludeText"));
    exclude_ = new QPlainTextEdit;
    SetControlId(exclude_, ids::Exclude, QStringLiteral("exclude"),
                 QStringLiteral("Exclude these names"));
    // Tab moves on to the next control; otherwise it would put a tab character into a name and
    // keep keyboard users in the box.
    exclude_->setTabChangesFocus(true);
    // Each line is one name, so a long one must not be wrapped to look like two.
    exclude_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Room for three lines of text and a small margin; longer lists scroll.
    exclude_->setFixedHeight(fontMetrics().lineSpacing() * 3 + UnitsY(4));
    excludeText->setBuddy(exclude_);
    recordBaseline_ = AddCheck(ids::RecordBaseline, tr("Record A &Baseline Of Each Run Into:"),
                               QStringLiteral("recordBaseline"));
    baselinePath_ = new QLineEdit;
    SetControlId(baselinePath_, ids::BaselinePath, QStringLiteral("baselinePath"),
                 QStringLiteral("Baseline file"));
    baselinePath_->setMaxLength(static_cast<int>(kPathMaxChars));

    auto* grid = new QGridLayout(group);
    grid->addWidget(readFromDisk_, 0, 0, 1, 4);
    grid->addWidget(checkTargetOnly_, 1, 0, 1, 4);
    grid->addWidget(windowText, 2, 0);
    grid->addWidget(timeWindow_, 2, 1);
    grid->addWidget(windowUpDown, 2, 2);
    grid->addWidget(seconds, 2, 3);
    grid->addWidget(ignoreDstShift_, 3, 0, 1, 4);
    grid->addWidget(includeDotNames_, 4, 0, 1, 4);
    grid->addWidget(excludeText, 5, 0, 1, 4);
    grid->addWidget(exclude_, 6, 0, 1, 4);
    grid->addWidget(recordBaseline_, 7, 0, 1, 4);
    grid->addWidget(baselinePath_, 8, 0, 1, 4);
    grid->addWidget(readArchives_, 9, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    // This pair is wired directly and is not part of FollowEnabling, which is why ShowChoice sets
    // the edit's enabled state itself.
    connect(recordBaseline_, &QCheckBox::toggled, baselinePath_, &QWidget::setEnabled);
    return page;
}

// Takes the controls as they stand without judging them: numbers stay text, so an empty field
// reaches ValidateSettingsChoice as an empty string and not as 0. A new control needs a line both
// here and in ShowChoice, or Reset would lose its value.
SettingsChoice SettingsDialog::Choice() const {
    SettingsChoice c;
    // Pointers to the twelve report fields in the order of kBoxes, so that the loop can store box
    // i in its field as 1 or 0.
    int* flags[12] = {&c.report.CheckFileNotFound,     &c.report.CheckFilesDifferent,
                      &c.report.CheckFileSize,         &c.report.CheckFileAttributes,
                      &c.report.CheckFileCreationTime, &c.report.CheckFileAccessTime,
                      &c.report.CheckFileModTime,      &c.report.CheckDirNotFound,
                      &c.report.CheckDirAttributes,    &c.report.CheckDirCreationTime,
                      &c.report.CheckDirAccessTime,    &c.report.CheckDirModTime};
    for (int i = 0; i < 12; ++i) {
        *flags[i] = report_[i]->isChecked() ? 1 : 0;
    }
    c.useMessageLimit = useMessageLimit_->isChecked();
    c.maxMessages = S(maxMessages_->text());
    c.mruLength = S(mruLength_->text());
    c.writeLogFile = writeLogFile_->isChecked();
    c.appendLog = appendLog_->isChecked();
    c.logPath = S(logPath_->text());
    c.iniPath = S(iniPath_->text());
    c.compareCommand = S(compareCommand_->text());
    c.minimiseToTray = minimiseToTray_->isChecked();
    c.showMenuAccels = showMenuAccels_->isChecked();
    c.useTooltips = useTooltips_->isChecked();
    c.abbreviations = abbreviations_->isChecked();
    c.confirmExit = confirmExit_->isChecked();
    c.playSound = playSound_->isChecked();
    c.notifyWhenDone = notifyWhenDone_->isChecked();
    c.soundPath = S(soundPath_->text());
    c.readFromDisk = readFromDisk_->isChecked();
    c.checkTargetOnly = checkTargetOnly_->isChecked();
    c.timeWindow = S(timeWindow_->text());
    c.ignoreDstShift = ignoreDstShift_->isChecked();
    c.includeDotNames = includeDotNames_->isChecked();
    c.readArchives = readArchives_->isChecked();
    c.exclude.clear();
    // Blank lines are kept as empty entries: "a", an empty line and "b" give three entries, and an
    // empty box gives one empty entry rather than an empty list.
    const QStringList lines = exclude_->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        c.exclude.push_back(S(line));
    }
    c.recordBaseline = recordBaseline_->isChecked();
    c.baselinePath = S(baselinePath_->text());
    c.save = save_->isChecked();
    return c;
}

// The counterpart of Choice(), used at opening and by Reset. The setters can fire toggled along
// the way, which is harmless as the handlers only read the controls again; the calls at the end
// settle the final state.
void SettingsDialog::ShowChoice(const SettingsChoice& c) {
    // Same order as kBoxes and the array in Choice(); a swapped pair would show one setting under
    // another's name.
    const int flags[12] = {
        c.report.CheckFileNotFound,    c.report.CheckFilesDifferent,   c.report.CheckFileSize,
        c.report.CheckFileAttributes,  c.report.CheckFileCreationTime, c.report.CheckFileAccessTime,
        c.report.CheckFileModTime,     c.report.CheckDirNotFound,      c.report.CheckDirAttributes,
        c.report.CheckDirCreationTime, c.report.CheckDirAccessTime,    c.report.CheckDirModTime};
    for (int i = 0; i < 12; ++i) {
        report_[i]->setChecked(flags[i] != 0);
    }
    useMessageLimit_->setChecked(c.useMessageLimit);
    maxMessages_->setText(Q(c.maxMessages));
    mruLength_->setText(Q(c.mruLength));
    writeLogFile_->setChecked(c.writeLogFile);
    appendLog_->setChecked(c.appendLog);
    logPath_->setText(Q(c.logPath));
    iniPath_->setText(Q(c.iniPath));
    compareCommand_->setText(Q(c.compareCommand));
    minimiseToTray_->setChecked(c.minimiseToTray);
    showMenuAccels_->setChecked(c.showMenuAccels);
    useTooltips_->setChecked(c.useTooltips);
    abbreviations_->setChecked(c.abbreviations);
    confirmExit_->setChecked(c.confirmExit);
    playSound_->setChecked(c.playSound);
    notifyWhenDone_->setChecked(c.notifyWhenDone);
    soundPath_->setText(Q(c.soundPath));
    readFromDisk_->setChecked(c.readFromDisk);
    checkTargetOnly_->setChecked(c.checkTargetOnly);
    timeWindow_->setText(Q(c.timeWindow));
    ignoreDstShift_->setChecked(c.ignoreDstShift);
    includeDotNames_->setChecked(c.includeDotNames);
    readArchives_->setChecked(c.readArchives);
    QStringList lines;
    for (const std::string& pattern : c.exclude) {
        lines.append(Q(pattern));
    }
    exclude_->setPlainText(lines.join(QLatin1Char('\n')));
    recordBaseline_->setChecked(c.recordBaseline);
    baselinePath_->setText(Q(c.baselinePath));
    // Set outright because setChecked sends no signal when the state stays the same: with a box
    // that is already unchecked and recordBaseline false, the path would otherwise stay enabled.
    baselinePath_->setEnabled(c.recordBaseline);
    save_->setChecked(c.save);
    // Needed for the same reason as the line above: at opening, boxes that stay unchecked send no
    // toggled, and the controls that depend on them would remain enabled.
    FollowEnabling();
    FollowAppendText();
}

// Works out the enabled states afresh from the three boxes and not from the signal's argument, so
// one slot serves all of them and ShowChoice can call it directly. Disabled controls keep their
// values, and Choice() still reads them.
void SettingsDialog::FollowEnabling() {
    const bool limit = useMessageLimit_->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(stopAfter_), static_cast<QWidget*>(maxMessages_),
                             maxMessagesUpDown_, static_cast<QWidget*>(messages_)}) {
        control->setEnabled(limit);
    }
    const bool log = writeLogFile_->isChecked();
    for (QWidget* control :
         {static_cast<QWidget*>(logPath_), static_cast<QWidget*>(logPathText_),
          static_cast<QWidget*>(logBrowse_), static_cast<QWidget*>(appendLog_)}) {
        control->setEnabled(log);
    }
    const bool sound = playSound_->isChecked();
    soundPath_->setEnabled(sound);
    soundBrowse_->setEnabled(sound);
}

void SettingsDialog::FollowAppendText() {
    appendLog_->setText(appendLog_->isChecked() ? tr("A&ppend") : tr("Re&place"));
}

// Only the controls change here; the method stores nothing, so Cancel after Reset drops the reset
// values together with the other edits.
void SettingsDialog::ResetControls() {
    ShowChoice(ResetChoice(Choice()));
}

QString SettingsDialog::StartFolder() const {
    return Q(session_.settings.StartDirectory);
}

void SettingsDialog::BrowseLog() {
    // No overwrite question, since choosing a file only puts its path into the edit and writes
    // nothing; the log may also be meant for appending.
    const QString chosen = QFileDialog::getSaveFileName(
        this, tr("Quillstead Log File"), StartFolder(), tr("Log Files (*.log);;Text Files (*.txt)"),
        nullptr, QFileDialog::DontConfirmOverwrite);
    // A cancelled file dialog returns an empty string, and the path already in the edit is kept.
    if (!chosen.isEmpty()) {
        logPath_->setText(chosen);
    }
}

void SettingsDialog::BrowseIni() {
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Quillstead Startup File"),
                                                        StartFolder(), tr("Ini Files (*.ini)"),
                                                        nullptr, QFileDialog::DontConfirmOverwrite);
    if (!chosen.isEmpty()) {
        iniPath_->setText(chosen);
    }
}

void SettingsDialog::BrowseSound() {
    // The dialog opens at the stored sound file, not at the text being edited.
    QString initial = StartFolder();
    if (!session_.settings.SoundPath.empty()) {
        // A relative path is taken from the start folder and an absolute one stays as it is: with
        // /data as the start folder, done.wav becomes /data/done.wav.
        initial = QDir(StartFolder()).absoluteFilePath(Q(session_.settings.SoundPath));
    }
    const QString chosen =
        QFileDialog::getOpenFileName(this, tr("Quillstead - Select Sound File"), initial,
                                     tr("Wave Files (*.wav);;All Files (*)"));
    if (!chosen.isEmpty()) {
        soundPath_->setText(chosen);
    }
}

// The order matters: the page comes to the front first, so that the user sees it behind the
// prompt, and the focus is set last, after the prompt has returned, because the prompt would take
// it away.
void SettingsDialog::Refuse(const SettingsRefusal& refusal) {
    tabs_->setCurrentIndex(static_cast<int>(refusal.page));
    ShowPrompt(prompts_, refusal.text, &refusal.details, this, PromptOk | PromptDetails,
               kErrorCaption);
    QWidget* field = nullptr;
    // There is no default case, so a compiler that warns about unhandled enumerators points out a
    // new SettingsField. With None the field stays null and the focus is left alone.
    switch (refusal.focus) {
        case SettingsField::MaxMessages:
            field = maxMessages_;
            break;
        case SettingsField::MRULength:
            field = mruLength_;
            break;
        case SettingsField::LogPath:
            field = logPath_;
            break;
        case SettingsField::IniPath:
            field = iniPath_;
            break;
        case SettingsField::SoundPath:
            field = soundPath_;
            break;
        case SettingsField::CompareCommand:
            field = compareCommand_;
            break;
        case SettingsField::TimeWindow:
            field = timeWindow_;
            break;
        case SettingsField::Exclude:
            field = exclude_;
            break;
        case SettingsField::None:
            break;
    }
    // The two edit classes share no base that has selectAll, hence the two casts; both give null
    // for a null field. With the text selected, the user can type the replacement straight away.
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->selectAll();
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(field)) {
        text->selectAll();
    }
    if (field != nullptr) {
        field->setFocus(Qt::OtherFocusReason);
    }
}

// The controls are read once, so what is validated is exactly what is applied. On a refusal it
// returns before anything is applied, and the dialog stays open with the edits in place.
bool SettingsDialog::AcceptChoice() {
    const SettingsChoice choice = Choice();
    if (const auto refusal = ValidateSettingsChoice(choice, session_.Files())) {
        Refuse(*refusal);
        return false;
    }
    ApplySettingsChoice(choice, menuAccelsAtOpening_, session_.settings, session_.switches, steps_);
    // Comes after ApplySettingsChoice, which is given the session's settings and switches to work
    // on, so that publishing starts from the accepted values.
    session_.PublishLiveSettings();
    done(1);
    return true;
}

// The close box counts as Cancel: the edits are dropped and the result is 0.
void SettingsDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    done(0);
}

SettingsDialogResult RunSettingsDialog(Session& session, PromptContext& context,
                                       SettingsApplySteps& steps, QWidget* owner) {
    // The main window is brought back first, so that the dialog does not open over a minimised
    // one.
    if (context.WindowMinimised()) {
        context.RestoreMainWindow();
    }
    SettingsDialog dialog(session, context, steps, owner);
    // exec() blocks in its own event loop until done() is called; any result other than the 1 from
    // AcceptChoice counts as not accepted. The session, context and steps are held by reference
    // and must outlive the call.
    return SettingsDialogResult{dialog.exec() == 1};
}

}  // namespace qs
