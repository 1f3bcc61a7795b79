/*
 * Builds a password prompt naming the user and server, a masked line edit and a "keep password"
 * box checked by default, above the shared OK/Cancel row. answer() reads both back, with the
 * password converted to GBK. OK stays disabled until the field holds at least one character.
 */
#include "app/CSyncPasswordDlg.h"

#include "ui/DialogButton.h"
#include "ui/QtText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::app {

CSyncPasswordDlg::CSyncPasswordDlg(const std::string& server, const std::string& user, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CSyncPasswordDlg"));
    setWindowTitle(QStringLiteral("同步"));

    // %1 takes the user and %2 the server, both converted from GBK to Qt strings.
    auto* prompt = new QLabel(QStringLiteral("请输入 %1 在 %2 上的密码:")
                                  .arg(ui::gbkToQString(user), ui::gbkToQString(server)),
                              this);
    prompt->setObjectName(QStringLiteral("prompt"));
    prompt->setWordWrap(true);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    prompt->setBuddy(password_);
    keep_ = new QCheckBox(QStringLiteral("保存密码，以后同步不再询问"), this);
    keep_->setObjectName(QStringLiteral("keepPassword"));
    keep_->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(password_);
    layout->addWidget(keep_);
    layout->addLayout(ui::okCancelRow(this));
    password_->setFocus();
    setMinimumWidth(320);

    // An empty password cannot be right: OK waits for one.
    auto* ok = findChild<QPushButton*>(QStringLiteral("ok"));
    // The button is found by the object name "ok" that the shared OK/Cancel row gives it; starting
    // disabled matches the empty field.
    ok->setEnabled(false);
    connect(password_, &QLineEdit::textChanged, ok, [ok](const QString& text) { ok->setEnabled(!text.isEmpty()); });
}

SyncPasswordAnswer CSyncPasswordDlg::answer() const
{
    return {ui::qStringToGbk(password_->text()), keep_->isChecked()};
}

} // namespace lv::app
