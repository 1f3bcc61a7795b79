#include "ui/grid/QtTextMeasurer.h"

#include "ui/Fonts.h"
#include "ui/QtText.h"

#include <array>
#include <cmath>

namespace lv::ui::grid {

namespace {

// Whether a character's advance adds up with its neighbours'. The Chinese, Japanese
// and Korean scripts and the full-width forms come from CJK faces, which set them on
// a fixed grid without kerning; letters of other scripts (Greek, Cyrillic, pinyin
// with tone marks) may kern or join, and marks attach to the character before them.
bool standsAlone(QChar c)
{
    if (c.isMark() || c.isSurrogate() || c.category() == QChar::Other_PrivateUse ||
        c.category() == QChar::Other_Format || c.category() == QChar::Other_Control)
        return false;
    switch (c.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Hangul:
        return true;
    default:
        break;
    }
    // Punctuation and symbols of the CJK blocks, and the full-width forms.
    const char16_t u = c.unicode();
    return (u >= 0x2E80 && u <= 0x33FF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF);
}

// Texts whose shaped width the summed one must equal before a font's table is
// trusted: kerned Latin pairs, runs of three that a ligature would join, and Chinese
// next to Latin, digits, blanks and punctuation, where a face with both would kern.
constexpr const char* kProbes[] = {
    "AV", "AVA", "To.", "ffi", "ffl", "Wa", "A张", "张A", "V张", "张V", "1号", "号1", "(张)",
    "“张”", "张三丰", "，。", "（张）", "Ａ张", "ＡＶ", "张 三", " 张 ", "a，b", "ab@c.com", "Tel: 139-1234",
};

} // namespace

struct QtTextMeasurer::Font : CharWidths::Source {
    explicit Font(const QFont& font) : metrics(font), height(static_cast<int>(std::ceil(metrics.height())))
    {
        for (const char* probe : kProbes) {
            const QString text = QString::fromUtf8(probe);
            const std::int64_t summed = widths.fill(qStringToGbk(text), *this);
            summable = summable && (summed == CharWidths::kShaped || summed == units(text));
        }
    }

    std::int64_t units(const QString& text) const
    {
        return std::llround(metrics.horizontalAdvance(text) * CharWidths::kUnit);
    }

    // A character's own advance, read from its glyph. For a character that stands alone
    // it is what shaping gives, found some fifty times faster: shaping a text looks
    // through the fallback faces first, about 60 µs a Chinese character, and a book
    // of a million contacts holds thousands of different ones.
    std::int64_t glyphUnits(QChar c) const { return std::llround(metrics.horizontalAdvance(c) * CharWidths::kUnit); }

    std::int32_t asciiAdvance(unsigned char prev, unsigned char b) override
    {
        const QLatin1Char one(static_cast<char>(b));
        if (prev == 0)
            return static_cast<std::int32_t>(glyphUnits(one));
        // The byte before alone is shaped once, not once for every byte after it: the
        // random letters of e-mail addresses bring thousands of pairs.
        const QString before(QLatin1Char(static_cast<char>(prev)));
        std::int64_t& alone = asciiAlone[prev];
        if (alone < 0)
            alone = units(before);
        return static_cast<std::int32_t>(units(before + one) - alone);
    }

    std::int32_t codeAdvance(unsigned char lead, unsigned char trail) override
    {
        const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
        const QString text = gbkToQString({bytes, 2});
        if (text.size() != 1 || !standsAlone(text.front()))
            return CharWidths::kShaped;
        return static_cast<std::int32_t>(glyphUnits(text.front()));
    }

    QFontMetricsF metrics;
    int height; // of every text: asking the metrics looks up the font each time
    std::array<std::int64_t, 128> asciiAlone = filledArray(-1); // an ASCII byte's shaped width
    CharWidths widths;
    bool summable = true;

private:
    static std::array<std::int64_t, 128> filledArray(std::int64_t value)
    {
        std::array<std::int64_t, 128> a;
        a.fill(value);
        return a;
    }
};

QtTextMeasurer::QtTextMeasurer() = default;
QtTextMeasurer::~QtTextMeasurer() = default;

QtTextMeasurer::Font& QtTextMeasurer::fontFor(const FontDesc& font) const
{
    if (last_ && lastFont_ == font)
        return *last_;
    auto& slot = fonts_[Key{font.face, font.height, font.weight, font.italic}];
    if (!slot)
        slot = std::make_unique<Font>(toQFont(font));
    lastFont_ = font;
    last_ = slot.get();
    return *slot;
}

TextSize QtTextMeasurer::measure(std::string_view gbk, const FontDesc& font) const
{
    Font& f = fontFor(font);
    const int height = f.height;
    if (f.summable)
        if (const std::int64_t units = f.widths.fill(gbk, f); units >= 0)
            return {CharWidths::pixels(units), height};
    // ASCII needs no conversion; it is most of what numbers and addresses hold.
    bool ascii = true;
    for (unsigned char c : gbk)
        ascii = ascii && c < 0x80;
    const QString text = ascii ? QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size())) : gbkToQString(gbk);
    // Rounded up, as the summed widths are.
    return {static_cast<int>(std::ceil(f.metrics.horizontalAdvance(text))), height};
}

const CharWidths* QtTextMeasurer::charWidths(const FontDesc& font) const
{
    Font& f = fontFor(font);
    return f.summable ? &f.widths : nullptr;
}

} // namespace lv::ui::grid
