// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/help/help_window.h"

#include <array>
#include <string>
#include <utility>

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

#include "engine/host.h"
#include "gui/common/centre_window.h"
#include "gui/common/control_id.h"
#include "gui/prompts/show_prompt.h"

namespace qs {

namespace {

// Maps help contexts to page files and shows them in a browser window that is reused from one
// request to the next. ShowTopic looks up the page name, checks that the file can be read, loads
// it and brings the window forward. Links, Back and Forward then work inside the browser, whose
// signals keep the buttons and the window title in step. ShowHelpContents adds a prompt for the
// case where the contents page fails.
struct TopicPage {
    int context;
    const char* page;
};

// The contents entry must stay first, because HelpContexts hands out the contexts in this order.
// The array takes its size from the list, and kContexts follows it.
constexpr std::array kPages{
    TopicPage{helpcontext::kContents, "index.html"},
    TopicPage{helpcontext::kLimitsPage, "settings-limits.html"},
    TopicPage{helpcontext::kFilesPage, "settings-files.html"},
    TopicPage{helpcontext::kDisplayPage, "settings-display.html"},
    TopicPage{helpcontext::kCarefulPage, "settings-careful.html"},
    TopicPage{helpcontext::kSummary, "summary.html"},
    TopicPage{helpcontext::kFileProperties, "file-properties.html"},
    TopicPage{helpcontext::kComparisonTab, "properties-comparison.html"},
    TopicPage{helpcontext::kPropertiesMenu, "properties-menu.html"},
    TopicPage{helpcontext::kCurrentTab, "properties-current.html"},
    TopicPage{helpcontext::kReportPage, "settings-report.html"},
};

// Built at compile time from kPages, so the two cannot drift apart. It has static storage, so the
// span HelpContexts returns stays valid for the whole run.
constexpr auto kContexts = [] {
    std::array<int, kPages.size()> contexts{};
    for (std::size_t i = 0; i < kPages.size(); ++i) {
        contexts[i] = kPages[i].context;
    }
    return contexts;
}();

constexpr char kHelpErrorText[] = "Unable to activate help";
constexpr char kHelpErrorCaption[] = "Quillstead - 'Help' Error";

}  // namespace

std::span<const int> HelpContexts() {
    return kContexts;
}

// The empty string is the sign for no page; a number could not serve as one among the contexts, as
// 0 is the contents.
QString HelpPageName(int context) {
    for (const TopicPage& entry : kPages) {
        if (entry.context == context) {
            return QString::fromLatin1(entry.page);
        }
    }
    return {};
}

// The widget has no Qt parent, so the owner's destruction does not delete it; its creator has to.
// `owner` is kept as a plain pointer and read when the window is first placed, so it must still be
// alive then.
HelpWindow::HelpWindow(QWidget* owner, QString pageRoot)
    : QWidget(nullptr, Qt::Window), owner_(owner), pageRoot_(std::move(pageRoot)) {
    setObjectName(QStringLiteral("helpWindow"));
    // An open help window does not keep the program running once its other windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    QIcon icon(QStringLiteral(":/icons/app/quillstead-16.svg"));
    icon.addFile(QStringLiteral(":/icons/app/quillstead.svg"));
    setWindowIcon(icon);

    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    SetControlId(contents, 1, QStringLiteral("helpContentsButton"), QStringLiteral("Contents"));
    back_ = new QPushButton(QStringLiteral("&Back"), this);
    SetControlId(back_, 2, QStringLiteral("helpBackButton"), QStringLiteral("Back"));
    forward_ = new QPushButton(QStringLiteral("&Forward"), this);
    SetControlId(forward_, 3, QStringLiteral("helpForwardButton"), QStringLiteral("Forward"));
    for (QPushButton* button : {contents, back_, forward_}) {
        button->setAutoDefault(false);
        // A click on a button leaves the focus in the page, so the keys go on scrolling it.
        button->setFocusPolicy(Qt::TabFocus);
    }
    // There is no history yet; the browser's availability signals enable these buttons later.
    back_->setEnabled(false);
    forward_->setEnabled(false);

    browser_ = new QTextBrowser(this);
    SetControlId(browser_, 4, QStringLiteral("helpPage"), QStringLiteral("Help page"));
    // Links to outside addresses open in the desktop's own browser, while links between the pages
    // stay in this window.
    browser_->setOpenExternalLinks(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);

    connect(contents, &QPushButton::clicked, this, [this] { ShowTopic(helpcontext::kContents); });
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    // This signal follows links, Back and Forward as well as ShowTopic, so the title is kept right
    // in one place.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] { UpdateTitle(); });
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    const int line = fontMetrics().height();
    // The size scales with the font: a line height of 16 pixels gives 640 by 608.
    resize(line * 40, line * 38);
    UpdateTitle();
}

// QFile takes a resource path with a leading colon, but a URL needs the qrc scheme:
// ":/help/index.html" becomes "qrc:/help/index.html". Any other root is treated as a folder on
// disk.
QUrl HelpWindow::PageUrl(const QString& name) const {
    const QString path = pageRoot_ + QLatin1Char('/') + name;
    if (path.startsWith(QLatin1Char(':'))) {
        return QUrl(QStringLiteral("qrc") + path);
    }
    return QUrl::fromLocalFile(path);
}

// Both checks come before any change, so a failed call leaves the current page, the history and
// the window as they were.
bool HelpWindow::ShowTopic(int context) {
    const QString name = HelpPageName(context);
    if (name.isEmpty()) {
        return false;
    }
    // QTextBrowser shows an empty page for a file it cannot read; that counts as no page.
    QFile page(pageRoot_ + QLatin1Char('/') + name);
    if (!page.open(QIODevice::ReadOnly) || page.size() == 0) {
        return false;
    }
    browser_->setSource(PageUrl(name));
    // Only the first successful call centres the window; later ones leave it where the user has
    // moved it.
    if (!placed_) {
        CentreWindow(this, owner_);
        placed_ = true;
    }
    // Asked from a modal dialog (its F1), the window stands over that dialog and is not
    // blocked by it: the user can read, scroll and close it (Escape) meanwhile.
    QWidget* modal = QApplication::activeModalWidget();
    // Asking for the id makes Qt create the native window; before the first show, windowHandle()
    // would otherwise be null and the transient parent could not be set.
    winId();
    if (QWindow* handle = windowHandle()) {
        // Without a modal dialog the parent is set back to null, so that the window is not left
        // tied to a dialog from an earlier call.
        handle->setTransientParent(modal != nullptr && modal != this ? modal->windowHandle()
                                                                     : nullptr);
    }
    // showNormal also brings the window back when it was minimised, which raise alone would not
    // do.
    showNormal();
    raise();
    activateWindow();
    return true;
}

QUrl HelpWindow::CurrentPage() const {
    return browser_->source();
}

QString HelpWindow::CurrentTitle() const {
    return browser_->documentTitle();
}

void HelpWindow::UpdateTitle() {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Quillstead Help")
                                   : QStringLiteral("Quillstead Help - %1").arg(title));
}

bool ShowHelpContents(PromptContext& context, HelpWindow& help, QWidget* owner) {
    if (help.ShowTopic(helpcontext::kContents)) {
        return true;
    }
    // The prompt only informs: its outcome is not looked at, and the result is false however it is
    // closed.
    ShowPrompt(context, kHelpErrorText, nullptr, owner, PromptOk, kHelpErrorCaption);
    return false;
}

}  // namespace qs
