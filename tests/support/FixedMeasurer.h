#pragma once
// A text measurer for tests: every byte is 7 pixels wide, every line 14 high, so
// widths follow from byte counts and results do not depend on installed fonts.

#include "ui/grid/GridTypes.h"

namespace lv::test {

class FixedMeasurer : public ui::grid::TextMeasurer {
public:
    static constexpr int kByteWidth = 7;
    static constexpr int kLineHeight = 14;
    ui::grid::TextSize measure(std::string_view text, const ui::grid::FontDesc&) const override
    {
        return {static_cast<int>(text.size()) * kByteWidth, kLineHeight};
    }
};

} // namespace lv::test
