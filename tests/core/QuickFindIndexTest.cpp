#include "app/QuickFind.h"
#include "app/QuickFindIndex.h"
#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lv::app {
namespace {

using Marks = std::vector<std::uint8_t>;
constexpr std::uint8_t N = QuickFindIndex::kNo;
constexpr std::uint8_t Y = QuickFindIndex::kYes;
constexpr std::uint8_t A = QuickFindIndex::kAsk;

struct QuickFindIndexTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    ui::grid::GridModel grid;
    book::ContactBook book{grid, prompt, dir.path()};
    QuickFindIndex index;

    void SetUp() override
    {
        book.Shape();
        ASSERT_TRUE(book.LoadBook(dir.write("book.ctk", gbk("张三,139-1234-5678,,,,,,ZS@QQ.com,,,,,\r\n"
                                                           "李四,,010 6553,,0755-1391,,,li139@x.cn,,,,,\r\n"
                                                           "王五,,,,,,,wang@QQ.COM,,,,,\r\n"))));
    }

    // Returns the marks of rows 1.. for a typed text.
    Marks marks(const char* typed)
    {
        index.refresh(grid);
        Marks out;
        index.mark(grid, QuickFindQuery(typed), out);
        EXPECT_EQ(out.size(), static_cast<std::size_t>(grid.GetRowCount()));
        return Marks(out.begin() + 1, out.end());
    }

    // Returns what a row's own telephones and e-mail say of a typed text.
    bool cellsMatch(const QuickFindQuery& query, int r) const
    {
        return (query.isNumber() && (query.matchesPhone(book.cell(r, book::kColMobile)) ||
                                     query.matchesPhone(book.cell(r, book::kColHome)) ||
                                     query.matchesPhone(book.cell(r, book::kColOffice)))) ||
               query.matchesEmail(book.cell(r, book::kColEmail));
    }

    // Every row the index answers for agrees with its own cells.
    void expectAgreesWithCells(const char* typed)
    {
        SCOPED_TRACE(typed);
        const QuickFindQuery query(typed);
        const Marks got = marks(typed);
        for (std::size_t i = 0; i < got.size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            if (got[i] == A)
                continue;
            EXPECT_EQ(got[i] == Y, cellsMatch(query, r)) << "row " << r;
        }
    }
};

TEST_F(QuickFindIndexTest, FindsDigitsAndEmailsOfTheLoadedLines)
{
    struct Case {
        const char* typed;
        Marks marks;
        const char* why;
    };
    const Case cases[] = {
        {"1391234", {Y, N, N}, "digits across separators"},
        {"139", {Y, Y, N}, "a mobile, and an office number and an e-mail holding 139"},
        {"0106553", {N, Y, N}, "a home number with a blank"},
        {"qq.com", {Y, N, Y}, "e-mail, letter case ignored"},
        {"139-1234", {Y, N, N}, "a number written with its separator"},
        {"x.cn", {N, Y, N}, "the e-mail part only"},
        {",", {N, N, N}, "no cell holds a comma"},
        {"9@x", {N, Y, N}, "text that is no number, past telephone digits holding its first"},
        {"QQ.COM", {Y, N, Y}, "the typed text's letter case ignored too"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(marks(c.typed), c.marks);
        expectAgreesWithCells(c.typed);
    }
    EXPECT_EQ(index.lineCount(), 3u);
}

// No edit leaves it stale: an edited row is read from its cells, moved and inserted
// rows are found by their lines, and a new load makes it again.
TEST_F(QuickFindIndexTest, FollowsEditsMovesAndLoads)
{
    EXPECT_EQ(marks("qq"), (Marks{Y, N, Y}));
    ASSERT_TRUE(grid.SetCellText(1, book::kColEmail, "none"));
    EXPECT_EQ(marks("qq"), (Marks{A, N, Y}));
    expectAgreesWithCells("qq");

    ASSERT_TRUE(grid.DeleteRow(1));
    ASSERT_EQ(grid.InsertRow("", 1), 1);
    ASSERT_EQ(grid.InsertRow("", -1), 4);
    EXPECT_EQ(marks("qq"), (Marks{A, N, Y, A}));
    EXPECT_EQ(marks("li139"), (Marks{A, Y, N, A}));

    // The lines of another file, perhaps at the addresses the first one had.
    grid.DeleteDataRows();
    ASSERT_TRUE(book.LoadBook(dir.write("other.ctk", gbk("赵六,13800001111,,,,,,qq@a.cn,,,,,\r\n"))));
    EXPECT_EQ(marks("qq"), (Marks{Y}));
    EXPECT_EQ(marks("1380000"), (Marks{Y}));
    EXPECT_EQ(index.lineCount(), 1u);
}

// Digits typed are found in the telephones or in the e-mail, each row once.
TEST_F(QuickFindIndexTest, DigitsInEitherPartOfAnEntry)
{
    grid.DeleteDataRows();
    ASSERT_TRUE(book.LoadBook(dir.write("digits.ctk", gbk("甲,138,,,,,,2024@qq.com,,,,,\r\n"
                                                          "乙,,,,,,,a8@b.cn,,,,,\r\n"
                                                          "丙,,,,555,,,x一,,,,\r\n"))));
    struct Case {
        const char* typed;
        Marks marks;
        const char* why;
    };
    const Case cases[] = {
        {"2024", {Y, N, N}, "in the e-mail only"},
        {"8", {Y, Y, N}, "a telephone's, and another row's e-mail"},
        {"13", {Y, N, N}, "the telephone's"},
        {"1-38", {Y, N, N}, "a number with a separator: its digits"},
        {"555", {N, N, Y}, "an office number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(marks(c.typed), c.marks);
        expectAgreesWithCells(c.typed);
    }
}

// Made in runs side by side, the index answers as the cells do: straight from the lines
// in order, from a list after rows were moved (one run ends where the next begins,
// out of order), and from the cells once a column is added in front of the fields.
TEST_F(QuickFindIndexTest, RunsSideBySideAnswerAsTheCellsDo)
{
    std::string text;
    const char* emails[] = {"ZS@QQ.com", "li@139.cn", "", "wang.wu@X.COM", "赵@163.com", "x9@y.z"};
    // Telephones of every length a word-at-a-time copy treats apart: under eight bytes,
    // eight to sixteen with and without separators, past sixteen, not ASCII.
    const char* phones[] = {"139-1234-5678", "", "010 6553", "13800001111", "0755-1391", "(021)5555",
                            "0086-139-1234-5678-9", "86 1391234 转 5", "5678"};
    for (int i = 0; i < 40; ++i) {
        text += "名" + std::to_string(i) + "," + phones[i % 9] + "," + phones[(i + 2) % 9] + ",,";
        text += std::string(phones[(i + 4) % 9]) + ",," + (i % 7 == 0 ? "" : "100000") + "," + emails[i % 6] + ",,,,,\r\n";
    }
    grid.DeleteDataRows();
    ASSERT_TRUE(book.LoadBook(dir.write("runs.ctk", gbk(text))));
    const char* typed[] = {"139", "1391", "qq.com", "x.com", "赵", "5555", "13800001111", "0", "@", "86139", "12345", "913912"};
    const auto agree = [&](QuickFindIndex& runs, const char* why) {
        SCOPED_TRACE(why);
        runs.refresh(grid);
        for (const char* t : typed) {
            SCOPED_TRACE(t);
            const QuickFindQuery query(gbk(t));
            Marks got;
            runs.mark(grid, query, got);
            for (int r = 1; r < grid.GetRowCount(); ++r) {
                if (got[static_cast<std::size_t>(r)] == A)
                    continue;
                EXPECT_EQ(got[static_cast<std::size_t>(r)] == Y, cellsMatch(query, r)) << "row " << r;
            }
        }
    };
    QuickFindIndex three(3);
    agree(three, "lines in order");
    EXPECT_EQ(three.lineCount(), 40u);
    Marks all;
    three.mark(grid, QuickFindQuery("139"), all);
    EXPECT_EQ(std::count(all.begin(), all.end(), A), 1); // the title row only

    // The same lines again from two buffers, the one at the higher address first: the
    // rows no longer follow their lines in memory.
    grid.DeleteDataRows();
    const std::string bytes = gbk(text);
    const std::size_t half = bytes.find(gbk("名20"));
    FileBuffer pieces[2];
    for (int i = 0; i < 2; ++i) {
        const std::string piece = i == 0 ? bytes.substr(0, half) : bytes.substr(half);
        pieces[i].bytes.reset(new char[piece.size()]);
        std::copy(piece.begin(), piece.end(), pieces[i].bytes.get());
        pieces[i].size = piece.size();
    }
    if (pieces[0].bytes.get() < pieces[1].bytes.get())
        std::swap(pieces[0], pieces[1]);
    for (FileBuffer& piece : pieces)
        ASSERT_EQ(grid.AppendLines(std::move(piece), book::kColName, 1), 20);
    QuickFindIndex unordered(3);
    agree(unordered, "rows out of their lines' order");
    EXPECT_EQ(unordered.lineCount(), 40u);

    // A column in front of the fields: the columns' cells are read through the grid.
    grid.InsertColumn("", 0, book::kColName);
    QuickFindIndex shifted(3);
    agree(shifted, "a column in front of the fields");
    Marks marks;
    shifted.mark(grid, QuickFindQuery("139"), marks);
    EXPECT_GT(std::count(marks.begin(), marks.end(), Y), 0);
}

// A line's fields are found a block of bytes at a time: the telephones and the e-mail
// are read right whatever the line's length and wherever its commas fall, also past
// its first 128 bytes.
TEST_F(QuickFindIndexTest, FieldsAreFoundAtEveryLineLength)
{
    std::string text;
    for (int pad = 0; pad < 150; ++pad) {
        const std::string filler(static_cast<std::size_t>(pad), 'a');
        text += filler + ",1391234,," + filler + ",021-5555,,," + (pad % 3 ? "x@QQ.com" : "") + ",,,,,\r\n";
        text += "b," + filler + "139,,,,,,y" + filler + "@qq.com\r\n";
    }
    grid.DeleteDataRows();
    ASSERT_TRUE(book.LoadBook(dir.write("lengths.ctk", text)));
    for (const char* typed : {"1391234", "0215555", "139", "qq.com", "aqq", "aaa@"}) {
        SCOPED_TRACE(typed);
        const Marks got = marks(typed);
        EXPECT_EQ(std::count(got.begin(), got.end(), A), 0);
        expectAgreesWithCells(typed);
    }
    const Marks email = marks("qq.com");
    EXPECT_EQ(std::count(email.begin(), email.end(), Y), 250);
}

// The entry writer for processors with BMI2 writes the plain one's bytes.
TEST(QuickFindEntryTest, BothWritersWriteTheSameEntry)
{
    EXPECT_EQ(quickFindEntry("甲,139-1234-5678,010 6553,,0755-1391,,,ZS@QQ.com,,", false),
              std::string("13912345678,0106553,07551391,\x01zs@qq.com\n"));
    std::vector<std::string> lines = {"", "a", ",,,,,,,", "x,12345678,123456789,,1234567890123456,,,E@X.CN"};
    // GBK bytes: a four-byte character's digits, a trail byte that is an ASCII letter.
    const std::string phones[] = {"", "1", "1234567", "12345678", "139-1234-5678", "0086-139-1234-5678-90",
                                  "(021)5555-01234567890123", gbk("86 1391234 转 5"), "1391\x81\x30\x81\x30"};
    const std::string emails[] = {"", "a@b.c", "Mixed.Case@Example.COM", gbk("很长的@例子.中国"),
                                  std::string("A\x81\x41") + "B@x.cn"};
    for (const std::string& mobile : phones)
        for (const std::string& office : phones)
            for (const std::string& email : emails)
                lines.push_back(gbk("名字,") + mobile + ",," + gbk("单位,") + office + gbk(",地址,100000,") + email +
                                gbk(",12345,,备注,朋友,"));
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(quickFindEntry(line, true), quickFindEntry(line, false));
    }
}

} // namespace
} // namespace lv::app
