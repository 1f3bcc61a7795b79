/*
 * Shows and edits a contact book's groups through a book::GroupsPage, which holds the group list,
 * the selection, the chosen icon and the icon-display flag. Each button or chooser action calls
 * one GroupsPage operation, and then showList rebuilds the list widget from the page, so the
 * widget only mirrors the page's state. Rename and Add hand the nameDialog callable to the page,
 * which runs it to ask for a name; std::nullopt stands for a cancelled dialog. OnInitPage loads
 * the page and fills the widgets, and OnOK commits through Accept.
 */
#include "settings/CPageGroup.h"

#include "settings/CNewGroupDlg.h"
#include "ui/DialogButton.h"
#include "ui/QtText.h"
#include "ui/grid/ImageList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace lv::settings {

namespace {

// Every row is 16 pixels high and the icon is drawn 16x16 at the left edge. Text starts 18 pixels
// in, leaving a 2-pixel gap after the icon.
constexpr int kItemHeight = 16;
constexpr int kIconSize = 16;
constexpr int kTextIndent = 18;
const QColor kFocusFill(0, 0, 128);

// Draws a group as the page's list and chooser show it: the icon at the left edge and,
// in the list, the name beside it on white, or white on navy for the item with the
// input focus; the selected item gets a dotted frame around its text area.
class GroupItemDelegate : public QStyledItemDelegate {
public:
    // iconOnly is true for the chooser, which draws no text and treats the whole row as the framed
    // area. icons is held by reference, so the ImageList must outlive the delegate.
    GroupItemDelegate(const ui::grid::ImageList& icons, bool iconOnly, QObject* parent)
        : QStyledItemDelegate(parent), icons_(icons), iconOnly_(iconOnly)
    {
    }

    // The fixed height ignores the font, and the width fills the view; setUniformItemSizes in the
    // constructor relies on this height being the same for every row.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), kItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect item = option.rect;
        const bool focus = option.state & QStyle::State_HasFocus;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(item, Qt::white);
        // In the list the text area starts after the icon: a row spanning x 0..199 gives a text
        // area of 16..199, so the navy focus fill never covers the icon.
        const QRect textArea = iconOnly_ ? item : item.adjusted(kIconSize, 0, 0, 0);
        if (!iconOnly_ && focus)
            painter->fillRect(textArea, kFocusFill);
        // The icon number comes from Qt::UserRole. showList stores each group's icon there, and
        // QComboBox::addItem stores its userData argument in the same role.
        painter->drawPixmap(QRect(item.left(), item.top(), kIconSize, kIconSize),
                            icons_.at(index.data(Qt::UserRole).toInt()));
        if (!iconOnly_) {
            painter->setFont(option.font);
            painter->setPen(focus ? Qt::white : Qt::black);
            painter->drawText(item.adjusted(kTextIndent, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                              index.data(Qt::DisplayRole).toString());
        }
        // The frame is always drawn. When the row is unselected it is solid white, which vanishes
        // on the white background but draws a white outline around the navy fill of a focused row.
        QPen frame(selected ? QColor(Qt::black) : QColor(Qt::white));
        frame.setStyle(selected ? Qt::DotLine : Qt::SolidLine);
        painter->setPen(frame);
        painter->setBrush(Qt::NoBrush);
        // Shrinking by one pixel keeps the pen's outline inside the item rect, so neighbouring
        // rows do not overdraw each other's frames.
        painter->drawRect(textArea.adjusted(0, 0, -1, -1));
        painter->restore();
    }

private:
    const ui::grid::ImageList& icons_;
    bool iconOnly_;
};

} // namespace

CPageGroup::CPageGroup(book::ContactBook& book, const ui::grid::ImageList& icons, QWidget* parent)
    : CPropertyPage(QStringLiteral("组别设置"), parent), page_(book), icons_(icons)
{
    setObjectName(QStringLiteral("CPageGroup"));
    // The default dialog is modal and parented to the page. It returns nullopt when cancelled,
    // otherwise the GBK name typed.
    nameDialog = [this](const std::string& initial) -> std::optional<std::string> {
        CNewGroupDlg dialog(initial, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.name();
    };

    auto* listFrame = new QGroupBox(QStringLiteral("当前的组别为"), this);
    list_ = new QListWidget(listFrame);
    list_->setObjectName(QStringLiteral("groupList"));
    QFont listFont = list_->font();
    listFont.setPixelSize(12);
    list_->setFont(listFont);
    // The delegate is parented to the list, so it is destroyed together with it.
    list_->setItemDelegate(new GroupItemDelegate(icons_, false, list_));
    list_->setUniformItemSizes(true);

    QPushButton* up = ui::dialogButton(QString(), "b-up", "moveUp", listFrame);
    QPushButton* down = ui::dialogButton(QString(), "b-down", "moveDown", listFrame);
    for (QPushButton* b : {up, down}) {
        b->setIconSize(QSize(24, 24));
        b->setFlat(true);
    }
    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(up);
    arrows->addWidget(down);
    arrows->addStretch(1);
    auto* listLayout = new QHBoxLayout(listFrame);
    listLayout->addWidget(list_, 1);
    listLayout->addLayout(arrows);

    QPushButton* rename = ui::dialogButton(QStringLiteral("更名"), "m-modify", "renameGroup", this);
    QPushButton* add = ui::dialogButton(QStringLiteral("添加"), "tb-new", "addGroup", this);
    QPushButton* remove = ui::dialogButton(QStringLiteral("删除"), "m-delete", "deleteGroup", this);

    auto* chooserFrame = new QGroupBox(QStringLiteral("更改组别图标"), this);
    chooser_ = new QComboBox(chooserFrame);
    chooser_->setObjectName(QStringLiteral("iconChooser"));
    chooser_->setItemDelegate(new GroupItemDelegate(icons_, true, chooser_));
    chooser_->setIconSize(QSize(kIconSize, kIconSize));
    // Item i shows icon i and carries i as its data. Because the items are added in order, the
    // chooser's index equals the icon number.
    for (int i = 0; i < book::GroupsPage::kIconChoices; ++i)
        chooser_->addItem(QIcon(icons_.at(i)), QString(), i);
    auto* chooserLayout = new QVBoxLayout(chooserFrame);
    chooserLayout->addWidget(chooser_);

    display_ = new QCheckBox(QStringLiteral("在主界面中显示组别图标"), this);
    display_->setObjectName(QStringLiteral("iconDisplay"));

    auto* side = new QVBoxLayout;
    side->addWidget(rename);
    side->addWidget(add);
    side->addWidget(remove);
    side->addWidget(chooserFrame);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(listFrame, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(display_);

    // showList blocks the list's signals, so rebuilding never echoes back into setSelection; only
    // user changes of row reach the page.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { page_.setSelection(row); });
    connect(rename, &QPushButton::clicked, this, [this] {
        // The page runs nameDialog itself. The list is redrawn whether or not a name was given.
        page_.Rename(nameDialog);
        showList();
    });
    connect(add, &QPushButton::clicked, this, [this] {
        page_.Add(nameDialog);
        showList();
    });
    connect(remove, &QPushButton::clicked, this, [this] { act(&book::GroupsPage::Delete); });
    connect(up, &QPushButton::clicked, this, [this] { act(&book::GroupsPage::MoveUp); });
    connect(down, &QPushButton::clicked, this, [this] { act(&book::GroupsPage::MoveDown); });
    // activated fires only on a user choice, not on the setCurrentIndex call in OnInitPage, so
    // loading never calls ChooseIcon. The list is redrawn because ChooseIcon can change a group's
    // icon.
    connect(chooser_, &QComboBox::activated, this, [this](int index) {
        page_.ChooseIcon(chooser_->itemData(index).toInt());
        showList();
    });
    // toggled also fires when OnInitPage sets the box, which passes the loaded value straight back
    // to the page.
    connect(display_, &QCheckBox::toggled, this, [this](bool on) { page_.setIconDisplay(on); });
}

void CPageGroup::OnInitPage()
{
    page_.Load();
    showList();
    display_->setChecked(page_.iconDisplay());
    // The icon number is used directly as the chooser index, because item i holds icon i.
    chooser_->setCurrentIndex(page_.chosenIcon());
}

// Runs one parameterless GroupsPage operation on page_, such as MoveUp, then redraws so the list
// shows the new order and selection.
void CPageGroup::act(void (book::GroupsPage::*operation)())
{
    (page_.*operation)();
    showList();
}

void CPageGroup::showList()
{
    // clear() and setCurrentRow emit currentRowChanged. Without the blocker, clear() would report
    // row -1 and overwrite the page's selection before it is restored below.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (const book::GroupItem& g : page_.items()) {
        auto* item = new QListWidgetItem(ui::gbkToQString(g.name), list_);
        item->setData(Qt::UserRole, g.icon);
    }
    list_->setCurrentRow(page_.selection());
}

// Accept's result is discarded; the page shows nothing after OK.
void CPageGroup::OnOK() { (void)page_.Accept(); }

} // namespace lv::settings
