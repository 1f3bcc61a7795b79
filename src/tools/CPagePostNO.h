#pragma once
// The page "国内邮编区号查询": places of China with their area codes and postcodes.
// The table starts empty; PostNo.ctk is read at the first search or region choice,
// once, even when it could not be read. The global search looks in the place, area
// code or postcode column as the choice says; the region index shows the places
// whose names begin with the chosen region.

#include "tools/CLookupPage.h"

class QComboBox;
class QRadioButton;

namespace lv::tools {

class CPagePostNO : public CLookupPage {
    Q_OBJECT
public:
    CPagePostNO(const std::string& programDirectory, Prompt& prompt, QWidget* parent = nullptr);

    // Returns whether the table's file was read (or tried).
    bool loaded() const { return loaded_; }

protected:
    void OnInitPage() override;
    void OnSearch() override;

private:
    void OnRegionChosen(int index);
    // Reads PostNo.ctk into the table the first time it is called.
    void ensureLoaded();
    // Returns the column the search choice names: place 1, area code 2, postcode 3.
    int searchedColumn() const;

    QRadioButton* byName_ = nullptr;
    QRadioButton* byAreaCode_ = nullptr;
    QRadioButton* byPostcode_ = nullptr;
    QComboBox* regionList_ = nullptr;
    bool loaded_ = false;
};

} // namespace lv::tools
