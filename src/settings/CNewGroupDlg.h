#pragma once
// The dialog "新组别": one name, checked by nobody.

#include <QDialog>

#include <string>

class QLineEdit;

namespace lv::settings {

class CNewGroupDlg : public QDialog {
    Q_OBJECT
public:
    // Shows name (GBK) in the field.
    explicit CNewGroupDlg(const std::string& name, QWidget* parent = nullptr);

    // Returns the typed name (GBK).
    std::string name() const;

private:
    QLineEdit* edit_ = nullptr;
};

} // namespace lv::settings
