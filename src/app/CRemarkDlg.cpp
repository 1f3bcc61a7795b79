/*
 * Shows one remark in a plain-text edit inside a dialog with OK and Cancel buttons, converting it
 * from GBK on the way in and back to GBK in text(). Mode 0 makes the edit read-only and titles the
 * window for viewing; the other modes title it for input and give the edit focus. The opening text
 * is kept so changed() can tell an edit from none.
 */
#include "app/CRemarkDlg.h"

#include "ui/QtText.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::app {

CRemarkDlg::CRemarkDlg(const std::string& remark, const std::string& contactName, int mode, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("remarkDialog");
    // Mode 2 names no contact and puts the generic "该人" in the title instead.
    const QString name = mode == 2 ? QStringLiteral("该人") : ui::gbkToQString(contactName);
    setWindowTitle(mode == 0 ? QStringLiteral("查看") + name + QStringLiteral("的备注信息")
                             : QStringLiteral("输入") + name + QStringLiteral("的备注信息"));

    opened_ = ui::gbkToQString(remark);
    edit_ = new QPlainTextEdit(opened_, this);
    edit_->setObjectName("remark");
    edit_->setReadOnly(mode == 0);
    auto* ok = new QPushButton(QIcon(QStringLiteral(":/app/b-ok.svg")), QStringLiteral("确定"), this);
    ok->setObjectName("ok");
    auto* cancel = new QPushButton(QIcon(QStringLiteral(":/app/b-cancel.svg")), QStringLiteral("取消"), this);
    cancel->setObjectName("cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("备注："), this));
    layout->addWidget(edit_, 1);
    layout->addLayout(buttons);
    resize(380, 260);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (mode != 0)
        edit_->setFocus();
}

std::string CRemarkDlg::text() const { return ui::qStringToGbk(edit_->toPlainText()); }

// Compares Qt strings, so typing a change and then undoing it counts as unchanged.
bool CRemarkDlg::changed() const { return edit_->toPlainText() != opened_; }

} // namespace lv::app
