#pragma once
// The login dialog: shown at start when a password is set. "登录" becomes usable only
// once the typed text is the password; Enter and Escape do nothing, so the user must
// click "登录" or "退出".

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

namespace lv::settings {

class CRegistryStore;

class CLoginDlg : public QDialog {
    Q_OBJECT
public:
    // Reads the stored password from store; storeFailed() tells when it could not.
    explicit CLoginDlg(CRegistryStore& store, QWidget* parent = nullptr);

    // Returns true when the password store could not be read.
    bool storeFailed() const { return storeFailed_; }
    // Returns the typed text (GBK).
    std::string typedText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onTextEdited();
    void onLogin();

    CRegistryStore& store_;
    std::string stored_;
    bool storeFailed_ = false;
    QLineEdit* edit_ = nullptr;
    QPushButton* login_ = nullptr;
    QPushButton* quit_ = nullptr;
};

} // namespace lv::settings
