// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The summary dialog over real run records: every value, the greying rules from the run's
// own switches, the message-limit rule, long paths and the ways it closes.
#include "gui/results/summary_dialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <map>
#include <string>

#include "engine/comparison_stats.h"
#include "gui/common/control_id.h"
#include "tests/prompts/test_prompt_context.h"

namespace qs::test {
namespace {

// A directory run with every check on and a distinct count in every field.
ComparisonStats WalkStats() {
    ComparisonStats stats;
    stats.summaryReady = 1;
    stats.sourcePath = "/srv/data/";
    stats.targetPath = "/mnt/backup/data/";
    stats.filter = "*.txt";
    stats.UseSubDirs = 1;
    // Pointers to members let one loop set the twelve switches. With all of them at 1, a greyed
    // row in a test can come only from what that test changes afterwards.
    for (int ReportFlags::*check :
         {&ReportFlags::CheckDirNotFound, &ReportFlags::CheckFileNotFound,
          &ReportFlags::CheckFileAttributes, &ReportFlags::CheckFileSize,
          &ReportFlags::CheckFilesDifferent, &ReportFlags::CheckFileCreationTime,
          &ReportFlags::CheckFileAccessTime, &ReportFlags::CheckFileModTime,
          &ReportFlags::CheckDirAttributes, &ReportFlags::CheckDirCreationTime,
          &ReportFlags::CheckDirAccessTime, &ReportFlags::CheckDirModTime}) {
        stats.report.*check = 1;
    }
    stats.messagesWritten = 41;
    // A positive limit is one the run used. The limit test overwrites this with negative and zero
    // values.
    stats.messageLimit = 500;
    stats.systemErrors = 2;
    stats.fileErrors = 3;
    stats.filesSkipped = 4;
    // 3,600,000 ms + 120,000 ms + 3,400 ms, which the dialog must write as "1 Hr 2 Mins 3.4 Secs".
    stats.durationMs = 3723400;
    stats.bytesCompared = 1234567;
    stats.sourceFilesFound = 120;
    stats.targetFilesNotFound = 5;
    stats.contentsDifferent = 6;
    stats.fileSizeDifferent = 7;
    stats.fileAttributesDifferent = 8;
    stats.fileCreationTimeDifferent = 9;
    stats.fileAccessTimeDifferent = 10;
    stats.fileModTimeDifferent = 11;
    stats.sourceDirsFound = 12;
    stats.targetDirsNotFound = 13;
    stats.dirAttributesDifferent = 14;
    stats.dirCreationTimeDifferent = 15;
    stats.dirAccessTimeDifferent = 16;
    stats.dirModTimeDifferent = -17;  // written signed, as it is held
    return stats;
}

// Clears one switch given by its name, so that the test rows can list switches as plain strings.
// The map ties each name to its member and is built only once.
void SwitchOff(ComparisonStats& stats, const std::string& name) {
    static const std::map<std::string, int ReportFlags::*> fields{
        {"CheckFileNotFound", &ReportFlags::CheckFileNotFound},
        {"CheckFilesDifferent", &ReportFlags::CheckFilesDifferent},
        {"CheckFileSize", &ReportFlags::CheckFileSize},
        {"CheckFileAttributes", &ReportFlags::CheckFileAttributes},
        {"CheckFileCreationTime", &ReportFlags::CheckFileCreationTime},
        {"CheckFileAccessTime", &ReportFlags::CheckFileAccessTime},
        {"CheckFileModTime", &ReportFlags::CheckFileModTime},
        {"CheckDirNotFound", &ReportFlags::CheckDirNotFound},
        {"CheckDirAttributes", &ReportFlags::CheckDirAttributes},
        {"CheckDirCreationTime", &ReportFlags::CheckDirCreationTime},
        {"CheckDirAccessTime", &ReportFlags::CheckDirAccessTime},
        {"CheckDirModTime", &ReportFlags::CheckDirModTime},
    };
    // at() throws on a name that is not in the map, so a misspelt switch in a test row cannot pass
    // as one that was turned off.
    stats.report.*fields.at(name) = 0;
}

// Returns a placeholder with the id when the control is missing or is no QLabel. The comparison
// then fails with a readable text instead of dereferencing null.
QString ValueText(const QWidget& dialog, int id) {
    const auto* label = qobject_cast<const QLabel*>(FindControl(&dialog, id));
    return label != nullptr ? label->text() : QStringLiteral("<no control %1>").arg(id);
}

}  // namespace

class SummaryDialogTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test pairs a slot with its table by the _data suffix: the table is built first, then the
    // test slot runs once for each row. Renaming one of the two without the other breaks the pair.
    void showsEveryValue_data();
    void showsEveryValue();
    void greysRowsByTheRunsOwnSwitches_data();
    void greysRowsByTheRunsOwnSwitches();
    void messageLimitIsGreyedWhenTheRunHadNone_data();
    void messageLimitIsGreyedWhenTheRunHadNone();
    void longPathsAreShortenedInTheMiddleOnOneLine();
    void closesByItsButtonEscapeAndTheCloseBox();
    void everyControlHasAnIdAndAnAccessibleName();
    void f1OpensTheSummaryPageAndTheControlsGetTheirHelp();

  private:
    // Qt Test runs all slots on one object, so what the context records carries over from test to
    // test. A test that counts on it has to clear it or take a starting value first.
    TestPromptContext context_;
};

void SummaryDialogTest::showsEveryValue_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    // Control id and the text expected there for the record from WalkStats. The counts differ from
    // each other, so a value wired to the wrong counter shows up.
    const struct {
        int id;
        const char* text;
    } rows[] = {
        {1172, "*.txt"},     {1043, "41"},  {1044, "500"},
        {1059, "Yes"},       {1045, "No"},  {1056, "2"},
        {1057, "3"},         {1080, "4"},   {1077, "1 Hr 2 Mins 3.4 Secs"},
        {1058, "1,234,567"}, {1047, "120"}, {1049, "5"},
        {1050, "6"},         {1052, "7"},   {1051, "8"},
        {1054, "9"},         {1053, "10"},  {1055, "11"},
        {1046, "12"},        {1048, "13"},  {8207, "14"},
        {8203, "15"},        {8204, "16"},  {8205, "-17"},
    };
    // The row is named after its control id, so a failure names the control at once.
    for (const auto& row : rows) {
        QTest::addRow("%d", row.id) << row.id << QString::fromLatin1(row.text);
    }
}

void SummaryDialogTest::showsEveryValue() {
    // QFETCH finds a column by the variable's name and type, so both must match the addColumn
    // calls.
    QFETCH(int, id);
    QFETCH(QString, text);
    SummaryDialog dialog(WalkStats(), context_, context_.MainWindow());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Quillstead - Summary Of Last Comparison"));
    QCOMPARE(ValueText(dialog, id), text);
    // FindControl cannot give null here: QCOMPARE above leaves the function on a mismatch, and the
    // placeholder for a missing control matches no row.
    QVERIFY(FindControl(&dialog, id)->isEnabled());
}

void SummaryDialogTest::greysRowsByTheRunsOwnSwitches_data() {
    QTest::addColumn<bool>("filePair");
    QTest::addColumn<QStringList>("off");
    QTest::addColumn<QList<int>>("greyed");  // label and value ids, and group boxes
    QTest::newRow("walk, every check on") << false << QStringList{} << QList<int>{};
    // Each switch greys a label and its value: the size switch 1067 and 1052, folder creation time
    // 8200 and 8203, folder access time 8201 and 8204. The rest of the folder group stays enabled.
    QTest::newRow("walk, size and folder times off")
        << false << QStringList{"CheckFileSize", "CheckDirCreationTime", "CheckDirAccessTime"}
        << QList<int>{1067, 1052, 8200, 8203, 8201, 8204};
    QTest::newRow("walk, not-found checks off")
        << false << QStringList{"CheckFileNotFound", "CheckDirNotFound"}
        << QList<int>{1064, 1049, 1063, 1048};
    // A file pair greys the filter, the subdirectories line and the whole folder group.
    QTest::newRow("file pair, every check on")
        << true << QStringList{} << QList<int>{1119, 1172, 1116, 1059, 1125, 1061, 1046, 1063, 1048,
                                               8206, 8207, 8200, 8203, 8201, 8204, 8202, 8205};
    // The same 17 ids as in the row above, plus two pairs for the switches turned off: 1065 with
    // 1050 for the contents, 1068 with 1053 for the access time.
    QTest::newRow("file pair, contents and access time off")
        << true << QStringList{"CheckFilesDifferent", "CheckFileAccessTime"}
        << QList<int>{1065, 1050, 1068, 1053, 1119, 1172, 1116, 1059, 1125, 1061, 1046,
                      1063, 1048, 8206, 8207, 8200, 8203, 8201, 8204, 8202, 8205};
}

void SummaryDialogTest::greysRowsByTheRunsOwnSwitches() {
    QFETCH(bool, filePair);
    QFETCH(QStringList, off);
    QFETCH(QList<int>, greyed);
    ComparisonStats stats = WalkStats();
    stats.sourceIsFile = filePair ? 1 : 0;
    stats.targetIsFile = filePair ? 1 : 0;
    for (const QString& name : off) {
        SwitchOff(stats, name.toStdString());
    }
    SummaryDialog dialog(stats, context_, context_.MainWindow());
    dialog.show();
    // The search is recursive, so rows nested inside the group boxes are found too.
    const auto controls = dialog.findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const int id = ControlIdOf(control);
        // Widgets without an id are left out. So is the save button, which is disabled here
        // because the dialog was given no save function, whatever the switches say.
        if (id == 0 || id == kSummarySaveId) {
            continue;
        }
        // Works in both directions: a listed control must be disabled and one not listed must be
        // enabled. Greying too much fails as well as greying too little.
        QVERIFY2(control->isEnabled() == !greyed.contains(id),
                 qPrintable(QStringLiteral("control %1").arg(id)));
    }
    // A greyed row still shows its count.
    QCOMPARE(ValueText(dialog, 8205), QStringLiteral("-17"));
    QCOMPARE(ValueText(dialog, 1050), QStringLiteral("6"));
}

void SummaryDialogTest::messageLimitIsGreyedWhenTheRunHadNone_data() {
    QTest::addColumn<int>("messageLimit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("limit used") << 500 << QStringLiteral("500") << true;
    // A negative limit means it was off for the run; the dialog greys the row and shows the number
    // without its sign, so -100 reads "100".
    QTest::newRow("limit off, MaxMessages 100") << -100 << QStringLiteral("100") << false;
    QTest::newRow("no limit at all") << 0 << QStringLiteral("0") << false;
    // The smallest limit that counts as used, next to the greyed zero above.
    QTest::newRow("limit of one") << 1 << QStringLiteral("1") << true;
}

void SummaryDialogTest::messageLimitIsGreyedWhenTheRunHadNone() {
    QFETCH(int, messageLimit);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    ComparisonStats stats = WalkStats();
    stats.messageLimit = messageLimit;
    SummaryDialog dialog(stats, context_, context_.MainWindow());
    QCOMPARE(ValueText(dialog, 1044), text);
    QCOMPARE(FindControl(&dialog, 1044)->isEnabled(), enabled);
    // 1060 is the label that belongs to value 1044; the two must grey together.
    QCOMPARE(FindControl(&dialog, 1060)->isEnabled(), enabled);
    QCOMPARE(ValueText(dialog, 1060), QStringLiteral("Message Limit:"));
}

void SummaryDialogTest::longPathsAreShortenedInTheMiddleOnOneLine() {
    ComparisonStats stats = WalkStats();
    // 148 characters, with a recognisable start and end around three long folder names.
    stats.sourcePath = "/home/user/" + std::string(40, 'a') + "/" + std::string(40, 'b') + "/" +
                       std::string(40, 'c') + "/end-of-source/";
    stats.targetPath = "/mnt/t/";
    SummaryDialog dialog(stats, context_, context_.MainWindow());
    dialog.show();
    // The shortened text depends on the width the label gets, so the window has to be laid out and
    // shown before it is read.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* source = qobject_cast<ElidedPathText*>(FindControl(&dialog, 1075));
    auto* target = qobject_cast<ElidedPathText*>(FindControl(&dialog, 1076));
    QVERIFY(source != nullptr && target != nullptr);
    const QString shown = source->ShownText();
    // U+2026 is the ellipsis that stands for the part left out. The next two checks make sure that
    // it replaced the middle and neither end.
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY(shown.startsWith(QStringLiteral("/home/")));
    QVERIFY(shown.endsWith(QStringLiteral("source/")));
    QCOMPARE(source->Path(), QString::fromStdString(stats.sourcePath));
    QCOMPARE(source->toolTip(), source->Path());
    // Less than two line heights means that the path was not wrapped.
    QVERIFY(source->height() < 2 * source->fontMetrics().height());
    QVERIFY2(dialog.width() < source->fontMetrics().horizontalAdvance(source->Path()),
             "a long path never widens the dialog");
    // A path that fits is shown whole, without an ellipsis.
    QCOMPARE(target->ShownText(), QStringLiteral("/mnt/t/"));
}

void SummaryDialogTest::closesByItsButtonEscapeAndTheCloseBox() {
    const ComparisonStats stats = WalkStats();
    for (const char* way : {"button", "escape", "close box"}) {
        SummaryDialog dialog(stats, context_, context_.MainWindow());
        auto* save = qobject_cast<QPushButton*>(FindControl(&dialog, kSummarySaveId));
        auto* closeButton = qobject_cast<QPushButton*>(FindControl(&dialog, kSummaryCloseId));
        QVERIFY(save != nullptr && closeButton != nullptr);
        QVERIFY2(!save->isEnabled(), "without a save function there is nothing to save with");
        QCOMPARE(closeButton->text(), QStringLiteral("&Close Summary"));
        const std::string name = way;
        // exec() blocks in its own event loop, so the closing action is queued beforehand and runs
        // once that loop starts. The captured references stay valid because exec() returns before
        // they go out of scope.
        QTimer::singleShot(0, &dialog, [&] {
            if (name == "button") {
                QTest::mouseClick(closeButton, Qt::LeftButton);
            } else if (name == "escape") {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                dialog.close();
            }
        });
        // If the chosen way does not close the dialog, this ends it after five seconds with -1,
        // and the comparison below fails instead of the test hanging.
        QTimer::singleShot(5000, &dialog, [&dialog] { dialog.done(-1); });
        // QDialog by itself ends Escape and the close box with Rejected; this dialog must report
        // Accepted for all three ways.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }
}

void SummaryDialogTest::f1OpensTheSummaryPageAndTheControlsGetTheirHelp() {
    SummaryDialog dialog(WalkStats(), context_, context_.MainWindow());
    context_.helpTopics.clear();
    // Taken after construction, so the check below counts only what showing the dialog adds:
    // exactly one.
    const int applied = context_.controlHelpApplied;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(context_.controlHelpApplied, applied + 1);
    QTest::keyClick(&dialog, Qt::Key_F1);
    QCOMPARE(context_.helpTopics, std::vector<int>{5800});
    QVERIFY(dialog.isVisible());
    dialog.done(0);
}

void SummaryDialogTest::everyControlHasAnIdAndAnAccessibleName() {
    SummaryDialog dialog(WalkStats(), context_, context_.MainWindow());
    // Counted so that the loop cannot pass by finding too few controls. The 26 values are the 24
    // rows of showsEveryValue_data and the two paths, 1075 and 1076.
    int named = 0;
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        // Only these kinds need an id and a name; other child widgets, such as helpers inside a
        // control, are passed over.
        if (qobject_cast<QLabel*>(control) || qobject_cast<QGroupBox*>(control) ||
            qobject_cast<QPushButton*>(control) || qobject_cast<ElidedPathText*>(control)) {
            QVERIFY2(ControlIdOf(control) != 0, qPrintable(control->objectName()));
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
            ++named;
        }
    }
    // 4 groups, 26 labels, 26 values, 2 buttons.
    QCOMPARE(named, 58);
}

}  // namespace qs::test

QTEST_MAIN(qs::test::SummaryDialogTest)
#include "summary_dialog_test.moc"
