/*
 * Lists the given items as checkable names, each ticked as the item says, with OK and Cancel
 * buttons. items() returns a copy of the opening items with their ticks read back from the widget.
 * Row i of the widget is item i, because rows are added in item order and the widget is never
 * sorted or edited here.
 */
#include "app/CUsualPickDlg.h"

#include "ui/DialogButton.h"
#include "ui/QtText.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::app {

CUsualPickDlg::CUsualPickDlg(const std::vector<exchange::UsualPick>& items, QWidget* parent)
    : QDialog(parent), items_(items)
{
    setObjectName(QStringLiteral("usualPickDialog"));
    setWindowTitle(QStringLiteral("设置常用联系人"));

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("names"));
    for (const exchange::UsualPick& pick : items_) {
        auto* item = new QListWidgetItem(ui::gbkToQString(pick.name), list_);
        // Without Qt::ItemIsUserCheckable the user could not toggle the tick box.
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(pick.ticked ? Qt::Checked : Qt::Unchecked);
    }
    auto* frame = new QGroupBox(QStringLiteral("请选择常用联系人"), this);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(list_);

    auto* ok = ui::dialogButton(QStringLiteral("确定"), "b-ok", "ok", this);
    ok->setDefault(true);
    auto* cancel = ui::dialogButton(QStringLiteral("取消"), "b-cancel", "cancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::vector<exchange::UsualPick> CUsualPickDlg::items() const
{
    std::vector<exchange::UsualPick> out = items_;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i].ticked = list_->item(static_cast<int>(i))->checkState() == Qt::Checked;
    return out;
}

} // namespace lv::app
