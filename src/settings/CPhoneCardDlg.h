#pragma once
// The phone-card dialog "电话卡": one dial sequence, typed freely, and "提示" telling
// its form with an example.

#include <QDialog>

#include <string>

class QLineEdit;

namespace lv {
class Prompt;
}

namespace lv::settings {

class CPhoneCardDlg : public QDialog {
    Q_OBJECT
public:
    // Shows sequence (GBK) in the field; the hint goes through prompt.
    CPhoneCardDlg(const std::string& sequence, Prompt& prompt, QWidget* parent = nullptr);

    // Returns the typed sequence (GBK).
    std::string sequence() const;

private:
    Prompt& prompt_;
    QLineEdit* edit_ = nullptr;
};

} // namespace lv::settings
