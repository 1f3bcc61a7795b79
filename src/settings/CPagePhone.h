#pragma once
// The phone-card page: the list of dial sequences, the card in use and whether
// dialling goes through it. Enter and Escape do nothing while it is shown.

#include "settings/CPropertyPage.h"
#include "settings/PhoneCards.h"

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace lv {
class Prompt;
}

namespace lv::settings {

class CPagePhone : public CPropertyPage {
    Q_OBJECT
public:
    CPagePhone(std::string programDirectory, Prompt& prompt, QWidget* parent = nullptr);

    // The card dialog the page runs; by default CPhoneCardDlg over the page.
    PhoneCardsPage::CardDialog cardDialog;

    void OnOK() override;
    bool swallowsEnterAndEscape() const override { return true; }

protected:
    void OnInitPage() override;

private:
    void showCards();
    void showCurrent();

    PhoneCardsPage page_;
    Prompt& prompt_;
    QListWidget* list_ = nullptr;
    QLineEdit* current_ = nullptr;
    QCheckBox* use_ = nullptr;
};

} // namespace lv::settings
