#include "settings/CNewGroupDlg.h"

#include "ui/DialogButton.h"
#include "ui/QtText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::settings {

CNewGroupDlg::CNewGroupDlg(const std::string& name, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CNewGroupDlg"));
    setWindowTitle(QStringLiteral("新组别"));

    auto* label = new QLabel(QStringLiteral("请输入新组别的名称:"), this);
    edit_ = new QLineEdit(ui::gbkToQString(name), this);
    edit_->setObjectName(QStringLiteral("name"));
    edit_->setMinimumWidth(220);
    label->setBuddy(edit_);

    QPushButton* ok = ui::dialogButton(QStringLiteral("确定"), "b-ok", "ok", this);
    ok->setDefault(true);
    QPushButton* cancel = ui::dialogButton(QStringLiteral("取消"), "b-cancel", "cancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string CNewGroupDlg::name() const { return ui::qStringToGbk(edit_->text()); }

} // namespace lv::settings
