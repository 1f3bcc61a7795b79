/*
 * Shows the names of a frequent-contacts list in a list widget, beside buttons to view, pick,
 * remove, move up, move down and quit. Every change goes through the list object, and fill then
 * rebuilds the widget from its names, so the widget holds no state of its own and its row numbers
 * are the list's indexes. The list is opened before the first fill, and quit saves it before
 * accepting. View hands each matching data row to the caller's callback.
 */
#include "app/CUsualDlg.h"

#include "app/CUsualPickDlg.h"
#include "ui/DialogButton.h"
#include "ui/QtText.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::app {

CUsualDlg::CUsualDlg(book::ContactBook& book, ViewRecord viewRecord, QWidget* parent)
    : QDialog(parent), list_(book), viewRecord_(std::move(viewRecord))
{
    setObjectName(QStringLiteral("usualDialog"));
    setWindowTitle(QStringLiteral("常用联系人"));

    names_ = new QListWidget(this);
    names_->setObjectName(QStringLiteral("names"));
    auto* frame = new QGroupBox(QStringLiteral("常用联系人有: "), this);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(names_);

    auto* view = ui::dialogButton(QStringLiteral("查看"), "m-view", "view", this);
    auto* pick = ui::dialogButton(QStringLiteral("设定"), "m-modify", "pick", this);
    auto* remove = ui::dialogButton(QStringLiteral("删除"), "m-delete", "remove", this);
    auto* up = ui::dialogButton(QString(), "b-up", "up", this);
    up->setToolTip(QStringLiteral("上移"));
    auto* down = ui::dialogButton(QString(), "b-down", "down", this);
    down->setToolTip(QStringLiteral("下移"));
    auto* quit = ui::dialogButton(QStringLiteral("退出"), "b-exit", "quit", this);
    quit->setDefault(true);

    auto* side = new QVBoxLayout;
    side->addWidget(view);
    side->addWidget(pick);
    side->addWidget(remove);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(up);
    arrows->addWidget(down);
    side->addLayout(arrows);
    side->addStretch(1);
    side->addWidget(quit);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(side);

    connect(view, &QPushButton::clicked, this, &CUsualDlg::view);
    connect(pick, &QPushButton::clicked, this, &CUsualDlg::pick);
    connect(remove, &QPushButton::clicked, this, &CUsualDlg::remove);
    connect(up, &QPushButton::clicked, this, [this] { move(true); });
    connect(down, &QPushButton::clicked, this, [this] { move(false); });
    connect(quit, &QPushButton::clicked, this, &CUsualDlg::quit);

    list_.open();
    // Passing -1 leaves nothing selected.
    fill(-1);
}

void CUsualDlg::fill(int selected)
{
    names_->clear();
    for (const std::string& name : list_.names())
        names_->addItem(ui::gbkToQString(name));
    // An index out of range, such as -1, is ignored and leaves nothing selected.
    if (selected >= 0 && selected < names_->count())
        names_->setCurrentRow(selected);
}

int CUsualDlg::selectedIndex() const
{
    const QList<QListWidgetItem*> selected = names_->selectedItems();
    // Returns -1 when nothing is selected; otherwise the row of the first selected item.
    return selected.isEmpty() ? -1 : names_->row(selected.front());
}

void CUsualDlg::view()
{
    // Every contact of that name, one after the other.
    for (const int row : list_.rowsOf(selectedIndex()))
        viewRecord_(row);
}

void CUsualDlg::pick()
{
    CUsualPickDlg picker(list_.pickerItems(), this);
    // Cancelling the picker leaves the list as it was.
    if (picker.exec() != QDialog::Accepted)
        return;
    list_.setPicked(picker.items());
    fill(-1);
}

void CUsualDlg::remove()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    list_.remove(index);
    // After a removal nothing stays selected, since the rows below have shifted.
    fill(-1);
}

void CUsualDlg::move(bool up)
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    // fill selects whatever index the list's move returns, so an index in range stays highlighted
    // for repeated clicks.
    fill(up ? list_.moveUp(index) : list_.moveDown(index));
}

void CUsualDlg::quit()
{
    // A failed write is reported by the list; the dialog closes all the same.
    (void)list_.save();
    accept();
}

} // namespace lv::app
