#include "base/Gbk.h"
#include "ui/grid/CharWidths.h"
#include "ui/grid/GridModel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lv::ui::grid {
namespace {

constexpr int kUnit = CharWidths::kUnit;

// Advances of a made-up font: ASCII 7 pixels with "V" after "A" 1 pixel closer,
// two-byte characters 12 pixels except the 0xA8 row (pinyin with tone marks), which
// does not add up. Counts what it is asked.
struct FakeFont : CharWidths::Source {
    int asked = 0;
    std::int32_t asciiAdvance(unsigned char prev, unsigned char b) override
    {
        ++asked;
        return 7 * kUnit - (prev == 'A' && b == 'V' ? kUnit : 0);
    }
    std::int32_t codeAdvance(unsigned char lead, unsigned char) override
    {
        ++asked;
        return lead == 0xA8 ? CharWidths::kShaped : 12 * kUnit;
    }
};

TEST(CharWidths, SumsWhatItKnowsAndAsksTheFontOncePerEntry)
{
    CharWidths widths;
    FakeFont font;
    const std::string name = gbk("张三");
    EXPECT_EQ(widths.sum(name), CharWidths::kUnknown);
    EXPECT_EQ(widths.fill(name, font), 24 * kUnit);
    EXPECT_EQ(widths.sum(name), 24 * kUnit);
    EXPECT_EQ(widths.fill(gbk("三张"), font), 24 * kUnit);
    EXPECT_EQ(font.asked, 2);

    // An ASCII advance depends on the byte before it; a Chinese character starts afresh.
    EXPECT_EQ(widths.fill("AVA", font), 20 * kUnit);
    EXPECT_EQ(widths.sum("VA"), CharWidths::kUnknown); // "V" at the start is not yet known
    EXPECT_EQ(widths.fill(gbk("A张V"), font), 26 * kUnit);
    EXPECT_EQ(font.asked, 6);
}

TEST(CharWidths, LeavesTextsThatDoNotAddUpToTheCaller)
{
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"a\tb", "a tab"},
        {"a\rb", "a carriage return"},
        {"a\x80", "a lone 0x80, the euro sign of code page 936"},
        {"\xff", "a lone 0xFF"},
        {gbk("张").substr(0, 1), "a lead byte without its trail"},
        {"\x81\x30\x81\x30", "a four-byte GB18030 character"},
        {gbk("lǚ"), "a character the font says does not add up"},
    };
    CharWidths widths;
    FakeFont font;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(widths.fill(c.text, font), CharWidths::kShaped);
        EXPECT_EQ(widths.sum(c.text), CharWidths::kShaped);
    }
}

TEST(CharWidths, PixelsRoundUp)
{
    const std::pair<std::int64_t, int> cases[] = {{0, 0}, {1, 1}, {64, 1}, {65, 2}, {845, 14}};
    for (const auto& [units, pixels] : cases)
        EXPECT_EQ(CharWidths::pixels(units), pixels) << units;
}

// Measures as the widget's measurer does with a real font: texts the table sums are
// summed, the others are "shaped" at ten pixels a byte.
class SummingMeasurer : public TextMeasurer {
public:
    TextSize measure(std::string_view gbk, const FontDesc&) const override
    {
        ++measured;
        const std::int64_t units = widths_.fill(gbk, font_);
        return {units >= 0 ? CharWidths::pixels(units) : static_cast<int>(gbk.size()) * 10, 14};
    }
    const CharWidths* charWidths(const FontDesc&) const override { return &widths_; }

    mutable int measured = 0;

private:
    mutable FakeFont font_;
    mutable CharWidths widths_;
};

FileBuffer bufferOf(const std::string& bytes)
{
    FileBuffer b;
    b.bytes.reset(new char[bytes.size()]);
    std::memcpy(b.bytes.get(), bytes.data(), bytes.size());
    b.size = bytes.size();
    return b;
}

// A book big enough to be summed by two threads, each column's widest cell placed
// where a fault would miss it.
TEST(ColumnFit, ABigTableIsSummedToTheWidthsOfItsWidestCells)
{
    constexpr int kRows = 30000;
    SummingMeasurer measurer;
    GridModel grid{1, 8, 1, 1, &measurer};
    grid.SetCellText(0, 1, gbk("姓名"));
    std::string lines;
    for (int r = 1; r <= kRows; ++r) {
        std::string line = gbk("张三") + ",13812345678,x,abc,abc,hidden\r\n";
        if (r == 2)
            line = gbk("张三") + ",13812345678,x,abc,AVAVAV,hidden\r\n"; // widest of the first half
        if (r == 25000)
            line = gbk("āā") + ",13812345678,x,abc,abc,hidden\r\n"; // shaped, in the second half
        if (r == kRows)
            line = gbk("张三") + ",13812345678,x," + gbk("龘龘龘龘龘") + ",abc,hidden"; // after the sample
        lines += line;
    }
    ASSERT_EQ(grid.AppendLines(bufferOf(lines), 1, 1), kRows);
    grid.SetCellText(100, 2, "WWWWWWWWWWWWWWWWW"); // an edited row, with a margin of its own
    grid.SetItemMargin(100, 2, 20);
    grid.SetImageSize({16, 16});
    grid.SetItemImage(20000, 3, 0);
    grid.SetColumnWidth(6, 0);
    const int margins = 2 * static_cast<int>(grid.GetDefaultCell(false, false).margin);

    grid.FitColumnsToText(AutoSize::Both);
    EXPECT_EQ(grid.GetColumnWidth(0), 5 * 7 + margins); // "30000"
    EXPECT_EQ(grid.GetColumnWidth(1), 4 * 10 + margins);
    EXPECT_EQ(grid.GetColumnWidth(2), 17 * 7 + 2 * 20);
    EXPECT_EQ(grid.GetColumnWidth(3), 7 + margins + 16);
    EXPECT_EQ(grid.GetColumnWidth(4), 5 * 12 + margins);
    EXPECT_EQ(grid.GetColumnWidth(5), 6 * 7 - 3 + margins);
    EXPECT_EQ(grid.GetColumnWidth(6), 0);
    // The cells were summed, not measured one by one.
    EXPECT_LT(measurer.measured, kRows);
}

} // namespace
} // namespace lv::ui::grid
