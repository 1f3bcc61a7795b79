#pragma once
// Measures grid text with the real font metrics of the fonts cells are drawn in.

#include "ui/grid/GridTypes.h"

#include <QFontMetricsF>

#include <map>
#include <memory>
#include <tuple>

namespace lv::ui::grid {

class QtTextMeasurer : public TextMeasurer {
public:
    TextSize measure(std::string_view gbk, const FontDesc& font) const override;

private:
    const QFontMetricsF& metricsFor(const FontDesc& font) const;

    using Key = std::tuple<std::string, int, int, bool>;
    mutable std::map<Key, std::unique_ptr<QFontMetricsF>> metrics_;
};

} // namespace lv::ui::grid
