// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Drives the About box, the help window and the What's This texts for real on the
// offscreen platform: every way of closing the About box and what its window mask keeps,
// a page for every help context with no broken link among the pages, the prompt when the
// contents page is missing, and a text for every control that has help.
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include "engine/host.h"
#include "gui/common/control_id.h"
#include "gui/frame/toolbar.h"
#include "gui/help/about_dialog.h"
#include "gui/help/help_window.h"
#include "gui/help/whats_this.h"
#include "prompt_answerer.h"
#include "test_prompt_context.h"

namespace qs::test {

namespace {

// Runs as a Qt Test class whose slots each build their own windows on the stack, so no test
// depends on the order of the others. Slots ending in _data supply rows to the slot of the same
// name, and Way is the row type that aboutCloses switches on. The help tests read pages from the
// :/help resource or from a temporary copy made by CopyPages, which lets a page be left out.
// Controls are looked up by numeric id through FindControl, and the same ids key the expected
// What's This texts.
enum class Way { Enter, Escape, IconClick, CloseBox };

// The help pages copied into `folder`, less the one named `missing`.
void CopyPages(const QString& folder, const QString& missing) {
    for (const QString& name : QDir(QStringLiteral(":/help")).entryList(QDir::Files)) {
        if (name != missing) {
            // QFile::copy does not overwrite, so the folder has to start without these names. A
            // failed check here marks the test as failed but returns only from this helper; the
            // caller goes on.
            QVERIFY(QFile::copy(QStringLiteral(":/help/") + name, folder + u'/' + name));
        }
    }
}

}  // namespace

// Qt Test finds the private slots by name through the meta-object and runs each as a test, once
// per row where a _data slot fills a table.
class AboutHelpTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void aboutCloses_data();
    void aboutCloses();
    void aboutMaskKeepsOnlyTheBandTheLinesAndTheIcon();
    void everyContextOpensItsPage();
    void helpAskedFromAModalDialogClosesWithEscape();
    void pagesLinkOnlyToPagesThatExist();
    void contextsWithoutAPageOpenNothing();
    void missingContentsPageGivesThePrompt_data();
    void missingContentsPageGivesThePrompt();
    void everyControlWithHelpHasAText();
    void applyGivesTextsByIdPositionAndTab();
};

void AboutHelpTest::aboutCloses_data() {
    QTest::addColumn<Way>("way");
    QTest::newRow("Enter") << Way::Enter;
    QTest::newRow("Escape") << Way::Escape;
    QTest::newRow("click on the icon") << Way::IconClick;
    QTest::newRow("close box") << Way::CloseBox;
}

// Each row gets a fresh dialog, checks its labels and icon, closes it in one way and then expects
// the same end state whichever way was used.
void AboutHelpTest::aboutCloses() {
    QFETCH(Way, way);
    AboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About Quillstead"));
    // The cast gives null both when no control has the id and when the control is not a label, so
    // the next check covers both cases.
    auto* version = qobject_cast<QLabel*>(FindControl(&dialog, 1097));
    QVERIFY(version != nullptr);
    // The build's version, as --version prints it.
    QCOMPARE(version->text(),
             QStringLiteral("Quillstead Version %1").arg(QLatin1String(QS_TEST_PROGRAM_VERSION)));
    auto* icon = qobject_cast<QPushButton*>(FindControl(&dialog, 1));
    QVERIFY(icon != nullptr);
    QVERIFY(!icon->icon().isNull());
    switch (way) {
        case Way::Enter:
            // The key goes to the dialog itself rather than to the icon button, so the dialog's
            // own key handling is what closes it.
            QTest::keyClick(&dialog, Qt::Key_Return);
            break;
        case Way::Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        case Way::IconClick:
            QTest::mouseClick(icon, Qt::LeftButton);
            break;
        case Way::CloseBox:
            // close() returns false if the dialog refuses to close, and the check then ends the
            // test before the common checks below.
            QVERIFY(dialog.close());
            break;
    }
    QVERIFY(!dialog.isVisible());
    // A plain QDialog ends with Rejected on Escape and on its close box. Here all four ways must
    // end with Accepted, so the dialog has to handle those two itself.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void AboutHelpTest::aboutMaskKeepsOnlyTheBandTheLinesAndTheIcon() {
    AboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRegion kept = dialog.mask();
    // The mask set on the window must equal the region the dialog reports, as callers may use
    // VisibleRegion() to draw the dialog the way it appears.
    QCOMPARE(kept, dialog.VisibleRegion());
    const QRect inside = dialog.rect();
    QVERIFY(kept.contains(inside.topLeft()));
    // QRect::bottomRight() is the last pixel inside the rectangle, not one past it, so both
    // corners tested are pixels of the dialog.
    QVERIFY(kept.contains(inside.bottomRight()));
    QVERIFY(kept.contains(QPoint(1, inside.center().y())));
    // At mid height column 1 is kept and column 2 is cut, which pins the inner edge of the left
    // line to the exact pixel.
    QVERIFY(!kept.contains(QPoint(2, inside.center().y())));
    for (int id : {1, 1097, 1098}) {
        // geometry() is relative to the control's parent, so its centre can be compared with the
        // mask only while these controls are direct children of the dialog.
        QVERIFY2(kept.contains(FindControl(&dialog, id)->geometry().center()),
                 qPrintable(QString::number(id)));
    }
    // Between the second line and the icon, and beside the icon, the window is cut away.
    const QRect icon = FindControl(&dialog, 1)->geometry();
    const QRect second = FindControl(&dialog, 1098)->geometry();
    // The row is midway between the two controls: a bottom of 80 and an icon top of 100 would give
    // row 90. The layout must leave a gap there for the check to mean anything.
    QVERIFY(!kept.contains(QPoint(icon.center().x(), (second.bottom() + icon.top()) / 2)));
    QVERIFY(!kept.contains(QPoint(icon.left() / 2, icon.center().y())));
}

void AboutHelpTest::everyContextOpensItsPage() {
    HelpWindow help;
    // One window serves all the contexts, so each step after the first also checks that a page
    // already shown is replaced, along with its title.
    for (int context : HelpContexts()) {
        QVERIFY2(help.ShowTopic(context), qPrintable(QString::number(context)));
        QVERIFY(help.isVisible());
        QVERIFY(help.CurrentPage().path().endsWith(HelpPageName(context)));
        QVERIFY2(!help.CurrentTitle().isEmpty(), qPrintable(HelpPageName(context)));
        QVERIFY(help.windowTitle().endsWith(help.CurrentTitle()));
    }
}

// A dialog's F1 opens the help while the dialog is modal: the help window is not blocked by
// it, so that Escape typed there closes it (and the dialog stays).
void AboutHelpTest::helpAskedFromAModalDialogClosesWithEscape() {
    QWidget owner;
    owner.show();
    HelpWindow help(&owner);
    QDialog dialog(&owner);
    bool shown = false;
    bool closed = false;
    bool dialogStayed = false;
    // The zero timer fires only once exec() below runs its event loop, so the body runs while the
    // dialog is modal. Results go into locals because a failed QVERIFY in here would leave the
    // lambda before reject(), and exec() would not return.
    QTimer::singleShot(0, &dialog, [&] {
        shown = help.ShowTopic(helpcontext::kSummary) && QTest::qWaitForWindowActive(&help);
        // The key is sent to the native window, not the widget, so it passes through Qt's modality
        // check; a help window blocked by the dialog would not receive it.
        QTest::keyClick(help.windowHandle(), Qt::Key_Escape);
        closed = !help.isVisible();
        dialogStayed = dialog.isVisible();
        dialog.reject();
    });
    dialog.exec();
    QVERIFY(shown);
    QVERIFY(closed);
    QVERIFY(dialogStayed);
}

void AboutHelpTest::pagesLinkOnlyToPagesThatExist() {
    // Captures what stands between the double quotes: href="summary.html" gives summary.html. The
    // target must equal a file name exactly, so a link with a fragment or a web address fails the
    // test.
    const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    const QStringList pages = QDir(QStringLiteral(":/help")).entryList(QDir::Files);
    // An empty listing would let both loops below pass without checking a page; this rules that
    // out.
    QVERIFY(pages.contains(QStringLiteral("index.html")));
    QStringList linked;
    for (const QString& page : pages) {
        QFile file(QStringLiteral(":/help/") + page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto& match : link.globalMatch(text)) {
            const QString target = match.captured(1);
            QVERIFY2(pages.contains(target), qPrintable(page + QStringLiteral(" -> ") + target));
            linked.append(target);
        }
    }
    // Every page is reachable from some other page.
    for (const QString& page : pages) {
        // Needs a second pass, since the links to a page may come from files read after it. It
        // holds for index.html too, so some page must link back to the contents.
        QVERIFY2(linked.contains(page), qPrintable(page));
    }
}

void AboutHelpTest::contextsWithoutAPageOpenNothing() {
    HelpWindow help;
    // 2100 is among the ids that must have a What's This text further down, yet it has no help
    // page: having a text does not imply having a page.
    for (int context : {-1, 1, 2100, 5800 + 1, 304}) {
        QVERIFY(!help.ShowTopic(context));
    }
    QVERIFY(!help.isVisible());
    QTemporaryDir folder;
    CopyPages(folder.path(), QStringLiteral("summary.html"));
    HelpWindow copied(nullptr, folder.path());
    QVERIFY(copied.ShowTopic(helpcontext::kFileProperties));
    QVERIFY(!copied.ShowTopic(helpcontext::kSummary));
    // A failed ShowTopic leaves the page shown before it in place, here the one opened two lines
    // above.
    QVERIFY(copied.CurrentPage().path().endsWith(QStringLiteral("file-properties.html")));
}

void AboutHelpTest::missingContentsPageGivesThePrompt_data() {
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("prompted");
    QTest::newRow("all pages there") << QString() << false;
    QTest::newRow("contents missing") << QStringLiteral("index.html") << true;
    // Only a missing index.html brings the prompt; a gap elsewhere must not stop the contents from
    // opening.
    QTest::newRow("another page missing") << QStringLiteral("summary.html") << false;
}

void AboutHelpTest::missingContentsPageGivesThePrompt() {
    QFETCH(QString, missing);
    QFETCH(bool, prompted);
    QTemporaryDir folder;
    CopyPages(folder.path(), missing);
    TestPromptContext context;
    HelpWindow help(context.MainWindow(), folder.path());
    QString caption;
    QStringList texts;
    // Has to exist before ShowHelpContents is called, as it presses OK on the prompt. Caption and
    // label texts are copied out here so that they can be checked after the dialog has closed.
    PromptAnswerer answerer([&](QDialog* dialog) {
        caption = dialog->windowTitle();
        for (auto* label : dialog->findChildren<QLabel*>()) {
            texts.append(label->text());
        }
        auto* ok = qobject_cast<QAbstractButton*>(FindControl(dialog, PromptOk));
        QVERIFY(ok != nullptr);
        ok->click();
    });
    // The result is true when the contents were shown and false when the prompt came up instead,
    // hence the negation.
    QCOMPARE(ShowHelpContents(context, help, context.MainWindow()), !prompted);
    if (!prompted) {
        QVERIFY(help.isVisible());
        QVERIFY(!answerer.Seen());
        return;
    }
    QVERIFY(answerer.Seen());
    QVERIFY(!help.isVisible());
    QCOMPARE(caption, QStringLiteral("Quillstead - 'Help' Error"));
    QVERIFY2(texts.contains(QStringLiteral("Unable to activate help")),
             qPrintable(texts.join(u'|')));
}

void AboutHelpTest::everyControlWithHelpHasAText() {
    // The controls the windows give help for, by window.
    const QList<int> withHelp = {
        // main dialog, toolbar (by position) and its Filter area, status bar
        1000, 1006, 1007, 1010, 1011, 1114, 1134, 1135, 8300, 8301, 2000, 2100, 2102, 2103, 2104,
        2105, 2106, 2107, 2108, 2109, 2110, 2111, 2200, 2300, 2400,
        // summary
        1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051, 1052, 1053, 1054, 1055, 1056, 1057,
        1058, 1059, 1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068, 1069, 1070, 1071, 1072,
        1073, 1074, 1075, 1076, 1077, 1079, 1080, 1115, 1116, 1117, 1118, 1119, 1120, 1121, 1150,
        1172, 8200, 8201, 8202, 8203, 8204, 8205, 8206, 8207,
        // save list options
        1111, 1112, 1113, 1512,
        // file properties: the two tabs, the buttons and the page
        9020, 9050, 7620, 7621, 7622, 10001, 7601, 7602, 7603, 7604, 7605, 7606, 7610, 7611, 7612,
        7613, 7615, 7617, 7631, 7632, 7633, 7634, 7635, 7636, 7637, 7638, 7641, 7642, 7643, 7644,
        7645, 7646, 7647, 7648, 7702, 7703, 7704, 7705, 7711, 7712, 7713, 7717,
        // settings: buttons and the five pages
        1093, 1088, 1124, 1125, 1030, 1017, 1015, 1016, 1033, 1034, 1035, 1014, 1018, 2600, 2601,
        2602, 1036, 1037, 1024, 1028, 1038, 1132, 1021, 1022, 1133, 1025, 1094, 1032, 1027, 1026,
        1533, 1029, 1528, 2721, 2722, 1090, 9060, 1013, 1160, 1513, 1161, 1167, 1166, 1171, 2701,
        2702, 2703, 2704, 2705, 2706, 2707, 2708, 2709, 2710, 2711, 2712, 2713};
    for (int id : withHelp) {
        QVERIFY2(!WhatsThisText(id).isEmpty(), qPrintable(QString::number(id)));
        // binary_search finds ids reliably only in an ascending list, so WhatsThisContexts() must
        // stay sorted as well as complete.
        QVERIFY(std::ranges::binary_search(WhatsThisContexts(), id));
    }
    // Group boxes, the separator, and the statics behind the properties pages have none.
    for (int id :
         {1122, 1123, 1126, 1127, 1128, 1158, 1162, 1163, 1173, 1174, 1178, 2101, 2700, 2720}) {
        // An id without help must give an empty text. 2101 is the one gap in the run from 2100 to
        // 2111 above.
        QVERIFY2(WhatsThisText(id).isEmpty(), qPrintable(QString::number(id)));
    }
}

void AboutHelpTest::applyGivesTextsByIdPositionAndTab() {
    // Owns everything created with new below, directly or through the tab widgets, and is never
    // shown.
    QWidget window;
    auto* toolBar = new ToolBar(&window);
    auto* group = new QGroupBox(QStringLiteral("Source File"), &window);
    SetControlId(group, 1124, QStringLiteral("group"), QStringLiteral("group"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &window);
    // Same id as the group box on purpose: the button must get the text and the group box none, so
    // the id alone cannot decide.
    SetControlId(cancel, 1124, QStringLiteral("cancel"), QStringLiteral("Cancel"));
    auto* properties = new QTabWidget(&window);
    SetControlId(properties, 1085, QStringLiteral("tabs"), QStringLiteral("tabs"));
    properties->addTab(new QWidget, QStringLiteral("Comparison"));
    properties->addTab(new QWidget, QStringLiteral("Current"));
    auto* settings = new QTabWidget(&window);
    // Shares 1085 with the properties tabs but has other pages, so ApplyWhatsThis must tell the
    // two apart by something besides the id.
    SetControlId(settings, 1085, QStringLiteral("settingsTabs"), QStringLiteral("tabs"));
    for (const char* name : {"Report", "Limits", "Files", "Display"}) {
        settings->addTab(new QWidget, QString::fromLatin1(name));
    }

    // Called after the ids and tabs are set, because the texts are chosen from them.
    QVERIFY(ApplyWhatsThis(&window) > 0);

    const auto actions = toolBar->actions();
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(actions[i]->whatsThis(), WhatsThisText(ToolBarHelpContext(i)));
        // The button on the bar is a widget separate from its action, so the text must reach it
        // too. Position 1 is exempt.
        if (i != 1) {
            QVERIFY(!toolBar->widgetForAction(actions[i])->whatsThis().isEmpty());
        }
    }
    QCOMPARE(toolBar->whatsThis(), WhatsThisText(2000));
    // This test gives no control the ids 2200 or 2300; they come with the ToolBar.
    QCOMPARE(FindControl(&window, 2200)->whatsThis(), WhatsThisText(2200));
    QCOMPARE(FindControl(&window, 2300)->whatsThis(), WhatsThisText(2300));
    QVERIFY(group->whatsThis().isEmpty());
    QCOMPARE(cancel->whatsThis(), WhatsThisText(1124));
    // The texts belong to the single tabs on the tab bar, 9020 for the first and 9050 for the
    // second, while the tab widget itself stays without one.
    QCOMPARE(properties->tabBar()->tabWhatsThis(0), WhatsThisText(9020));
    QCOMPARE(properties->tabBar()->tabWhatsThis(1), WhatsThisText(9050));
    QVERIFY(properties->whatsThis().isEmpty());
    for (int i = 0; i < settings->count(); ++i) {
        QVERIFY(settings->tabBar()->tabWhatsThis(i).isEmpty());
    }
    QVERIFY(settings->whatsThis().isEmpty());
}

}  // namespace qs::test

// Supplies a main() with the QApplication that widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(qs::test::AboutHelpTest)
#include "about_help_test.moc"
