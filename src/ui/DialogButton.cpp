/*
 * Builds dialog push buttons with resource pictures and object names, and a right-aligned
 * OK/Cancel row wired to the dialog's accept and reject.
 */
#include "ui/DialogButton.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

namespace lv::ui {

QPushButton* dialogButton(const QString& text, const char* picture, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(QIcon(QStringLiteral(":/app/%1.svg").arg(QLatin1String(picture))), text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* okCancelRow(QDialog* dialog)
{
    QPushButton* ok = dialogButton(QStringLiteral("确定"), "b-ok", "ok", dialog);
    ok->setDefault(true);
    QPushButton* cancel = dialogButton(QStringLiteral("取消"), "b-cancel", "cancel", dialog);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The row has no parent; the caller must add it to a layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace lv::ui
