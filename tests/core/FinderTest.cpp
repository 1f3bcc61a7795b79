/*
 * Exercises app::Finder's filters over a 14-contact book: group, index prefix, letter, keyword,
 * search reset, initials and quick find. Filters hide a row by giving it height 0, and shownNames
 * requires every other data row to keep the title row's height. Each test also checks the focus
 * cell, the group box selection and the first pane's text that the filter leaves. Prompts go to a
 * FakePrompt whose shown list the tests inspect.
 */
#include "app/Finder.h"
#include "app/QuickFind.h"
#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "support/FakePrompt.h"
#include "support/FixedMeasurer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace lv::find {
namespace {

using book::kColEmail;
using book::kColMobile;
using book::kColPhoto;
using book::kColRemark;
using Names = std::vector<std::string>;

// Returns one book line: name and group, plus the given (column, value) fields.
std::string record(const char* name, const char* group, std::initializer_list<std::pair<int, const char*>> more = {})
{
    // Column c of the book is index c - 1 here, so a line holds kColumnCount - 1 fields and column
    // 0 has none.
    std::string fields[book::kColumnCount - 1];
    fields[0] = gbk(name);
    fields[book::kColGroup - 1] = gbk(group);
    for (const auto& [col, value] : more)
        fields[col - 1] = gbk(value);
    std::string line = fields[0];
    for (int i = 1; i < book::kColumnCount - 1; ++i)
        line += "," + fields[i];
    return line + "\r\n";
}

// Load order, in UTF-8: the list shownNames must return when every row is shown.
const Names kEveryone = {"张三", "张伟", "李小明", "陆星梅", "赵六", "王五", "周七",
                         "Alice", "bob", "李小", "丄丁", " 张强", "孙八", "钱九"};

struct FinderTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    test::FixedMeasurer measurer;
    ui::grid::GridModel grid{0, 0, 0, 0, &measurer};
    // Members are built in declaration order, so dir, prompt and grid exist before book takes
    // them, and finder comes last.
    book::ContactBook book{grid, prompt, dir.path()};
    app::Finder finder{book};

    void SetUp() override
    {
        book.Shape();
        // Loaded rows are one text line high, lower than the title row, so a row the
        // filter shows without setting its height is caught by shownNames().
        const std::string text =
            record("张三", "朋友", {{kColMobile, "13912345678"}, {kColEmail, "ZS@QQ.COM"}}) +
            record("张伟", "同学") + record("李小明", "朋友") + record("陆星梅", "同事", {{kColRemark, "电话139"}}) +
            record("赵六", " 朋友 ") + record("王五", "\t朋友") + record("周七", "同事", {{kColPhoto, "zhou139.jpg"}}) +
            record("Alice", "Work") + record("bob", "work ") + record("李小", "同学") +
            record("丄丁", "同事") + record(" 张强", "朋友") + record("孙八", "大学同学们好") +
            record("钱九", "A大学同学们好");
        ASSERT_TRUE(book.LoadBook(dir.write("book.ctk", text)));
        ASSERT_EQ(book.dataRowCount(), 14);
        // Row 11 is 丄丁. The letter, keyword and quick find cases that rely on its 'A' trail byte
        // depend on this check.
        ASSERT_EQ(grid.GetCellText(11, book::kColName).substr(0, 2), "\x81\x41"); // 丄 ends in 'A'
        // Each item pairs a group name with the selection index the tests pass to
        // setGroupSelection.
        book.setGroupBox({{gbk("所有人"), 0}, {gbk("同学"), 1}, {gbk("朋友"), 2}, {gbk("同事"), 3},
                          {"Work", 4}, {gbk("大学同学们好"), 5}, {gbk("A大学同学们好"), 6}});
    }

    // Returns the names of the shown rows; every shown row must have the title row's height.
    Names shownNames() const
    {
        Names out;
        for (int r = 1; r <= book.dataRowCount(); ++r) {
            const int height = grid.GetRowHeight(r);
            if (height == 0)
                continue;
            EXPECT_EQ(height, grid.GetRowHeight(0)) << "row " << r;
            out.push_back(toUtf8(grid.GetCellText(r, book::kColName)));
        }
        return out;
    }
    int focusRow() const { return grid.GetFocusCell().row; }
    // Returns the focus cell a filter must leave: on the first shown row, or row 0.
    ui::grid::CellId firstShownCell() const
    {
        // Focus goes to column 1 of the lowest shown row, or to {0, 1} when no row is shown.
        for (int r = 1; r <= book.dataRowCount(); ++r)
            if (grid.GetRowHeight(r) > 0)
                return {r, 1};
        return {0, 1};
    }
    std::string pane1() const { return toUtf8(book.recordCountText()); }
};

TEST_F(FinderTest, GroupFilterMatchesTrimmedGroupIgnoringAsciiCase)
{
    struct Case {
        int item;
        Names shown;
        std::string pane;
        int focus;
    };
    // Item 4 matches Alice's "Work" and bob's "work ", so trimming and ASCII case both apply. A
    // group name of 12 GBK bytes appears in the pane, while a 13-byte one is shown as 当前.... The
    // focus lands on the first member's row.
    const Case cases[] = {
        // " 朋友 " is a friend; "\t朋友" is not, tabs stay.
        {2, {"张三", "李小明", "赵六", " 张强"}, "总共14条记录  朋友组有4人", 1},
        {4, {"Alice", "bob"}, "总共14条记录  Work组有2人", 8},
        {5, {"孙八"}, "总共14条记录  大学同学们好组有1人", 13}, // 12 bytes
        {6, {"钱九"}, "总共14条记录  当前...组有1人", 14},      // 13 bytes
        // Everyone is shown, but no record is current.
        {0, kEveryone, "总共14条记录  ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        book.setGroupSelection(c.item);
        finder.ApplyGroupFilter();
        EXPECT_EQ(shownNames(), c.shown);
        EXPECT_EQ(pane1(), c.pane);
        EXPECT_EQ(grid.GetFocusCell(), (ui::grid::CellId{c.focus, 1}));
    }
    EXPECT_EQ(book.currentRecord(), 0);
}

TEST_F(FinderTest, IndexFilterShowsFieldPrefixWithinGroup)
{
    struct Case {
        int item;
        int field;
        std::string text;
        Names shown;
    };
    // The typed text is trimmed, and so is the cell: "张" finds " 张强". Field 7 is Email, whose
    // prefix matches without regard to ASCII case. Empty text shows the whole group, and a text
    // longer than every name shows nothing.
    const Case cases[] = {
        {2, 0, gbk("张"), {"张三", " 张强"}},
        {2, 0, gbk(" 张 "), {"张三", " 张强"}},
        {2, 0, "", {"张三", "李小明", "赵六", " 张强"}},
        {0, 7, "zs@qq", {"张三"}},
        {4, 0, "B", {"bob"}},
        {0, 0, gbk("张三丰"), {}},
        // A trail byte is not a letter: 乤 (0x81 0x61) must not find 丄 (0x81 0x41).
        {0, 0, "\x81\x61", {}},
    };
    // A marker text, to show that IndexFilter leaves the pane alone.
    book.setRecordCountText("pane");
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        book.setGroupSelection(c.item);
        finder.IndexFilter(c.field, c.text);
        EXPECT_EQ(shownNames(), c.shown);
        EXPECT_EQ(grid.GetFocusCell(), firstShownCell());
    }
    EXPECT_EQ(book.recordCountText(), "pane");
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(FinderTest, LetterAfterIndexFilterIgnoresGroupAndResetsGroupBox)
{
    book.setGroupSelection(2);
    finder.ApplyGroupFilter();
    finder.IndexFilter(0, gbk("张"));
    ASSERT_EQ(shownNames(), (Names{"张三", " 张强"}));

    // Letters go by the first letter of the name, with pinyin for Chinese names, over the whole
    // book. The group box is reset to 0, but the pane keeps the 朋友 text from the group filter.
    finder.FilterByLetter('Z');
    EXPECT_EQ(shownNames(), (Names{"张三", "张伟", "赵六", "周七", " 张强"}));
    EXPECT_EQ(focusRow(), 1);
    EXPECT_EQ(book.groupSelection(), 0);
    EXPECT_EQ(pane1(), "总共14条记录  朋友组有4人");

    // An ASCII name answers its own first byte: A finds Alice, not 丄 whose trail is 'A',
    // and b is not B.
    finder.FilterByLetter('A');
    EXPECT_EQ(shownNames(), (Names{"Alice"}));
    finder.FilterByLetter('B');
    // With nothing shown, the focus falls back to row 0.
    EXPECT_EQ(shownNames(), Names{});
    EXPECT_EQ(focusRow(), 0);
}

TEST_F(FinderTest, KeywordSearchFindsExactBytesInAnyFieldOfGroup)
{
    struct Case {
        int item;
        std::string key;
        Names shown;
    };
    // The key is trimmed, while cells are searched byte for byte, letter case included, in every
    // field: mobile, remark, photo file and group. Item 3 limits the search to 同事, and "work"
    // finds only bob through his "work " group cell.
    const Case cases[] = {
        {0, "139", {"张三", "陆星梅", "周七"}}, // mobile, remark, photo file
        {0, " 139 ", {"张三", "陆星梅", "周七"}},
        {3, "139", {"陆星梅", "周七"}},
        {4, "b", {"bob"}}, // in group Work as "work "
        {0, "ZS@QQ", {"张三"}},
        {0, "work", {"bob"}},
        // Not 丄丁: its 'A' is a trail byte. The group cell is searched too.
        {0, "A", {"Alice", "钱九"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        book.setGroupSelection(c.item);
        EXPECT_TRUE(finder.KeywordSearch(c.key));
        EXPECT_EQ(shownNames(), c.shown);
        EXPECT_EQ(grid.GetFocusCell(), firstShownCell());
    }
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(FinderTest, KeywordSearchSeesEditedCells)
{
    // Row 2 is 张伟; the search reads the grid's current text, not what was loaded.
    grid.SetCellText(2, kColRemark, gbk("新号139"));
    EXPECT_TRUE(finder.KeywordSearch("139"));
    EXPECT_EQ(shownNames(), (Names{"张三", "张伟", "陆星梅", "周七"}));
}

TEST_F(FinderTest, KeywordSearchWithoutMatchSaysSoAndLeavesListEmpty)
{
    // Lower case does not find ZS@QQ.COM; "友," would only match across two fields.
    for (const std::string& key : {std::string("zs@qq"), gbk("友,")}) {
        SCOPED_TRACE(toUtf8(key));
        prompt.shown.clear();
        // Shows everyone first, so the emptied list comes from the failed search alone.
        finder.ShowEveryone();
        EXPECT_FALSE(finder.KeywordSearch(key));
        EXPECT_EQ(shownNames(), Names{});
        EXPECT_EQ(focusRow(), 0);
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].text, "没有搜索到满足条件的记录！");
        EXPECT_EQ(prompt.shown[0].title, "提醒");
        EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Information);
    }
}

TEST_F(FinderTest, EmptyKeywordOnlyAsksForOne)
{
    // Group 1 (同学) is 张伟 at row 2 and 李小 at row 10; a blank key leaves this filter and its focus
    // as they were.
    book.setGroupSelection(1);
    finder.ApplyGroupFilter();
    for (const char* key : {"", "   "}) {
        SCOPED_TRACE(std::string("'") + key + "'");
        prompt.shown.clear();
        EXPECT_FALSE(finder.KeywordSearch(key));
        EXPECT_EQ(shownNames(), (Names{"张伟", "李小"}));
        EXPECT_EQ(focusRow(), 2);
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].text, "请在搜索框中填入搜索条件！");
        EXPECT_EQ(prompt.shown[0].title, "提醒");
        EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Information);
    }
}

TEST_F(FinderTest, SearchEditResetRestoresGroupOnlyWhenTextIsEmpty)
{
    book.setGroupSelection(3);
    ASSERT_TRUE(finder.KeywordSearch("139"));
    ASSERT_EQ(shownNames(), (Names{"陆星梅", "周七"}));

    // Text that is not blank keeps the search's rows but moves the focus to row 0.
    finder.SearchEditReset("13");
    EXPECT_EQ(shownNames(), (Names{"陆星梅", "周七"}));
    EXPECT_EQ(focusRow(), 0);

    finder.SearchEditReset("  ");
    // Blank text counts as empty and restores the whole 同事 group, 丄丁 included, with the focus on
    // its first row.
    EXPECT_EQ(shownNames(), (Names{"陆星梅", "周七", "丄丁"}));
    EXPECT_EQ(focusRow(), 4);
}

TEST_F(FinderTest, GroupResetShowsExactlyTheChosenGroup)
{
    finder.FilterByLetter('Z');
    book.setGroupSelection(1);
    book.setRecordCountText("pane");
    // Shows the chosen group alone, not its overlap with the earlier letter filter, and leaves the
    // pane text alone.
    finder.GroupReset();
    EXPECT_EQ(shownNames(), (Names{"张伟", "李小"}));
    EXPECT_EQ(focusRow(), 2);

    book.setGroupSelection(0);
    finder.GroupReset();
    EXPECT_EQ(shownNames(), kEveryone);
    EXPECT_EQ(focusRow(), 1);
    EXPECT_EQ(book.recordCountText(), "pane");
}

TEST_F(FinderTest, ShowEveryoneMakesRowOneCurrentAfterAnyFilter)
{
    book.setGroupSelection(2);
    finder.IndexFilter(0, gbk("张强"));
    ASSERT_EQ(focusRow(), 12);

    finder.ShowEveryone();
    EXPECT_EQ(shownNames(), kEveryone);
    EXPECT_EQ(grid.GetFocusCell(), (ui::grid::CellId{1, 1}));
    EXPECT_EQ(book.groupSelection(), 0);
    // With no group selected, the pane drops its group part and keeps only the total.
    EXPECT_EQ(pane1(), "总共14条记录");
}

TEST_F(FinderTest, InitialsFilterMatchesNamePrefixInAnyGroup)
{
    struct Case {
        std::string initials;
        Names shown;
    };
    // Initials match the start of the name, one letter per character: 李小 has only two characters
    // and misses "lxm". The text is trimmed and its case ignored. The group selection is ignored
    // and reset to 0.
    const Case cases[] = {
        {"lxm", {"李小明", "陆星梅"}}, // not 李小: two characters
        {" LX ", {"李小明", "陆星梅", "李小"}},
        {"z", {"张三", "张伟", "赵六", "周七", " 张强"}},
        {"", kEveryone},
        {"q", {"钱九"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initials);
        book.setGroupSelection(1);
        finder.InitialsFilter(c.initials);
        EXPECT_EQ(shownNames(), c.shown);
        EXPECT_EQ(grid.GetFocusCell(), firstShownCell());
        EXPECT_EQ(book.groupSelection(), 0);
    }
}

TEST_F(FinderTest, FilterNotifiesLayoutOnceAndKeepsTheListener)
{
    int notices = 0;
    grid.onLayoutChanged = [&] { ++notices; };
    // One notice per filter call, and the listener set by the test stays attached.
    finder.ApplyGroupFilter();
    EXPECT_EQ(notices, 1);
    finder.FilterByLetter('L');
    finder.ShowEveryone();
    EXPECT_EQ(notices, 3);
    ASSERT_TRUE(grid.onLayoutChanged);
}

} // namespace
} // namespace lv::find

namespace lv::find {
namespace {

TEST_F(FinderTest, QuickFindShowsMatchesOfTheWholeBookAndCountsThem)
{
    struct Case {
        const char* typed;
        Names shown;
        const char* why;
    };
    // Quick find ignores the group and searches name, mobile, home, office and Email, the same
    // cells the big-book test passes to QuickFindQuery::matches. The remark and photo holding 139
    // therefore do not count. The returned count and the pane's 找到 count agree.
    const Case cases[] = {
        {"zs", {"张三"}, "initials"},
        {"zhang", {"张三", "张伟", " 张强"}, "a syllable"},
        {"x", {"李小明", "陆星梅", "李小"}, "an initial inside the name"},
        {"lixiao", {"李小明", "李小"}, "full pinyin"},
        {"139", {"张三"}, "a number: the mobile, not the remark or photo holding 139"},
        {"qq.com", {"张三"}, "the e-mail, letter case ignored"},
        {"a", {"Alice"}, "an ASCII name; 丄's trail byte is no A"},
        {"qwerty", {}, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + ": " + c.why);
        book.setGroupSelection(3);
        EXPECT_EQ(finder.QuickFind(gbk(c.typed)), static_cast<int>(c.shown.size()));
        EXPECT_EQ(shownNames(), c.shown);
        EXPECT_EQ(book.groupSelection(), 0);
        EXPECT_EQ(pane1(), "总共14条记录  找到" + std::to_string(c.shown.size()) + "人");
        EXPECT_EQ(grid.GetFocusCell(), firstShownCell());
    }
    // Blank input shows everyone, drops the 找到 part and puts the focus on row 1.
    finder.QuickFind("  ");
    EXPECT_EQ(shownNames(), kEveryone);
    EXPECT_EQ(pane1(), "总共14条记录");
    EXPECT_EQ(focusRow(), 1);
}

// Nothing is kept between searches that an edit, a move or a new row could outdate.
TEST_F(FinderTest, QuickFindFollowsEditsMovesAndNewRows)
{
    EXPECT_EQ(finder.QuickFind("zhangsan"), 1);
    ASSERT_TRUE(grid.SetCellText(1, book::kColName, gbk("单田芳")));
    EXPECT_EQ(finder.QuickFind("zhangsan"), 0);
    EXPECT_EQ(shownNames(), Names{});
    EXPECT_EQ(finder.QuickFind("shantf"), 1);
    EXPECT_EQ(shownNames(), Names{"单田芳"});

    // The row leaves the top and another moves in front of the loaded rows.
    ASSERT_TRUE(grid.DeleteRow(1));
    EXPECT_EQ(finder.QuickFind("shantf"), 0);
    const int row = grid.InsertRow("", 1);
    ASSERT_EQ(row, 1);
    ASSERT_TRUE(grid.SetCellText(row, book::kColName, gbk("曾国藩")));
    ASSERT_TRUE(grid.SetCellText(row, book::kColOffice, "0755-1234-5678"));
    // Row 1 is now the inserted 曾国藩.
    EXPECT_EQ(finder.QuickFind("zgf"), 1);
    // The office number is stored as 0755-1234-5678, so a run of digits is matched across its
    // dashes.
    EXPECT_EQ(finder.QuickFind("12345678"), 1);
    EXPECT_EQ(shownNames(), Names{"曾国藩"});
    // 张伟 is found at its new row after the deletion and the insertion.
    EXPECT_EQ(finder.QuickFind("zhangwei"), 1);
    EXPECT_EQ(shownNames(), Names{"张伟"});
}

// A book big enough for the rows to be decided in runs side by side: every row shown
// is one whose own cells match, edited rows among them.
TEST_F(FinderTest, QuickFindOnABigBookShowsTheRowsWhoseCellsMatch)
{
    // With 6 names, 4 mobiles and 5 emails cycling, rows repeat every 60, so every query meets
    // many matches and many misses.
    const char* names[] = {"张伟", "王芳", "李小明", "Zoe Li", "曾国藩", "赵敏"};
    const char* mobiles[] = {"13912345678", "188-4749-0387", "", "1391234"};
    const char* emails[] = {"zw@QQ.com", "", "wang@139.com", "li.xm@163.com", "Z@x.cn"};
    std::string text;
    for (int i = 0; i < 120000; ++i)
        text += record(names[i % 6], "朋友", {{kColMobile, mobiles[i % 4]}, {kColEmail, emails[i % 5]}});
    // Removes the fixture's 14 rows, so the loaded book holds only the 120000 generated ones.
    grid.DeleteDataRows();
    ASSERT_TRUE(book.LoadBook(dir.write("big.ctk", text)));
    // Edits on row 7 and row 60001 must be seen by the search, as well as the loaded text.
    ASSERT_TRUE(grid.SetCellText(7, kColEmail, "edited@qq.com"));
    ASSERT_TRUE(grid.SetCellText(60001, book::kColName, gbk("钟")));
    for (const char* typed : {"z", "139", "qq", "张伟", "zgf", "0387"}) {
        SCOPED_TRACE(typed);
        // A query built from the same text serves as the row-by-row reference.
        const app::QuickFindQuery query(gbk(typed));
        const int shown = finder.QuickFind(gbk(typed));
        int expected = 0;
        for (int r = 1; r <= book.dataRowCount(); ++r) {
            const bool matches = query.matches({grid.cellText(r, book::kColName), grid.cellText(r, kColMobile),
                                                grid.cellText(r, book::kColHome), grid.cellText(r, book::kColOffice),
                                                grid.cellText(r, kColEmail)});
            expected += matches ? 1 : 0;
            // ASSERT stops at the first row whose visibility disagrees with its own cells.
            ASSERT_EQ(book.isRowVisible(r), matches) << "row " << r;
        }
        EXPECT_EQ(shown, expected);
        // Each typed text must match some rows, so the check covers shown rows as well as hidden
        // ones.
        EXPECT_GT(shown, 0);
    }
}

} // namespace
} // namespace lv::find
