/*
 * Holds the interface settings between the contact table and the settings file. Load takes field
 * titles and visibility from the grid and reads the two styles, clamping bad numbers to 0. Accept
 * resizes the grid's columns to match the ticked fields and then writes four keys.
 */
#include "settings/InterfacePage.h"

#include "book/ContactBook.h"
#include "book/Settings.h"

namespace lv::settings {

using book::SettingKey;

namespace {

// The width every column gets before the fit: the fit only measures shown columns,
// so a column ticked again must be shown first.
constexpr int kWidthBeforeFit = 30;

// For example, a stored list style of 9 with 6 styles reads as 0.
int inRangeOrZero(int value, int count) { return value >= 0 && value < count ? value : 0; }

} // namespace

// Only styles 0 and 1 have skin files; 2 and any other number give an empty path.
std::string skinFileOfStyle(int windowStyle)
{
    switch (windowStyle) {
    case 0: return "skin/neostyle/theme.ini";
    case 1: return "skin/xpstyle/theme.ini";
    default: return {};
    }
}

InterfacePage::InterfacePage(book::ContactBook& book) : book_(book) {}

void InterfacePage::Load()
{
    fields_.clear();
    // Titles come from row 0 of the grid, and a field counts as shown when its column width is
    // above 0.
    const ui::grid::GridModel& grid = book_.grid();
    // The photo column is never offered: it holds a file name, not something to read.
    for (int c = book::kColName; c < book::kColPhoto; ++c)
        fields_.push_back({std::string(grid.cellText(0, c)), grid.GetColumnWidth(c) > 0});
    const book::Settings settings(book_.programDirectory());
    listStyle_ = inRangeOrZero(settings.uiStyle(), kListStyleCount);
    windowStyle_ = inRangeOrZero(settings.skinStyle(), kWindowStyleCount);
}

void InterfacePage::setShown(int index, bool shown)
{
    if (index >= 0 && index < static_cast<int>(fields_.size()))
        fields_[static_cast<std::size_t>(index)].shown = shown;
}

void InterfacePage::setListStyle(int style) { listStyle_ = inRangeOrZero(style, kListStyleCount); }

void InterfacePage::setWindowStyle(int style) { windowStyle_ = inRangeOrZero(style, kWindowStyleCount); }

std::string InterfacePage::shownFieldText() const
{
    std::vector<std::string> titles;
    for (const Field& f : fields_)
        if (f.shown)
            titles.push_back(f.title);
    return book::packList(titles, ',');
}

int InterfacePage::shownFieldCount() const
{
    int n = 0;
    for (const Field& f : fields_)
        n += f.shown ? 1 : 0;
    return n;
}

bool InterfacePage::Accept()
{
    ui::grid::GridModel& grid = book_.grid();
    // Column 0 is never resized or hidden here.
    for (int c = 1; c < grid.GetColumnCount(); ++c)
        grid.SetColumnWidth(c, kWidthBeforeFit);
    grid.FitColumnsToText();
    // Field c-1 decides column c; columns beyond the field list, the photo column among them,
    // always get width 0.
    for (int c = book::kColName; c < book::kColumnCount; ++c) {
        const std::size_t item = static_cast<std::size_t>(c - 1);
        if (item >= fields_.size() || !fields_[item].shown)
            grid.SetColumnWidth(c, 0);
    }

    const book::Settings settings(book_.programDirectory());
    const bool style = settings.writeInt(SettingKey::UiStyle, listStyle_);
    const bool text = settings.writeText(SettingKey::FieldCheckedText, shownFieldText());
    const bool count = settings.writeInt(SettingKey::FieldCheckedCount, shownFieldCount());
    const bool skin = settings.writeInt(SettingKey::SkinStyle, windowStyle_);
    // Each write runs before the results are combined, so one failure does not skip the others.
    return style && text && count && skin;
}

} // namespace lv::settings
