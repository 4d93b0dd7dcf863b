// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The settings dialog driven for real on the offscreen platform, over a session whose start
// directory is a fresh temporary folder: the refusals of Accept with their order, page and
// focus, what Accept applies and in which order, Cancel, Reset and the enabling rules.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "engine/host.h"
#include "engine/session.h"
#include "gui/common/control_id.h"
#include "gui/help/help_window.h"
#include "gui/help/whats_this.h"
#include "gui/prompts/prompt_dialog.h"
#include "gui/settings/settings_dialog.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "tests/prompts/prompt_answerer.h"
#include "tests/prompts/test_prompt_context.h"

namespace ids = qs::settings_ids;

namespace {

// Records the steps of applying in their order, with the settings as each step saw them.
class RecordingSteps : public qs::SettingsApplySteps {
  public:
    // Keeps a reference, not a copy, so a step logs the values as they are when it is called. The
    // session must therefore outlive this object, which is why the tests create it first.
    explicit RecordingSteps(const qs::Settings& settings) : settings_(settings) {}
    void CutRecentLists(int length) override { log << QStringLiteral("cut %1").arg(length); }
    void ShowMenuAccels(bool with) override { log << QStringLiteral("menu %1").arg(int(with)); }
    void ActivateToolTips(bool active) override {
        log << QStringLiteral("tips %1").arg(int(active));
    }
    void SaveProgramSettings() override {
        // Everything is applied before the save, so the file gets the new values.
        log << QStringLiteral("save log=%1 sound=%2")
                   .arg(settings_.WriteLogFile)
                   .arg(settings_.PlaySound);
    }
    // One line for each step called, in call order. An empty log is how the tests see that a
    // refused or cancelled dialog applied nothing.
    QStringList log;

  private:
    const qs::Settings& settings_;
};

// Every field the dialog edits, as one text, to see that nothing changed.
QString Dump(const qs::Settings& s, const qs::RunSwitches& w) {
    // Only fields listed in this function count in a before and after comparison, so a field added
    // to the dialog has to be added here to be watched. The order is free, since both texts come
    // from the same code.
    const qs::ReportFlags& r = s.report;
    QStringList parts;
    for (int v : {r.CheckFilesDifferent,
                  r.CheckFileSize,
                  r.CheckFileAttributes,
                  r.CheckFileCreationTime,
                  r.CheckFileAccessTime,
                  r.CheckFileModTime,
                  r.CheckFileNotFound,
                  r.CheckDirNotFound,
                  r.CheckDirAttributes,
                  r.CheckDirCreationTime,
                  r.CheckDirAccessTime,
                  r.CheckDirModTime,
                  s.MRULength,
                  s.MaxMessages,
                  s.UseMessageLimit,
                  s.MinimiseToTray,
                  s.UseTooltips,
                  s.WriteLogFile,
                  s.AppendLog,
                  s.ConfirmExit,
                  s.PlaySound,
                  s.Abbreviations,
                  s.ShowMenuAccels,
                  s.NotifyWhenDone,
                  s.careful.ReadFromDisk,
                  s.careful.CheckTargetOnly,
                  s.careful.TimeWindow,
                  s.careful.IgnoreDstShift,
                  s.careful.IncludeDotNames,
                  s.careful.ReadArchives,
                  w.NoSave}) {
        parts << QString::number(v);
    }
    for (const std::string* text : {&s.LogPath, &s.IniPath, &s.SoundPath, &s.CompareCommand}) {
        parts << QString::fromStdString(*text);
    }
    for (const std::string& pattern : s.careful.Exclude) {
        parts << QString::fromStdString(pattern);
    }
    // The separator keeps neighbouring values apart: without it 1 and 12 would read the same as 11
    // and 2.
    return parts.join(QLatin1Char('|'));
}

// What a prompt showed. Both texts stay empty if no prompt came up.
struct Seen {
    QString caption;
    QString text;
};

}  // namespace

// Qt Test runs each private slot as a test, once for each row if a slot of the same name with
// _data exists. A test builds its session, prompt context, steps and dialog in that order, because
// the later ones are given the earlier ones. Only the folder, file system and clock are shared
// between tests.
class SettingsDialogTest : public QObject {
    Q_OBJECT

  private:
    // Removed from the disk with this object, after the last test.
    QTemporaryDir folder_;
    qs::RealFileSystem files_;
    qs::RealClock clock_;

    std::unique_ptr<qs::Session> NewSession() {
        // The start directory is the temporary folder, so relative names such as "done.wav" or
        // "sub/run.log" in the tests are looked up there and not in the directory the test was
        // started from.
        auto session = std::make_unique<qs::Session>(
            files_, clock_, QDir(folder_.path()).absolutePath().toStdString());
        // With saving on, the Save box starts checked. Tests that need it unchecked set NoSave to
        // 1 before they build the dialog, which takes its controls from the session.
        session->switches.NoSave = 0;
        return session;
    }

    QWidget* Control(QWidget* dialog, int id) {
        QWidget* control = qs::FindControl(dialog, id);
        if (control == nullptr) {
            // Ends the whole test program, so callers can cast and use the result without a null
            // check. It serves prompts as well as the settings dialog.
            qFatal("no control %d", id);
        }
        return control;
    }

    // "id=value;...": a check box or toggle takes 0 or 1, an edit its text.
    void Set(QWidget* dialog, const QString& edits) {
        // Edits are made from left to right, and the order can matter: a click on a disabled
        // button does nothing, so a toggle must come after the box that enables it. Setting a text
        // works on a disabled edit too. A value can't contain ";", since the text is split there.
        for (const QString& edit : edits.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const int id = edit.section(QLatin1Char('='), 0, 0).toInt();
            // Takes everything after the first "=", so a value may hold further "=" signs. "1024="
            // gives an empty value, which clears the edit.
            const QString value = edit.section(QLatin1Char('='), 1);
            QWidget* control = Control(dialog, id);
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                // Clicks only when the state differs, since a click flips it. A click, unlike
                // setting the state directly, also runs what the dialog does on a user's click.
                if (button->isChecked() != (value == QLatin1String("1"))) {
                    button->click();
                }
            } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
                line->setText(value);
            } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
                text->setPlainText(value);
            }
        }
    }

    // Presses Accept and answers the prompt it may show.
    Seen Accept(QWidget* dialog) {
        Seen seen;
        // Has to be in place before the click below: seen is returned right after that click, so
        // the prompt must come up and be answered while it runs.
        qs::test::PromptAnswerer answerer([&](QDialog* prompt) {
            seen.caption = prompt->windowTitle();
            if (auto* label = qobject_cast<QLabel*>(qs::FindControl(prompt, qs::MessageTextId))) {
                seen.text = label->text();
            }
            static_cast<QPushButton*>(Control(prompt, qs::PromptOk))->click();
        });
        // Goes through the real button, while tests that expect no prompt can call AcceptChoice
        // directly.
        static_cast<QPushButton*>(Control(dialog, ids::Accept))->click();
        return seen;
    }

    // Unchecks all twelve report boxes in the form Set reads. There is no ";" at the end, so
    // callers that add edits start theirs with one.
    static QString AllReportOff() {
        QStringList edits;
        for (int id :
             {ids::FileNotFound, ids::Contents, ids::Size, ids::FileAttributes,
              ids::FileCreationTime, ids::FileAccessTime, ids::FileModTime, ids::DirNotFound,
              ids::DirAttributes, ids::DirCreationTime, ids::DirAccessTime, ids::DirModTime}) {
            edits << QStringLiteral("%1=0").arg(id);
        }
        return edits.join(QLatin1Char(';'));
    }

  private Q_SLOTS:
    // Runs once before the tests and makes what they refer to: the folder "sub" and the sound
    // file.
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("sub")));
        // Left empty: the tests that accept "done.wav" need the file to exist, not to hold any
        // sound.
        QFile sound(folder_.filePath(QStringLiteral("done.wav")));
        QVERIFY(sound.open(QIODevice::WriteOnly));
    }

    void refusals_data() {
        QTest::addColumn<QString>("edits");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");
        // The control that must have the focus after the refusal, or 0 if the focus must stay
        // where it was.
        QTest::addColumn<int>("focus");
        const QString limit = QStringLiteral("'Message Limit' value required.");
        const QString mru = QStringLiteral("'Most Recently Used' value required.");
        const QString logName = QStringLiteral("Log file name required.");
        const QString logPath = QStringLiteral("Log file path cannot be used.");
        const QString sound = QStringLiteral("Sound file path required.");
        const QString report = QStringLiteral("'Report' selection required.");
        QTest::newRow("limit empty") << "1024=" << limit << 1 << ids::MaxMessages;
        QTest::newRow("limit 0") << "1024=0" << limit << 1 << ids::MaxMessages;
        // The limit box is switched off first, so its empty text must pass and the bad length be
        // the one reported. If the text were still read, the limit message would come up instead.
        QTest::newRow("limit off: its box is not read")
            << "1036=0;1024=;1021=1" << mru << 1 << ids::MruLength;
        // 1 and 21 lie just outside the range: applyOrder accepts 20, and the arrow keys stop at 2
        // and 20.
        QTest::newRow("mru 1") << "1021=1" << mru << 1 << ids::MruLength;
        QTest::newRow("mru 21") << "1021=21" << mru << 1 << ids::MruLength;
        QTest::newRow("mru empty") << "1021=" << mru << 1 << ids::MruLength;
        QTest::newRow("log empty") << "1025=1;1026=" << logName << 2 << ids::LogPath;
        // Blanks alone count as no name, so this gives the message for a missing name and not the
        // one for an unusable path.
        QTest::newRow("log blanks") << "1025=1;1026=   " << logName << 2 << ids::LogPath;
        QTest::newRow("log folder missing")
            << "1025=1;1026=nowhere/run.log" << logPath << 2 << ids::LogPath;
        // initTestCase made "sub" as a folder, so the path exists but can't be a log file.
        QTest::newRow("log names a folder") << "1025=1;1026=sub" << logPath << 2 << ids::LogPath;
        QTest::newRow("log with a control character")
            << "1025=1;1026=run\x1b[2J.log" << logPath << 2 << ids::LogPath;
        QTest::newRow("startup folder missing")
            << "1528=nowhere/q.ini"
            << "Startup file path cannot be used." << 2 << ids::IniPath;
        // The quote before %s is not closed.
        QTest::newRow("compare command with an open quote")
            << "2722=meld '%s %t"
            << "Comparison program command cannot be used." << 2 << ids::CompareCommand;
        // Both fields are bad here, and the startup path must be the one reported.
        QTest::newRow("startup before compare command")
            << "1528=nowhere/q.ini;2722=meld \"%s"
            << "Startup file path cannot be used." << 2 << ids::IniPath;
        // Set splits at the ";", so the command typed is "meld" with a single backslash at its
        // end, and the sound edits follow it. The backslash has nothing after it to escape.
        QTest::newRow("compare command before sound")
            << "2722=meld \\;1161=1;1167="
            << "Comparison program command cannot be used." << 2 << ids::CompareCommand;
        QTest::newRow("sound empty") << "1161=1;1167=" << sound << 3 << ids::SoundPath;
        QTest::newRow("sound missing") << "1161=1;1167=gone.wav"
                                       << "Sound file cannot be used." << 3 << ids::SoundPath;
        // No single control is at fault, so only the page changes, to the first one, and the focus
        // stays.
        QTest::newRow("no report box") << AllReportOff() << report << 0 << 0;
        QTest::newRow("time window too long")
            << "2704=86401"
            << "'Time Window' value required." << 4 << ids::TimeWindow;
        // The line break separates two entries. "*.tmp" is fine, as applyOrder shows; the "/" in
        // the second one is what gets refused.
        QTest::newRow("exclude with a separator")
            << "2710=*.tmp\nbuild/out"
            << "'Exclude' entry cannot be used." << 4 << ids::Exclude;
        // The order: the first failing check is the one shown.
        QTest::newRow("limit before mru") << "1024=0;1021=1" << limit << 1 << ids::MaxMessages;
        // These rows link up: limit, length, log, sound, report, then the Careful page. A check
        // moved out of that order makes one of them show the other message.
        QTest::newRow("mru before log") << "1021=1;1025=1;1026=" << mru << 1 << ids::MruLength;
        QTest::newRow("log before sound")
            << "1025=1;1026=;1161=1;1167=" << logName << 2 << ids::LogPath;
        QTest::newRow("sound before report")
            << AllReportOff() + QStringLiteral(";1161=1;1167=") << sound << 3 << ids::SoundPath;
        QTest::newRow("report before careful")
            << AllReportOff() + QStringLiteral(";2704=99999") << report << 0 << 0;
    }

    void refusals() {
        QFETCH(QString, edits);
        QFETCH(QString, text);
        QFETCH(int, page);
        QFETCH(int, focus);
        auto session = NewSession();
        qs::test::TestPromptContext context;
        RecordingSteps steps(session->settings);
        // Taken before the dialog exists, so a change made while it is built or edited would show
        // as well.
        const QString before = Dump(session->settings, session->switches);
        qs::SettingsDialog dialog(*session, context, steps, context.MainWindow());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Starts on the last page, so a refusal that belongs to pages 0 to 3 has to switch the tab
        // itself.
        static_cast<QTabWidget*>(Control(&dialog, ids::Tabs))->setCurrentIndex(4);
        QWidget* focusBefore = Control(&dialog, ids::Save);
        // A known starting point for the focus. Set doesn't move it, so the rows with focus 0 can
        // expect it to be here still.
        focusBefore->setFocus();
        Set(&dialog, edits);

        const Seen seen = Accept(&dialog);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.caption, QStringLiteral("Quillstead - 'Settings' Error"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(static_cast<QTabWidget*>(Control(&dialog, ids::Tabs))->currentIndex(), page);
        if (focus != 0) {
            QWidget* field = Control(&dialog, focus);
            // Asks the dialog for its own focus child, which doesn't depend on the window being
            // the active one on the platform.
            QCOMPARE(dialog.focusWidget(), field);
            if (auto* line = qobject_cast<QLineEdit*>(field)) {
                // The whole text must be selected, so that typing replaces the refused value. For
                // an empty edit both sides are empty.
                QCOMPARE(line->selectedText(), line->text());
            } else {
                auto* plain = static_cast<QPlainTextEdit*>(field);
                // Compares lengths, not texts, because a text cursor gives line breaks in its
                // selection as U+2029 and not as "\n". For "*.tmp" and "build/out" on two lines
                // both sides are 15.
                QCOMPARE(plain->textCursor().selectedText().size(), plain->toPlainText().size());
            }
        } else {
            QCOMPARE(dialog.focusWidget(), focusBefore);
        }
        // A refusal must leave nothing half applied, even where fields checked earlier were good.
        QCOMPARE(Dump(session->settings, session->switches), before);
        QVERIFY(steps.log.isEmpty());
    }

    // What Accept applies, and in which order the steps beyond the record come.
    void applyOrder() {
        auto session = NewSession();
        // Set before the dialog is built, so the Save box starts unchecked and checking it has to
        // bring NoSave back to 0.
        session->switches.NoSave = 1;
        qs::test::TestPromptContext context;
        RecordingSteps steps(session->settings);
        qs::SettingsDialog dialog(*session, context, steps, context.MainWindow());
        QVERIFY(!static_cast<QCheckBox*>(Control(&dialog, ids::Save))->isChecked());
        QVERIFY(static_cast<QCheckBox*>(Control(&dialog, ids::NotifyWhenDone))->isChecked());
        // The order counts in two places: the limit box goes off before its text is cleared, and
        // the log box goes on before the append toggle 1094, which ignores clicks while disabled.
        Set(&dialog,
            QStringLiteral(
                "1093=1;1021=20;1036=0;1024=;9060=0;1013=0;1025=1;1026=sub/run.log;"
                "1094=1;1161=1;1167=done.wav;1528=;1160=1;1171=0;2701=1;2704=2;2713=1;"
                "2710= *.tmp \n\ncache;2722= meld --newtab '%s' %t ;2711=1;2712=backup.qsb"));
        // Called without showing the window. It returns true only if nothing was refused, so a
        // refusal would fail the test here.
        QVERIFY(dialog.AcceptChoice());
        QCOMPARE(dialog.result(), 1);
        // The save comes last and already logs the new log and sound values. The line for the menu
        // appears because that setting changed; acceptWithoutSaveOrChanges shows it missing when
        // it did not.
        QCOMPARE(steps.log,
                 QStringList({QStringLiteral("cut 20"), QStringLiteral("menu 0"),
                              QStringLiteral("tips 0"), QStringLiteral("save log=1 sound=1")}));
        const qs::Settings& s = session->settings;
        QCOMPARE(session->switches.NoSave, 0);
        QCOMPARE(s.MRULength, 20);
        QCOMPARE(s.MaxMessages, 100);  // the limit box was off: its text is not taken
        QCOMPARE(s.UseMessageLimit, 0);
        // The startup path was cleared in the edits, and an empty one falls back to this name
        // instead of being refused.
        QCOMPARE(s.IniPath, std::string("quillstead.ini"));
        QCOMPARE(s.LogPath, std::string("sub/run.log"));
        QCOMPARE(s.AppendLog, 1);
        QCOMPARE(s.SoundPath, std::string("done.wav"));
        QCOMPARE(s.Abbreviations, 1);
        QCOMPARE(s.NotifyWhenDone, 0);
        QCOMPARE(s.careful.ReadFromDisk, 1);
        QCOMPARE(s.careful.TimeWindow, 2);
        QCOMPARE(s.careful.ReadArchives, 1);
        // Entered as " *.tmp ", an empty line and "cache": blanks around an entry are cut and the
        // empty line is dropped.
        QCOMPARE(s.careful.Exclude, std::vector<std::string>({"*.tmp", "cache"}));
        // Stored as the settings file will read it back.
        QCOMPARE(s.CompareCommand, std::string("meld --newtab '%s' %t"));
        QCOMPARE(s.careful.RecordBaseline, 1);
        QCOMPARE(s.BaselinePath, std::string("backup.qsb"));
    }

    void acceptWithoutSaveOrChanges() {
        auto session = NewSession();
        session->switches.NoSave = 1;
        // Both boxes stay unchecked, so these are the values that must survive whatever is typed
        // in the edits.
        session->settings.LogPath = "kept.log";
        session->settings.SoundPath = "kept.wav";
        qs::test::TestPromptContext context;
        RecordingSteps steps(session->settings);
        qs::SettingsDialog dialog(*session, context, steps, context.MainWindow());
        // Paths typed behind unchecked boxes are dropped.
        Set(&dialog, QStringLiteral("1026=typed.log;1167=typed.wav;1021=3"));
        QVERIFY(dialog.AcceptChoice());
        // No menu line, since that setting stays as it was, and no save line, since the Save box
        // is off. The length and the tooltips are passed on all the same.
        QCOMPARE(steps.log, QStringList({QStringLiteral("cut 3"), QStringLiteral("tips 1")}));
        QCOMPARE(session->switches.NoSave, 1);
        QCOMPARE(session->settings.LogPath, std::string("kept.log"));
        QCOMPARE(session->settings.SoundPath, std::string("kept.wav"));
    }

    void cancelAndCloseChangeNothing_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("close box") << 1;
    }

    void cancelAndCloseChangeNothing() {
        QFETCH(int, how);
        auto session = NewSession();
        qs::test::TestPromptContext context;
        RecordingSteps steps(session->settings);
        const QString before = Dump(session->settings, session->switches);
        qs::SettingsDialog dialog(*session, context, steps, context.MainWindow());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Leaves no report box checked, which Accept would refuse. Cancel and the close box have
        // to go through without checking the edits.
        Set(&dialog, AllReportOff() + QStringLiteral(";1021=9;9060=0;1025=1;1093=0;2702=1"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());  // Escape does nothing
        if (how == 0) {
            static_cast<QPushButton*>(Control(&dialog, ids::Cancel))->click();
        } else {
            // Sends the same close event as the window's own close box.
            dialog.close();
        }
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(Dump(session->settings, session->switches), before);
        QVERIFY(steps.log.isEmpty());
    }

    void enterAccepts() {
        auto session = NewSession();
        qs::test::TestPromptContext context;
        RecordingSteps steps(session->settings);
        qs::SettingsDialog dialog(*session, context, steps, context.MainWindow());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Set(&dialog, QStringLiteral("1021=7"));
        Control(&dialog, ids::MruLength)->setFocus();
        // The key goes to the edit, as when a user has just typed a number, and must still accept
        // the whole dialog.
        QTest::keyClick(Control(&dialog, ids::MruLength), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), 1);
        QCOMPARE(session->settings.MRULength, 7);
    }

    void resetChangesOnlyTheControls() {
        auto session = NewSession();
        qs::Settings& s = session->settings;
        s.report = qs::ReportFlags{};
        s.report.CheckFileSize = 0;
        // From here on each value differs from the default expected after Reset, so a control that
        // Reset passed over would show up in the choice below.
        s.UseMessageLimit = 0;
        s.MaxMessages = 42;
        s.MRULength = 9;
        s.WriteLogFile = 1;
        s.LogPath = "mine.log";
        s.IniPath = "other.ini";
        s.Abbreviations = 0;
        s.ShowMenuAccels = 0;
        s.NotifyWhenDone = 0;
        s.careful.TimeWindow = 5;
        s.careful.Exclude = {"*.bak"};
        qs::test::TestPromptContext context;
        RecordingSteps steps(s);
        const QString before = Dump(s, session->switches);
        qs::SettingsDialog dialog(*session, context, steps, context.MainWindow());
        static_cast<QPushButton*>(Control(&dialog, ids::Reset))->click();
        // Reset has changed the controls only; the settings keep their values until Accept.
        QCOMPARE(Dump(s, session->switches), before);

        const qs::SettingsChoice c = dialog.Choice();
        QCOMPARE(c.report, qs::ReportFlags{});
        QVERIFY(c.useMessageLimit && c.playSound && c.abbreviations && c.showMenuAccels &&
                c.minimiseToTray && c.useTooltips && c.confirmExit && c.notifyWhenDone);
        // The choice holds numbers as the text in their edits, since they are checked and
        // converted only on Accept.
        QCOMPARE(c.maxMessages, std::string("100"));
        QCOMPARE(c.mruLength, std::string("5"));
        QVERIFY(!c.writeLogFile);
        QCOMPARE(c.logPath, std::string("quillstead.log"));
        QCOMPARE(c.iniPath, std::string("quillstead.ini"));
        QCOMPARE(c.timeWindow, std::string("0"));
        // An empty Exclude box reads as one empty entry, not as an empty list.
        QVERIFY(c.exclude.size() == 1 && c.exclude[0].empty());
        // Enabling has to follow the boxes Reset changed: the limit and sound boxes are now on and
        // the log box is off.
        QVERIFY(Control(&dialog, ids::MaxMessages)->isEnabled());
        QVERIFY(!Control(&dialog, ids::LogPath)->isEnabled());
        QVERIFY(Control(&dialog, ids::SoundPath)->isEnabled());

        // The reset sound box needs a path, as any checked sound box does.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(Accept(&dialog).text, QStringLiteral("Sound file path required."));
        // Supplies the one value that was refused, so the accept that follows needs no prompt
        // answered.
        Set(&dialog, QStringLiteral("1167=done.wav"));
        QVERIFY(dialog.AcceptChoice());
        QCOMPARE(s.Abbreviations, 1);
        QCOMPARE(s.PlaySound, 1);
        QCOMPARE(s.MaxMessages, 100);
        QCOMPARE(s.IniPath, std::string("quillstead.ini"));
        QCOMPARE(s.LogPath, std::string("mine.log"));  // the log box is off after Reset
        // The setting was 0 and Reset checked its box, so accepting has to report the change.
        QVERIFY(steps.log.contains(QStringLiteral("menu 1")));
    }

    void enablingRules_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QList<int>>("controls");
        // Everything that goes with a box, its labels and buttons as well as its edits.
        QTest::newRow("message limit") << ids::UseMessageLimit
                                       << QList<int>{ids::StopAfterText, ids::MaxMessages,
                                                     ids::MaxMessagesUpDown, ids::MessagesText};
        QTest::newRow("log file") << ids::WriteLogFile
                                  << QList<int>{ids::LogPath, ids::LogPathText, ids::LogBrowse,
                                                ids::AppendLog};
        QTest::newRow("sound") << ids::PlaySound << QList<int>{ids::SoundPath, ids::SoundBrowse};
    }

    void enablingRules() {
        QFETCH(int, box);
        QFETCH(QList<int>, controls);
        auto session = NewSession();
        qs::test::TestPromptContext context;
        RecordingSteps steps(session->settings);
        qs::SettingsDialog dialog(*session, context, steps, context.MainWindow());
        auto* check = static_cast<QCheckBox*>(Control(&dialog, box));
        // Round one checks the state the box starts in, round two the opposite one. The test
        // therefore needs no knowledge of which boxes start checked.
        for (int round = 0; round < 2; ++round) {
            for (int id : controls) {
                QCOMPARE(Control(&dialog, id)->isEnabled(), check->isChecked());
            }
            check->click();
        }
    }

    void appendToggleAndUpDowns() {
        auto session = NewSession();
        qs::test::TestPromptContext context;
        RecordingSteps steps(session->settings);
        qs::SettingsDialog dialog(*session, context, steps, context.MainWindow());
        auto* toggle = static_cast<QPushButton*>(Control(&dialog, ids::AppendLog));
        QCOMPARE(toggle->text(), QStringLiteral("Re&place"));
        // The toggle is disabled until the log box is on, and the click below would do nothing.
        Set(&dialog, QStringLiteral("1025=1"));
        toggle->click();
        QCOMPARE(toggle->text(), QStringLiteral("A&ppend"));

        auto* mru = static_cast<QLineEdit*>(Control(&dialog, ids::MruLength));
        mru->setText(QStringLiteral("20"));
        QTest::keyClick(mru, Qt::Key_Up);
        QCOMPARE(mru->text(), QStringLiteral("20"));  // held at the top of the range
        // From an empty edit, Down goes to 20, the top of the range, and not to the bottom.
        mru->setText(QString());
        QTest::keyClick(mru, Qt::Key_Down);
        QCOMPARE(mru->text(), QStringLiteral("20"));
        // The lower end: Down at 2 stays at 2.
        mru->setText(QStringLiteral("2"));
        QTest::keyClick(mru, Qt::Key_Down);
        QCOMPARE(mru->text(), QStringLiteral("2"));
    }

    void everyControlIsNamed() {
        auto session = NewSession();
        qs::test::TestPromptContext context;
        RecordingSteps steps(session->settings);
        qs::SettingsDialog dialog(*session, context, steps, context.MainWindow());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Quillstead - Settings"));
        auto* tabs = static_cast<QTabWidget*>(Control(&dialog, ids::Tabs));
        QCOMPARE(tabs->count(), 5);
        QCOMPARE(tabs->currentIndex(), 0);
        for (int i = 0; i < 5; ++i) {
            const char* names[] = {"Report", "Limits", "Files", "Display", "Careful"};
            QCOMPARE(tabs->tabText(i), QLatin1String(names[i]));
        }
        int named = 0;
        for (QWidget* child : dialog.findChildren<QWidget*>()) {
            // The search also returns widgets Qt makes for its own use inside others; those have
            // no control id and are passed over.
            if (qs::ControlIdOf(child) != 0) {
                ++named;
                QVERIFY2(!child->accessibleName().isEmpty(), qPrintable(child->objectName()));
            }
        }
        // A control that lost its id would be skipped by the loop, and this count is what notices.
        // Adding or removing a control with an id means changing the number.
        QCOMPARE(named, 66);
    }

    // On every page, each Alt letter names one control: the page's own and the dialog's
    // buttons together (two controls on one letter would leave one out of reach).
    void everyPageGivesEachAltLetterOnce() {
        auto session = NewSession();
        qs::test::TestPromptContext context;
        RecordingSteps steps(session->settings);
        qs::SettingsDialog dialog(*session, context, steps, context.MainWindow());
        auto* tabs = static_cast<QTabWidget*>(Control(&dialog, ids::Tabs));
        const auto letterOf = [](const QString& text) {
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            // Gives the letter after the first "&" in lower case, so "Re&place" gives "p". A text
            // without "&", or with it as the last character, gives a null character.
            return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
        };
        const auto textOf = [](QWidget* widget) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                return button->text();
            }
            auto* label = qobject_cast<QLabel*>(widget);
            // A label's Alt letter works only through its buddy, so a label without one counts as
            // having no letter.
            return label != nullptr && label->buddy() != nullptr ? label->text() : QString();
        };
        QMap<QChar, QString> dialogLetters;
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            // Whatever lies outside the tabs stays visible on every page, so its letters are taken
            // everywhere.
            if (!tabs->isAncestorOf(widget) && !letterOf(textOf(widget)).isNull()) {
                dialogLetters.insert(letterOf(textOf(widget)), textOf(widget));
            }
        }
        // Makes sure the search found the dialog's buttons; with an empty map the page checks
        // would compare against nothing.
        QVERIFY(dialogLetters.contains(QLatin1Char('r')));  // "&Reset"
        for (int page = 0; page < tabs->count(); ++page) {
            // A fresh copy for each page, so two pages may use the same letter, as just one of
            // them is in front at a time.
            QMap<QChar, QString> letters = dialogLetters;
            for (QWidget* widget : tabs->widget(page)->findChildren<QWidget*>()) {
                const QString text = textOf(widget);
                const QChar letter = letterOf(text);
                if (letter.isNull()) {
                    continue;
                }
                QVERIFY2(!letters.contains(letter),
                         qPrintable(QStringLiteral("%1: \"%2\" and \"%3\"")
                                        .arg(tabs->tabText(page), letters.value(letter), text)));
                letters.insert(letter, text);
            }
        }
    }

    // F1 opens the help page of the tab in front: each tab a page of its own.
    void eachPageOpensItsOwnHelpPage() {
        auto session = NewSession();
        qs::test::TestPromptContext context;
        RecordingSteps steps(session->settings);
        qs::SettingsDialog dialog(*session, context, steps, context.MainWindow());
        auto* tabs = static_cast<QTabWidget*>(Control(&dialog, ids::Tabs));
        QStringList pages;
        for (int page = 0; page < tabs->count(); ++page) {
            // The help topic depends on the tab in front, so the page has to be switched before it
            // is asked for.
            tabs->setCurrentIndex(page);
            const QString name = qs::HelpPageName(dialog.HelpTopic());
            // Refuses an empty name, the index page and a page an earlier tab already opened.
            QVERIFY2(!name.isEmpty() && name != u"index.html" && !pages.contains(name),
                     qPrintable(tabs->tabText(page) + u' ' + name));
            pages << name;
        }
        QCOMPARE(pages.last(), QStringLiteral("settings-careful.html"));
    }

    // What's This mode explains every control of the Files, Display and Careful pages but
    // their group boxes, each with its text from the help table.
    void pageControlsHaveWhatsThisTexts() {
        auto session = NewSession();
        qs::test::TestPromptContext context;
        RecordingSteps steps(session->settings);
        qs::SettingsDialog dialog(*session, context, steps, context.MainWindow());
        // Has to run before the loop, which reads the texts back from the widgets.
        qs::ApplyWhatsThis(&dialog);
        auto* tabs = static_cast<QTabWidget*>(Control(&dialog, ids::Tabs));
        QList<int> explained;
        for (int page : {2, 3, 4}) {
            for (QWidget* child : tabs->widget(page)->findChildren<QWidget*>()) {
                const int id = qs::ControlIdOf(child);
                if (id == 0 || qobject_cast<QGroupBox*>(child) != nullptr) {
                    continue;
                }
                QVERIFY2(!child->whatsThis().isEmpty(), qPrintable(child->objectName()));
                // Compared by id with the table, so a text that belongs to another control fails
                // too.
                QCOMPARE(child->whatsThis(), qs::WhatsThisText(id));
                explained << id;
            }
        }
        // The loop passes over controls without an id and sees nothing of the other pages. This
        // list makes sure these ones were really reached.
        for (int id : {ids::CompareCommandText, ids::CompareCommand, ids::LogPath, ids::IniPath,
                       ids::NotifyWhenDone, ids::ReadFromDisk, ids::TimeWindow, ids::Exclude,
                       ids::RecordBaseline, ids::BaselinePath, ids::ReadArchives}) {
            QVERIFY2(explained.contains(id), qPrintable(QString::number(id)));
        }
    }
};

// Creates the QApplication the widgets need and runs the slots above. The moc file is included
// after it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(SettingsDialogTest)
#include "settings_dialog_test.moc"
