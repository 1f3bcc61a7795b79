#include "app/RecordEditing.h"
#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "support/FakePrompt.h"
#include "support/FixedMeasurer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace lv::app {
namespace {

struct RecordEditingTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    test::FixedMeasurer measurer;
    grid::GridModel grid{0, 0, 0, 0, &measurer};
    book::ContactBook book{grid, prompt, dir.path()};
    RecordEditing editing{book};

    void load(const std::string& utf8Lines)
    {
        book.Shape();
        dir.write("book.ctk", gbk(utf8Lines));
        book.loadGroupsFromSettings();
        book.startupLoad();
    }
    std::string names() const
    {
        std::string out;
        for (int r = 1; r <= book.dataRowCount(); ++r)
            out += grid.GetCellText(r, 0) + ":" + toUtf8(grid.GetCellText(r, 1)) + " ";
        return out;
    }
};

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
    prompt.answers = {false, true};
    editing.DeleteRecord(); // No keeps it
    EXPECT_EQ(book.dataRowCount(), 1);
    editing.DeleteRecord();
    EXPECT_EQ(prompt.texts().back(), "你确定要删除 甲 的记录吗？");
    EXPECT_EQ(names(), "1: ");
    EXPECT_TRUE(book.placeholder());
    EXPECT_EQ(toUtf8(book.recordCountText()), " 总共0条记录");
    EXPECT_TRUE(book.isModified());
    EXPECT_EQ(grid.GetFocusCell().row, -1);
    ASSERT_TRUE(book.SaveBook(dir.file("out.ctk")));
    EXPECT_EQ(dir.read("out.ctk"), ",,,,,,,,,,,,\r\n");
}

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

TEST_F(RecordEditingTest, MovesSkipHiddenRowsAndKeepRunningNumbers)
{
    load("甲,,,,,,,,,,,,\n乙,,,,,,,,,,,,\n丙,,,,,,,,,,,,\n丁,,,,,,,,,,,,\n");
    book.hideRow(2);
    grid.SetFocusCell(3, 1);
    editing.MoveUp();
    EXPECT_EQ(names(), "1:丙 2:乙 3:甲 4:丁 ");
    EXPECT_EQ(grid.GetFocusCell(), (grid::CellId{1, 1}));
    EXPECT_TRUE(book.isModified());

    book.SetSaved();
    editing.MoveUp(); // the first shown row has nowhere to go
    EXPECT_FALSE(book.isModified());
    book.hideRow(4);
    grid.SetFocusCell(3, 1);
    editing.MoveDown(); // nothing shown below
    EXPECT_EQ(names(), "1:丙 2:乙 3:甲 4:丁 ");
    grid.SetFocusCell(1, 1);
    editing.MoveDown();
    EXPECT_EQ(names(), "1:甲 2:乙 3:丙 4:丁 ");
    EXPECT_TRUE(prompt.shown.empty());
}

} // namespace
} // namespace lv::app
