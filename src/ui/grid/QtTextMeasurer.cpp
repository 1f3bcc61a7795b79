#include "ui/grid/QtTextMeasurer.h"

#include "platform/QtPrompt.h"
#include "ui/Fonts.h"

namespace lv::ui {

const QFontMetrics& QtTextMeasurer::metricsFor(const grid::FontDesc& font) const
{
    auto& slot = metrics_[Key{font.face, font.height, font.weight, font.italic}];
    if (!slot)
        slot = std::make_unique<QFontMetrics>(toQFont(font));
    return *slot;
}

grid::TextSize QtTextMeasurer::measure(std::string_view gbk, const grid::FontDesc& font) const
{
    const QFontMetrics& fm = metricsFor(font);
    // ASCII needs no conversion; it is most of what numbers and addresses hold.
    bool ascii = true;
    for (unsigned char c : gbk)
        ascii = ascii && c < 0x80;
    const QString text = ascii ? QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size())) : gbkToQString(gbk);
    return {fm.horizontalAdvance(text), fm.height()};
}

} // namespace lv::ui
