#pragma once
// The password page: whether a password protects the book, and setting, changing or
// removing it. Each change is stored at once, whatever the sheet's OK or Cancel.

#include "settings/CPropertyPage.h"
#include "settings/PasswordPage.h"
#include "settings/RegistryStore.h"

#include <functional>
#include <string>

class QLabel;

namespace lv::settings {

class CPagePassword : public CPropertyPage {
    Q_OBJECT
public:
    // Works on the password store in registryFile; messages go through prompt.
    CPagePassword(std::string registryFile, Prompt& prompt, QWidget* parent = nullptr);

    // The password dialog the page runs; by default CPasswordDlg over the page.
    PasswordPage::PasswordDialog passwordDialog;
    // Ends the program with a code after the store failed; unset ends the process.
    std::function<void(int code)> endProgram;

protected:
    void OnInitPage() override;

private:
    // Shows the store failure and ends the program.
    void storeFailed();
    void showStatus();

    CRegistryStore store_;
    Prompt& prompt_;
    PasswordPage page_;
    QLabel* status_ = nullptr;
};

} // namespace lv::settings
