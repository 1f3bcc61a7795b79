#pragma once
// The password dialog: old, new and confirmed password, each at most 15 bytes of GBK.
// In set mode ("设置密码") the old password is not asked for.

#include "settings/PasswordPage.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace lv::settings {

class CPasswordDlg : public QDialog {
    Q_OBJECT
public:
    // changeMode asks for the old password too ("修改密码").
    explicit CPasswordDlg(bool changeMode, QWidget* parent = nullptr);

    // Returns the three texts (GBK).
    PasswordEntry entry() const;

private:
    QLineEdit* old_ = nullptr;
    QLineEdit* new_ = nullptr;
    QLineEdit* confirmed_ = nullptr;
};

} // namespace lv::settings
