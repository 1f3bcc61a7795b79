#include "base/Gbk.h"
#include "ui/Fonts.h"
#include "ui/QtText.h"
#include "ui/grid/CharWidths.h"
#include "ui/grid/QtTextMeasurer.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace lv::ui::grid {
namespace {

// The grid's fonts: the message font, and two of the faces the program names.
const FontDesc kFonts[] = {
    {"", 12, 400, false},
    {gbk("宋体"), 20, 700, false},
    {gbk("隶书"), 15, 400, true},
};

// What the grid measured before widths were summed: the text shaped whole.
int shapedWidth(std::string_view gbk, const FontDesc& font)
{
    return static_cast<int>(std::ceil(QFontMetricsF(toQFont(font)).horizontalAdvance(gbkToQString(gbk))));
}

TEST(QtTextMeasurer, SummedWidthsEqualShapedWidths)
{
    const struct {
        std::string text;
        bool summed; // false: measured whole
        const char* why;
    } cases[] = {
        {"13812345678", true, "digits"},
        {"huang.nnk@hotmail.com", true, "a mail address"},
        {"AVATAR To Wa", true, "kerned Latin pairs"},
        {"office", true, "letters a ligature could join"},
        {gbk("张伟"), true, "a Chinese name"},
        {gbk("南昌润发文化传媒股份有限公司"), true, "a long employer"},
        {gbk("杭州市福田区解放路789号12栋2单元1202室"), true, "Chinese with digits"},
        {gbk("有一辆车，可以帮忙接送。"), true, "wide punctuation"},
        {gbk("（张三）【李四】《王五》"), true, "wide brackets"},
        {gbk("ＡＢＣ１２３"), true, "full-width letters and digits"},
        {gbk(" 张 三 "), true, "blanks around and between"},
        {gbk("David 罗"), true, "Latin then Chinese"},
        {"", true, "nothing"},
        {"\x80", false, "the euro sign 0x80"},
        {"a\x80" "b", false, "the euro sign between letters"},
        {gbk("“张”……——"), false, "general punctuation, which Latin faces kern"},
        {gbk("lǚ ΑΒΓ Дж"), false, "tone marks, Greek, Cyrillic"},
        {"a\tb", false, "a tab"},
    };
    QtTextMeasurer measurer;
    for (const FontDesc& font : kFonts) {
        const CharWidths* widths = measurer.charWidths(font);
        ASSERT_NE(widths, nullptr) << "the installed faces kern or join where the table cannot follow";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.why) + " in " + std::to_string(font.height) + " px");
            EXPECT_EQ(measurer.measure(c.text, font).width, shapedWidth(c.text, font));
            EXPECT_EQ(widths->sum(c.text) >= 0, c.summed);
        }
    }
}

// Every pair of printable ASCII characters, where kerning shows.
TEST(QtTextMeasurer, EveryAsciiPairMeasuresAsShaped)
{
    QtTextMeasurer measurer;
    const FontDesc& font = kFonts[0];
    int wrong = 0;
    for (char a = ' '; a < 0x7F; ++a)
        for (char b = ' '; b < 0x7F; ++b) {
            const std::string pair{a, b};
            if (measurer.measure(pair, font).width != shapedWidth(pair, font) && ++wrong < 5)
                ADD_FAILURE() << pair;
        }
    EXPECT_EQ(wrong, 0);
}

// Every character of GB2312, ten times over so that a difference below a pixel adds
// up: a character's own advance, which the table takes, is what shaping gives it.
TEST(QtTextMeasurer, EveryGb2312CharacterMeasuresAsShaped)
{
    QtTextMeasurer measurer;
    const FontDesc& font = kFonts[0];
    int wrong = 0;
    for (int lead = 0xA1; lead <= 0xF7; ++lead) {
        if (lead > 0xA9 && lead < 0xB0)
            continue; // rows GB2312 leaves empty
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            std::string text;
            for (int i = 0; i < 10; ++i)
                text += {static_cast<char>(lead), static_cast<char>(trail)};
            if (measurer.measure(text, font).width != shapedWidth(text, font) && ++wrong < 5)
                ADD_FAILURE() << std::hex << lead << trail;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Texts of random ASCII and GB2312 characters, as addresses and remarks mix them.
TEST(QtTextMeasurer, MixedTextsMeasureAsShaped)
{
    QtTextMeasurer measurer;
    std::mt19937 random(2024);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (const FontDesc& font : kFonts) {
        for (int i = 0; i < 300; ++i) {
            std::string text;
            for (int n = 1 + below(12); n > 0; --n) {
                if (below(2)) {
                    text += static_cast<char>(' ' + below(95));
                } else {
                    // Punctuation row 0xA1, full-width row 0xA3, first-level hanzi 0xB0..0xD7.
                    const int rows[] = {0xA1, 0xA3, 0xB0 + below(40)};
                    text += static_cast<char>(rows[below(3)]);
                    text += static_cast<char>(0xA1 + below(94));
                }
            }
            ASSERT_EQ(measurer.measure(text, font).width, shapedWidth(text, font)) << toUtf8(text);
        }
    }
}

} // namespace
} // namespace lv::ui::grid
