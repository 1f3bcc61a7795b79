#pragma once
// The remark dialog: a long remark read or written in a multi-line edit.

#include <QDialog>

#include <string>

class QPlainTextEdit;

namespace lv::app {

class CRemarkDlg : public QDialog {
    Q_OBJECT
public:
    // Opens on a remark (GBK) of the named contact in record mode 0 (view), 1 or 2.
    CRemarkDlg(const std::string& remark, const std::string& contactName, int mode, QWidget* parent = nullptr);

    // Returns the edited text (GBK) as it stands.
    std::string text() const;
    // Returns whether the text differs from the remark it opened with.
    bool changed() const;

private:
    QPlainTextEdit* edit_ = nullptr;
    QString opened_;
};

} // namespace lv::app
