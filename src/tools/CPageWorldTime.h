#pragma once
// The page "国际时差查询": places of the world with their time difference from
// Beijing time, read from WorldTime.ctk when the page is first shown. Typing into
// the place list shows the places that begin with the typed text, choosing one of
// its entries shows the places of exactly that name, and the global search looks
// for the text anywhere in the place names.

#include "tools/CLookupPage.h"

class QComboBox;

namespace lv::tools {

class CPageWorldTime : public CLookupPage {
    Q_OBJECT
public:
    CPageWorldTime(const std::string& programDirectory, Prompt& prompt, QWidget* parent = nullptr);

protected:
    void OnInitPage() override;
    void OnSearch() override;

private:
    void OnPlaceTyped(const QString& text);
    void OnPlaceChosen(int index);

    QComboBox* placeList_ = nullptr;
};

} // namespace lv::tools
