// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Drives the real prompt dialogs on the offscreen platform: buttons by their ids, Escape,
// the close box, the details box, captions, owners, the stay-on-top item and centring.
#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "engine/host.h"
#include "gui/common/centre_window.h"
#include "gui/common/control_id.h"
#include "gui/prompts/confirm_dialog.h"
#include "gui/prompts/confirm_quit.h"
#include "gui/prompts/end_prompts.h"
#include "gui/prompts/prompt_dialog.h"
#include "gui/prompts/prompt_picture.h"
#include "gui/prompts/show_prompt.h"
#include "prompt_answerer.h"
#include "test_prompt_context.h"

namespace qs::test {

namespace {

using IdList = QList<int>;

// Which prompt a row drives.
enum class Kind { Message, Error, Notice, Confirm };

// The ids of the buttons a person could click now, in ascending order. Sorting makes the list
// comparable with the literal lists in the rows whatever the order of the children. Hidden buttons
// are left out, so the dialog must be on screen when this is called.
IdList VisibleButtons(const QDialog* dialog) {
    IdList ids;
    for (auto* button : dialog->findChildren<QPushButton*>()) {
        if (button->isVisible()) {
            ids.append(ControlIdOf(button));
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Clicks the button with this id as a mouse would. A failed check returns from this helper and not
// from its caller, so the caller goes on with the dialog still open; PromptAnswerer then ends it
// with -1, and the test fails instead of hanging.
void Press(QDialog* dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(FindControl(dialog, id));
    QVERIFY2(button != nullptr, qPrintable(QStringLiteral("no button %1").arg(id)));
    QVERIFY2(button->isVisible(), qPrintable(QStringLiteral("button %1 hidden").arg(id)));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Shows the prompt of `kind` with its usual buttons and returns its result (for the
// confirmation: 1 for true, 0 for false; for the notice: 0).
int ShowKind(Kind kind, TestPromptContext& context, const std::string& details = "d") {
    switch (kind) {
        case Kind::Message:
            // 384 is OK (256) plus Details (128); the empty caption asks for the default one.
            return ShowPrompt(context, "text", &details, context.MainWindow(), 384, "");
        case Kind::Error:
            // The `true` offers Skip, so that together with the non-empty details all four buttons
            // of an error prompt are visible.
            return ShowErrorPrompt(context, "text", details, true, context.MainWindow());
        case Kind::Notice:
            // `false` is the call that shows the notice; with `true` it stays quiet, as
            // quietNoticeOnlyRestores checks.
            OneInstanceNotice(context).Refused(false);
            return 0;
        case Kind::Confirm:
            return ConfirmStop(context) ? 1 : 0;
    }
    // Not reached for the four kinds. It is no button id, so a value outside the enum could not
    // pass for an answer.
    return -1;
}

// The button that ends each kind's prompt.
int EndingButton(Kind kind) {
    switch (kind) {
        case Kind::Message:
            return PromptOk;
        case Kind::Error:
            return PromptAbort;
        case Kind::Notice:
            return NoticeOk;
        case Kind::Confirm:
            // No rather than Yes, so ShowKind returns 0 for a confirmation ended this way.
            return ConfirmNo;
    }
    return 0;
}

// One row for each kind, for tests that expect something of every prompt and need no other column.
void AddKindRows() {
    QTest::addColumn<Kind>("kind");
    QTest::newRow("message") << Kind::Message;
    QTest::newRow("error") << Kind::Error;
    QTest::newRow("notice") << Kind::Notice;
    QTest::newRow("confirm") << Kind::Confirm;
}

}  // namespace

// Qt Test runs each private slot as a test, once for each row that the slot of the same name with
// `_data` adds. The prompts block until they are answered, so each test creates its PromptAnswerer
// first and then calls the function that shows the prompt. The answer runs inside that call; what
// it sees is copied into locals and mostly checked after the call has returned.
class PromptsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void buttonsFollowTheMask_data();
    void buttonsFollowTheMask();
    void eachButtonEndsWithItsId_data();
    void eachButtonEndsWithItsId();
    void detailsOpenAndClose_data();
    void detailsOpenAndClose();
    void escapeAndCloseBox_data();
    void escapeAndCloseBox();
    void captionRules_data();
    void captionRules();
    void templateCaptionsAndTexts_data();
    void templateCaptionsAndTexts();
    void textsShowAsPlainLines();
    void confirmQuit_data();
    void confirmQuit();
    void theEndAnswersWhatStartsNothing_data();
    void theEndAnswersWhatStartsNothing();
    void ownerAndRestoreBeforeShowing_data();
    void ownerAndRestoreBeforeShowing();
    void quietNoticeOnlyRestores();
    void stayOnTopFollowsTheSetting();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void centredPosition_data();
    void centredPosition();
    void keptOnScreen_data();
    void keptOnScreen();
    void dialogCentresOverMainWindow();
    void dialogOverWindowAtScreenEdgeStaysOnScreen();
};

// Details needs both its bit and a text: 256 with "d" shows just OK, and so does 384 with empty
// details, while 384 with "d" shows 128 and 256. An error prompt takes no mask, so its rows use
// the mask column for Skip alone and get Details from the text.
void PromptsTest::buttonsFollowTheMask_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("mask");  // for an error prompt: Skip offered when it holds 16
    QTest::addColumn<QString>("details");
    QTest::addColumn<IdList>("shown");
    QTest::newRow("OK") << false << 256 << "" << IdList{256};
    QTest::newRow("OK, details without their bit") << false << 256 << "d" << IdList{256};
    QTest::newRow("OK and Details") << false << 384 << "d" << IdList{128, 256};
    QTest::newRow("OK and Details, empty details") << false << 384 << "" << IdList{256};
    QTest::newRow("Yes, No and Details") << false << 224 << "d" << IdList{32, 64, 128};
    QTest::newRow("Yes and No") << false << 96 << "" << IdList{32, 64};
    QTest::newRow("error: Retry and Abort") << true << 0 << "" << IdList{32, 64};
    QTest::newRow("error: with Skip") << true << 16 << "" << IdList{16, 32, 64};
    QTest::newRow("error: with Details") << true << 0 << "d" << IdList{32, 64, 128};
    QTest::newRow("error: Skip and Details") << true << 16 << "d" << IdList{16, 32, 64, 128};
}

void PromptsTest::buttonsFollowTheMask() {
    QFETCH(bool, error);
    QFETCH(int, mask);
    QFETCH(QString, details);
    QFETCH(IdList, shown);
    TestPromptContext context;
    IdList seen;
    QString boxText;
    PromptAnswerer answerer([&](QDialog* dialog) {
        seen = VisibleButtons(dialog);
        boxText =
            static_cast<QPlainTextEdit*>(FindControl(dialog, PromptDetailsBoxId))->toPlainText();
        // Picks a button that ends the dialog. The ids are sorted, so the last is the largest, but
        // 128 is Details and leaves the dialog open; the first is taken then. {128, 256} presses
        // 256, {32, 64, 128} presses 32, and an empty list presses 0, which fails in Press.
        Press(dialog, seen.isEmpty() ? 0 : seen.last() == 128 ? seen.first() : seen.last());
    });
    const std::string detailsText = details.toStdString();
    const int result =
        error
            ? ShowErrorPrompt(context, "text", detailsText, (mask & 16) != 0, context.MainWindow())
            : ShowPrompt(context, "text", &detailsText, context.MainWindow(), mask, "");
    QVERIFY(answerer.Seen());
    QCOMPARE(seen, shown);
    // The result must be one of the offered ids; a dialog ended by PromptAnswerer's -1 fails here.
    QVERIFY(shown.contains(result));
    // Without a Details button the box stays empty even if the caller passed details, as in the
    // row with mask 256 and "d".
    QCOMPARE(boxText, shown.contains(128) ? details : QString());
}

// Each mask here includes Details, or is an error prompt that gets a details text, because the
// test presses Details before the button of the row. The Return rows pin the default buttons: OK
// for a message, Yes for a question, Abort for an error.
void PromptsTest::eachButtonEndsWithItsId_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("press");  // 0: press Return, which presses the default button
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << false << 384 << 256 << 256;
    QTest::newRow("Yes") << false << 224 << 32 << 32;
    QTest::newRow("No") << false << 224 << 64 << 64;
    QTest::newRow("Return is OK") << false << 384 << 0 << 256;
    QTest::newRow("Return is Yes") << false << 224 << 0 << 32;
    QTest::newRow("Skip") << true << 16 << 16 << 16;
    QTest::newRow("Retry") << true << 16 << 32 << 32;
    QTest::newRow("Abort") << true << 16 << 64 << 64;
    QTest::newRow("Return is Abort") << true << 16 << 0 << 64;
}

void PromptsTest::eachButtonEndsWithItsId() {
    QFETCH(bool, error);
    QFETCH(int, mask);
    QFETCH(int, press);
    QFETCH(int, result);
    TestPromptContext context;
    PromptAnswerer answerer([&](QDialog* dialog) {
        if (press == 0) {
            // The key goes to the dialog itself and no button is named, so the result shows which
            // button is the default.
            QTest::keyClick(dialog, Qt::Key_Return);
            return;
        }
        // Details never ends the dialog.
        Press(dialog, PromptDetails);
        // Checked before the second press: had Details ended the dialog, the press below would
        // report a hidden button instead of the real cause.
        QVERIFY(dialog->isVisible());
        Press(dialog, press);
    });
    const std::string details = "details";
    const int answer =
        error ? ShowErrorPrompt(context, "text", details, (mask & 16) != 0, context.MainWindow())
              : ShowPrompt(context, "text", &details, context.MainWindow(), mask, "");
    QCOMPARE(answer, result);
}

void PromptsTest::detailsOpenAndClose_data() {
    QTest::addColumn<bool>("error");
    QTest::newRow("message") << false;
    QTest::newRow("error") << true;
}

// Opens and closes the details box and compares the dialog with its geometry before the first
// press. The checks run while the dialog is open, since its geometry means nothing after it has
// ended.
void PromptsTest::detailsOpenAndClose() {
    QFETCH(bool, error);
    TestPromptContext context;
    PromptAnswerer answerer([&](QDialog* dialog) {
        auto* button = static_cast<QPushButton*>(FindControl(dialog, PromptDetails));
        auto* box = static_cast<QPlainTextEdit*>(FindControl(dialog, PromptDetailsBoxId));
        // Taken before anything is pressed; the sizes and positions below are all measured against
        // it.
        const QRect closed = dialog->geometry();
        QVERIFY(!box->isVisible());
        QCOMPARE(button->text(), QStringLiteral("&Details >>"));

        Press(dialog, PromptDetails);
        QVERIFY(box->isVisible());
        QCOMPARE(button->text(), QStringLiteral("<< &Details"));
        // The accessible name leaves out the ampersand that marks the shortcut key in the visible
        // text, so a screen reader does not read it.
        QCOMPARE(button->accessibleName(), QStringLiteral("<< Details"));
        // The dialog grows by the height of the box and by nothing else, and downwards: width and
        // top left corner stay, so the buttons do not move away from under the mouse.
        QCOMPARE(dialog->height(), closed.height() + box->height());
        QCOMPARE(dialog->width(), closed.width());
        QCOMPARE(dialog->geometry().topLeft(), closed.topLeft());
        // The box fills the added strip, flush with the bottom of the dialog and as wide as the
        // dialog.
        QCOMPARE(box->geometry().bottom(), dialog->rect().bottom());
        QCOMPARE(box->width(), dialog->width());
        QCOMPARE(box->toPlainText(), QStringLiteral("first line\nsecond line"));

        Press(dialog, PromptDetails);
        QVERIFY(!box->isVisible());
        QCOMPARE(button->text(), QStringLiteral("&Details >>"));
        // The whole rectangle is compared, so opening and closing any number of times cannot make
        // the dialog creep or grow.
        QCOMPARE(dialog->geometry(), closed);
        Press(dialog, error ? PromptRetry : PromptOk);
    });
    // CR LF on purpose: the box must show two lines joined by a plain line feed, as compared
    // above.
    const std::string details = "first line\r\nsecond line";
    const int answer = error
                           ? ShowErrorPrompt(context, "text", details, false, context.MainWindow())
                           : ShowPrompt(context, "text", &details, context.MainWindow(), 384, "");
    QCOMPARE(answer, error ? PromptRetry : PromptOk);
}

void PromptsTest::escapeAndCloseBox_data() {
    AddKindRows();
}

// Tries the close box first and Escape second, because Escape may end the dialog and nothing could
// be tried on it afterwards.
void PromptsTest::escapeAndCloseBox() {
    QFETCH(Kind, kind);
    TestPromptContext context;
    bool openAfterEscape = false;
    bool openAfterClose = false;
    PromptAnswerer answerer([&](QDialog* dialog) {
        // QWidget::close returns false when the widget refuses to close, which every prompt must
        // do: the close box names no button, so it gives no answer.
        QVERIFY(!dialog->close());
        openAfterClose = dialog->isVisible();
        QTest::keyClick(dialog, Qt::Key_Escape);
        openAfterEscape = dialog->isVisible();
        // A confirmation has already ended on Escape, and its buttons are no longer visible to
        // press. The other kinds are still open and need their ending button.
        if (openAfterEscape) {
            Press(dialog, EndingButton(kind));
        }
    });
    const int result = ShowKind(kind, context);
    QVERIFY(answerer.Seen());
    QVERIFY(openAfterClose);
    // Only the confirmation ends on Escape, which counts as No.
    QCOMPARE(openAfterEscape, kind != Kind::Confirm);
    if (kind == Kind::Confirm) {
        QCOMPARE(result, 0);
    }
}

// The limit is 259 UTF-16 units. In the last row 258 letters are followed by a character that
// takes two units, 260 in all; a plain cut at 259 would keep half of the pair, so the whole
// character goes and 258 letters remain.
void PromptsTest::captionRules_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << ""
                          << "Quillstead";
    QTest::newRow("given") << "Quillstead - 'Compare' Error"
                           << "Quillstead - 'Compare' Error";
    QTest::newRow("259 characters")
        << QString(259, QLatin1Char('c')) << QString(259, QLatin1Char('c'));
    QTest::newRow("cut at 259") << QString(300, QLatin1Char('c')) << QString(259, QLatin1Char('c'));
    QTest::newRow("cut never splits a pair")
        << QString(258, QLatin1Char('c')) + QString::fromUtf8("\xF0\x9F\x98\x80")
        << QString(258, QLatin1Char('c'));
}

void PromptsTest::captionRules() {
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    TestPromptContext context;
    QString title;
    PromptAnswerer answerer([&](QDialog* dialog) {
        title = dialog->windowTitle();
        Press(dialog, PromptOk);
    });
    // The caption travels as UTF-8 and is cut as UTF-16, so the row with the four-byte character
    // also covers the conversion.
    QCOMPARE(ShowPrompt(context, "text", nullptr, context.MainWindow(), 256, caption.toStdString()),
             PromptOk);
    QCOMPARE(title, shown);
}

// Message has no row, as its caption comes from the caller and is covered by captionRules. The
// "text" expected of the error prompt is what ShowKind passes; the notice and the confirmation
// bring their own texts.
void PromptsTest::templateCaptionsAndTexts_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("textId");
    QTest::addColumn<QString>("text");
    QTest::newRow("error") << Kind::Error << "Quillstead - Error" << ErrorTextId << "text";
    QTest::newRow("notice") << Kind::Notice << "Quillstead - Already Running" << NoticeTextId
                            << "Only One Instance Of Quillstead Can Be Run At A Time.";
    QTest::newRow("confirm") << Kind::Confirm << "Quillstead" << ConfirmTextId
                             << "Do you want to stop the comparison?";
}

void PromptsTest::templateCaptionsAndTexts() {
    QFETCH(Kind, kind);
    QFETCH(QString, caption);
    QFETCH(int, textId);
    QFETCH(QString, text);
    TestPromptContext context;
    PromptAnswerer answerer([&](QDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), caption);
        auto* label = qobject_cast<QLabel*>(FindControl(dialog, textId));
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), text);
        // The label's accessible name must equal the text it shows, so that a screen reader gets
        // the same message.
        QCOMPARE(label->accessibleName(), text);
        Press(dialog, EndingButton(kind));
    });
    ShowKind(kind, context);
    // The checks above sit inside the answer, so without this line the test would pass if no
    // dialog had appeared at all.
    QVERIFY(answerer.Seen());
}

// The message contains tags and an ampersand, which a label left to detect the format itself could
// take for markup. They must appear as typed, with CR LF turned into a line feed and the line
// break at the end dropped.
void PromptsTest::textsShowAsPlainLines() {
    TestPromptContext context;
    QString text;
    // Starts at a value other than the expected one, so the comparison fails if the answer never
    // ran.
    Qt::TextFormat format = Qt::AutoText;
    PromptAnswerer answerer([&](QDialog* dialog) {
        auto* label = static_cast<QLabel*>(FindControl(dialog, MessageTextId));
        text = label->text();
        format = label->textFormat();
        Press(dialog, PromptOk);
    });
    ShowPrompt(context, "System Error 5:\r\n<b>/srv/a&b</b>\r\n", nullptr, context.MainWindow(),
               256, "");
    QCOMPARE(text, QStringLiteral("System Error 5:\n<b>/srv/a&b</b>"));
    QCOMPARE(format, Qt::PlainText);
}

// Either setting is enough to quit without a question: ConfirmExit at 0, or ExitWhenDone at 1 even
// with ConfirmExit on. The dialog appears just when ConfirmExit is 1 and ExitWhenDone is 0.
void PromptsTest::confirmQuit_data() {
    QTest::addColumn<int>("confirmExit");
    QTest::addColumn<int>("exitWhenDone");
    QTest::addColumn<int>("press");  // 0: no dialog expected; -1: Escape
    QTest::addColumn<bool>("quit");
    QTest::newRow("ConfirmExit off asks nothing") << 0 << 0 << 0 << true;
    QTest::newRow("ExitWhenDone asks nothing") << 1 << 1 << 0 << true;
    QTest::newRow("Yes") << 1 << 0 << ConfirmYes << true;
    QTest::newRow("No") << 1 << 0 << ConfirmNo << false;
    QTest::newRow("Escape is No") << 1 << 0 << -1 << false;
}

void PromptsTest::confirmQuit() {
    QFETCH(int, confirmExit);
    QFETCH(int, exitWhenDone);
    QFETCH(int, press);
    QFETCH(bool, quit);
    TestPromptContext context;
    Settings settings;
    settings.ConfirmExit = confirmExit;
    RunSwitches switches;
    switches.ExitWhenDone = exitWhenDone;
    QString text;
    PromptAnswerer answerer([&](QDialog* dialog) {
        text = static_cast<QLabel*>(FindControl(dialog, ConfirmTextId))->text();
        const auto* picture = static_cast<PromptPicture*>(FindControl(dialog, ConfirmPictureId));
        QCOMPARE(picture->Bitmap(), PromptBitmap::Question);
        if (press == -1) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            Press(dialog, press);
        }
    });
    QCOMPARE(ConfirmQuit(context, settings, switches), quit);
    // Covers both directions: a row with press 0 fails if a dialog appears, and the other rows
    // fail if none does.
    QCOMPARE(answerer.Seen(), press != 0);
    if (press != 0) {
        QCOMPARE(text, QStringLiteral("Do you want to quit Quillstead?"));
    }
}

// With Yes and No on offer the end answers No; with Yes alone there is no other answer, so it is
// Yes. The error rows and the confirmation ignore the buttons column, since ShowKind picks their
// buttons. The notice has no row because it returns no answer to compare.
void PromptsTest::theEndAnswersWhatStartsNothing_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("answer");
    // A question is never taken for a yes; the confirmation's false is its No.
    QTest::newRow("question") << Kind::Message << (PromptYes | PromptNo | PromptDetails)
                              << PromptNo;
    QTest::newRow("message") << Kind::Message << (PromptOk | PromptDetails) << PromptOk;
    QTest::newRow("yes alone") << Kind::Message << PromptYes << PromptYes;
    QTest::newRow("error") << Kind::Error << 0 << PromptAbort;
    QTest::newRow("confirm") << Kind::Confirm << 0 << 0;
}

void PromptsTest::theEndAnswersWhatStartsNothing() {
    QFETCH(Kind, kind);
    QFETCH(int, buttons);
    QFETCH(int, answer);
    const std::string details = "d";
    // Message prompts bypass ShowKind, which always asks with mask 384 and could not offer the
    // buttons of the row.
    auto ask = [&](TestPromptContext& context) {
        return kind == Kind::Message
                   ? ShowPrompt(context, "text", &details, context.MainWindow(), buttons, "")
                   : ShowKind(kind, context);
    };
    {
        // Open when the end comes: the end answers it.
        TestPromptContext context;
        // Runs inside the prompt's own event loop, as an end of the program during an open prompt
        // would. The answer presses nothing: if EndOpenPrompts left a message or error prompt
        // open, PromptAnswerer would end it with -1 and the comparison below would fail.
        PromptAnswerer answerer([&context](QDialog*) {
            context.ending = true;
            EndOpenPrompts();
        });
        QCOMPARE(ask(context), answer);
        QVERIFY(answerer.Seen());
    }
    {
        // Asked once the program ends: nothing is shown.
        TestPromptContext context;
        context.ending = true;
        // A minimised main window would normally be restored before a prompt. Here nothing is to
        // be shown, so the count of restores must stay 0.
        context.SetMinimised(true);
        PromptAnswerer answerer([](QDialog*) {});
        QCOMPARE(ask(context), answer);
        QVERIFY(!answerer.Seen());
        QCOMPARE(context.restores, 0);
    }
}

// The owner column holds the object name of the expected parent widget. The message and error rows
// have a status window too, which shows that it does not displace the window the caller named.
void PromptsTest::ownerAndRestoreBeforeShowing_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("statusWindow");
    QTest::addColumn<QString>("owner");
    // Message and error prompts are owned by the window the caller names (here the main
    // window); the notice and the confirmation by the status window when it exists.
    QTest::newRow("message") << Kind::Message << true << "mainWindow";
    QTest::newRow("error") << Kind::Error << true << "mainWindow";
    QTest::newRow("notice") << Kind::Notice << false << "mainWindow";
    QTest::newRow("notice, status window") << Kind::Notice << true << "statusWindow";
    QTest::newRow("confirm") << Kind::Confirm << false << "mainWindow";
    QTest::newRow("confirm, status window") << Kind::Confirm << true << "statusWindow";
}

void PromptsTest::ownerAndRestoreBeforeShowing() {
    QFETCH(Kind, kind);
    QFETCH(bool, statusWindow);
    QFETCH(QString, owner);
    TestPromptContext context;
    context.SetStatusWindow(statusWindow);
    context.SetMinimised(true);
    // Starts at -1 to tell "no dialog was answered" from "shown without a restore", which would
    // give 0.
    int restoresWhenShown = -1;
    QString shownOwner;
    PromptAnswerer answerer([&](QDialog* dialog) {
        // Read while the dialog is open: a count of 1 here means that the main window was restored
        // before the prompt appeared, not after it was answered.
        restoresWhenShown = context.restores;
        shownOwner = dialog->parentWidget() ? dialog->parentWidget()->objectName() : QString();
        QVERIFY(dialog->isModal());
        Press(dialog, EndingButton(kind));
    });
    ShowKind(kind, context);
    QCOMPARE(restoresWhenShown, 1);
    QCOMPARE(shownOwner, owner);
}

void PromptsTest::quietNoticeOnlyRestores() {
    TestPromptContext context;
    context.SetMinimised(true);
    // Ends a dialog that should not have appeared, so that the mistake shows up as a failed check
    // and does not block the test.
    PromptAnswerer answerer([](QDialog* dialog) { dialog->done(0); });
    OneInstanceNotice(context).Refused(true);
    QCoreApplication::processEvents();
    QVERIFY(!answerer.Seen());
    QCOMPARE(context.restores, 1);
}

// Follows the setting through two prompts: the first starts without it, shows the item unchecked
// in its menu and switches it on; the second must open with the setting in force.
void PromptsTest::stayOnTopFollowsTheSetting() {
    TestPromptContext context;
    QStringList menuItems;
    // Starts as true although false is expected, so that the check below fails if no menu item was
    // ever seen.
    bool checkedInMenu = true;
    bool onTopAfter = false;
    bool openAfter = false;
    PromptAnswerer answerer([&](QDialog* dialog) {
        QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The context menu (the window menu here) offers the item, checked by the setting.
        QTimer menuCloser;
        // An open menu runs an event loop of its own and sendEvent does not return until it is
        // closed. This timer fires inside that loop, notes the items and closes the menu; it has
        // to be running before the event is sent, or the test would hang.
        QObject::connect(&menuCloser, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions()) {
                    menuItems.append(action->text());
                    checkedInMenu = action->isChecked();
                }
                menu->close();
            }
        });
        menuCloser.start(5);
        // Sent directly to the dialog as a context menu request from the keyboard, with the
        // position given both in the dialog and on the screen.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                dialog->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(dialog, &event);
        // Stopped before the item is triggered, so it can no longer touch a popup or add to
        // `menuItems`.
        menuCloser.stop();

        auto* prompt = static_cast<PromptWindow*>(dialog);
        QCOMPARE(ControlIdOf(prompt->StayOnTopAction()), StayOnTopCommand);
        prompt->StayOnTopAction()->trigger();
        onTopAfter = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // Qt hides a window when its flags change. The prompt must therefore show itself again,
        // and still be waiting for its answer, after the hint was switched on.
        openAfter = dialog->isVisible();
        Press(dialog, PromptOk);
    });
    QCOMPARE(ShowPrompt(context, "text", nullptr, context.MainWindow(), 256, ""), PromptOk);
    QCOMPARE(menuItems, QStringList{QStringLiteral("Stay On &Top")});
    QVERIFY(!checkedInMenu);
    // One trigger must reach the setting once; a second toggle would switch it off again.
    QCOMPARE(context.toggles, 1);
    QVERIFY(context.StayOnTop());
    QVERIFY(onTopAfter);
    QVERIFY(openAfter);

    // The next prompt opens on top, its item checked.
    bool onTopAtOpen = false;
    bool checkedAtOpen = false;
    // The first answerer stopped its timer when it took its dialog, so it does not compete with
    // this one for the confirmation.
    PromptAnswerer second([&](QDialog* dialog) {
        onTopAtOpen = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        checkedAtOpen = static_cast<PromptWindow*>(dialog)->StayOnTopAction()->isChecked();
        Press(dialog, ConfirmYes);
    });
    QVERIFY(ConfirmStop(context));
    QVERIFY(onTopAtOpen);
    QVERIFY(checkedAtOpen);
}

// The lists hold hidden controls too: ShowKind offers a message with mask 384, yet 32 and 64 are
// expected because the unused buttons exist without being visible. A control added to a prompt
// needs its id in the row here.
void PromptsTest::everyControlIsNamed_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<IdList>("ids");
    QTest::newRow("message") << Kind::Message << IdList{32, 64, 128, 256, 1104, 1108, 1170};
    QTest::newRow("error") << Kind::Error << IdList{16, 32, 64, 128, 1104, 1105, 1108};
    QTest::newRow("notice") << Kind::Notice << IdList{1, 1103, 1104, 1106};
    QTest::newRow("confirm") << Kind::Confirm << IdList{6, 7, 1103, 1104};
}

void PromptsTest::everyControlIsNamed() {
    QFETCH(Kind, kind);
    QFETCH(IdList, ids);
    TestPromptContext context;
    IdList found;
    PromptAnswerer answerer([&](QDialog* dialog) {
        // Direct children only, since a text box has inner widgets of its own, such as its
        // viewport and scroll bars, which carry no control id.
        for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A menu owned by the dialog is a child as well, but not one of its controls.
            if (child->inherits("QMenu")) {
                continue;
            }
            const QString what = child->metaObject()->className();
            QVERIFY2(!child->objectName().isEmpty(), qPrintable(what));
            QVERIFY2(!child->accessibleName().isEmpty(), qPrintable(child->objectName()));
            QVERIFY2(ControlIdOf(child) > 0, qPrintable(child->objectName()));
            found.append(ControlIdOf(child));
        }
        // 1104 is the picture in all four rows. Loaded catches a picture that is in place but has
        // no image.
        const auto* picture = static_cast<PromptPicture*>(FindControl(dialog, 1104));
        QVERIFY(picture->Loaded());
        Press(dialog, EndingButton(kind));
    });
    ShowKind(kind, context);
    // The order in which the dialog creates its children is of no interest; the rows list the ids
    // in ascending order.
    std::sort(found.begin(), found.end());
    QCOMPARE(found, ids);
}

// The first row gives x = 100 + (640 - 200) / 2 = 320 and y = 80 + (480 - 100) / 2 = 270. Halves
// round towards zero: (640 - 701) / 2 is -30. `clientTop` is the least y allowed: in the third row
// plain centring gives 80, which is raised to 104 so that the caption of the reference window
// stays uncovered. Without a reference window there is no such limit, and y may be negative, as
// -116 shows.
void PromptsTest::centredPosition_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("reference");
    QTest::addColumn<int>("clientTop");  // -1: the screen, no reference window
    QTest::addColumn<QPoint>("position");
    QTest::newRow("smaller window")
        << QSize(200, 100) << QRect(100, 80, 640, 480) << 104 << QPoint(320, 270);
    QTest::newRow("wider window sticks out evenly")
        << QSize(701, 100) << QRect(0, 0, 640, 480) << 24 << QPoint(-30, 190);
    QTest::newRow("as tall: below the caption")
        << QSize(200, 480) << QRect(100, 80, 640, 480) << 104 << QPoint(320, 104);
    QTest::newRow("taller than the screen")
        << QSize(200, 1001) << QRect(0, 0, 1024, 768) << -1 << QPoint(412, -116);
    QTest::newRow("screen with an origin")
        << QSize(100, 100) << QRect(1920, 30, 1280, 994) << -1 << QPoint(2510, 477);
}

void PromptsTest::centredPosition() {
    QFETCH(QSize, window);
    QFETCH(QRect, reference);
    QFETCH(int, clientTop);
    QFETCH(QPoint, position);
    // The column holds a plain int, so -1 stands for "no value" and is turned into an empty
    // optional here.
    const std::optional<int> top = clientTop < 0 ? std::nullopt : std::optional<int>(clientTop);
    QCOMPARE(CentredPosition(window, reference, top), position);
}

// `screen` ends at x = 1280 and y = 30 + 870 = 900. A 300 by 200 window at (1100, 800) would reach
// 1400 and 1000, so it moves back to (980, 700). When a window is larger than the area, the left
// or top edge wins, which keeps the start of the caption in reach. The last row has an area that
// does not start at 0: its right edge is 1920 + 1280 = 3200, so x becomes 3000.
void PromptsTest::keptOnScreen_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("position");
    const QRect screen(0, 30, 1280, 870);
    QTest::newRow("inside: kept") << QRect(100, 100, 300, 200) << screen << QPoint(100, 100);
    QTest::newRow("past the bottom right")
        << QRect(1100, 800, 300, 200) << screen << QPoint(980, 700);
    QTest::newRow("above and left of the area")
        << QRect(-50, 0, 300, 200) << screen << QPoint(0, 30);
    QTest::newRow("taller than the area: top at the area's top")
        << QRect(400, -116, 200, 1001) << screen << QPoint(400, 30);
    QTest::newRow("wider than the area: left at the area's left")
        << QRect(-30, 190, 1400, 100) << screen << QPoint(0, 190);
    QTest::newRow("second screen")
        << QRect(3100, 500, 200, 100) << QRect(1920, 0, 1280, 1024) << QPoint(3000, 500);
}

void PromptsTest::keptOnScreen() {
    QFETCH(QRect, window);
    QFETCH(QRect, available);
    QFETCH(QPoint, position);
    QCOMPARE(KeptOnScreen(window, available), position);
}

void PromptsTest::dialogCentresOverMainWindow() {
    // With no window to centre, CentreWindow reports false and does not crash.
    QVERIFY(!CentreWindow(nullptr, nullptr));
    TestPromptContext context;
    context.MainWindow()->show();
    QPoint dialogCentre;
    PromptAnswerer answerer([&](QDialog* dialog) {
        // Taken while the dialog is open, with its frame, since the position is compared with the
        // frame of the main window.
        dialogCentre = dialog->frameGeometry().center();
        Press(dialog, PromptOk);
    });
    ShowPrompt(context, "text", nullptr, context.MainWindow(), 256, "");
    const QPoint mainCentre = context.MainWindow()->frameGeometry().center();
    // Allows a pixel of rounding on each axis: the centre of a rectangle falls between two pixels
    // when a side is even.
    QVERIFY2((dialogCentre - mainCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2 vs %3,%4")
                            .arg(dialogCentre.x())
                            .arg(dialogCentre.y())
                            .arg(mainCentre.x())
                            .arg(mainCentre.y())));
}

// The counterpart of the test above: here staying on the screen must win over being centred, so
// CentredPosition's result has to be corrected in the way keptOnScreen describes.
void PromptsTest::dialogOverWindowAtScreenEdgeStaysOnScreen() {
    TestPromptContext context;
    QWidget* main = context.MainWindow();
    main->show();
    const QRect available = main->screen()->availableGeometry();
    // A small main window in the bottom right corner: centred over it, a larger dialog
    // would hang past the screen's edges.
    main->setGeometry(available.right() - 120, available.bottom() - 80, 100, 60);
    // Empty until the answer runs. An empty rectangle is not contained in any other, so the check
    // below also fails if no dialog was shown.
    QRect dialogFrame;
    PromptAnswerer answerer([&](QDialog* dialog) {
        dialogFrame = dialog->frameGeometry();
        Press(dialog, PromptOk);
    });
    ShowPrompt(context, "text", nullptr, main, 256, "");
    QVERIFY2(available.contains(dialogFrame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                             .arg(dialogFrame.x())
                                                             .arg(dialogFrame.y())
                                                             .arg(dialogFrame.width())
                                                             .arg(dialogFrame.height())));
}

}  // namespace qs::test

// Supplies main, with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(qs::test::PromptsTest)
#include "prompts_test.moc"
