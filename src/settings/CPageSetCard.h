#pragma once
// The business-card page: each group's card style, with the thumbnail of the style
// of the group selected or the style last chosen.

#include "settings/CardStylePage.h"
#include "settings/CPropertyPage.h"

#include <string>

class QComboBox;
class QLabel;
class QListWidget;

namespace lv::settings {

class CPageSetCard : public CPropertyPage {
    Q_OBJECT
public:
    explicit CPageSetCard(std::string programDirectory, QWidget* parent = nullptr);

    // Returns the page without its window.
    const CardStylePage& styles() const { return page_; }

    void OnOK() override;

protected:
    void OnInitPage() override;

private:
    void showThumbnail();

    CardStylePage page_;
    QListWidget* groups_ = nullptr;
    QComboBox* styleBox_ = nullptr;
    QLabel* thumbnail_ = nullptr;
};

} // namespace lv::settings
