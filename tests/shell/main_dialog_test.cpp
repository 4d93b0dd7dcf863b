// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Drives the main dialog for real on the offscreen platform: its boxes and their recent
// lists, drops, the keyboard order, Enter and Escape, the browse buttons' file dialogs and
// the tool tips.
#include <filesystem>

#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include "config/ini_persistence.h"
#include "dialog_rig.h"
#include "gui/common/control_id.h"
#include "gui/frame/box_text.h"
#include "gui/frame/drop_target.h"
#include "gui/frame/path_box.h"
#include "gui/frame/tool_tips.h"
#include "tests/prompts/prompt_answerer.h"

// Runs table-driven and single tests against a dialog that DialogRig builds afresh for each call,
// apart from the two tests that call the drop-reading functions directly. Input goes in as Qt
// events, as text set in an edit field, or through the dialog's own methods. Results are read back
// in up to three layers: the bytes from ReadBoxText, the entries of a box's model, and the text
// and items the combo box shows. Model changes made directly reach the screen only after a
// refresh, and tests that depend on keyboard focus first wait for an active window. The metatype
// lets a Box travel through a test table's QVariant cells to QFETCH.
Q_DECLARE_METATYPE(qs::Box)

namespace qs::test {

namespace {

using Texts = std::vector<std::string>;

// Reads what the combo box shows, not what its model holds, so comparing the two catches a model
// change that was never carried over to the widget.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items.append(box->itemText(i));
    }
    return items;
}

// Decodes the entries as UTF-8 to match what Items returns. It suits only lists whose entries are
// valid UTF-8, because other bytes would turn into replacement marks.
QStringList Display(const Texts& texts) {
    QStringList shown;
    for (const std::string& text : texts) {
        shown.append(QString::fromStdString(text));
    }
    return shown;
}

// Writes straight into the model, first entry on top, without going through PushMruEntry. The
// Refresh at the end is what makes the combo box follow the model.
void FillList(PathBoxWidget* box, const Texts& entries) {
    box->Model().list.Clear();
    for (const std::string& entry : entries) {
        box->Model().list.Append(entry);
    }
    box->Refresh();
}

// The control a focus widget belongs to (a box's edit field belongs to its box).
int FocusedControl(const QWidget* list) {
    // Climbs from the widget with the focus to its parents and stops at the first one with a
    // control number. The result is 0 when nothing has the focus or no ancestor carries a number.
    for (QWidget* widget = QApplication::focusWidget(); widget != nullptr;
         widget = widget->parentWidget()) {
        // The list is recognised by its pointer before any number is looked up, so it answers 1000
        // whether or not it has been given a number itself.
        if (widget == list) {
            return 1000;
        }
        if (ControlIdOf(widget) != 0) {
            return ControlIdOf(widget);
        }
    }
    return 0;
}

// Drags `data` into `window` at `at` and drops it there, the way the platform delivers a
// drop: to the window, which finds the widget under the point that accepts drops. Returns
// whether the drop was taken.
bool DropOnWindow(QMainWindow& window, QPoint at, const QMimeData& data,
                  Qt::KeyboardModifiers modifiers) {
    // The window must have been shown before this call: windowHandle() is null until a native
    // window exists.
    QWindow* handle = window.windowHandle();
    // The enter event has to come first, because it settles which widget under the point receives
    // the drop. Both events carry the same point, data and modifiers, as one continuous drag
    // would.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(handle, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(handle, &drop);
    // Only the answer to the drop itself counts; whether the enter event was accepted is not
    // reported.
    return drop.isAccepted();
}

// The host the settings loader and saver talk to: the dialog's boxes, and no prompts.
class DialogHost : public Host {
  public:
    // Keeps a reference, so the dialog has to outlive the host.
    explicit DialogHost(MainDialog& dialog) : dialog_(dialog) {}
    std::string ReadBoxText(Box box) override { return dialog_.ReadBoxText(box); }
    void WriteBoxText(Box box, const std::string& text) override {
        dialog_.WriteBoxText(box, text);
    }
    void SelectBoxText(Box box) override { dialog_.SelectBoxText(box); }
    void UpdateMruLists() override { dialog_.UpdateMruLists(); }
    // Answers at once instead of opening a dialog, so loading or saving settings cannot block on a
    // modal window that nobody would close. Errors below are answered the same way, but with
    // PromptAbort.
    int ShowPrompt(const std::string&, const std::string*, PromptOwner, int,
                   const std::string&) override {
        return PromptOk;
    }
    int ShowErrorPrompt(const std::string&, const std::string&, bool, PromptOwner) override {
        return PromptAbort;
    }

  private:
    MainDialog& dialog_;
};

}  // namespace

// Qt Test calls the private slots in the order they are declared. A slot ending in _data fills a
// table first, and the slot of the same name then runs once per row, fetching its columns by name
// and type. There is no init or cleanup slot, so a test that changes something outside its rig has
// to put it back itself.
class MainDialogTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void pushMruEntry_data();
    void pushMruEntry();
    void updateMruListsRecordsTheThreeTexts();
    void boxesKeepBytesAndRefreshFromModels();
    void anEditKeepsTheBytesItDidNotTouch_data();
    void anEditKeepsTheBytesItDidNotTouch();
    void aPickedFolderKeepsItsBytesThroughAnEdit();
    void aTildeMeansTheHomeFolder_data();
    void aTildeMeansTheHomeFolder();
    void listsComeFromAndGoBackToTheIniFile();
    void drops_data();
    void drops();
    void nonLocalDropIsRefusedWithAPrompt();
    void dropTexts_data();
    void dropTexts();
    void droppedNamesKeepTheirBytes();
    void keyboardOrder();
    void enterAndEscapeStayInTheBoxes();
    void wideningStretchesBoxesAndList();
    void browseButtonsStartAtTheBoxPath_data();
    void browseButtonsStartAtTheBoxPath();
    void tidyingTheBoxForExplore_data();
    void tidyingTheBoxForExplore();
    void toolTipsSwitchOnAndOff();
};

// The rows pin down the rules of a push: the entry goes on top, an entry already in the list moves
// instead of appearing twice, comparison is case sensitive, and the list is cut to the length.
// With length 3, pushing "/d/" on {"/a/", "/b/", "/c/"} loses "/c/", while pushing "/c/" loses
// nothing.
void MainDialogTest::pushMruEntry_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<Texts>("before");
    QTest::addColumn<QString>("pushed");
    QTest::addColumn<Texts>("after");

    const Texts three = {"/a/", "/b/", "/c/"};
    QTest::newRow("new entry on top") << 5 << three << "/d/" << Texts{"/d/", "/a/", "/b/", "/c/"};
    QTest::newRow("full list drops its oldest")
        << 3 << three << "/d/" << Texts{"/d/", "/a/", "/b/"};
    QTest::newRow("third moves to the top") << 3 << three << "/c/" << Texts{"/c/", "/a/", "/b/"};
    QTest::newRow("top stays") << 3 << three << "/a/" << three;
    QTest::newRow("other case is another entry")
        << 5 << three << "/A/" << Texts{"/A/", "/a/", "/b/", "/c/"};
    QTest::newRow("empty text does nothing") << 3 << three << "" << three;
}

void MainDialogTest::pushMruEntry() {
    QFETCH(int, length);
    QFETCH(Texts, before);
    QFETCH(QString, pushed);
    QFETCH(Texts, after);
    DialogRig rig;
    rig.session.settings.MRULength = length;
    PathBoxWidget* box = rig.dialog->BoxWidget(Box::Source);
    FillList(box, before);
    // Gives the box a text that is in neither list, so the row with an empty push can show that
    // the text is left alone too.
    box->SetText("/typed/");

    rig.dialog->PushMruEntry(Box::Source, pushed.toStdString());

    QCOMPARE(box->Model().list.Entries(), after);
    QCOMPARE(Items(box), Display(after));
    // A push also replaces the box's text with the pushed entry. An empty push changes neither
    // list nor text, so "/typed/" must still be there.
    const std::string expectedText = pushed.isEmpty() ? "/typed/" : pushed.toStdString();
    QCOMPARE(rig.dialog->ReadBoxText(Box::Source), expectedText);
    QCOMPARE(box->currentText(), QString::fromStdString(expectedText));
}

void MainDialogTest::updateMruListsRecordsTheThreeTexts() {
    DialogRig rig;
    // Four is exactly the size of the Target list, so only that box has to give up an entry when a
    // new one arrives. The Filter list grows to four by the end of the test and still loses
    // nothing.
    rig.session.settings.MRULength = 4;
    PathBoxWidget* source = rig.dialog->BoxWidget(Box::Source);
    PathBoxWidget* target = rig.dialog->BoxWidget(Box::Target);
    PathBoxWidget* filter = rig.dialog->BoxWidget(Box::Filter);
    FillList(source, {"/s1/", "/s2/", "/s3/"});
    FillList(target, {"/t1/", "/t2/", "/t3/", "/t4/"});
    FillList(filter, {"*.*", "*.doc"});

    // Typed as a user would: the edit field's text is what gets recorded.
    source->lineEdit()->setText(QStringLiteral("/s3/"));
    target->lineEdit()->setText(QStringLiteral("/new/"));
    filter->lineEdit()->setText(QStringLiteral("*.*"));
    rig.dialog->UpdateMruLists();
    // "/s3/" moves up from third place and the list stays at three entries. In the full Target
    // list "/new/" pushes out "/t4/", and "*.*" is already first in the Filter list, so nothing
    // moves there.
    QCOMPARE(source->Model().list.Entries(), (Texts{"/s3/", "/s1/", "/s2/"}));
    QCOMPARE(target->Model().list.Entries(), (Texts{"/new/", "/t1/", "/t2/", "/t3/"}));
    QCOMPARE(filter->Model().list.Entries(), (Texts{"*.*", "*.doc"}));
    QCOMPARE(Items(target), Display(target->Model().list.Entries()));

    filter->lineEdit()->setText(QStringLiteral("*.txt"));
    rig.dialog->UpdateMruLists();
    // The Filter list follows its own rule: "*.*" keeps the first place and a new filter goes in
    // second. So {"*.*", "*.doc"} becomes {"*.*", "*.txt", "*.doc"}, and recording the same filter
    // again changes nothing.
    QCOMPARE(filter->Model().list.Entries(), (Texts{"*.*", "*.txt", "*.doc"}));
    QCOMPARE(filter->currentText(), QStringLiteral("*.txt"));
    rig.dialog->UpdateMruLists();
    QCOMPARE(filter->Model().list.Entries(), (Texts{"*.*", "*.txt", "*.doc"}));
    QCOMPARE(Items(filter), Display(filter->Model().list.Entries()));
    // "*.*" is exact: another spelling is a filter of its own.
    filter->lineEdit()->setText(QStringLiteral("*.TXT"));
    rig.dialog->UpdateMruLists();
    QCOMPARE(filter->Model().list.Entries(), (Texts{"*.*", "*.TXT", "*.txt", "*.doc"}));
}

void MainDialogTest::boxesKeepBytesAndRefreshFromModels() {
    DialogRig rig;
    const std::string latin1Name = "/data/caf\xe9/";  // not UTF-8
    PathBoxWidget* source = rig.dialog->BoxWidget(Box::Source);

    // The byte e9 before a slash is not valid UTF-8, so a plain trip through QString would replace
    // it. Getting the same bytes back shows that the box keeps them apart from the text it
    // displays.
    rig.dialog->WriteBoxText(Box::Source, latin1Name);
    QCOMPARE(rig.dialog->ReadBoxText(Box::Source), latin1Name);

    // The settings loader fills the models directly; the boxes then show them.
    MruBoxes boxes = rig.dialog->Boxes();
    // The changes below are made through a local MruBoxes, yet they reach the dialog: its members
    // refer to the dialog's own models. The widgets catch up only with RefreshBoxes.
    boxes.source.list.Clear();
    boxes.source.list.Append("/first/");
    boxes.source.list.Append(latin1Name);
    // The current text is stored apart from the list, so it has to be set as well; filling the
    // list alone does not choose an entry.
    boxes.source.text = "/first/";
    boxes.filter.list.Append("*.*");
    boxes.filter.text = "*.*";
    rig.dialog->RefreshBoxes();
    QCOMPARE(source->count(), 2);
    QCOMPARE(source->currentText(), QStringLiteral("/first/"));
    QCOMPARE(rig.dialog->BoxWidget(Box::Filter)->currentText(), QStringLiteral("*.*"));

    // Picking an entry from the list keeps its bytes; typing over it takes the typed text.
    source->setCurrentIndex(1);
    QCOMPARE(rig.dialog->ReadBoxText(Box::Source), latin1Name);
    source->lineEdit()->setText(QStringLiteral("/typed/é"));
    // Typed text is encoded as UTF-8, so the é comes out as the two bytes c3 a9 and not as the
    // single e9 of the entry it replaced.
    QCOMPARE(rig.dialog->ReadBoxText(Box::Source), std::string("/typed/\xc3\xa9"));

    // The edit field is limited to the platform's path length.
    QCOMPARE(source->lineEdit()->maxLength(), 4095);

    rig.dialog->WriteBoxText(Box::Target, "/t/");
    rig.dialog->SelectBoxText(Box::Target);
    QCOMPARE(rig.dialog->BoxWidget(Box::Target)->lineEdit()->selectedText(), QStringLiteral("/t/"));
}

// "/S/" and the two bytes ff fe, which are not UTF-8, then "/x". The edit field holds
// "/S/" (0-2), the two escaped bytes (3, 4), "/x" (5, 6).
void MainDialogTest::anEditKeepsTheBytesItDidNotTouch_data() {
    // A cursor position counts characters in the edit field. Each escaped byte takes one, so
    // position 4 lies between ff and fe, and position 6 between the last slash and the "x".
    QTest::addColumn<int>("cursor");  // -1: the end
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("typed before them") << 3 << "a" << 0 << QByteArray("/S/a\xff\xfe/x");
    QTest::newRow("typed between them") << 4 << "-" << 0 << QByteArray("/S/\xff-\xfe/x");
    QTest::newRow("typed after them") << 6 << "b" << 0 << QByteArray("/S/\xff\xfe/bx");
    QTest::newRow("typed at the end") << -1 << "/y" << 0 << QByteArray("/S/\xff\xfe/x/y");
    // From position 5 the backspace removes the character at 4, which stands for fe. Exactly one
    // byte goes and ff stays.
    QTest::newRow("one rubbed out") << 5 << "" << 1 << QByteArray("/S/\xff/x");
    // The two letters typed after the first slash are both removed again, so the bytes have to end
    // up exactly as they began, although the text changed four times in between.
    QTest::newRow("typed and rubbed out") << 1 << "zz" << 2 << QByteArray("/S/\xff\xfe/x");
}

void MainDialogTest::anEditKeepsTheBytesItDidNotTouch() {
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(QByteArray, expected);
    DialogRig rig;
    rig.window.show();
    // A widget gets the real keyboard focus only in an active window, so this wait has to come
    // before FocusBox.
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    rig.dialog->WriteBoxText(Box::Source, "/S/\xff\xfe/x");
    rig.dialog->FocusBox(Box::Source);
    QLineEdit* edit = rig.dialog->BoxWidget(Box::Source)->lineEdit();
    QCOMPARE(edit->text().size(), 7);  // one character for each byte that is not UTF-8
    edit->setCursorPosition(cursor < 0 ? static_cast<int>(edit->text().size()) : cursor);
    QTest::keyClicks(edit, typed);
    for (int i = 0; i < backspaces; ++i) {
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    // Compared as bytes on purpose: decoded to text, ff and fe would both become the same
    // replacement mark, and a mix-up between them would go unnoticed.
    QCOMPARE(QByteArray::fromStdString(rig.dialog->ReadBoxText(Box::Source)), expected);
}

// The file dialog gives a name that is not UTF-8 with replacement marks; the box gets the
// folder's bytes, and an edit in the middle that is taken back leaves a path that exists.
void MainDialogTest::aPickedFolderKeepsItsBytesThroughAnEdit() {
    DialogRig rig;
    // Both levels of the path hold bytes that are not UTF-8, so the real name has to be found
    // again at each level and not just at the last one.
    const std::string folder = rig.Path(QStringLiteral("caf")) + "\xe9/in\xff\xfe";
    std::filesystem::create_directories(std::filesystem::path(folder));
    // A neighbour whose name really is "caf?" must not be taken for the first folder, whose last
    // byte decodes to a replacement mark.
    std::filesystem::create_directories(std::filesystem::path(rig.Path(QStringLiteral("caf?"))));
    const QString picked = QFile::decodeName(QByteArray::fromStdString(folder));
    // Guards the test itself: without a replacement mark in the decoded name there would be no
    // lost bytes to recover, and the comparison below would prove nothing.
    QVERIFY(picked.contains(QChar(0xFFFD)));
    QCOMPARE(PickedPathBytes(rig.files, picked), folder);
    // A name that matches no entry keeps the dialog's text.
    const QString gone = picked + QStringLiteral("/n\uFFFD");
    // The part that exists still gets its real bytes. Only the last name, which matches no entry,
    // is taken as it stands, and its mark U+FFFD becomes the UTF-8 bytes ef bf bd.
    QCOMPARE(PickedPathBytes(rig.files, gone), folder + "/n\xef\xbf\xbd");

    rig.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    rig.dialog->PushMruEntry(Box::Source, PickedPathBytes(rig.files, picked) + "/");
    rig.dialog->FocusBox(Box::Source);
    QLineEdit* edit = rig.dialog->BoxWidget(Box::Source)->lineEdit();
    // The text ends in "in", two escaped bytes and a slash. Four characters from the end is
    // therefore between the "i" and the "n", and typing there gives "izzn" with the two bytes
    // untouched behind it.
    edit->setCursorPosition(static_cast<int>(edit->text().size()) - 4);
    QTest::keyClicks(edit, QStringLiteral("zz"));
    // The folder's own string has no closing slash, so the same spot is three bytes from its end
    // here, not four.
    QCOMPARE(rig.dialog->ReadBoxText(Box::Source),
             folder.substr(0, folder.size() - 3) + "zz" + folder.substr(folder.size() - 3) + "/");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(rig.dialog->ReadBoxText(Box::Source), folder + "/");
    QVERIFY(
        std::filesystem::is_directory(std::filesystem::path(rig.dialog->ReadBoxText(Box::Source))));
}

// "~" alone or "~/..." in the Source and Target boxes is the home folder when the path is
// taken (the run, browsing, explore); "~user", a "~" inside a path and the Filter box stay.
void MainDialogTest::aTildeMeansTheHomeFolder_data() {
    // Each row gives the box, the text typed, the value for HOME, and the path ReadBoxText has to
    // return. An "@" as the path marks the row where the result depends on the machine and only
    // its form can be checked.
    QTest::addColumn<Box>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("taken");
    QTest::newRow("alone") << Box::Source << "~"
                           << "/home/me"
                           << "/home/me";
    QTest::newRow("a folder under it") << Box::Target << "~/photos/"
                                       << "/home/me"
                                       << "/home/me/photos/";
    // The slash that closes the home folder is not doubled: "/home/me/" with "~/a" gives
    // "/home/me/a". The next row is the extreme case, where "/" gives "/a" and not "//a".
    QTest::newRow("home with its slash") << Box::Source << "~/a"
                                         << "/home/me/"
                                         << "/home/me/a";
    QTest::newRow("home is the root") << Box::Source << "~/a"
                                      << "/"
                                      << "/a";
    QTest::newRow("another user's") << Box::Source << "~other/a"
                                    << "/home/me"
                                    << "~other/a";
    QTest::newRow("inside a path") << Box::Source << "/a/~/b"
                                   << "/home/me"
                                   << "/a/~/b";
    // HOME is set but is not an absolute path, so it must not be used to build the result.
    QTest::newRow("a relative home is none") << Box::Source << "~/a"
                                             << "home"
                                             << "@";
    QTest::newRow("the Filter box") << Box::Filter << "~"
                                    << "/home/me"
                                    << "~";
}

void MainDialogTest::aTildeMeansTheHomeFolder() {
    QFETCH(Box, box);
    QFETCH(QString, typed);
    QFETCH(QString, home);
    QFETCH(QString, taken);
    // HOME belongs to the whole process. It is put back as soon as both texts are read and before
    // the first check, because a failing check returns from the function and would leave the
    // changed value to later tests.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.toUtf8());
    DialogRig rig;
    rig.dialog->WriteBoxText(box, typed.toStdString());
    const std::string read = rig.dialog->ReadBoxText(box);
    // Text() gives what the box holds, while ReadBoxText gives the path with the home folder
    // filled in. Reading both shows that the expansion happens on the way out and is not written
    // back.
    const std::string shown = rig.dialog->BoxWidget(box)->Text();
    qputenv("HOME", oldHome);
    // The length check rules out "/a", the two characters that an empty home or the root would
    // produce.
    if (taken == QLatin1String("@")) {
        // From the password entry: an absolute folder, whichever it is.
        QVERIFY2(!read.empty() && read.front() == '/' && read.size() > 2, read.c_str());
    } else {
        QCOMPARE(QString::fromStdString(read), taken);
    }
    QCOMPARE(QString::fromStdString(shown), typed);  // the box keeps what was typed
}

void MainDialogTest::listsComeFromAndGoBackToTheIniFile() {
    DialogRig rig;
    QFile ini(QDir(rig.folder.path()).absoluteFilePath(QStringLiteral("quillstead.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The entries are numbered from 1, with S, T and F for the Source, Target and Filter lists.
    // The file has to be complete and closed before LoadSettings reads it.
    ini.write("[Config]\nMRULength=3\nS1=/src/one/\nS2=/src/two/\nT1=/dst/one/\nF1=*.txt\n");
    ini.close();
    DialogHost host(*rig.dialog);
    ComparisonContext ctx = rig.session.Context(host);
    SettingsWindow window;

    // Loading fills only the models, so RefreshBoxes has to follow before the widgets can be
    // checked.
    LoadSettings(ctx, window, rig.dialog->Boxes());
    rig.dialog->RefreshBoxes();
    PathBoxWidget* source = rig.dialog->BoxWidget(Box::Source);
    PathBoxWidget* filter = rig.dialog->BoxWidget(Box::Filter);
    QCOMPARE(Items(source),
             (QStringList{QStringLiteral("/src/one/"), QStringLiteral("/src/two/")}));
    // The first entry of each loaded list also becomes the text of its box.
    QCOMPARE(source->currentText(), QStringLiteral("/src/one/"));
    QCOMPARE(rig.dialog->BoxWidget(Box::Target)->currentText(), QStringLiteral("/dst/one/"));
    // The file lists only "*.txt", yet "*.*" stands first and is the current filter: it is put at
    // the head of the list even when the file does not name it.
    QCOMPARE(Items(filter), (QStringList{QStringLiteral("*.*"), QStringLiteral("*.txt")}));
    QCOMPARE(filter->currentText(), QStringLiteral("*.*"));

    // A run records what the user typed; the session state takes it to the file.
    source->lineEdit()->setText(QStringLiteral("/src/new/"));
    filter->lineEdit()->setText(QStringLiteral("*.doc"));
    // The order matters: the typed texts enter the lists here, and only then does SaveSessionState
    // write those lists out.
    host.UpdateMruLists();
    QVERIFY(SaveSessionState(ctx, window, rig.dialog->Boxes()));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(ini.readAll());
    // With MRULength 3 both lists come out exactly full: the new source moves the two old ones to
    // S2 and S3, and "*.doc" slips in behind "*.*". Each line is looked for on its own, so the
    // test does not depend on their order in the file, and a failure prints the whole file.
    for (const char* line :
         {"S1=/src/new/", "S2=/src/one/", "S3=/src/two/", "F1=*.*", "F2=*.doc", "F3=*.txt"}) {
        QVERIFY2(saved.contains(QLatin1String(line)), qPrintable(saved));
    }
}

void MainDialogTest::drops_data() {
    QTest::addColumn<QStringList>("items");  // relative to the temporary folder
    QTest::addColumn<QString>("landsOn");    // the object name under the drop
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("source");  // expected texts; "" leaves the box empty
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("filter");

    const QStringList file = {QStringLiteral("data/report.txt")};
    const QStringList folder = {QStringLiteral("data/sub")};
    // An "@" at the start of an expected text stands for the rig's folder and the separator after
    // it, so "@data/report.txt" is the full path of the dropped file.
    QTest::newRow("file on Source") << file << "sourceBox" << false << "@data/report.txt"
                                    << ""
                                    << "";
    QTest::newRow("folder on Target gains a slash") << folder << "targetBox" << false << ""
                                                    << "@data/sub/"
                                                    << "";
    // Shift reduces a dropped path to its root, which for a path in the temporary folder is "/".
    QTest::newRow("Shift gives the root") << folder << "targetBox" << true << ""
                                          << "/"
                                          << "";
    const QStringList two = {QStringLiteral("data/sub"), QStringLiteral("data/report.txt")};
    QTest::newRow("two on Source change nothing") << two << "sourceBox" << false << ""
                                                  << ""
                                                  << "";
    QTest::newRow("two on Filter change nothing") << two << "filterBox" << false << ""
                                                  << ""
                                                  << "";
    // Only the boxes take drops: nothing else stands for the Source box.
    for (const char* other : {"targetLabel", "sourceLabel", "targetFolderButton",
                              "targetFileButton", "messageListSlot", "toolbarRule"}) {
        QTest::newRow(qPrintable(QStringLiteral("on %1 changes nothing").arg(other)))
            << file << other << false << ""
            << ""
            << "";
    }
    QTest::newRow("file on Filter gives its name") << file << "filterBox" << false << ""
                                                   << ""
                                                   << "report.txt";
    // Shift is held in this row and the name still comes out whole, so the root rule does not
    // reach the Filter box.
    QTest::newRow("folder on Filter gives its name") << folder << "filterBox" << true << ""
                                                     << ""
                                                     << "sub";
}

void MainDialogTest::drops() {
    QFETCH(QStringList, items);
    QFETCH(QString, landsOn);
    QFETCH(bool, shift);
    DialogRig rig;
    // Both items have to exist on disk: the URL made for data/sub has no closing slash, so only
    // the file system can tell that it is a folder.
    rig.MakeFile(QStringLiteral("data/report.txt"));
    rig.MakeFolder(QStringLiteral("data/sub"));
    rig.window.show();
    QList<QUrl> urls;
    for (const QString& item : items) {
        urls.append(QUrl::fromLocalFile(QString::fromStdString(rig.Path(item))));
    }
    QMimeData data;
    data.setUrls(urls);
    auto* under = rig.window.findChild<QWidget*>(landsOn);
    QVERIFY(under != nullptr);
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, filter);
    // The table has no column for whether the drop is accepted. It follows from the texts: a row
    // that expects all three boxes to stay empty expects a refusal.
    const bool taken = !source.isEmpty() || !target.isEmpty() || !filter.isEmpty();
    // The events go to the top-level window, so the centre of the widget has to be translated into
    // the window's coordinates.
    QCOMPARE(DropOnWindow(rig.window, under->mapTo(&rig.window, under->rect().center()), data,
                          modifiers),
             taken);

    const std::pair<Box, QString> expected[] = {
        {Box::Source, source}, {Box::Target, target}, {Box::Filter, filter}};
    // The pair is copied, because the table is const and the text is rewritten when it starts with
    // "@".
    for (auto [box, text] : expected) {
        if (text.startsWith(QLatin1Char('@'))) {
            text = QString::fromStdString(rig.Path(text.mid(1)));
        }
        QCOMPARE(QString::fromStdString(rig.dialog->ReadBoxText(box)), text);
    }
    // A refused drop must leave no trace in the recent lists either, whichever widget it landed
    // on.
    if (!taken) {
        for (const Box box : {Box::Source, Box::Target, Box::Filter}) {
            QVERIFY(rig.dialog->BoxWidget(box)->Model().list.Entries().empty());
        }
    } else if (landsOn == QLatin1String("filterBox")) {
        PathBoxWidget* box = rig.dialog->BoxWidget(Box::Filter);
        // A name dropped on the Filter box is selected, so typing replaces it, and it does not
        // enter the recent list.
        QCOMPARE(box->lineEdit()->selectedText(), box->currentText());
        QVERIFY(box->Model().list.Entries().empty());
    } else {
        // A path dropped on Source or Target is recorded at once. The rig starts with empty lists,
        // so the dropped path has to be the only entry.
        const Box box = landsOn == QLatin1String("targetBox") ? Box::Target : Box::Source;
        QCOMPARE(rig.dialog->BoxWidget(box)->Model().list.Entries(),
                 Texts{rig.dialog->ReadBoxText(box)});
    }
}

void MainDialogTest::nonLocalDropIsRefusedWithAPrompt() {
    DialogRig rig;
    rig.window.show();
    rig.dialog->WriteBoxText(Box::Source, "/kept/");
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("https://example.org/archive.zip"))});
    PathBoxWidget* sourceBox = rig.dialog->BoxWidget(Box::Source);
    const QPoint onDialog = sourceBox->mapTo(&rig.window, sourceBox->rect().center());
    QVERIFY(!DropOnWindow(rig.window, onDialog, data, Qt::NoModifier));

    QString shown;
    // The answerer is set up only after the drop has returned, so the prompt has to open later,
    // from the event loop that QTRY_VERIFY keeps running. A prompt opened inside the drop would
    // hold up DropOnWindow with nobody to answer it. The labels are read before the click, because
    // the click closes the prompt.
    PromptAnswerer answerer([&shown](QDialog* dialog) {
        for (auto* label : dialog->findChildren<QLabel*>()) {
            shown += label->text();
        }
        QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(dialog, PromptOk)),
                          Qt::LeftButton);
    });
    QTRY_VERIFY(answerer.Seen());
    QVERIFY2(shown.contains(QStringLiteral("Only files and folders on this computer")),
             qPrintable(shown));
    QCOMPARE(rig.dialog->ReadBoxText(Box::Source), std::string("/kept/"));
    QVERIFY(rig.dialog->BoxWidget(Box::Source)->Model().list.Entries().empty());

    // In quiet mode the drop is refused without a word.
    rig.session.switches.QuietMode = 1;
    QVERIFY(!DropOnWindow(rig.window, onDialog, data, Qt::NoModifier));
    // The prompt opens from the event loop and not during the drop, so checking at once would
    // prove nothing. The wait gives a prompt time to appear before its absence is checked.
    QTest::qWait(50);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// Tests the choice of text alone, with no window, events or files: whether the path is a folder
// and whether only its root is wanted are passed in as flags. That allows paths on a share, which
// could not be counted on to exist.
void MainDialogTest::dropTexts_data() {
    QTest::addColumn<Box>("box");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("rootOnly");
    QTest::addColumn<QString>("expected");  // "-" for an ignored drop

    QTest::newRow("file") << Box::Source << "/a/b.txt" << false << false << "/a/b.txt";
    QTest::newRow("folder") << Box::Target << "/a/b" << true << false << "/a/b/";
    QTest::newRow("folder with its slash") << Box::Target << "/a/b/" << true << false << "/a/b/";
    QTest::newRow("root of a path") << Box::Source << "/a/b.txt" << false << true << "/";
    // The root of a share is the server, the share and the slash after it, so "//srv/share/x/y" is
    // cut to "//srv/share/". In the next two rows that slash is not there, and the drop is ignored
    // instead of the root being completed.
    QTest::newRow("root of a share")
        << Box::Source << "//srv/share/x/y" << false << true << "//srv/share/";
    QTest::newRow("bare share has no root") << Box::Source << "//srv/share" << true << true << "-";
    QTest::newRow("server alone has no root") << Box::Source << "//srv" << true << true << "-";
    QTest::newRow("filter takes the name")
        << Box::Filter << "/data/report.txt" << false << false << "report.txt";
    // The closing slash of a folder does not count as an empty last name, so "/data/sub/" gives
    // "sub".
    QTest::newRow("filter takes a folder's name")
        << Box::Filter << "/data/sub/" << true << false << "sub";
    QTest::newRow("filter ignores the root") << Box::Filter << "/" << true << false << "-";
    QTest::newRow("filter ignores a bare share")
        << Box::Filter << "//srv/share" << true << false << "-";
    // Neither the server nor the share counts as a name, with or without the closing slash.
    // "share" must not end up as a filter.
    QTest::newRow("filter ignores a share with its slash")
        << Box::Filter << "//srv/share/" << true << false << "-";
    QTest::newRow("filter takes a name on a share")
        << Box::Filter << "//srv/share/a.doc" << false << false << "a.doc";
}

void MainDialogTest::dropTexts() {
    QFETCH(Box, box);
    QFETCH(QString, path);
    QFETCH(bool, folder);
    QFETCH(bool, rootOnly);
    QFETCH(QString, expected);
    const std::optional<std::string> text =
        DroppedBoxText(box, path.toStdString(), folder, rootOnly);
    // An ignored drop comes back as an empty optional, not as an empty string. Its presence is
    // checked first, so the text is compared only when there is one.
    QCOMPARE(text.has_value(), expected != QLatin1String("-"));
    if (text) {
        QCOMPARE(QString::fromStdString(*text), expected);
    }
}

void MainDialogTest::droppedNamesKeepTheirBytes() {
    QMimeData data;
    // One path mixes both cases: %E9 is a lone byte that is not UTF-8, and %C3%A9 is an é in
    // UTF-8. Each percent code has to become exactly one byte, which a decoding by way of text
    // would not manage for the first.
    data.setData(QStringLiteral("text/uri-list"), "file:///tmp/caf%E9/r%C3%A9sum%C3%A9.txt\r\n");
    const DroppedItem item = SingleDroppedItem(data);
    QCOMPARE(item.kind, DroppedItem::Kind::Local);
    QCOMPARE(item.text, std::string("/tmp/caf\xe9/r\xc3\xa9sum\xc3\xa9.txt"));

    // A file URL that names another host counts as non-local even though its scheme is "file".
    data.setData(QStringLiteral("text/uri-list"), "file://elsewhere/share/a.txt\r\n");
    QCOMPARE(SingleDroppedItem(data).kind, DroppedItem::Kind::NonLocal);
    QMimeData empty;
    QCOMPARE(SingleDroppedItem(empty).kind, DroppedItem::Kind::None);
    data.setData(QStringLiteral("text/uri-list"), "file:///tmp/a.txt\r\nfile:///tmp/b.txt\r\n");
    // Two items give the same kind as no data at all: None means that there is no single item to
    // use, which is different from an item that is not local.
    QCOMPARE(SingleDroppedItem(data).kind, DroppedItem::Kind::None);
}

void MainDialogTest::keyboardOrder() {
    DialogRig rig;
    auto* list = new QListWidget;
    list->addItem(QStringLiteral("a message"));
    // The list has to be handed in before the keys are sent, since it takes a place of its own in
    // the tab order between the Target and Filter boxes.
    rig.dialog->SetMessageList(list);
    rig.window.show();
    // QApplication::focusWidget() is null while no window of the program is active, and the key
    // clicks below are sent to whatever it returns.
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));

    auto* sourceFolder = FindControl(rig.dialog, 1006);
    sourceFolder->setFocus();
    // Starting from 1006, the Source folder button, the order is Source file button, Source box,
    // Target folder button, Target file button, Target box, message list and Filter box. The
    // eighth Tab returns to the start, which shows that the focus stays inside the ring. The
    // backward list is the same ring read the other way.
    const QList<int> forward = {8300, 1010, 1007, 8301, 1011, 1000, 2200, 1006};
    for (int expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(FocusedControl(list), expected);
    }
    const QList<int> backward = {2200, 1000, 1011, 8301, 1007, 1010, 8300, 1006};
    for (int expected : backward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(FocusedControl(list), expected);
    }

    // A disabled (empty) list is passed over both ways.
    list->setEnabled(false);
    rig.dialog->FocusBox(Box::Target);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(FocusedControl(list), 2200);
    // Going back from the Filter box has to skip the disabled list as well and land on the Target
    // box, 1011.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(FocusedControl(list), 1011);

    // Left and Up on the Source folder button go to the Filter box; Right and Down stay.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left}) {
        sourceFolder->setFocus();
        QTest::keyClick(sourceFolder, key);
        QCOMPARE(FocusedControl(list), key == Qt::Key_Left ? 2200 : 1006);
    }
    sourceFolder->setFocus();
    QTest::keyClick(sourceFolder, Qt::Key_Up);
    QCOMPARE(FocusedControl(list), 2200);

    // The toolbar hands its focus on to the Filter box.
    sourceFolder->setFocus();
    rig.toolbar->setFocus();
    QCOMPARE(FocusedControl(list), 2200);
}

void MainDialogTest::enterAndEscapeStayInTheBoxes() {
    DialogRig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    // The spies count signals over the whole test. The counts after the loop therefore cover the
    // Enter and Escape pressed in all three boxes.
    QSignalSpy starts(rig.dialog, &MainDialog::startRequested);
    QSignalSpy closes(rig.dialog, &MainDialog::closeRequested);

    for (Box box : {Box::Source, Box::Target, Box::Filter}) {
        PathBoxWidget* widget = rig.dialog->BoxWidget(box);
        rig.dialog->FocusBox(box);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("/x"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Enter neither compares, nor adds to the list, nor changes the text.
        QCOMPARE(widget->count(), 0);
        QCOMPARE(widget->currentText(), QStringLiteral("/x"));
        // Depending on how the box passes on its focus, either the box itself or the edit field
        // inside it holds it, and both count as still being in the box.
        QVERIFY(widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget()));
    }
    QCOMPARE(starts.count(), 0);
    QCOMPARE(closes.count(), 0);

    auto* sourceFolder = FindControl(rig.dialog, 1006);
    sourceFolder->setFocus();
    // The same key on a button does ask to close, exactly once. This also shows that the spy
    // works, so the zero counted above means something.
    QTest::keyClick(sourceFolder, Qt::Key_Escape);
    QCOMPARE(closes.count(), 1);
    QCOMPARE(starts.count(), 0);
}

void MainDialogTest::wideningStretchesBoxesAndList() {
    DialogRig rig;
    auto* list = new QListWidget;
    rig.dialog->SetMessageList(list);
    // Fixes the starting size, so the later change is exactly 100 in each direction.
    rig.window.resize(600, 320);
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    QCOMPARE(FocusedControl(list), 1006);
    PathBoxWidget* source = rig.dialog->BoxWidget(Box::Source);
    PathBoxWidget* target = rig.dialog->BoxWidget(Box::Target);
    rig.dialog->WriteBoxText(Box::Source, "/home/user/photos/");
    // Characters 6 to 9 of the path are "user". The selection is there to show that a resize
    // disturbs neither the text nor what is selected in it.
    source->lineEdit()->setSelection(6, 4);
    const QSize sourceBefore = source->size();
    const QSize targetBefore = target->size();
    const QSize listBefore = list->size();
    const QPoint buttonBefore = FindControl(rig.dialog, 8300)->pos();

    rig.window.resize(700, 420);
    // The resize and the new layout arrive through the event loop, so the first two checks retry
    // until they hold. The rest can then be compared directly.
    QTRY_COMPARE(rig.dialog->width(), 700);
    QTRY_COMPARE(source->width(), sourceBefore.width() + 100);
    QCOMPARE(target->width(), targetBefore.width() + 100);
    // The extra width goes in full to the boxes and the list, the extra height to the list alone,
    // and the Source file button checked below stays where it was.
    QCOMPARE(source->height(), sourceBefore.height());
    QCOMPARE(list->size(), listBefore + QSize(100, 100));
    QCOMPARE(FindControl(rig.dialog, 8300)->pos(), buttonBefore);
    QCOMPARE(source->currentText(), QStringLiteral("/home/user/photos/"));
    QCOMPARE(source->lineEdit()->selectedText(), QStringLiteral("user"));
}

void MainDialogTest::browseButtonsStartAtTheBoxPath_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("boxText");  // "@" stands for the temporary folder
    QTest::addColumn<QString>("tidied");   // the box's text when the dialog opens
    QTest::addColumn<QString>("startsAt");
    QTest::addColumn<QString>("proposed");  // the file name the dialog proposes
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("result");

    // For a folder the text is trimmed and closed with a slash, and the dialog opens in that
    // folder. The folder chosen gets its slash as well, so "@/data/sub" ends up as "@/data/sub/".
    QTest::newRow("folder from a folder") << 1006 << "  @/data "
                                          << "@/data/"
                                          << "@/data"
                                          << ""
                                          << "@/data/sub"
                                          << "@/data/sub/";
    // A file in the box stays as it is, and the folder dialog opens in the folder that holds it.
    QTest::newRow("folder from a file") << 1007 << "@/data/report.txt"
                                        << "@/data/report.txt"
                                        << "@/data"
                                        << ""
                                        << "@/data"
                                        << "@/data/";
    // The relative path stays relative in the box and only gains its slash, while the dialog opens
    // at the absolute folder. The row holds only if the temporary folder is the working directory.
    QTest::newRow("folder from a relative path") << 1006 << "data/sub"
                                                 << "data/sub/"
                                                 << "@/data/sub"
                                                 << ""
                                                 << "@/data"
                                                 << "@/data/";
    QTest::newRow("file from a file") << 8300 << "@/data/report.txt"
                                      << "@/data/report.txt"
                                      << "@/data"
                                      << "report.txt"
                                      << "@/data/other.txt"
                                      << "@/data/other.txt";
    QTest::newRow("file from a folder") << 8301 << "@/data/"
                                        << "@/data/"
                                        << "@/data"
                                        << ""
                                        << "@/data/report.txt"
                                        << "@/data/report.txt";
}

void MainDialogTest::browseButtonsStartAtTheBoxPath() {
    QFETCH(int, button);
    QFETCH(QString, boxText);
    QFETCH(QString, tidied);
    QFETCH(QString, startsAt);
    QFETCH(QString, proposed);
    QFETCH(QString, chosen);
    QFETCH(QString, result);
    DialogRig rig;
    rig.MakeFile(QStringLiteral("data/report.txt"));
    rig.MakeFile(QStringLiteral("data/other.txt"));
    rig.MakeFolder(QStringLiteral("data/sub"));
    const QString root = QDir(rig.folder.path()).absolutePath();
    // Here "@" stands for the folder without a separator, unlike in the drop table, so the texts
    // write the slash themselves. The argument is taken by value because replace() changes it in
    // place.
    const auto expand = [&root](QString text) { return text.replace(QLatin1Char('@'), root); };
    rig.window.show();
    // 1006 and 8300 are the Source buttons; the other two, 1007 and 8301, belong to Target.
    const Box box = button == 1006 || button == 8300 ? Box::Source : Box::Target;
    rig.dialog->WriteBoxText(box, expand(boxText).toStdString());

    QString directory;
    QString boxDuringDialog;
    QStringList selected;
    // This has to be in place before the click: the click opens a modal dialog and returns only
    // when that dialog has closed, so the answerer runs in the middle of it.
    PromptAnswerer answerer([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files != nullptr);
        directory = files->directory().absolutePath();
        // Has to be read before selectFile below, which replaces the proposed name with the chosen
        // one.
        selected = files->selectedFiles();
        // Read while the dialog is still open, to show that the box is tidied before browsing
        // begins and not just when a choice comes back.
        boxDuringDialog = QString::fromStdString(rig.dialog->ReadBoxText(box));
        files->selectFile(expand(chosen));
        dialog->accept();  // QFileDialog::accept, which checks the choice
    });
    QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(rig.dialog, button)), Qt::LeftButton);
    QVERIFY(answerer.Seen());
    QCOMPARE(directory, expand(startsAt));
    QCOMPARE(boxDuringDialog, expand(tidied));
    if (!proposed.isEmpty()) {
        QVERIFY2(!selected.isEmpty() && selected.front().endsWith(proposed),
                 qPrintable(selected.join(QLatin1Char(','))));
    }
    QCOMPARE(QString::fromStdString(rig.dialog->ReadBoxText(box)), expand(result));
    // A chosen path is also recorded as the newest entry of the box's list, with the same closing
    // slash as the text.
    QCOMPARE(rig.dialog->BoxWidget(box)->Model().list.Entries().front(),
             expand(result).toStdString());
}

void MainDialogTest::tidyingTheBoxForExplore_data() {
    QTest::addColumn<QString>("boxText");  // "@" stands for the temporary folder
    QTest::addColumn<QString>("tidied");
    QTest::newRow("folder gains its separator") << "  @/data "
                                                << "@/data/";
    QTest::newRow("relative folder") << "data"
                                     << "data/";
    QTest::newRow("file is trimmed") << " @/data/report.txt"
                                     << "@/data/report.txt";
    // A path that names nothing is left as typed, for the question that names it.
    QTest::newRow("missing path untouched") << " @/gone "
                                            << " @/gone ";
    QTest::newRow("empty box") << ""
                               << "";
}

void MainDialogTest::tidyingTheBoxForExplore() {
    QFETCH(QString, boxText);
    QFETCH(QString, tidied);
    DialogRig rig;
    // The one file is enough for the folder rows too, since "data" is the folder that holds it.
    rig.MakeFile(QStringLiteral("data/report.txt"));
    const QString root = QDir(rig.folder.path()).absolutePath();
    const auto expand = [&root](QString text) { return text.replace(QLatin1Char('@'), root); };
    rig.dialog->WriteBoxText(Box::Target, expand(boxText).toStdString());
    // TidyBoxText both returns the tidied text and writes it back to the box, so the two are
    // checked separately.
    QCOMPARE(QString::fromStdString(rig.dialog->TidyBoxText(Box::Target)), expand(tidied));
    QCOMPARE(QString::fromStdString(rig.dialog->ReadBoxText(Box::Target)), expand(tidied));
}

void MainDialogTest::toolTipsSwitchOnAndOff() {
    DialogRig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    ToolTips tips;
    tips.Attach(&rig.window);

    struct Tip {
        int id;
        const char* text;
    };
    const Tip expected[] = {{1010, "Source Path"},
                            {1011, "Target Path"},
                            {1006, "Browse For Source Folder"},
                            {1007, "Browse For Target Folder"},
                            {8300, "Browse For Source File"},
                            {8301, "Browse For Target File"},
                            {2200, "File Filter"},
                            {121, "Start Comparing"},
                            {40015, "Last Comparison Summary"},
                            {304, "Help for Quillstead"}};
    // The search starts at the window and not at the dialog, so it also reaches controls that lie
    // outside the dialog. Having the text is not enough: each widget must also be registered with
    // the ToolTips object, which is what SetActive acts on.
    for (const Tip& tip : expected) {
        QWidget* widget = FindControl(&rig.window, tip.id);
        QVERIFY2(widget != nullptr, qPrintable(QString::number(tip.id)));
        QCOMPARE(widget->toolTip(), QString::fromLatin1(tip.text));
        QVERIFY(tips.Registered(widget));
    }

    // Sends the tool tip event itself instead of waiting for the pointer to rest, and returns the
    // text shown or an empty string. An earlier tip does not vanish at once, so it has to be gone
    // first; otherwise its text could pass for the new result. The text in brackets makes that
    // failure stand out from a wrong tip.
    const auto hover = [](QWidget* widget) {
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) {
            return QStringLiteral("(an old tip stayed)");
        }
        const QPoint centre = widget->rect().center();
        QHelpEvent help(QEvent::ToolTip, centre, widget->mapToGlobal(centre));
        QApplication::sendEvent(widget, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QWidget* source = FindControl(&rig.window, 1010);
    QWidget* compare = FindControl(&rig.window, 121);
    QCOMPARE(hover(source), QStringLiteral("Source Path"));
    QCOMPARE(hover(compare), QStringLiteral("Start Comparing"));
    tips.SetActive(false);
    QCOMPARE(hover(source), QString());
    QCOMPARE(hover(compare), QString());
    // The tips come back without a second Attach, so switching them off must not have lost what
    // was registered.
    tips.SetActive(true);
    QCOMPARE(hover(source), QStringLiteral("Source Path"));
    QToolTip::hideText();

    // The message list the main window hands in is registered by its number.
    auto* list = new QListWidget;
    rig.dialog->SetMessageList(list);
    // Only the number is passed in; the text "Message List" is looked up from it.
    tips.Add(list, 1000);
    QCOMPARE(list->toolTip(), QStringLiteral("Message List"));
}

}  // namespace qs::test

// Supplies main(), which creates the QApplication and runs the test slots. The generated .moc file
// has to be included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(qs::test::MainDialogTest)
#include "main_dialog_test.moc"
