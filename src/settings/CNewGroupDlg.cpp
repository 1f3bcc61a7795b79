#include "settings/CNewGroupDlg.h"

#include "ui/QtText.h"

#include <QHBoxLayout>
#include <QIcon>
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

    auto* ok = new QPushButton(QIcon(QStringLiteral(":/app/b-ok.svg")), QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QIcon(QStringLiteral(":/app/b-cancel.svg")), QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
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
