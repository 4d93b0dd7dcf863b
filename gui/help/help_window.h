// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The program's help: a window that shows one page of our own documentation for each help
// context the program uses (0 is the contents), with links between the pages, Back and
// Forward. The main window owns one HelpWindow and calls:
//   command 304 and F1:      ShowHelpContents(context, help, mainWindow)
//   a dialog's F1:           help.ShowTopic(helpcontext::kSummary) and the like
// ShowTopic returns false when the context has no page or its page cannot be read; then
// nothing is shown, as context help fails silently. ShowHelpContents gives that failure the
// prompt "Unable to activate help". A true result is what sets the main window's record that
// help was opened.
//
// Errors: only through the results above. GUI thread only.
#pragma once

#include <span>

#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QPushButton;

namespace qs {

class PromptContext;

// The help contexts that open a page.
namespace helpcontext {
inline constexpr int kContents = 0;
inline constexpr int kLimitsPage = 5602;
inline constexpr int kFilesPage = 5604;
inline constexpr int kDisplayPage = 5605;
inline constexpr int kCarefulPage = 5606;
inline constexpr int kSummary = 5800;
inline constexpr int kFileProperties = 7600;
inline constexpr int kComparisonTab = 9020;
inline constexpr int kPropertiesMenu = 9023;
inline constexpr int kCurrentTab = 9050;
inline constexpr int kReportPage = 10003;
}  // namespace helpcontext

// Every context above, the contents first.
[[nodiscard]] std::span<const int> HelpContexts();

// The file name of a context's page under the page root; empty for a context without one.
[[nodiscard]] QString HelpPageName(int context);

class HelpWindow : public QWidget {
    Q_OBJECT

  public:
    // `pageRoot` is the folder of the pages: the program's resources unless a test gives
    // another. The window is a top-level window of its own, so that it can stay open beside
    // the program; `owner` only places it.
    explicit HelpWindow(QWidget* owner = nullptr, QString pageRoot = QStringLiteral(":/help"));

    // Shows the page of `context` and brings the window forward. Returns false, showing
    // nothing, when there is no page to show.
    bool ShowTopic(int context);

    // The page shown now; empty before the first ShowTopic.
    [[nodiscard]] QUrl CurrentPage() const;
    [[nodiscard]] QString CurrentTitle() const;

  private:
    [[nodiscard]] QUrl PageUrl(const QString& name) const;
    void UpdateTitle();

    QWidget* owner_;
    QString pageRoot_;
    bool placed_ = false;
    QTextBrowser* browser_;
    QPushButton* back_;
    QPushButton* forward_;
};

// Command 304 and F1 on the main window: the contents page, or, when it cannot be shown,
// the prompt "Unable to activate help" owned by `owner`. Returns whether help opened.
bool ShowHelpContents(PromptContext& context, HelpWindow& help, QWidget* owner);

}  // namespace qs
