// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/actions/properties_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <array>

#include "actions/compare_command.h"
#include "engine/message_store.h"
#include "gui/common/control_id.h"
#include "gui/results/summary_dialog.h"
#include "platform/find_data.h"

namespace qs {
namespace {

// Shows the properties of the selected messages one at a time, on one page as the comparison
// recorded them and on another as the files are now. ShowMessageAt looks up the record and has
// recorded_ and current_ filled; ShowEntry then hands them to the two pages, or ShowError puts an
// error text in their place. The menu's actions go through Command to callbacks supplied by the
// caller, and a copy, move or delete is followed by a new reading of the current state. UpdateMenu
// derives what is enabled from the message, the tab and that state, so it has to run after a
// change of any of them.
constexpr int kPropertiesHelpTopic = 7600;
constexpr int kPropertiesMenuHelpTopic = 9023;
constexpr int kComparisonTab = 0;
// Has to match the order of the addTab calls in the dialog's constructor: UpdateMenu enables
// Refresh by this index.
constexpr int kCurrentTab = 1;

// The eight attribute boxes in their order, with the bit each shows. Only read-only, hidden
// and directory have a meaning on this system; the other bits are never set here.
struct AttributeBox {
    const char* text;
    uint32_t bit;
};
// The position counts as well as the content: it gives a box its control id and its place in the
// grid, and ShowSide finds the bit of a box by the same index. Moving an entry therefore changes
// ids.
constexpr std::array kAttributeBoxes{
    AttributeBox{"Read-only", FILE_ATTRIBUTE_READONLY},
    AttributeBox{"Hidden", FILE_ATTRIBUTE_HIDDEN},
    AttributeBox{"Archive", 0x20},
    AttributeBox{"System", 0x4},
    AttributeBox{"Directory", FILE_ATTRIBUTE_DIRECTORY},
    AttributeBox{"Compressed", 0x800},
    AttributeBox{"Temporary", 0x100},
    AttributeBox{"Offline", 0x1000},
};
// The bits that this system gives the attribute word.
constexpr uint32_t kShownBits =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY;

QString Text(const std::string& bytes) {
    // Display only: a name that is not UTF-8 shows replacement characters.
    return QString::fromStdString(bytes);
}

// The accessible name is the text without its colon: "Size:" is announced as "Size".
QLabel* MakeLabel(const char* text, int id, const QString& name, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    QString accessible = label->text();
    accessible.remove(QLatin1Char(':'));
    SetControlId(label, id, name, accessible);
    return label;
}

QLabel* MakeValue(int id, const QString& name, const QString& accessible, QWidget* parent) {
    auto* value = new QLabel(parent);
    // By default a QLabel guesses whether its text is rich text. Messages and file data are to
    // appear as they are, so that a "<b>" in them is shown and not interpreted.
    value->setTextFormat(Qt::PlainText);
    SetControlId(value, id, name, accessible);
    return value;
}

}  // namespace

// Filled by position in the page's constructor, so the order of the fields is part of the
// contract. The eight boxes take consecutive ids from firstBox on: 7631 to 7638 for the source,
// 7641 to 7648 for the target.
struct PropertiesPage::SideIds {
    bool source;
    int group;
    int path;
    int sizeLabel, size;
    int createdLabel, created;
    int modifiedLabel, modified;
    int accessedLabel, accessed;
    int attributesLabel;
    int firstBox;
};

// Both kinds get the same widgets. The kind decides the names and, in Show, whether the lines for
// the first difference and the baseline verdict are ever filled.
PropertiesPage::PropertiesPage(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    const bool comparison = kind == Kind::Comparison;
    setObjectName(comparison ? QStringLiteral("comparisonPage") : QStringLiteral("currentPage"));
    setAccessibleName(comparison ? QStringLiteral("Comparison") : QStringLiteral("Current"));

    auto* event = new QGroupBox(QStringLiteral("Comparison Event"), this);
    SetControlId(event, -1, QStringLiteral("eventGroup"), event->title());
    message_ = MakeValue(10001, QStringLiteral("messageText"), QStringLiteral("Message"), event);
    damage_ = MakeValue(0, QStringLiteral("damageText"), QStringLiteral("First difference"), event);
    verdict_ =
        MakeValue(0, QStringLiteral("verdictText"), QStringLiteral("Baseline verdict"), event);
    auto* eventLayout = new QVBoxLayout(event);
    eventLayout->setSpacing(2);
    eventLayout->setContentsMargins(8, 4, 8, 4);
    eventLayout->addWidget(message_);
    eventLayout->addWidget(damage_);
    eventLayout->addWidget(verdict_);

    // After the group and the path the numbers go in pairs, label before value: 7702 and 7602 are
    // the size, 7703 and 7603 the creation time. The last two are the attributes label and the
    // first box.
    source_ =
        BuildSide({true, 1173, 7601, 7702, 7602, 7703, 7603, 7704, 7604, 7705, 7605, 7606, 7631});
    target_ =
        BuildSide({false, 1158, 7610, 7711, 7611, 7712, 7612, 7713, 7613, 7717, 7617, 7615, 7641});
    // Tight, so that the dialog fits a screen of 640 by 450 (a small one at twice the scale).
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(event);
    layout->addWidget(source_.group);
    layout->addWidget(target_.group);
    layout->addStretch(1);
}

// Lays one side out in five columns: labels, values, a narrow gap, and two columns of boxes, with
// the path across the top. The group owns the widgets; the returned Side merely points at them.
// What goes into side.controls is enabled and disabled together by ShowSide; the size and its
// label are left out because a folder greys them on their own.
PropertiesPage::Side PropertiesPage::BuildSide(const SideIds& ids) {
    const QString stem = ids.source ? QStringLiteral("source") : QStringLiteral("target");
    const QString title =
        ids.source ? QStringLiteral("Source File") : QStringLiteral("Target File");
    Side side;
    side.group = new QGroupBox(title, this);
    SetControlId(side.group, ids.group, stem + QStringLiteral("Group"), title);
    QGroupBox* group = side.group;
    side.path = new ElidedPathText(QString(), group);
    SetControlId(side.path, ids.path, stem + QStringLiteral("Path"),
                 stem + QStringLiteral(" path"));

    auto* grid = new QGridLayout(group);
    grid->addWidget(side.path, 0, 0, 1, 5);
    side.sizeLabel = MakeLabel("Size:", ids.sizeLabel, stem + QStringLiteral("SizeLabel"), group);
    side.size = MakeValue(ids.size, stem + QStringLiteral("Size"), QStringLiteral("Size"), group);
    side.size->setText(QStringLiteral("0 bytes"));
    // A row carries the address of the Side member it fills, so that one loop can make three pairs
    // of label and value and store them in the right places.
    struct Row {
        const char* label;
        int labelId;
        int valueId;
        const char* name;
        QLabel** value;
    };
    // Row 0 holds the path. The size is on row 1, the three times on rows 2 to 4 and the
    // permissions on row 5, which leaves rows 2 to 5 beside them for the four rows of boxes.
    int line = 1;
    grid->addWidget(side.sizeLabel, line, 0);
    grid->addWidget(side.size, line, 1);
    for (const Row& row :
         {Row{"Created:", ids.createdLabel, ids.created, "Created", &side.created},
          Row{"Modified:", ids.modifiedLabel, ids.modified, "Modified", &side.modified},
          Row{"Accessed:", ids.accessedLabel, ids.accessed, "Accessed", &side.accessed}}) {
        ++line;
        const QString name = stem + QString::fromLatin1(row.name);
        QLabel* label = MakeLabel(row.label, row.labelId, name + QStringLiteral("Label"), group);
        *row.value = MakeValue(row.valueId, name, QString::fromLatin1(row.name), group);
        // The longest date text fits whole.
        (*row.value)
            ->setMinimumWidth(
                (*row.value)
                    ->fontMetrics()
                    .horizontalAdvance(QStringLiteral("Wednesday, 30 September 2026 12:00:00 PM")));
        grid->addWidget(label, line, 0);
        grid->addWidget(*row.value, line, 1);
        side.controls.push_back(label);
        side.controls.push_back(*row.value);
    }
    ++line;
    QLabel* permissionsLabel =
        MakeLabel("Permissions:", 0, stem + QStringLiteral("PermissionsLabel"), group);
    side.permissions =
        MakeValue(0, stem + QStringLiteral("Permissions"), QStringLiteral("Permissions"), group);
    // With characters of equal width the permissions of the two sides can be compared place by
    // place.
    side.permissions->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    grid->addWidget(permissionsLabel, line, 0);
    grid->addWidget(side.permissions, line, 1);
    side.controls.push_back(permissionsLabel);
    side.controls.push_back(side.permissions);

    QLabel* attributesLabel = MakeLabel("Attributes:", ids.attributesLabel,
                                        stem + QStringLiteral("AttributesLabel"), group);
    grid->addWidget(attributesLabel, 1, 3, 1, 2);
    side.controls.push_back(attributesLabel);
    for (std::size_t i = 0; i < kAttributeBoxes.size(); ++i) {
        const QString text = QString::fromLatin1(kAttributeBoxes[i].text);
        auto* box = new QCheckBox(text, group);
        QString name = text;
        // The hyphen goes from the object name but stays in the visible text: "Read-only" becomes
        // "sourceReadonlyBox".
        name.remove(QLatin1Char('-'));
        SetControlId(box, ids.firstBox + static_cast<int>(i), stem + name + QStringLiteral("Box"),
                     text);
        // The boxes only display: no click or key changes them.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
        // Two boxes to a row, starting at row 2 and column 3. "Compressed" has index 5, so it
        // lands on row 2 + 5 / 2 = 4 and column 3 + 5 % 2 = 4.
        grid->addWidget(box, 2 + static_cast<int>(i) / 2, 3 + static_cast<int>(i) % 2);
        // Appended in the order of kAttributeBoxes, on which ShowSide relies when it pairs the two
        // by index.
        side.attributes.push_back(box);
        side.controls.push_back(box);
    }
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(1);
    // Spare width goes to the values, so the boxes keep to the right edge.
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, fontMetrics().averageCharWidth() * 2);
    return side;
}

// The page is used again for message after message, so each text is set anew even when it is
// empty. The two optional lines are hidden while empty and take no room; on the current page that
// is their lasting state.
void PropertiesPage::Show(const FileProperties& record) {
    message_->setText(Text(record.message));
    const QString damage = kind_ == Kind::Comparison ? Text(DamageText(record.damage)) : QString();
    damage_->setText(damage);
    damage_->setVisible(!damage.isEmpty());
    const QString verdict =
        kind_ == Kind::Comparison ? Text(VerdictText(record.verdict)) : QString();
    verdict_->setText(verdict);
    verdict_->setVisible(!verdict.isEmpty());
    ShowSide(source_, record.source, true);
    ShowSide(target_, record.target, false);
}

// For a side that is not there the title says "Not Found" and the controls are greyed, but the
// path is still shown, so that the user sees what is missing.
void PropertiesPage::ShowSide(Side& side, const SideProperties& data, bool sourceSide) {
    const bool present = data.present;
    const QString what = sourceSide ? QStringLiteral("Source") : QStringLiteral("Target");
    side.group->setTitle(what + (present ? QStringLiteral(" File") : QStringLiteral(" Not Found")));
    side.path->SetPath(Text(data.path));
    side.size->setText(Text(data.size));
    side.created->setText(Text(data.created));
    side.modified->setText(Text(data.modified));
    side.accessed->setText(Text(data.accessed));
    side.permissions->setText(present ? Text(PermissionText(data.attributes)) : QString());
    for (std::size_t i = 0; i < side.attributes.size(); ++i) {
        // A bit outside kShownBits is masked to 0 and its box stays unchecked, whatever the data
        // holds: "Archive" has 0x20, which the mask removes.
        const uint32_t bit = kAttributeBoxes[i].bit & kShownBits;
        side.attributes[i]->setChecked(bit != 0 && (data.attributes & bit) != 0);
    }
    for (QWidget* control : side.controls) {
        control->setEnabled(present);
    }
    // A folder that is present keeps its times and attributes enabled and greys just the size.
    side.size->setEnabled(present && !data.IsFolder());
    side.sizeLabel->setEnabled(present && !data.IsFolder());
}

// The store, the run's figures and the file system are kept by reference and must outlive the
// dialog. The selection must hold at least one row, because the constructor ends by showing the
// first; ShowFileProperties checks that beforehand.
PropertiesDialog::PropertiesDialog(std::vector<int> selection, const MessageStore& store,
                                   const ComparisonStats& run, FileSystem& fs,
                                   PropertiesActions actions, PromptContext& context,
                                   QWidget* owner)
    : PromptWindow(context, owner),
      prompts_(context),
      selection_(std::move(selection)),
      store_(store),
      run_(run),
      fs_(fs),
      actions_(std::move(actions)),
      menuBar_(new QMenuBar(this)),
      stack_(new QStackedWidget(this)),
      tabs_(new QTabWidget(stack_)),
      comparisonPage_(new PropertiesPage(PropertiesPage::Kind::Comparison, tabs_)),
      currentPage_(new PropertiesPage(PropertiesPage::Kind::Current, tabs_)),
      errorPage_(new QWidget(stack_)),
      errorText_(new QPlainTextEdit(errorPage_)),
      buttons_(new QWidget(this)),
      prev_(new QPushButton(QStringLiteral("<< &Prev"), buttons_)),
      next_(new QPushButton(QStringLiteral("&Next >>"), buttons_)),
      close_(new QPushButton(QStringLiteral("&Close"), buttons_)) {
    SetHelpTopic(kPropertiesHelpTopic);
    setWindowIcon(QIcon(QStringLiteral(":/icons/app/quillstead-16.svg")));
    SetControlId(this, 0, QStringLiteral("filePropertiesDialog"),
                 QStringLiteral("File Properties"));
    // The menu has to exist before the first UpdateMenu, which uses its actions without a test for
    // null.
    BuildMenu();

    SetControlId(tabs_, kPropertiesTabsId, QStringLiteral("propertiesTabs"),
                 QStringLiteral("Properties"));
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->tabBar()->setFocusPolicy(Qt::NoFocus);
    tabs_->addTab(comparisonPage_, QIcon(QStringLiteral(":/icons/app/quillstead-16.svg")),
                  QStringLiteral("Comparison"));
    tabs_->addTab(currentPage_, QIcon(QStringLiteral(":/icons/buttons/closed-folder.svg")),
                  QStringLiteral("Current"));
    // Refresh depends on the tab in front, so turning the page works the menu out again.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { UpdateMenu(); });
    // The tabs never take the focus, so the keys that turn the pages of a tabbed dialog
    // elsewhere turn them here from anywhere in the dialog.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
          QKeySequence(Qt::CTRL | Qt::Key_PageUp)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (!showsError_) {
                // With two pages forward and back are the same step: 1 - 0 gives 1 and 1 - 1 gives
                // 0. While an error is shown the tabs are hidden and the keys do nothing.
                tabs_->setCurrentIndex(1 - tabs_->currentIndex());
            }
        });
    }

    SetControlId(errorPage_, kPropertiesBackgroundId, QStringLiteral("errorPage"),
                 QStringLiteral("No properties"));
    auto* errorGroup =
        new QGroupBox(QStringLiteral("Properties are not available for this message"), errorPage_);
    SetControlId(errorGroup, -1, QStringLiteral("errorGroup"), errorGroup->title());
    SetControlId(errorText_, kPropertiesErrorTextId, QStringLiteral("errorText"),
                 QStringLiteral("Error"));
    // A path of thousands of characters without a space wraps anywhere and scrolls, so
    // that it neither widens the dialog past the screen nor is cut.
    errorText_->setReadOnly(true);
    errorText_->setFrameShape(QFrame::NoFrame);
    errorText_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    errorText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A click gives the text the focus for selecting and copying, but the Tab key passes over it.
    errorText_->setFocusPolicy(Qt::ClickFocus);
    // Without a fill of its own the viewport lets the window's colour through, so the text looks
    // like a label and not like an input field.
    errorText_->viewport()->setAutoFillBackground(false);
    errorText_->setBackgroundRole(QPalette::Window);
    auto* errorGroupLayout = new QVBoxLayout(errorGroup);
    errorGroupLayout->addWidget(errorText_, 1);
    auto* errorLayout = new QVBoxLayout(errorPage_);
    // Room for the buttons, which lie over the top edge as they lie on the tab row.
    errorLayout->setContentsMargins(0, close_->sizeHint().height() + 4, 0, 0);
    errorLayout->addWidget(errorGroup);
    stack_->addWidget(tabs_);
    stack_->addWidget(errorPage_);

    SetControlId(prev_, kPropertiesPrevId, QStringLiteral("prevButton"), QStringLiteral("Prev"));
    SetControlId(next_, kPropertiesNextId, QStringLiteral("nextButton"), QStringLiteral("Next"));
    SetControlId(close_, kPropertiesCloseId, QStringLiteral("closeButton"),
                 QStringLiteral("Close"));
    close_->setDefault(true);
    auto* buttonRow = new QHBoxLayout(buttons_);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : {prev_, next_, close_}) {
        button->setMinimumWidth(UnitsX(50));
        buttonRow->addWidget(button);
    }
    connect(prev_, &QPushButton::clicked, this, &PropertiesDialog::ShowPrevious);
    connect(next_, &QPushButton::clicked, this, &PropertiesDialog::ShowNext);
    // The result is the button's control id, the same that reject gives for Escape.
    connect(close_, &QPushButton::clicked, this, [this] { done(kPropertiesCloseId); });
    // The tab row as tall as the buttons that share it.
    tabs_->setStyleSheet(
        QStringLiteral("QTabBar::tab { min-height: %1px; }").arg(close_->sizeHint().height() - 4));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setMenuBar(menuBar_);
    layout->addWidget(stack_);
    // The buttons are in no layout: they lie over the stack as its sibling, so they have to be
    // raised above it and positioned by PlaceButtons.
    buttons_->raise();
    // At least the width of the dialog's template, never narrower than the pages need: an
    // explicit minimum would replace the layout's and let the values run into the boxes.
    layout->addSpacerItem(
        new QSpacerItem(UnitsX(318), 0, QSizePolicy::Minimum, QSizePolicy::Fixed));
    // Comes after the pages, menu and buttons are built, since it fills or enables all three.
    ShowMessageAt(0);
    close_->setFocus();
}

// The action reports its number to Command, so a menu choice and a direct call of Command take the
// same path. The menu owns the action.
QAction* PropertiesDialog::AddAction(QMenu* menu, int id, const char* text, const char* tip,
                                     const char* name) {
    auto* action = new QAction(QString::fromLatin1(text), menu);
    SetControlId(action, id, QString::fromLatin1(name), action->text());
    action->setStatusTip(QString::fromLatin1(tip));
    action->setToolTip(QString::fromLatin1(tip));
    connect(action, &QAction::triggered, this, [this, id] { Command(id); });
    menu->addAction(action);
    return action;
}

void PropertiesDialog::BuildMenu() {
    menuBar_->setObjectName(QStringLiteral("propertiesMenu"));
    menuBar_->setAccessibleName(QStringLiteral("Properties menu"));
    struct Item {
        int id;
        const char* text;
        const char* tip;
        const char* name;
    };
    struct Popup {
        const char* title;
        const char* name;
        std::array<Item, 2> items;
    };
    const Popup popups[] = {
        {"C&opy",
         "copyMenu",
         {Item{kPropertiesCopySourceToTarget, "&Source To Target", "Copy Source Files To Target",
               "copySourceToTarget"},
          Item{kPropertiesCopyTargetToSource, "&Target To Source", "Copy Target Files To Source",
               "copyTargetToSource"}}},
        {"&Move",
         "moveMenu",
         {Item{kPropertiesMoveSourceToTarget, "&Source To Target", "Move Source Files To Target",
               "moveSourceToTarget"},
          Item{kPropertiesMoveTargetToSource, "&Target To Source", "Move Target Files To Source",
               "moveTargetToSource"}}},
        {"&Delete",
         "deleteMenu",
         {Item{kPropertiesDeleteSource, "&Source", "Delete Selected Source Files", "deleteSource"},
          Item{kPropertiesDeleteTarget, "&Target", "Delete Selected Target Files",
               "deleteTarget"}}},
        {"&Explore",
         "exploreMenu",
         {Item{kPropertiesExploreSource, "&Source File", "Explore File Properties Source",
               "exploreSourceFile"},
          Item{kPropertiesExploreTarget, "&Target File", "Explore File Properties Target",
               "exploreTargetFile"}}},
    };
    // These four menus are kept in popups_ and are switched as a whole by UpdateMenu. Refresh and
    // Compare With sit on the bar itself and have rules of their own.
    for (const Popup& popup : popups) {
        QMenu* menu = menuBar_->addMenu(QString::fromLatin1(popup.title));
        menu->setObjectName(QString::fromLatin1(popup.name));
        // Qt leaves the tool tips of menu entries off unless this is set.
        menu->setToolTipsVisible(true);
        // An open menu receives the keys itself, so F1 would not reach the dialog; the filter
        // catches it there, and on the bar as well.
        menu->installEventFilter(this);
        for (const Item& item : popup.items) {
            AddAction(menu, item.id, item.text, item.tip, item.name);
        }
        popups_.push_back(menu);
    }
    refresh_ = new QAction(QStringLiteral("&Refresh"), menuBar_);
    SetControlId(refresh_, kPropertiesRefresh, QStringLiteral("refreshAction"),
                 QStringLiteral("Refresh"));
    refresh_->setStatusTip(QStringLiteral("Refresh the current properties display."));
    refresh_->setToolTip(refresh_->statusTip());
    connect(refresh_, &QAction::triggered, this, [this] { Command(kPropertiesRefresh); });
    menuBar_->addAction(refresh_);
    compareWith_ = new QAction(QStringLiteral("Compare &With..."), menuBar_);
    SetControlId(compareWith_, kPropertiesCompareWith, QStringLiteral("compareWithAction"),
                 QStringLiteral("Compare With"));
    compareWith_->setStatusTip(QStringLiteral("Open The Pair In A Comparison Program"));
    compareWith_->setToolTip(compareWith_->statusTip());
    connect(compareWith_, &QAction::triggered, this, [this] { Command(kPropertiesCompareWith); });
    menuBar_->addAction(compareWith_);
    menuBar_->installEventFilter(this);
}

// Takes just F1 on the bar and its menus; other events go on to the base class. An open menu is
// closed first, so that it does not lie over the help. Shift alone with F1 starts the What's This
// mode, and F1 otherwise opens the menu's help topic. Returning true keeps the key from being
// handled a second time.
bool PropertiesDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && qobject_cast<QWidget*>(watched) != nullptr &&
        (qobject_cast<QMenu*>(watched) != nullptr || watched == menuBar_)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1) {
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                menu->close();
            }
            if (key->modifiers() == Qt::ShiftModifier) {
                QWhatsThis::enterWhatsThisMode();
            } else {
                prompts_.ShowHelpTopic(kPropertiesMenuHelpTopic);
            }
            return true;
        }
    }
    return PromptWindow::eventFilter(watched, event);
}

// The position is an index into selection_ and must lie within it: ShowPrevious and ShowNext check
// before they call, and the constructor passes 0. The title counts from 1, so position 0 of three
// rows reads "1 of 3".
void PropertiesDialog::ShowMessageAt(int position) {
    position_ = position;
    const int count = static_cast<int>(selection_.size());
    setWindowTitle(QStringLiteral("File Properties - %1 of %2").arg(position_ + 1).arg(count));
    prev_->setEnabled(position_ > 0);
    next_->setEnabled(position_ + 1 < count);
    if (!next_->isEnabled() && next_->hasFocus()) {
        prev_->setFocus();
    }
    if (!prev_->isEnabled() && prev_->hasFocus()) {
        next_->setFocus();
    }
    const MessageRecord* record = store_.At(static_cast<std::size_t>(selection_[position_]));
    if (record == nullptr) {
        // A row the store no longer holds has nothing to show.
        recorded_ = FileProperties{};
        // Here current_ and bothEntries_ still belong to the message shown before. They are not
        // acted on, because ShowError switches the menu off and Command refuses while an error is
        // shown.
        recorded_.errorText = "This message is no longer in the list.";
        ShowError();
        return;
    }
    bothEntries_ = HasBothEntries(record->eventFlags);
    // One call fills both the recorded and the current properties; its result decides which of the
    // two views appears.
    if (FillProperties(*record, run_, fs_, recorded_, current_) == PropertiesKind::ErrorMessage) {
        ShowError();
    } else {
        ShowEntry();
    }
}

// The tab is noted on the way into the error view and not again while it lasts, so stepping over
// several such messages returns to the page the user had in front.
void PropertiesDialog::ShowError() {
    if (!showsError_) {
        tabBeforeError_ = tabs_->currentIndex();
    }
    showsError_ = true;
    errorText_->setPlainText(Text(recorded_.errorText));
    stack_->setCurrentWidget(errorPage_);
    tabs_->setEnabled(false);
    UpdateMenu();
}

void PropertiesDialog::ShowEntry() {
    if (showsError_) {
        // Cleared before the tab is set, because a change of tab calls UpdateMenu, which reads the
        // flag.
        showsError_ = false;
        tabs_->setCurrentIndex(tabBeforeError_);
    }
    tabs_->setEnabled(true);
    stack_->setCurrentWidget(tabs_);
    comparisonPage_->Show(recorded_);
    currentPage_->Show(current_);
    // Needed even when the tab did not change: whether a comparison program can be started depends
    // on the files of the new message.
    UpdateMenu();
}

// Compare With needs more than a message about two entries: both must also be present in the
// current reading. If the target has been deleted since the run, the action is grey although the
// recorded page still shows the file.
void PropertiesDialog::UpdateMenu() {
    for (QMenu* menu : popups_) {
        menu->menuAction()->setEnabled(!showsError_);
    }
    refresh_->setEnabled(!showsError_ && tabs_->currentIndex() == kCurrentTab);
    compareWith_->setEnabled(!showsError_ && bothEntries_ && current_.source.present &&
                             current_.target.present);
}

void PropertiesDialog::ShowPrevious() {
    if (position_ > 0) {
        ShowMessageAt(position_ - 1);
    }
}

void PropertiesDialog::ShowNext() {
    if (position_ + 1 < static_cast<int>(selection_.size())) {
        ShowMessageAt(position_ + 1);
    }
}

// Reads the current side alone; the recorded page keeps showing what the comparison saw. The menu
// follows, because a file that has gone or come back changes Compare With.
void PropertiesDialog::Refresh() {
    ReadCurrentProperties(fs_, current_);
    currentPage_->Show(current_);
    UpdateMenu();
}

void PropertiesDialog::CompareWith() {
    if (!compareWith_->isEnabled() || !actions_.compareWith) {
        return;
    }
    // The paths as the message names them, a folder's without its final "/".
    std::string source = current_.source.path;
    std::string target = current_.target.path;
    for (std::string* path : {&source, &target}) {
        // The length test keeps the root folder: "/" stays as it is, while "/a/" becomes "/a". The
        // copies are changed, not the paths in current_.
        if (path->size() > 1 && path->back() == '/') {
            path->pop_back();
        }
    }
    actions_.compareWith(this, source, target);
}

// The operation is 1 for a copy and 2 for a move, as Command passes it. The paths come from the
// recorded message, and without them, or without a callback, nothing is started. The refresh
// follows in either case, so the current page shows the state after whatever was or was not done.
void PropertiesDialog::CopyOrMove(int op, bool fromSource) {
    const std::optional<CopyOrMovePaths> paths = PropertiesCopyOrMove(recorded_, run_, fromSource);
    if (paths && actions_.copyOrMove) {
        actions_.copyOrMove(this, op, paths->from, paths->to);
    }
    Refresh();
}

// An empty path means that there is nothing to delete on that side, and the callback is not
// called. The display is read again even then.
void PropertiesDialog::Remove(bool source) {
    const std::string path = PropertiesDeletePath(recorded_, source);
    if (!path.empty() && actions_.remove) {
        actions_.remove(this, path);
    }
    Refresh();
}

// Returns whether the number was acted on: false for an unknown one, for a disabled Refresh or
// Compare With, and for everything while an error is shown. True does not mean success, since a
// copy without paths or a missing callback also returns it.
bool PropertiesDialog::Command(int number) {
    if (showsError_) {
        return false;
    }
    switch (number) {
        case kPropertiesCopySourceToTarget:
            CopyOrMove(1, true);
            return true;
        case kPropertiesCopyTargetToSource:
            CopyOrMove(1, false);
            return true;
        case kPropertiesMoveSourceToTarget:
            CopyOrMove(2, true);
            return true;
        case kPropertiesMoveTargetToSource:
            CopyOrMove(2, false);
            return true;
        case kPropertiesDeleteSource:
            Remove(true);
            return true;
        case kPropertiesDeleteTarget:
            Remove(false);
            return true;
        case kPropertiesCompareWith:
            // A number passed in directly does not go through the action, so its enabled state is
            // tested here.
            if (!compareWith_->isEnabled()) {
                return false;
            }
            CompareWith();
            return true;
        case kPropertiesRefresh:
            if (!refresh_->isEnabled()) {
                return false;
            }
            Refresh();
            return true;
        case kPropertiesExploreSource:
        case kPropertiesExploreTarget: {
            const bool source = number == kPropertiesExploreSource;
            // Uses the recorded path, whichever tab is in front. No refresh follows, unlike after
            // a copy, move or delete.
            const std::string& path = source ? recorded_.source.path : recorded_.target.path;
            if (!path.empty() && actions_.explore) {
                actions_.explore(source, path);
            }
            return true;
        }
        default:
            return false;
    }
}

void PropertiesDialog::PlaceButtons() {
    // On the tab row, at its right end, as the tabs leave it free.
    const QSize size = buttons_->sizeHint();
    const QRect area = stack_->geometry();
    // QRect::right() is the last column inside, left + width - 1, hence the + 1. With the stack at
    // 6 and 500 wide, right() is 505; buttons 150 wide start at 356 and end in column 505, flush
    // with the stack.
    buttons_->setGeometry(area.right() - size.width() + 1, area.top(), size.width(), size.height());
    buttons_->raise();
}

// No layout moves the buttons, so they are placed again whenever the size changes.
void PropertiesDialog::resizeEvent(QResizeEvent* event) {
    PromptWindow::resizeEvent(event);
    PlaceButtons();
}

// QDialog's own reject would end with 0, which here is the result of the close box; Escape is to
// count as the Close button.
void PropertiesDialog::reject() {
    done(kPropertiesCloseId);
}

void PropertiesDialog::closeEvent(QCloseEvent* event) {
    // Unlike a prompt, the close box closes the dialog.
    event->accept();
    done(0);
}

// Blocks until the dialog is closed. The dialog lives on the stack, so what it holds by reference
// has to last no longer than this call. With an empty selection it returns at once, as there would
// be no first message to show.
void ShowFileProperties(const std::vector<int>& selection, const MessageStore& store,
                        const ComparisonStats& run, FileSystem& fs, PropertiesActions actions,
                        PromptContext& context, QWidget* owner) {
    if (selection.empty()) {
        return;
    }
    PropertiesDialog dialog(selection, store, run, fs, std::move(actions), context, owner);
    dialog.exec();
}

}  // namespace qs
