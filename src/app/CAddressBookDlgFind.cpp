// The filter controls of the main window, wired to the finder, and the grid's
// notifications.

#include "app/CAddressBookDlg.h"

#include "ui/QtText.h"
#include "ui/CFlatButton.h"
#include "ui/CIconButton.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace lv::app {

namespace {

// Icons 0 to 15 map to zero-padded resource names, for example 7 to ":/app/group07.svg". Any other
// number gives a null icon, so the item has no picture.
QIcon groupIcon(int icon)
{
    if (icon < 0 || icon > 15)
        return {};
    return QIcon(QStringLiteral(":/app/group%1.svg").arg(icon, 2, 10, QLatin1Char('0')));
}

} // namespace

void CAddressBookDlg::connectFinding()
{
    // activated comes only from the user: the window's own moves of the box to item 0
    // (after a letter, the initials or show-everyone) must not filter again.
    connect(groupBox_, &QComboBox::activated, this, &CAddressBookDlg::OnGroupSelected);
    connect(indexEdit_, &QLineEdit::textChanged, this, &CAddressBookDlg::OnIndexChanged);
    connect(searchButton_, &QPushButton::clicked, this, &CAddressBookDlg::OnSearch);
    connect(searchEdit_, &QLineEdit::textChanged, this, &CAddressBookDlg::OnSearchTextChanged);
    // The window's eventFilter sees this box's events, and the quick-find box's below.
    searchEdit_->installEventFilter(this);
    connect(initialsEdit_, &QLineEdit::textChanged, this, &CAddressBookDlg::OnInitialsChanged);
    connect(quickFindEdit_, &QLineEdit::textChanged, this, &CAddressBookDlg::OnQuickFindChanged);
    quickFindEdit_->installEventFilter(this);
    // Enter in a box runs its own find again, after a letter or a group may have
    // replaced what it showed.
    connect(searchEdit_, &QLineEdit::returnPressed, this, &CAddressBookDlg::OnSearch);
    connect(indexEdit_, &QLineEdit::returnPressed, this, &CAddressBookDlg::OnIndexChanged);
    connect(initialsEdit_, &QLineEdit::returnPressed, this, &CAddressBookDlg::OnInitialsChanged);
    connect(showEveryoneButton_, &QPushButton::clicked, this, &CAddressBookDlg::OnShowEveryone);
    // There are 24 buttons: the last one shows everyone, and each of the other 23 filters by its
    // own letter.
    for (std::size_t i = 0; i < letterButtons_.size(); ++i) {
        ui::CFlatButton* button = letterButtons_[i];
        if (i + 1 == letterButtons_.size()) {
            connect(button, &QPushButton::clicked, this, &CAddressBookDlg::OnShowEveryone);
        } else {
            // The letter is the first character of the button's caption, read as Latin-1.
            const char letter = button->text().at(0).toLatin1();
            connect(button, &QPushButton::clicked, this, [this, letter] { OnLetter(letter); });
        }
    }
    connect(photoButton_, &QPushButton::clicked, this, [this] { OnCommand(kCmdPhoto); });
    connect(moveUpButton_, &QPushButton::clicked, this, [this] { OnCommand(kCmdMoveUp); });
    connect(moveDownButton_, &QPushButton::clicked, this, [this] { OnCommand(kCmdMoveDown); });

    // The grid's click, double-click and right-click signals are wired here together with the
    // filter controls.
    connect(grid_, &ui::grid::CGridCtrl::clicked, this, &CAddressBookDlg::OnGridClick);
    connect(grid_, &ui::grid::CGridCtrl::doubleClicked, this, &CAddressBookDlg::OnGridDoubleClick);
    connect(grid_, &ui::grid::CGridCtrl::rightClicked, this, &CAddressBookDlg::OnGridRightClick);
}

void CAddressBookDlg::syncGroupBox()
{
    // The blocker keeps the box silent while it is refilled and its index is set, so the finder
    // sees no change from this.
    const QSignalBlocker blocker(groupBox_);
    const auto& items = book_->groupBox();
    // The box is equal only when every item matches the book in both name and icon. Any difference
    // in count, text or icon rebuilds it from scratch.
    bool same = groupBox_->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < groupBox_->count(); ++i)
        same = groupBox_->itemText(i) == ui::gbkToQString(items[static_cast<std::size_t>(i)].name) &&
               groupBox_->itemData(i).toInt() == items[static_cast<std::size_t>(i)].icon;
    if (!same) {
        groupBox_->clear();
        for (const auto& item : items)
            groupBox_->addItem(groupIcon(item.icon), ui::gbkToQString(item.name), item.icon);
    }
    // The selection is always taken from the book, even when the items were left as they were.
    groupBox_->setCurrentIndex(book_->groupSelection());
}

void CAddressBookDlg::OnGroupSelected(int index)
{
    // The book keeps the selection first, because ApplyGroupFilter takes no index of its own.
    book_->setGroupSelection(index);
    finder_->ApplyGroupFilter();
}

void CAddressBookDlg::OnIndexChanged()
{
    // The index filter uses both the chosen field in the combo box and the text, converted to GBK.
    finder_->IndexFilter(indexBox_->currentIndex(), ui::qStringToGbk(indexEdit_->text()));
}

void CAddressBookDlg::OnSearch()
{
    finder_->KeywordSearch(ui::qStringToGbk(searchEdit_->text()));
}

void CAddressBookDlg::OnSearchTextChanged()
{
    // Typing only resets the search state. The keyword search itself runs on the button or on
    // Enter.
    finder_->SearchEditReset(ui::qStringToGbk(searchEdit_->text()));
}

void CAddressBookDlg::OnLetter(char letter)
{
    finder_->FilterByLetter(letter);
}

void CAddressBookDlg::OnShowEveryone()
{
    finder_->ShowEveryone();
}

void CAddressBookDlg::OnInitialsChanged()
{
    finder_->InitialsFilter(ui::qStringToGbk(initialsEdit_->text()));
}

void CAddressBookDlg::OnQuickFindChanged()
{
    // Quick find runs on every change of its text, with no button.
    finder_->QuickFind(ui::qStringToGbk(quickFindEdit_->text()));
}

} // namespace lv::app
