/*
 * Lets the user set, change or remove the book's password through a PasswordPage that works on a
 * CRegistryStore opened on the given file. Load, Set and Remove each return false when the store
 * fails, and every such failure goes to storeFailed, which reports it and ends the program instead
 * of continuing with a broken store. store_ is declared before page_, so it is constructed first
 * and page_ can be given a reference to it in the initializer list. After each successful change
 * the status label is redrawn from the page's status text.
 */
#include "settings/CPagePassword.h"

#include "settings/CPasswordDlg.h"
#include "ui/DialogButton.h"
#include "ui/QtText.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace lv::settings {

namespace {

// The page's texts: red on a yellow-green text background.
void paintRedOnYellow(QLabel* label)
{
    // Sets the text colour and the background, and turns on autoFillBackground, without which a
    // QLabel leaves its background colour unpainted.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
    pal.setColor(QPalette::Window, QColor(227, 255, 0));
    label->setPalette(pal);
    label->setAutoFillBackground(true);
}

} // namespace

CPagePassword::CPagePassword(std::string registryFile, Prompt& prompt, QWidget* parent)
    : CPropertyPage(QStringLiteral("密码设置"), parent), store_(std::move(registryFile)), prompt_(prompt),
      page_(store_, prompt)
{
    setObjectName(QStringLiteral("CPagePassword"));
    // changeMode is passed through to CPasswordDlg. The dialog returns nullopt when cancelled,
    // otherwise the entry typed.
    passwordDialog = [this](bool changeMode) -> std::optional<PasswordEntry> {
        CPasswordDlg dialog(changeMode, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.entry();
    };

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    paintRedOnYellow(status_);

    QPushButton* set = ui::dialogButton(QStringLiteral("设置密码"), "login-key", "setPassword", this);
    QPushButton* remove = ui::dialogButton(QStringLiteral("取消密码"), "b-cancel", "removePassword", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(set);
    buttons->addWidget(remove);
    buttons->addStretch(1);

    auto* noteFrame = new QGroupBox(QStringLiteral("注意:"), this);
    auto* note = new QLabel(QStringLiteral("密码保护安全是相对的,请慎重处理您的重要资料!\n另外,提醒您注意保管好您的密码!"),
                            noteFrame);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    paintRedOnYellow(note);
    auto* noteLayout = new QVBoxLayout(noteFrame);
    noteLayout->addWidget(note);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    layout->addWidget(noteFrame);
    layout->addStretch(1);

    connect(set, &QPushButton::clicked, this, [this] {
        // Returning storeFailed() ends the handler before the status is redrawn.
        if (!page_.Set(passwordDialog))
            return storeFailed();
        showStatus();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (!page_.Remove())
            return storeFailed();
        showStatus();
    });
}

void CPagePassword::OnInitPage()
{
    if (!page_.Load())
        return storeFailed();
    showStatus();
}

void CPagePassword::showStatus() { status_->setText(ui::gbkToQString(page_.statusText())); }

void CPagePassword::storeFailed()
{
    // The code returned by reportRegistryFailure becomes the exit code. std::exit runs static
    // destructors but does not unwind the stack, so the page's own objects are not destroyed.
    const int code = reportRegistryFailure(prompt_);
    if (endProgram)
        endProgram(code);
    else
        std::exit(code);
}

} // namespace lv::settings
