#include "base/Gbk.h"
#include "ui/grid/CharWidths.h"
#include "ui/grid/GridModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string_view>
#include <vector>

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

TEST(CharWidths, SumsTheFieldsOfALineAsEachFieldAlone)
{
    CharWidths widths;
    FakeFont font;
    const std::string lead = gbk("张").substr(0, 1);
    const struct {
        std::string line;
        const char* why;
    } cases[] = {
        {gbk("张三,13812345678,AVA,,李"), "Chinese, digits, a kerned pair, an empty field"},
        {gbk("张,三"), "fewer fields than asked: the rest are empty"},
        {lead + "," + gbk("三,x"), "a lead byte before a comma: the comma still ends its field"},
        {gbk("lǚ,三"), "a field that does not add up, then one that does"},
        {"a" ",b", "a lone 0x80 before a comma"},
        {gbk("三,") + lead, "a lead byte at the end of the line"},
        {"", "an empty line"},
    };
    constexpr int kFields = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::int64_t sums[kFields];
        // What each field alone gives, its characters now in the table.
        std::string_view rest = c.line;
        std::int64_t alone[kFields] = {};
        for (int f = 0; f < kFields && rest.data(); ++f) {
            const std::size_t comma = rest.find(',');
            alone[f] = widths.fill(rest.substr(0, comma), font);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        widths.sumFields(c.line, kFields, sums);
        for (int f = 0; f < kFields; ++f) {
            if (alone[f] < 0)
                EXPECT_LT(sums[f], 0) << "field " << f;
            else
                EXPECT_EQ(sums[f], alone[f]) << "field " << f;
        }
    }
    // A character the table does not know yet leaves its field to the caller.
    std::int64_t sums[2];
    widths.sumFields(gbk("三,龘"), 2, sums);
    EXPECT_EQ(sums[0], 12 * kUnit);
    EXPECT_LT(sums[1], 0);
}

// What sumLines must give: sumFields of each line alone.
void sumEachLine(const CharWidths& widths, std::string_view text, int fields, std::vector<std::int64_t>& widest,
                 std::vector<CharWidths::LineField>& unsummed)
{
    std::vector<std::int64_t> sums(static_cast<std::size_t>(fields));
    for (int line = 0; !text.empty(); ++line) {
        const std::size_t feed = text.find('\n');
        std::string_view content = text.substr(0, feed);
        if (feed != std::string_view::npos && !content.empty() && content.back() == '\r')
            content.remove_suffix(1);
        widths.sumFields(content, fields, sums.data());
        for (int f = 0; f < fields; ++f) {
            if (sums[static_cast<std::size_t>(f)] < 0)
                unsummed.push_back({line, f});
            else
                widest[static_cast<std::size_t>(f)] = std::max(widest[static_cast<std::size_t>(f)], sums[static_cast<std::size_t>(f)]);
        }
        text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
    }
}

void expectSameAsEachLine(const CharWidths& widths, const std::string& text, int fields)
{
    std::vector<std::int64_t> expected(static_cast<std::size_t>(fields), 0);
    std::vector<std::int64_t> got(static_cast<std::size_t>(fields), 0);
    std::vector<CharWidths::LineField> expectedLeft, gotLeft;
    sumEachLine(widths, text, fields, expected, expectedLeft);
    widths.sumLines(text, fields, got.data(), gotLeft);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(gotLeft, expectedLeft);
}

// Lines that switch between Chinese, ASCII, separators and bytes that cannot be summed,
// long enough to be looked at in blocks and batches, give what each line alone gives.
TEST(CharWidths, SumsRunsOfLinesAsEachLineAlone)
{
    CharWidths widths;
    FakeFont font;
    const std::string zhang = gbk("张"); // 0xD5 0xC5
    const std::string pieces[] = {
        gbk("张三"), gbk("李四光"), "13812345678", "AVAVA", "a@b.com", ",", ",", ",", "\r\n", "\n", " ",
        "\x81\x41",          // a trail byte in the ASCII range
        "\x81\x41" "B",      // an ASCII letter right after it
        zhang.substr(0, 1),  // a lead byte without its trail
        "\x80",              // the euro sign of code page 936
        "\xff",              // never a character
        "\t",                // laid out by rules of its own
        "\r",                // a carriage return inside a line
        "\x81\x30\x81\x30", // a four-byte character
        gbk("龘"),           // not in the table
        gbk("lǚ"),           // does not add up
    };
    // The characters the font knows, in the table; 龘 stays unknown.
    for (const std::string& piece : pieces)
        if (piece != gbk("龘"))
            (void)widths.fill(piece, font);
    (void)widths.fill("BA" "AB" "BB" "\r\r" "\t\r" " A", font);

    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {gbk("张三,13812345678,AVA\r\n李四,,x\n"), "two lines, CR LF and LF"},
        {gbk("张三,1\r\n李四,2"), "the last line without its ending"},
        {gbk("张三,1\r"), "a carriage return at the very end, inside the line"},
        {gbk("张三,1\r\r\n"), "a carriage return before the one that ends the line"},
        {",,,,,,,,\n,\n", "only separators"},
        {zhang.substr(0, 1) + "\r\n" + gbk("三"), "a lead byte before the line's end"},
        {"\n\n\n", "empty lines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        expectSameAsEachLine(widths, c.text, 4);
    }

    // A long text of random pieces: every place relative to a 64-byte block, and a
    // line longer than a batch.
    std::uint32_t seed = 2024;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::string text;
    while (text.size() < 200000)
        text += pieces[next() % std::size(pieces)];
    for (int i = 0; i < 40000; ++i)
        text += next() % 7 ? zhang : "1";
    text += "\r\n";
    for (const int fields : {1, 4, 13}) {
        SCOPED_TRACE(fields);
        expectSameAsEachLine(widths, text, fields);
        expectSameAsEachLine(widths, text.substr(1), fields);
        expectSameAsEachLine(widths, text.substr(37, 70001), fields);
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

// Icons that follow from each row's texts: where every row has one, the fit counts
// their width without asking for them row by row; otherwise it asks.
TEST(ColumnFit, ImagesByARuleAreCountedWithoutAskingWhenEveryRowHasOne)
{
    constexpr int kRows = 30000;
    for (const bool every : {true, false}) {
        SCOPED_TRACE(every ? "every row has an icon" : "some rows may have none");
        SummingMeasurer measurer;
        GridModel grid{1, 3, 1, 1, &measurer};
        std::string lines;
        for (int r = 1; r <= kRows; ++r)
            lines += gbk("张三") + (r == 777 ? ",x" : ",") + "\r\n";
        ASSERT_EQ(grid.AppendLines(bufferOf(lines), 1, 1), kRows);
        grid.SetImageSize({16, 16});
        std::atomic<int> asked = 0;
        // Without the promise, only row 777 has an icon.
        grid.SetColumnImageRule(1, [&](int row) {
            ++asked;
            return every || grid.cellText(row, 2) == "x" ? 0 : -1;
        }, every);
        grid.FitColumnsToText(AutoSize::DataCells);
        const int margins = 2 * static_cast<int>(grid.GetDefaultCell(false, false).margin);
        EXPECT_EQ(grid.GetColumnWidth(1), 24 + margins + 16);
        if (every)
            EXPECT_LT(asked, 3000); // the rows measured one by one, before the sums
        else
            EXPECT_GE(asked, kRows);
    }
}

} // namespace
} // namespace lv::ui::grid
