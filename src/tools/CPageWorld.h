#pragma once
// The page "国际电话代号查询": countries and regions with their international
// dialling codes, read from PhoneNo.ctk when the page is first shown. The index box
// shows, at every keystroke, the names that begin with what it holds; the global
// search looks in the name or the code column as the choice says.

#include "tools/CLookupPage.h"

class QRadioButton;

namespace lv::tools {

class CPageWorld : public CLookupPage {
    Q_OBJECT
public:
    CPageWorld(const std::string& programDirectory, Prompt& prompt, QWidget* parent = nullptr);

protected:
    void OnInitPage() override;
    void OnSearch() override;

private:
    void OnIndexChanged(const QString& text);

    QRadioButton* byCountry_ = nullptr;
    QRadioButton* byDialCode_ = nullptr;
    QLineEdit* indexEdit_ = nullptr;
};

} // namespace lv::tools
