// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/results/summary_dialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdint>
#include <utility>

#include "engine/comparison_stats.h"
#include "gui/common/control_id.h"
#include "platform/date_time_text.h"
#include "results/summary_counters.h"

namespace qs {
namespace {

// The help page of the summary.
constexpr int kSummaryHelpTopic = 5800;

// One line of a group: a label and its right-aligned value.
struct SummaryRow {
    int labelId;
    const char* label;
    int valueId;
    const char* name;  // the stem of the object names
    QString value;
    // False greys the label and its value together; the value's text stays readable.
    bool enabled;
};

// Plain digits without group separators, whatever the locale: 12345 gives "12345".
QString Number(int value) {
    return QString::number(value);
}

QString YesNo(int value) {
    return value != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Drops one trailing colon, so "Duration:" names its value "Duration"; a label without a colon is
// returned unchanged.
QString AccessibleOf(const char* label) {
    QString text = QString::fromLatin1(label);
    if (text.endsWith(QLatin1Char(':'))) {
        text.chop(1);
    }
    return text;
}

// Adds `rows` to `grid` from `firstRow` down, in the column pair starting at `column`.
void AddRows(QGroupBox* group, QGridLayout* grid, int column, int firstRow,
             const std::initializer_list<SummaryRow>& rows) {
    // Labels go into `column` and values into the one after it. With column 3 and firstRow 0, the
    // second row's label lands at (1, 3) and its value at (1, 4).
    int line = firstRow;
    for (const SummaryRow& row : rows) {
        const QString stem = QString::fromLatin1(row.name);
        auto* label = new QLabel(QString::fromLatin1(row.label), group);
        SetControlId(label, row.labelId, stem + QStringLiteral("Label"), label->text());
        auto* value = new QLabel(row.value, group);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SetControlId(value, row.valueId, stem + QStringLiteral("Value"), AccessibleOf(row.label));
        label->setEnabled(row.enabled);
        value->setEnabled(row.enabled);
        grid->addWidget(label, line, column);
        grid->addWidget(value, line, column + 1);
        ++line;
    }
}

QGroupBox* MakeGroup(int id, const char* title, const char* name, QWidget* parent) {
    auto* group = new QGroupBox(QString::fromLatin1(title), parent);
    SetControlId(group, id, QString::fromLatin1(name), group->title());
    return group;
}

}  // namespace

// The whole path stays within reach as tool tip and accessible description, since the painted text
// may be shortened. The height is fixed, and only the width follows the layout.
ElidedPathText::ElidedPathText(const QString& path, QWidget* parent)
    : QWidget(parent), path_(path) {
    setToolTip(path_);
    setAccessibleDescription(path_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Tool tip and description must change with the path, or they would describe the old one. A
// repaint is enough: the size hints depend on the font alone, so the layout need not be run again.
void ElidedPathText::SetPath(const QString& path) {
    path_ = path;
    setToolTip(path_);
    setAccessibleDescription(path_);
    update();
}

// Worked out from the current width on each call, so a resize needs no stored text to be
// refreshed. The cut is made in the middle, which keeps the start of the path and the file name at
// its end visible.
QString ElidedPathText::ShownText() const {
    return fontMetrics().elidedText(path_, Qt::ElideMiddle, width());
}

QSize ElidedPathText::sizeHint() const {
    // Wide enough for an ordinary path; a longer one is shortened, never widens the dialog.
    return {fontMetrics().averageCharWidth() * 60, fontMetrics().height() + 2};
}

// Lets the layout squeeze the path to about ten characters before the dialog itself has to stay
// wider; the elided text then fills what is left.
QSize ElidedPathText::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 10, fontMetrics().height() + 2};
}

void ElidedPathText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShownText());
}

// Builds the whole page once from `stats`: the widgets take their own copies of the texts, so
// later changes to the statistics do not show. The groups are filled first, then the buttons are
// connected, and the layouts are joined last.
SummaryDialog::SummaryDialog(const ComparisonStats& stats, PromptContext& context, QWidget* owner,
                             SaveFunction save)
    : PromptWindow(context, owner) {
    SetHelpTopic(kSummaryHelpTopic);
    SetControlId(this, 0, QStringLiteral("summaryDialog"), QStringLiteral("Summary"));
    setWindowTitle(QStringLiteral("Quillstead - Summary Of Last Comparison"));
    // True only when both sides are files. The filter, the subdirectory option and the directory
    // counts are then greyed, while a mixed pair keeps them enabled.
    const bool filePair = stats.sourceIsFile != 0 && stats.targetIsFile != 0;

    auto* search = MakeGroup(1122, "Search Parameters", "searchGroup", this);
    auto* searchGrid = new QGridLayout(search);
    struct PathRow {
        int labelId;
        const char* label;
        int valueId;
        const char* name;
        const std::string& path;
    };
    int line = 0;
    // The rows refer to the path strings in `stats` without copying them; each widget makes its
    // own QString from its row.
    for (const PathRow& row : {PathRow{1121, "Source:", 1075, "source", stats.sourcePath},
                               PathRow{1120, "Target:", 1076, "target", stats.targetPath}}) {
        const QString stem = QString::fromLatin1(row.name);
        auto* label = new QLabel(QString::fromLatin1(row.label), search);
        SetControlId(label, row.labelId, stem + QStringLiteral("Label"), label->text());
        auto* path = new ElidedPathText(QString::fromStdString(row.path), search);
        SetControlId(path, row.valueId, stem + QStringLiteral("Value"), AccessibleOf(row.label));
        searchGrid->addWidget(label, line, 0);
        searchGrid->addWidget(path, line, 1);
        ++line;
    }
    {
        // `line` is 2 after the two paths, so the filter becomes the third row of the same grid.
        auto* label = new QLabel(QStringLiteral("Filter:"), search);
        SetControlId(label, 1119, QStringLiteral("filterLabel"), label->text());
        auto* value = new QLabel(QString::fromStdString(stats.filter), search);
        // A QLabel otherwise guesses the format, and a filter that looks like markup would be
        // rendered instead of shown as typed.
        value->setTextFormat(Qt::PlainText);
        SetControlId(value, 1172, QStringLiteral("filterValue"), QStringLiteral("Filter"));
        label->setEnabled(!filePair);
        value->setEnabled(!filePair);
        searchGrid->addWidget(label, line, 0);
        searchGrid->addWidget(value, line, 1);
    }
    searchGrid->setColumnStretch(1, 1);

    // The limit the run did not use is still shown, greyed.
    const bool limited = stats.messageLimit > 0;
    // The sign tells whether the limit was in force and the size is the number to show: 500 shows
    // 500 enabled, -500 shows 500 greyed, and 0 shows 0 greyed.
    const int limit = limited ? stats.messageLimit : -stats.messageLimit;
    const QString bytes = QString::fromStdString(FormatSizeText(stats.bytesCompared));
    const QString duration =
        QString::fromStdString(FormatDurationText(static_cast<int32_t>(stats.durationMs)));
    auto* general = MakeGroup(1123, "General Summary", "generalGroup", this);
    auto* generalGrid = new QGridLayout(general);
    // Makes a row from the counter's table entry: its label, its name stem and the number read
    // from `stats` through a member pointer. The row is enabled only if the caller allows it and
    // WasCounted agrees, so `shown` can grey a counter but never force it on.
    const auto counter = [&stats](int labelId, SummaryCount id, int valueId, bool shown = true) {
        const SummaryCounter& c = SummaryCounterOf(id);
        return SummaryRow{labelId, c.windowLabel,          valueId,
                          c.key,   Number(stats.*c.count), shown && WasCounted(c, stats)};
    };
    AddRows(general, generalGrid, 0, 0,
            {counter(1117, SummaryCount::MessagesWritten, 1043),
             {1060, "Message Limit:", 1044, "messageLimit", Number(limit), limited},
             {1116, "Compare Files In Subdirectories:", 1059, "useSubDirs", YesNo(stats.UseSubDirs),
              !filePair},
             {1118, "Comparison Cancelled:", 1045, "cancelled", YesNo(stats.cancelled), true},
             {1074, "Duration:", 1077, "duration", duration, true}});
    // The second half of the group starts at column 3, because columns 0 and 1 hold the first half
    // and column 2 is the gap between them.
    AddRows(general, generalGrid, 3, 0,
            {counter(1071, SummaryCount::SystemErrors, 1056),
             counter(1072, SummaryCount::FileErrors, 1057),
             counter(1079, SummaryCount::FilesSkipped, 1080),
             {1073, "Bytes Compared:", 1058, "bytesCompared", bytes, true}});
    generalGrid->setColumnMinimumWidth(2, UnitsX(16));
    // Both value columns share the spare width equally, so the two halves widen together.
    generalGrid->setColumnStretch(1, 1);
    generalGrid->setColumnStretch(4, 1);

    auto* files = MakeGroup(1124, "File Differences", "fileGroup", this);
    auto* filesGrid = new QGridLayout(files);
    AddRows(files, filesGrid, 0, 0,
            {counter(1062, SummaryCount::SourceFilesFound, 1047),
             counter(1064, SummaryCount::TargetFilesNotFound, 1049),
             counter(1065, SummaryCount::ContentsDifferent, 1050),
             counter(1067, SummaryCount::FileSizeDifferent, 1052),
             counter(1066, SummaryCount::FileAttributesDifferent, 1051),
             counter(1069, SummaryCount::FileCreationTimeDifferent, 1054),
             counter(1068, SummaryCount::FileAccessTimeDifferent, 1053),
             counter(1070, SummaryCount::FileModTimeDifferent, 1055)});
    filesGrid->setColumnStretch(1, 1);

    auto* dirs = MakeGroup(1125, "Directory Differences", "directoryGroup", this);
    auto* dirsGrid = new QGridLayout(dirs);
    const bool walk = !filePair;
    AddRows(dirs, dirsGrid, 0, 0,
            {counter(1061, SummaryCount::SourceDirsFound, 1046, walk),
             counter(1063, SummaryCount::TargetDirsNotFound, 1048, walk),
             counter(8206, SummaryCount::DirAttributesDifferent, 8207, walk),
             counter(8200, SummaryCount::DirCreationTimeDifferent, 8203, walk),
             counter(8201, SummaryCount::DirAccessTimeDifferent, 8204, walk),
             counter(8202, SummaryCount::DirModTimeDifferent, 8205, walk)});
    dirsGrid->setColumnStretch(1, 1);
    // Disabling the group greys its title as well, which the flags of the single rows do not
    // reach.
    dirs->setEnabled(walk);

    auto* saveButton = new QPushButton(QStringLiteral("&Save Summary"), this);
    SetControlId(saveButton, kSummarySaveId, QStringLiteral("saveSummaryButton"),
                 QStringLiteral("Save Summary"));
    // An empty `save` greys the button, which also keeps the click handler from calling an empty
    // std::function, as that would throw.
    saveButton->setEnabled(static_cast<bool>(save));
    // The handler keeps its own copy of `save`, since the parameter is gone once the constructor
    // returns. It hands over this dialog, which stays open during the save.
    connect(saveButton, &QPushButton::clicked, this, [this, save] { save(this); });
    auto* closeButton = new QPushButton(QStringLiteral("&Close Summary"), this);
    SetControlId(closeButton, kSummaryCloseId, QStringLiteral("closeSummaryButton"),
                 QStringLiteral("Close Summary"));
    // Enter closes the summary rather than saving it.
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, [this] { done(Accepted); });

    // The directory group and the buttons share the right column, as the page was drawn.
    auto* right = new QVBoxLayout;
    right->addWidget(dirs);
    right->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    right->addLayout(buttons);
    // `right`, `buttons` and `lower` are created without a parent; adding each to an outer layout
    // hands over its ownership, and the dialog's own layout ends up holding them all.
    auto* lower = new QHBoxLayout;
    lower->addWidget(files, 1);
    lower->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(general);
    layout->addLayout(lower);
    closeButton->setFocus();
}

// Calls done itself instead of the base reject, so Escape gives the same result code as the
// button.
void SummaryDialog::reject() {
    // Escape closes the summary as its button does.
    done(Accepted);
}

void SummaryDialog::closeEvent(QCloseEvent* event) {
    // Unlike a prompt, the summary's close box closes it.
    event->accept();
    // Accepting the event alone would set no result; done records Accepted, the same code as the
    // other ways out, and ends the modal loop.
    done(Accepted);
}

// Blocks until the summary is closed. The dialog lives on the stack, so its widgets and its copy
// of `save` are gone on return; the result of exec is dropped because each way of closing gives
// Accepted.
void ShowSummary(const ComparisonStats& stats, PromptContext& context, QWidget* owner,
                 SummaryDialog::SaveFunction save) {
    SummaryDialog dialog(stats, context, owner, std::move(save));
    dialog.exec();
}

}  // namespace qs
