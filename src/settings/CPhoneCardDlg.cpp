#include "settings/CPhoneCardDlg.h"

#include "base/Gbk.h"
#include "base/Prompt.h"
#include "settings/PhoneCards.h"
#include "ui/DialogButton.h"
#include "ui/QtText.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::settings {

CPhoneCardDlg::CPhoneCardDlg(const std::string& sequence, Prompt& prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt)
{
    setObjectName(QStringLiteral("CPhoneCardDlg"));
    setWindowTitle(QStringLiteral("电话卡"));

    auto* frame = new QGroupBox(QStringLiteral("请输入电话卡的实际拨叫序列号"), this);
    edit_ = new QLineEdit(ui::gbkToQString(sequence), frame);
    edit_->setObjectName(QStringLiteral("sequence"));
    edit_->setMinimumWidth(300);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(edit_);

    QPushButton* ok = ui::dialogButton(QStringLiteral("确定"), "b-ok", "ok", this);
    ok->setDefault(true);
    QPushButton* cancel = ui::dialogButton(QStringLiteral("取消"), "b-cancel", "cancel", this);
    QPushButton* hint = ui::dialogButton(QStringLiteral("提示"), "b-help", "hint", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(hint);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(hint, &QPushButton::clicked, this,
            [this] { prompt_.message(phoneCardHint(), gbk("提醒"), PromptIcon::Information); });
}

std::string CPhoneCardDlg::sequence() const { return ui::qStringToGbk(edit_->text()); }

} // namespace lv::settings
