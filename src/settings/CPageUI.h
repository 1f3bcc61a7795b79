#pragma once
// The interface page: the fields the main list shows, its colour scheme and the main
// window's style.

#include "settings/CPropertyPage.h"
#include "settings/InterfacePage.h"

#include <array>
#include <functional>

class QListWidget;
class QRadioButton;

namespace lv::settings {

class CPageUI : public CPropertyPage {
    Q_OBJECT
public:
    // loadSkin puts the skin of a window style on the main window at once.
    CPageUI(book::ContactBook& book, std::function<bool(int windowStyle)> loadSkin, QWidget* parent = nullptr);

    // Returns the list style the radio buttons show.
    int listStyle() const;

    void OnOK() override;

protected:
    void OnInitPage() override;

private:
    InterfacePage page_;
    std::function<bool(int)> loadSkin_;
    QListWidget* fields_ = nullptr;
    std::array<QRadioButton*, kListStyleCount> listStyles_{};
    std::array<QRadioButton*, kWindowStyleCount> windowStyles_{};
};

} // namespace lv::settings
