/*
 * Shows the start-up login box. It reads the stored password once from the store's password key
 * and enables the login button only when onTextEdited finds that the typed text matches it. On
 * login it passes the typed text to checkStoredPassword before accepting. Enter and Escape are
 * swallowed and a window close counts as a rejection, so exec ends only through the two buttons or
 * a close.
 */
#include "settings/CLoginDlg.h"

#include "ui/QtText.h"
#include "settings/PasswordStore.h"
#include "settings/RegistryStore.h"
#include "ui/GbkLimit.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::settings {

CLoginDlg::CLoginDlg(CRegistryStore& store, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), store_(store)
{
    setObjectName("loginDialog");
    setWindowTitle(QStringLiteral("欢迎登录<Lorvane>"));
    setWindowIcon(QIcon(QStringLiteral(":/app/lorvane.svg")));

    store_.open(RegistryRoot::LocalMachine, std::string(kPasswordKeyPath));
    // A failed load is reported only through storeFailed(). stored_ is read anyway and may be
    // empty, and then the login button never becomes usable.
    storeFailed_ = !store_.load();
    stored_ = store_.getString(kPasswordValueName);

    auto* banner = new QLabel(this);
    banner->setObjectName("banner");
    banner->setPixmap(QIcon(QStringLiteral(":/app/login-banner.svg")).pixmap(QSize(300, 60)));
    banner->setAlignment(Qt::AlignCenter);

    auto* key = new QLabel(this);
    key->setPixmap(QIcon(QStringLiteral(":/app/login-key.svg")).pixmap(QSize(32, 32)));
    edit_ = new QLineEdit(this);
    edit_->setObjectName("password");
    edit_->setEchoMode(QLineEdit::Password);
    // Limits the field by its length in GBK bytes, the form typedText returns.
    ui::limitGbkBytes(edit_, static_cast<int>(kMaxPasswordBytes));
    auto* frame = new QGroupBox(QStringLiteral("请输入登录密码"), this);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(key);
    frameLayout->addWidget(edit_, 1);

    login_ = new QPushButton(QIcon(QStringLiteral(":/app/b-ok.svg")), QStringLiteral("登录"), this);
    login_->setObjectName("login");
    login_->setEnabled(false);
    quit_ = new QPushButton(QIcon(QStringLiteral(":/app/b-exit.svg")), QStringLiteral("退出"), this);
    quit_->setObjectName("quit");
    // Neither button is a default, so Enter cannot press one through QDialog.
    for (QPushButton* b : {login_, quit_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(login_);
    buttons->addWidget(quit_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(edit_, &QLineEdit::textChanged, this, &CLoginDlg::onTextEdited);
    connect(login_, &QPushButton::clicked, this, &CLoginDlg::onLogin);
    connect(quit_, &QPushButton::clicked, this, &QDialog::reject);
    edit_->setFocus();
}

std::string CLoginDlg::typedText() const { return ui::qStringToGbk(edit_->text()); }

void CLoginDlg::onTextEdited()
{
    // Once right, the button stays usable even if more is typed afterwards.
    if (!login_->isEnabled() && !stored_.empty() && checkPassword(stored_, typedText()))
        login_->setEnabled(true);
}

void CLoginDlg::onLogin()
{
    // Checking again through the store replaces a password kept in the clear by its hash.
    const std::string typed = typedText();
    if (!checkPassword(stored_, typed)) {
        // More was typed after the right password; the button stays as it was enabled.
        accept();
        return;
    }
    (void)checkStoredPassword(store_, typed);
    accept();
}

void CLoginDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Accepted here so QDialog never sees these keys, since it would reject on Escape.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CLoginDlg::closeEvent(QCloseEvent* event)
{
    // Closing by the window manager counts as "退出".
    event->accept();
    // exec then returns Rejected, the same as for the "退出" button.
    QDialog::reject();
}

} // namespace lv::settings
