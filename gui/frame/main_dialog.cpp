// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/frame/main_dialog.h"

#include <algorithm>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/path_validation.h"
#include "engine/session.h"
#include "gui/common/centre_window.h"
#include "gui/common/control_id.h"
#include "gui/frame/box_text.h"
#include "gui/frame/drop_target.h"
#include "gui/frame/path_box.h"
#include "gui/prompts/show_prompt.h"
#include "platform/find_data.h"
#include "platform/home_folder.h"
#include "platform/path_limits.h"
#include "platform/path_parts.h"

namespace qs {

namespace {

// Lays out the path boxes, browse buttons and message list and turns keys, drops and browse
// choices into box changes or signals. A Box value names the target of each operation and
// BoxWidget turns it into a widget. Browse choices and drops on Source or Target end in
// PushMruEntry, so text and recent list change together, while a drop on the Filter sets only the
// text. Reads for a run or a browse go through PathOfBox, which expands the home folder. Events of
// the Filter box, which sits outside this widget, come in through eventFilter.
constexpr int kRuleId = 1114;
constexpr char kNonLocalDropText[] = "Only files and folders on this computer can be dropped here.";
constexpr char kErrorCaption[] = "Quillstead - Error";

QLabel* MakeLabel(const QString& text, int id, const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetControlId(label, id, objectName, text);
    return label;
}

}  // namespace

MainDialog::MainDialog(Session& session, PromptContext& prompts, PathBoxWidget& filterBox,
                       QWidget* parent)
    : QWidget(parent), session_(session), prompts_(prompts), filter_(&filterBox) {
    setObjectName(QStringLiteral("mainDialog"));
    setAccessibleName(QStringLiteral("Main dialog"));
    setAcceptDrops(true);
    // Creates the boxes and buttons that the calls below connect and filter; until it has run,
    // those pointers are null.
    BuildLayout();
    // The Filter box sits in the toolbar; its drops come here through this filter.
    filter_->setAcceptDrops(true);
    filter_->installEventFilter(this);
    connect(sourceFolder_, &QPushButton::clicked, this, [this] { BrowseForFolder(Box::Source); });
    connect(targetFolder_, &QPushButton::clicked, this, [this] { BrowseForFolder(Box::Target); });
    connect(sourceFile_, &QPushButton::clicked, this, [this] { BrowseForFile(Box::Source); });
    connect(targetFile_, &QPushButton::clicked, this, [this] { BrowseForFile(Box::Target); });
    // ButtonKey has to see a key before the button does. An Enter that a button left unhandled
    // would climb to keyPressEvent and ask for a start instead of pressing the button.
    for (QPushButton* button : {sourceFolder_, sourceFile_, targetFolder_, targetFile_}) {
        button->installEventFilter(this);
    }
}

void MainDialog::BuildLayout() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    SetControlId(rule, kRuleId, QStringLiteral("toolbarRule"), QStringLiteral("Rule"));
    outer->addWidget(rule);

    auto* grid = new QGridLayout;
    // Half the style's top margin serves as border, row gap and extra width of the label column.
    // The division is whole: a margin of 9 gives 4.
    const int margin = style()->pixelMetric(QStyle::PM_LayoutTopMargin) / 2;
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(margin);
    source_ =
        new PathBoxWidget(1010, QStringLiteral("sourceBox"), QStringLiteral("Source Path"), this);
    target_ =
        new PathBoxWidget(1011, QStringLiteral("targetBox"), QStringLiteral("Target Path"), this);
    sourceFolder_ = MakeBrowseButton(BrowseKind::Folder, 1006, QStringLiteral("sourceFolderButton"),
                                     QStringLiteral("Browse For Source Folder"), this);
    sourceFile_ = MakeBrowseButton(BrowseKind::File, 8300, QStringLiteral("sourceFileButton"),
                                   QStringLiteral("Browse For Source File"), this);
    targetFolder_ = MakeBrowseButton(BrowseKind::Folder, 1007, QStringLiteral("targetFolderButton"),
                                     QStringLiteral("Browse For Target Folder"), this);
    targetFile_ = MakeBrowseButton(BrowseKind::File, 8301, QStringLiteral("targetFileButton"),
                                   QStringLiteral("Browse For Target File"), this);
    // The buttons are square with the side taken from the box's height hint, so that buttons and
    // box line up in a row.
    const int side = source_->sizeHint().height();
    for (QPushButton* button : {sourceFolder_, sourceFile_, targetFolder_, targetFile_}) {
        button->setFixedSize(side, side);
    }
    QLabel* sourceLabel =
        MakeLabel(QStringLiteral("Source:"), 1134, QStringLiteral("sourceLabel"), this);
    QLabel* targetLabel =
        MakeLabel(QStringLiteral("Target:"), 1135, QStringLiteral("targetLabel"), this);
    // The label texts carry no "&", so the buddy gives no shortcut key here; it ties each label to
    // its box for assistive tools.
    sourceLabel->setBuddy(source_);
    targetLabel->setBuddy(target_);
    grid->addWidget(sourceLabel, 0, 0);
    grid->addWidget(sourceFolder_, 0, 1);
    grid->addWidget(sourceFile_, 0, 2);
    grid->addWidget(source_, 0, 3);
    grid->addWidget(targetLabel, 1, 0);
    grid->addWidget(targetFolder_, 1, 1);
    grid->addWidget(targetFile_, 1, 2);
    grid->addWidget(target_, 1, 3);
    // Column 3 holds the boxes and alone takes the spare width; labels and buttons keep theirs.
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(0, sourceLabel->sizeHint().width() + margin);
    outer->addLayout(grid);

    // A placeholder that keeps the list's place and stretch until SetMessageList swaps the real
    // list in.
    listSlot_ = new QWidget(this);
    listSlot_->setObjectName(QStringLiteral("messageListSlot"));
    listSlot_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    outer->addWidget(listSlot_, 1);
}

std::size_t MainDialog::MruLength() const {
    // Clamped before the cast, since a negative setting would become a huge size_t. Settings of 0
    // and -5 both give 1, and 20 stays 20.
    return static_cast<std::size_t>(std::max(1, session_.settings.MRULength));
}

PathBoxWidget* MainDialog::BoxWidget(Box box) const {
    switch (box) {
        case Box::Source:
            return source_;
        case Box::Target:
            return target_;
        case Box::Filter:
            return filter_;
    }
    // Reached only for a value that the switch does not name. Callers use the result without a
    // null check, so a real box is returned.
    return source_;
}

std::string MainDialog::ReadBoxText(Box box) {
    return PathOfBox(box);
}

// With the home folder /home/u, "~/docs" in the Source box reads as "/home/u/docs", while the same
// text in the Filter box stays "~/docs". The box itself is not rewritten here.
std::string MainDialog::PathOfBox(Box box) const {
    const std::string text = BoxWidget(box)->Text();
    return box == Box::Filter ? text : ExpandHome(text, HomeFolder());
}

void MainDialog::WriteBoxText(Box box, const std::string& text) {
    BoxWidget(box)->SetText(text);
}

void MainDialog::SelectBoxText(Box box) {
    BoxWidget(box)->SelectText();
}

void MainDialog::UpdateMruLists() {
    source_->RecordPathText(MruLength());
    target_->RecordPathText(MruLength());
    filter_->RecordFilterText(MruLength());
}

MruBoxes MainDialog::Boxes() {
    return {source_->Model(), target_->Model(), filter_->Model()};
}

void MainDialog::RefreshBoxes() {
    for (PathBoxWidget* box : {source_, target_, filter_}) {
        box->Refresh();
    }
}

void MainDialog::PushMruEntry(Box box, const std::string& text) {
    BoxWidget(box)->PushEntry(text, MruLength());
}

void MainDialog::FocusBox(Box box) {
    PathBoxWidget* widget = BoxWidget(box);
    widget->setFocus(Qt::OtherFocusReason);
    widget->SelectText();
}

void MainDialog::SetMessageList(QWidget* list) {
    // The same list passed again would be both the old and the new widget and would be deleted
    // below. Null leaves the place as it is.
    if (list == nullptr || list == list_) {
        return;
    }
    // The cast relies on BuildLayout having made a QVBoxLayout the dialog's own layout.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // The first call takes out the placeholder, a later one the previous list, so pointers to that
    // list must not be kept.
    QWidget* old = list_ != nullptr ? list_ : listSlot_;
    list->setParent(this);
    outer->replaceWidget(old, list);
    outer->setStretchFactor(list, 1);
    // deleteLater acts only once the event loop runs again, so the old widget is hidden now to
    // keep it from showing beside the new one.
    old->hide();
    old->deleteLater();
    listSlot_ = nullptr;
    list_ = list;
    list_->show();
    ApplyTabOrder();
}

void MainDialog::AddUnderList(QWidget* bar) {
    auto* outer = static_cast<QVBoxLayout*>(layout());
    bar->setParent(this);
    // The rule is item 0, the grid 1 and the list 2, so the bar goes in at 3. Without a list
    // indexOf gives -1 and the bar would land at 0, above the rule.
    outer->insertWidget(outer->indexOf(list_) + 1, bar);
}

void MainDialog::ApplyTabOrder() {
    QList<QWidget*> chain = {sourceFolder_, sourceFile_, source_,
                             targetFolder_, targetFile_, target_};
    if (list_ != nullptr) {
        chain.append(list_);
    }
    // Qt can only link widgets of the same window. While the toolbar's box is in another one it is
    // left out, and the order has to be applied again after it moves.
    if (filter_->window() == window()) {
        chain.append(filter_);
    }
    // Each pair of neighbours is linked in turn, so the order of the list above is the keyboard
    // order: eight widgets give seven links.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
        setTabOrder(chain[i], chain[i + 1]);
    }
}

void MainDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show sets the focus; later ones leave it where the user had it. The tab order
    // is applied again because the call from SetMessageList may have come before the toolbar
    // shared this window.
    if (!shown_) {
        shown_ = true;
        ApplyTabOrder();
        // The window starts with the Source folder button focused: the keyboard order
        // begins there.
        sourceFolder_->setFocus(Qt::OtherFocusReason);
    }
}

std::optional<Box> MainDialog::BoxAt(const QPoint& position) const {
    // childAt gives the innermost widget, which may be a part inside a box, so the search climbs
    // the parents until it meets a box or reaches the dialog.
    for (QWidget* widget = childAt(position); widget != nullptr && widget != this;
         widget = widget->parentWidget()) {
        if (widget == target_) {
            return Box::Target;
        }
        if (widget == source_) {
            return Box::Source;
        }
    }
    return std::nullopt;
}

void MainDialog::dragEnterEvent(QDragEnterEvent* event) {
    // Taken here so that the moves follow; each move says whether a box is under it.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void MainDialog::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls() && BoxAt(event->position().toPoint())) {
        event->acceptProposedAction();
    } else {
        // Refusing the move lets the drag source show that nothing can be dropped here, though
        // dragEnterEvent took the drag as a whole.
        event->ignore();
    }
}

void MainDialog::dropEvent(QDropEvent* event) {
    const std::optional<Box> box = BoxAt(event->position().toPoint());
    // Shift is read from the drop event itself, so what counts is whether it is held at the moment
    // of release.
    if (box && TakeDrop(*box, event->mimeData(), event->modifiers().testFlag(Qt::ShiftModifier))) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// The checks all come before the first write to a box, so a false result means that neither its
// text nor its list has changed.
bool MainDialog::TakeDrop(Box box, const QMimeData* data, bool rootOnly) {
    if (data == nullptr) {
        return false;
    }
    const DroppedItem item = SingleDroppedItem(*data);
    if (item.kind == DroppedItem::Kind::NonLocal) {
        RefuseNonLocalDrop(item.text);
        return false;
    }
    if (item.kind != DroppedItem::Kind::Local) {
        return false;
    }
    // When the attributes cannot be read, the second test is skipped and the item counts as a
    // file, not as a folder.
    uint32_t attributes = 0;
    const bool isFolder = session_.Files().GetAttributes(item.text, attributes) == ERROR_SUCCESS &&
                          (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::optional<std::string> text = DroppedBoxText(box, item.text, isFolder, rootOnly);
    if (!text) {
        return false;
    }
    // Going round PushMruEntry keeps the dropped name out of the Filter's recent list; the
    // selection lets the next typing replace it.
    if (box == Box::Filter) {
        filter_->SetText(*text);
        filter_->SelectText();
    } else {
        PushMruEntry(box, *text);
    }
    return true;
}

void MainDialog::RefuseNonLocalDrop(const std::string& url) {
    if (session_.switches.QuietMode != 0) {
        return;
    }
    // After the drop has ended: the drag's source must not wait on a modal prompt.
    QTimer::singleShot(0, this, [this, url] {
        // The lambda holds its own copy of the text, since the caller's string is gone by the time
        // the timer fires. With `this` as context, the call is dropped if the dialog is destroyed
        // first.
        ShowPrompt(prompts_, kNonLocalDropText, &url, window(), PromptOk | PromptDetails,
                   kErrorCaption);
    });
}

// Only keys that the focused child left unhandled arrive here, as Qt passes an ignored key on to
// the parent. Accepting one stops it from climbing further, to the window. Key_Return is the main
// key and Key_Enter the one on the keypad.
void MainDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            event->accept();
            Q_EMIT closeRequested();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            Q_EMIT startRequested();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

// True means the key is used up and the button never sees it; false lets the button handle it as
// usual.
bool MainDialog::ButtonKey(QPushButton* button, QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        button->click();
        return true;
    }
    if (button != sourceFolder_) {
        return false;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Up) {
        // The Source folder button is first in the keyboard order, so going back from it leads to
        // the last stop, the Filter box, as Shift+Tab would.
        filter_->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    // Right and Down are swallowed without effect; a Qt button would otherwise move the focus to a
    // neighbour.
    return key == Qt::Key_Right || key == Qt::Key_Down;
}

bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filter_) {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
                // Returning true keeps the box's own drag handling out of it.
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (drag->mimeData()->hasUrls()) {
                    drag->acceptProposedAction();
                }
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                // Shift has no meaning on the Filter box, so rootOnly is fixed to false.
                if (TakeDrop(Box::Filter, drop->mimeData(), false)) {
                    drop->acceptProposedAction();
                } else {
                    drop->ignore();
                }
                return true;
            }
            default:
                break;
        }
    }
    // Other events of the Filter box fall through to here too; it matches none of the buttons, so
    // its keys go on to the base class and then to the box.
    if (event->type() == QEvent::KeyPress) {
        for (QPushButton* button : {sourceFolder_, sourceFile_, targetFolder_, targetFile_}) {
            if (watched == button) {
                return ButtonKey(button, static_cast<QKeyEvent*>(event));
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::string MainDialog::TidyBoxText(Box box) {
    PathBoxWidget* widget = BoxWidget(box);
    std::string path = PathOfBox(box);
    const PathKind kind = ValidatePathQuiet(session_.Files(), path, kPathMaxChars);
    if (kind == PathKind::Invalid) {
        // The box is read again because validation may have altered `path`. Text that names
        // nothing is returned with only the home folder expanded, and the box keeps what was
        // typed.
        return PathOfBox(box);
    }
    // "/data/in" becomes "/data/in/", and "/data/in/" stays as it is.
    if (kind == PathKind::Folder && path.back() != '/') {
        path += '/';
    }
    // The comparison is with the raw text, so "~/docs" naming a folder is written back in full, as
    // "/home/u/docs/". Equal text is not set again.
    if (path != widget->Text()) {
        widget->SetText(path);
    }
    return path;
}

MainDialog::BrowseStart MainDialog::StartOfBrowse(Box box) {
    std::string path = TidyBoxText(box);
    // TidyBoxText returns only the text, so its kind has to be found again. An invalid path gives
    // an empty start, and the browse dialog then opens at its own default folder.
    const PathKind kind = ValidatePathQuiet(session_.Files(), path, kPathMaxChars);
    if (kind == PathKind::Invalid) {
        return {};
    }
    std::string folder = path;
    std::string name;
    if (kind == PathKind::File) {
        folder = FolderPart(path);
        name = NamePart(path);
    }
    // A relative path is meant from the start directory, not from wherever the process is.
    std::string full;
    // A bare file name such as "a.txt" has no folder part; "." stands in for it, so that there is
    // a folder to resolve.
    if (session_.Files().FullPath(folder.empty() ? std::string(".") : folder, full) !=
        ERROR_SUCCESS) {
        return {};
    }
    // Decoded for the dialog's display and start only. The choice goes back to bytes through
    // PickedPathBytes, not through these strings.
    return {QFile::decodeName(QByteArray::fromStdString(full)),
            QFile::decodeName(QByteArray::fromStdString(name))};
}

void MainDialog::BrowseForFolder(Box box) {
    // This tidies the box's text before the dialog opens, so cancelling still leaves the tidied
    // text behind.
    const BrowseStart start = StartOfBrowse(box);
    QFileDialog dialog(window(), box == Box::Target
                                     ? QStringLiteral("Quillstead Target Directory")
                                     : QStringLiteral("Quillstead Source Directory"));
    dialog.setObjectName(QStringLiteral("browseFolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!start.folder.isEmpty()) {
        dialog.setDirectory(start.folder);
    }
    CentreWindow(&dialog, this);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    // The dialog gives a decoded string, while the boxes hold bytes. An empty answer means there
    // is no path to use, and the box is left alone; it also keeps back() below from an empty
    // string.
    std::string chosen = PickedPathBytes(session_.Files(), dialog.selectedFiles().front());
    if (chosen.empty()) {
        return;
    }
    // Gives the same form as TidyBoxText, so a folder reads alike whether picked or typed. The
    // root "/" is not doubled.
    if (chosen.back() != '/') {
        chosen += '/';
    }
    PushMruEntry(box, chosen);
}

namespace {

// Patterns are separated by spaces, as QFileDialog expects inside the parentheses of a name
// filter.
const QString kArchivePatterns = QStringLiteral(
    "*.tar *.tar.gz *.tgz *.tar.bz2 *.tbz2 *.tar.xz *.txz *.tar.zst *.tzst *.tar.lz4 *.zip "
    "*.7z *.cpio *.iso");

}  // namespace

void MainDialog::BrowseForFile(Box box) {
    const BrowseStart start = StartOfBrowse(box);
    QFileDialog dialog(window(), box == Box::Target ? QStringLiteral("Browse For Target File")
                                                    : QStringLiteral("Browse For Source File"));
    dialog.setObjectName(QStringLiteral("browseFileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // "*" here: a name without a dot is a file too. With ReadArchives an archive is a
    // side of its own, offered under its usual names first (the run knows one by its
    // contents, whatever its name).
    if (session_.settings.careful.ReadArchives != 0) {
        dialog.setNameFilters({QStringLiteral("Archives (%1)").arg(kArchivePatterns),
                               QStringLiteral("All Files (*)")});
    } else {
        dialog.setNameFilter(QStringLiteral("All Files (*)"));
    }
    if (!start.folder.isEmpty()) {
        dialog.setDirectory(start.folder);
    }
    // Selected after the directory is set, because the name alone is taken relative to the
    // dialog's current folder.
    if (!start.fileName.isEmpty()) {
        dialog.selectFile(start.fileName);
    }
    CentreWindow(&dialog, this);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    PushMruEntry(box, PickedPathBytes(session_.Files(), dialog.selectedFiles().front()));
}

}  // namespace qs
