#pragma once
// Measures grid text with the real font metrics of the fonts cells are drawn in.

#include "ui/grid/CharWidths.h"
#include "ui/grid/GridTypes.h"

#include <QFontMetricsF>

#include <map>
#include <memory>
#include <tuple>

namespace lv::ui::grid {

class QtTextMeasurer : public TextMeasurer {
public:
    QtTextMeasurer();
    ~QtTextMeasurer() override;

    TextSize measure(std::string_view gbk, const FontDesc& font) const override;
    const CharWidths* charWidths(const FontDesc& font) const override;

private:
    struct Font;
    Font& fontFor(const FontDesc& font) const;

    using Key = std::tuple<std::string, int, int, bool>;
    mutable std::map<Key, std::unique_ptr<Font>> fonts_;
    // Cells mostly share one font: the last one asked for is found without a lookup.
    mutable FontDesc lastFont_;
    mutable Font* last_ = nullptr;
};

} // namespace lv::ui::grid
