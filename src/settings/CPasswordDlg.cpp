/*
 * Builds the set-or-change password dialog with three masked fields, each limited to the GBK byte
 * maximum for a password. In set mode the old-password field and its label are disabled and focus
 * starts on the new password. entry returns all three texts converted to GBK.
 */
#include "settings/CPasswordDlg.h"

#include "settings/PasswordStore.h"
#include "ui/DialogButton.h"
#include "ui/GbkLimit.h"
#include "ui/QtText.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lv::settings {

CPasswordDlg::CPasswordDlg(bool changeMode, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CPasswordDlg"));
    setWindowTitle(changeMode ? QStringLiteral("修改密码") : QStringLiteral("设置密码"));

    auto* form = new QFormLayout;
    // Each field is masked, capped at kMaxPasswordBytes GBK bytes and given a buddy label, so the
    // label's mnemonic moves focus to that field.
    const auto field = [&](const QString& label, const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setEchoMode(QLineEdit::Password);
        ui::limitGbkBytes(edit, static_cast<int>(kMaxPasswordBytes));
        auto* text = new QLabel(label, this);
        text->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
        text->setBuddy(edit);
        form->addRow(text, edit);
        return edit;
    };
    old_ = field(QStringLiteral("请输入旧密码:"), "oldPassword");
    new_ = field(QStringLiteral("请输入新密码:"), "newPassword");
    confirmed_ = field(QStringLiteral("请确认新密码:"), "confirmedPassword");
    // A disabled field cannot be typed into, so in set mode the old text stays empty.
    old_->setEnabled(changeMode);
    form->labelForField(old_)->setEnabled(changeMode);
    (changeMode ? old_ : new_)->setFocus();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ui::okCancelRow(this));
    setMinimumWidth(300);
}

PasswordEntry CPasswordDlg::entry() const
{
    return {ui::qStringToGbk(old_->text()), ui::qStringToGbk(new_->text()), ui::qStringToGbk(confirmed_->text())};
}

} // namespace lv::settings
