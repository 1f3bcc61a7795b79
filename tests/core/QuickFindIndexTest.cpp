#include "app/QuickFind.h"
#include "app/QuickFindIndex.h"
#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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
            const bool cells = (query.isNumber() && (query.matchesPhone(book.cell(r, book::kColMobile)) ||
                                                     query.matchesPhone(book.cell(r, book::kColHome)) ||
                                                     query.matchesPhone(book.cell(r, book::kColOffice)))) ||
                               query.matchesEmail(book.cell(r, book::kColEmail));
            EXPECT_EQ(got[i] == Y, cells) << "row " << r;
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

} // namespace
} // namespace lv::app
