/*
 * Builds the modal dialog that asks for one group name: a label, a line edit seeded with the given
 * GBK name, and an OK/Cancel row. name() turns the edited text back into GBK for the caller.
 */
#include "settings/CNewGroupDlg.h"

#include "ui/DialogButton.h"
#include "ui/QtText.h"

#include <QLabel>
#include <QLineEdit>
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

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addLayout(ui::okCancelRow(this));
}

// Reads the field at call time, so it returns whatever was typed, with the same GBK conversion the
// constructor used in reverse.
std::string CNewGroupDlg::name() const { return ui::qStringToGbk(edit_->text()); }

} // namespace lv::settings
