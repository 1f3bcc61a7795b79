/*
 * Shows one editable phone-card dial sequence, converting it from GBK and back, with a hint button
 * beside OK and Cancel. The hint text is shown through the Prompt the caller passes in, which must
 * outlive the dialog.
 */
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

    QPushButton* hint = ui::dialogButton(QStringLiteral("提示"), "b-help", "hint", this);
    QHBoxLayout* buttons = ui::okCancelRow(this);
    buttons->addWidget(hint);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    // The hint only shows a message; it neither reads nor changes the field.
    connect(hint, &QPushButton::clicked, this,
            [this] { prompt_.message(phoneCardHint(), gbk("提醒"), PromptIcon::Information); });
}

// The typed text is returned as it stands, with no check of its form.
std::string CPhoneCardDlg::sequence() const { return ui::qStringToGbk(edit_->text()); }

} // namespace lv::settings
