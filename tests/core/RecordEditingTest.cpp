/*
 * Tests RecordEditing, which carries out the add, add-again, modify, view, delete and move
 * commands on a ContactBook displayed in a GridModel. Each test gets a fresh fixture: a temporary
 * folder, a FakePrompt that records messages and returns scripted yes/no answers, a grid measured
 * with fixed sizes, and a book file loaded from GBK rows of 13 comma-separated fields. Grid row 0
 * is the title row and data rows start at 1; column 0 holds the running number and column 1 the
 * name. The tests check grid text, focus, the record-count text, the modified flag and the exact
 * prompt texts.
 */
#include "app/RecordEditing.h"
#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "support/FakePrompt.h"
#include "support/FixedMeasurer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace lv::app {
namespace {

// Members are built in the order they are declared. The grid needs the measurer, the book needs
// the grid, prompt and folder, and editing needs the book, so reordering the members would hand
// out references to objects not yet built.
struct RecordEditingTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    test::FixedMeasurer measurer;
    ui::grid::GridModel grid{0, 0, 0, 0, &measurer};
    book::ContactBook book{grid, prompt, dir.path()};
    RecordEditing editing{book};

    // The steps follow program start: shape the grid, write the file, read the groups from
    // settings, then load the book. In each line, field 0 is the name and field 11 the group.
    void load(const std::string& utf8Lines)
    {
        book.Shape();
        dir.write("book.ctk", gbk(utf8Lines));
        book.loadGroupsFromSettings();
        book.startupLoad();
    }
    // Builds a "number:name " pair for every data row, hidden ones included. The number cell is
    // compared as it stands, while the name is turned from GBK into UTF-8 for comparison with the
    // literals.
    std::string names() const
    {
        std::string out;
        for (int r = 1; r <= book.dataRowCount(); ++r)
            out += grid.GetCellText(r, 0) + ":" + toUtf8(grid.GetCellText(r, 1)) + " ";
        return out;
    }
};

// Whether the first contact arrives through ApplyAdd or AddAgain, the name column must widen to
// hold the name and its icon. Each pass reloads an empty file, so both cases start from the
// placeholder.
TEST_F(RecordEditingTest, TheNameColumnFitsANewNameWithItsIcon)
{
    grid.SetImageSize({16, 16});
    struct Case {
        const char* why;
        bool again;
    };
    for (const Case c : {Case{"added into an empty book", false}, Case{"added again into an empty book", true}}) {
        SCOPED_TRACE(c.why);
        load("");
        ASSERT_TRUE(book.placeholder());
        RecordValues values;
        values[0] = gbk("欧阳明明");
        if (c.again)
            ASSERT_TRUE(editing.AddAgain(values));
        else
            ASSERT_TRUE(editing.ApplyAdd(0, values));
        // A non-negative image index means the row got an icon. The column width must then cover
        // the cell's measured extent, which includes the 16×16 image set above.
        ASSERT_GE(grid.GetItemImage(1, book::kColName), 0);
        EXPECT_GE(grid.GetColumnWidth(book::kColName), grid.cellExtent(1, book::kColName).width);
    }
}

// With focus on title row 0 there is no current record, so each command only shows its refusal and
// the book stays unmodified.
TEST_F(RecordEditingTest, EveryCommandRefusesWithoutACurrentRecord)
{
    load("甲,,,,,,,,,,,,\n");
    grid.SetFocusCell(0, 1);
    editing.DeleteRecord();
    editing.MoveUp();
    editing.MoveDown();
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"你没有定位或选中任何一条记录，不能删除！",
                                                        "你没有定位或选中任何一条记录，不能上移！",
                                                        "你没有定位或选中任何一条记录，不能下移！"}));
    EXPECT_FALSE(book.isModified());
}

TEST_F(RecordEditingTest, DeletingTheLastContactLeavesTheNumberedPlaceholder)
{
    load("甲,,,,,,,,,,,朋友,\n");
    grid.SetFocusCell(1, 1);
    // Answers are used in order: the first No keeps the row, and the second Yes deletes it.
    prompt.answers = {false, true};
    editing.DeleteRecord(); // No keeps it
    EXPECT_EQ(book.dataRowCount(), 1);
    editing.DeleteRecord();
    EXPECT_EQ(prompt.texts().back(), "你确定要删除 甲 的记录吗？");
    // The placeholder row keeps the number 1 and an empty name, while the count text reports 0
    // records, with a leading space because no group is chosen.
    EXPECT_EQ(names(), "1: ");
    EXPECT_TRUE(book.placeholder());
    EXPECT_EQ(toUtf8(book.recordCountText()), " 总共0条记录");
    EXPECT_TRUE(book.isModified());
    // Row -1 means that no cell has focus after the delete.
    EXPECT_EQ(grid.GetFocusCell().row, -1);
    ASSERT_TRUE(book.SaveBook(dir.file("out.ctk")).ok());
    // Saving the placeholder writes one empty record of 13 fields, ending in CR LF even though the
    // file was loaded with LF.
    EXPECT_EQ(dir.read("out.ctk"), ",,,,,,,,,,,,\r\n");
}

// Two of the three contacts are in 朋友. After one of them is deleted, the text reports 2 records
// and 1 person in the chosen group, so the deleted row's group must be read before the row is
// removed.
TEST_F(RecordEditingTest, DeleteCountsTheChosenGroupBeforeTheRowGoes)
{
    load("甲,,,,,,,,,,,朋友,\n乙,,,,,,,,,,,同学,\n丙,,,,,,,,,,,朋友,\n");
    book.setGroupSelection(2); // 朋友
    grid.SetFocusCell(3, 1);
    prompt.answers = {true};
    editing.DeleteRecord();
    EXPECT_EQ(toUtf8(book.recordCountText()), "总共2条记录  朋友组有1人");
    EXPECT_EQ(names(), "1:甲 2:乙 ");
}

// Row 2 is hidden, so moving row 3 up skips it and swaps with row 1. 丙 and 甲 trade places, 乙
// stays, the numbers are rewritten 1 to 4, and focus follows the moved record to row 1.
TEST_F(RecordEditingTest, MovesSkipHiddenRowsAndKeepRunningNumbers)
{
    load("甲,,,,,,,,,,,,\n乙,,,,,,,,,,,,\n丙,,,,,,,,,,,,\n丁,,,,,,,,,,,,\n");
    book.hideRow(2);
    grid.SetFocusCell(3, 1);
    editing.MoveUp();
    EXPECT_EQ(names(), "1:丙 2:乙 3:甲 4:丁 ");
    EXPECT_EQ(grid.GetFocusCell(), (ui::grid::CellId{1, 1}));
    EXPECT_TRUE(book.isModified());

    // After SetSaved, a move with nowhere to go must leave the modified flag clear.
    book.SetSaved();
    editing.MoveUp(); // the first shown row has nowhere to go
    EXPECT_FALSE(book.isModified());
    // With row 4 hidden, row 3 has no shown row below it, so nothing changes. Moving row 1 down
    // then skips hidden row 2 and swaps it back with row 3.
    book.hideRow(4);
    grid.SetFocusCell(3, 1);
    editing.MoveDown(); // nothing shown below
    EXPECT_EQ(names(), "1:丙 2:乙 3:甲 4:丁 ");
    grid.SetFocusCell(1, 1);
    editing.MoveDown();
    EXPECT_EQ(names(), "1:甲 2:乙 3:丙 4:丁 ");
    // Moves at the edge are silent, unlike the refusals shown when no record is current.
    EXPECT_TRUE(prompt.shown.empty());
}

// Builds the values for one record: index 0 is the name, 10 the remark and 11 the group, each
// converted to GBK; all other fields stay empty.
RecordValues values(const std::string& name, const std::string& group = "", const std::string& remark = "")
{
    RecordValues v;
    v[0] = gbk(name);
    v[10] = gbk(remark);
    v[11] = gbk(group);
    return v;
}

TEST_F(RecordEditingTest, AddGoesRightAfterTheCurrentRecordAndLeavesNoneCurrent)
{
    load("一,,,,,,,,,,,,\n二,,,,,,,,,,,,\n三,,,,,,,,,,,,\n四,,,,,,,,,,,,\n五,,,,,,,,,,,,\n");
    grid.SetFocusCell(3, 1);
    // BeginEdit for Add returns the insert position and clears the focus, so that no record is
    // current while the dialog is open.
    const auto p = editing.BeginEdit(RecordMode::Add);
    ASSERT_TRUE(p);
    EXPECT_EQ(grid.GetFocusCell().row, 0);
    EXPECT_TRUE(editing.ApplyAdd(*p, values("新", "朋友")));
    // The new contact goes right after record 3 and takes number 4, and the later records are
    // renumbered.
    EXPECT_EQ(names(), "1:一 2:二 3:三 4:新 5:四 6:五 ");
    EXPECT_EQ(toUtf8(grid.GetCellText(4, book::kColGroup)), "朋友");
    EXPECT_EQ(grid.GetCellText(4, book::kColPhoto), "");
    EXPECT_EQ(book.currentRecord(), 0);
    EXPECT_EQ(toUtf8(book.recordCountText()), " 总共6条记录");
    EXPECT_TRUE(book.isModified());
}

// When the title row has focus, the new contact goes first, and row 0 keeps its title text.
TEST_F(RecordEditingTest, AddWithTheTitleRowFocusedPutsTheContactFirstAndKeepsTheTitles)
{
    load("一,,,,,,,,,,,,\n二,,,,,,,,,,,,\n");
    grid.SetFocusCell(0, 1);
    const auto p = editing.BeginEdit(RecordMode::Add);
    ASSERT_TRUE(p);
    EXPECT_TRUE(editing.ApplyAdd(*p, values("新")));
    EXPECT_EQ(names(), "1:新 2:一 3:二 ");
    EXPECT_EQ(toUtf8(grid.GetCellText(0, 1)), "姓名");
}

TEST_F(RecordEditingTest, AddIntoThePlaceholderAsksOnlyForAnEmptyName)
{
    // Adding into the placeholder replaces it without asking about a duplicate name, so no prompt
    // is shown.
    load(""); // an empty book file, like a missing one, leaves the placeholder
    ASSERT_TRUE(book.placeholder());
    auto p = editing.BeginEdit(RecordMode::Add);
    EXPECT_TRUE(editing.ApplyAdd(*p, values("甲")));
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(names(), "1:甲 ");
    EXPECT_FALSE(book.placeholder());

    // A second book points at a path that does not exist, so it also starts with the placeholder.
    // Its empty name equals the placeholder's, so the duplicate question appears, and No refuses
    // the add and keeps the placeholder.
    ui::grid::GridModel other(0, 0, 0, 0, &measurer);
    book::ContactBook empty(other, prompt, dir.file("none"));
    empty.Shape();
    empty.startupLoad();
    prompt.shown.clear();
    RecordEditing editEmpty(empty);
    prompt.answers = {false};
    EXPECT_FALSE(editEmpty.ApplyAdd(0, values("")));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"通讯录中已经有一个姓名为 的联系人!\n你确定要添加这个新的同名记录吗?"});
    EXPECT_TRUE(empty.placeholder());
}

// AddAgain appends at the end, whatever the focus is and even with row 2 hidden, and each new row
// gets a non-zero height so it is shown. A duplicate name asks with the information icon, and No
// leaves the count at 5.
TEST_F(RecordEditingTest, AddAgainAppendsAtTheEndAndAsksWithTheInformationIcon)
{
    load("一,,,,,,,,,,,,\n二,,,,,,,,,,,,\n");
    grid.SetFocusCell(1, 1);
    book.hideRow(2);
    for (const char* name : {"甲", "乙", "丙"})
        EXPECT_TRUE(editing.AddAgain(values(name)));
    EXPECT_EQ(names(), "1:一 2:二 3:甲 4:乙 5:丙 ");
    for (int r = 3; r <= 5; ++r)
        EXPECT_GT(grid.GetRowHeight(r), 0) << r;
    prompt.answers = {false};
    EXPECT_FALSE(editing.AddAgain(values("乙")));
    EXPECT_EQ(prompt.shown.back().icon, PromptIcon::Information);
    EXPECT_EQ(book.dataRowCount(), 5);
}

TEST_F(RecordEditingTest, ModifyWritesTheRowAndRecountsTheChosenGroup)
{
    load("甲,,,,,,,,,,,朋友,\n乙,,,,,,,,,,,朋友,\n");
    book.setGroupSelection(2); // 朋友
    grid.SetFocusCell(1, 1);
    // For Modify, BeginEdit returns the current record's row, and valuesOf reads that row back
    // into editable fields.
    const auto g = editing.BeginEdit(RecordMode::Modify);
    ASSERT_EQ(g, 1);
    RecordValues v = editing.valuesOf(*g);
    v[11] = gbk("同事");
    v[10] = gbk("两行\r\n备注\n");
    editing.ApplyModify(*g, v);
    EXPECT_EQ(toUtf8(grid.GetCellText(1, book::kColGroup)), "同事");
    // Every line break in the remark, CR LF or LF alike, becomes a single blank.
    EXPECT_EQ(toUtf8(grid.GetCellText(1, book::kColRemark)), "两行 备注 ");
    // The group changed from 朋友 to 同事, so 朋友 now counts 1; the row still stays visible.
    EXPECT_EQ(toUtf8(book.recordCountText()), "总共2条记录  朋友组有1人");
    EXPECT_TRUE(book.isRowVisible(1));
    EXPECT_TRUE(book.isModified());
}

TEST_F(RecordEditingTest, ViewAndModifyNeedACurrentRecord)
{
    load("甲,,,,,,,,,,,,\n");
    grid.SetFocusCell(0, 1);
    EXPECT_FALSE(editing.BeginEdit(RecordMode::View));
    EXPECT_FALSE(editing.BeginEdit(RecordMode::Modify));
    // View and Modify give no row and show the same message once each.
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>(2, "你没有定位或选中任何一条记录，操作无效！")));
}

TEST(HasCommaTest, OnlyTheAsciiCommaIsRefused)
{
    RecordValues v;
    v[3] = gbk("北京，海淀");
    // A full-width comma is ordinary text, but an ASCII comma in any field is refused, since it
    // separates the fields in the book file.
    EXPECT_FALSE(HasComma(v));
    v[7] = "a,b";
    EXPECT_TRUE(HasComma(v));
}

} // namespace
} // namespace lv::app
