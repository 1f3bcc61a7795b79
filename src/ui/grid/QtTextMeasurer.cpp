#include "ui/grid/QtTextMeasurer.h"

#include "ui/QtText.h"
#include "ui/Fonts.h"

#include <cmath>

namespace lv::ui::grid {

const QFontMetricsF& QtTextMeasurer::metricsFor(const FontDesc& font) const
{
    auto& slot = metrics_[Key{font.face, font.height, font.weight, font.italic}];
    if (!slot)
        slot = std::make_unique<QFontMetricsF>(toQFont(font));
    return *slot;
}

TextSize QtTextMeasurer::measure(std::string_view gbk, const FontDesc& font) const
{
    const QFontMetricsF& fm = metricsFor(font);
    // ASCII needs no conversion; it is most of what numbers and addresses hold.
    bool ascii = true;
    for (unsigned char c : gbk)
        ascii = ascii && c < 0x80;
    const QString text = ascii ? QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size())) : gbkToQString(gbk);
    // Rounded up: the painter elides on the exact advance, so a column fitted to a
    // width rounded down would cut its widest text ("12" advances 13.2 pixels).
    return {static_cast<int>(std::ceil(fm.horizontalAdvance(text))), static_cast<int>(std::ceil(fm.height()))};
}

} // namespace lv::ui::grid
