/*
 * Checks that the book's edit history undoes and redoes every kind of change exactly. The fixture
 * wires a prompt and measurer into a grid, the grid into a ContactBook rooted in a temporary
 * directory, and the book into RecordEditing, then loads a book file from there. State snapshots
 * compare the table before and after each step. Further tests cover the modified mark, what a
 * replacing import stores, step limits, implicit and nested steps, clearing, and what an undo
 * shows.
 */
#include "book/EditHistory.h"

#include "app/RecordEditing.h"
#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "book/Groups.h"
#include "book/Settings.h"
#include "exchange/Import.h"
#include "support/FakePrompt.h"
#include "support/FixedMeasurer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace lv::book {
namespace {

using app::RecordEditing;
using app::RecordValues;
using exchange::ImportMode;
using exchange::ImportType;

// Everything an undo must give back: every cell, the placeholder flag, the group box
// and the group list in lorv.ini.
struct State {
    std::vector<std::vector<std::string>> rows;
    bool placeholder = false;
    std::vector<std::string> groups;
    std::vector<std::string> savedGroups;
    friend bool operator==(const State&, const State&) = default;
};

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Binary mode keeps the CR bytes in the byte-for-byte comparison.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct EditHistoryTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    test::FixedMeasurer measurer;
    // Members initialize in declaration order: the grid needs measurer, the book needs grid and
    // prompt, editing needs the book, so reordering hands over unbuilt objects.
    ui::grid::GridModel grid{0, 0, 0, 0, &measurer};
    ContactBook book{grid, prompt, dir.path()};
    RecordEditing editing{book};

    // The book file is written before startupLoad so it is in place, and groups come from lorv.ini
    // as it stands.
    void load(const std::string& bookBytes)
    {
        book.Shape();
        dir.write("book.ctk", bookBytes);
        book.loadGroupsFromSettings();
        book.startupLoad();
    }

    State state() const
    {
        State s;
        // Every row and column from index 0 is taken, not only the data cells.
        for (int r = 0; r < grid.GetRowCount(); ++r) {
            std::vector<std::string> cells;
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                cells.emplace_back(grid.cellText(r, c));
            s.rows.push_back(std::move(cells));
        }
        s.placeholder = book.placeholder();
        for (const auto& g : book.groupBox())
            s.groups.push_back(g.name + ":" + std::to_string(g.icon));
        // A new Settings each call reads the group list from the directory.
        for (const auto& g : Settings(dir.path()).groups())
            s.savedGroups.push_back(g.name + ":" + std::to_string(g.icon));
        return s;
    }

    static RecordValues values(std::string nameUtf8, std::string groupUtf8, std::string address = {})
    {
        RecordValues v;
        v[0] = gbk(nameUtf8);
        // The mobile follows the name's UTF-8 byte length: 张三 is six bytes and gives 1396, Anna
        // gives 1394.
        v[1] = "139" + std::to_string(nameUtf8.size());
        v[5] = gbk(address);
        v[kColGroup - 1] = gbk(groupUtf8);
        return v;
    }
};

// A line of the book file: name, mobile and group, the other fields empty.
std::string bookLine(const std::string& nameUtf8, const std::string& mobile, const std::string& groupUtf8)
{
    // Ten commas after the mobile leave fields 3 to 11 empty, the group is field 12 and the last
    // comma leaves field 13 empty.
    return gbk(nameUtf8) + "," + mobile + std::string(10, ',') + gbk(groupUtf8) + ",\r\n";
}

// Random edits through the book's own operations, each checked on the way back: one
// undo gives back exactly the state before its step, one redo exactly the state after.
TEST_F(EditHistoryTest, RandomEditsUndoToTheStartAndRedoToTheEndByteForByte)
{
    const char* names[] = {"张三", "李四", "欧阳明明", "王五", "Anna", "赵六"};
    const char* groups[] = {"朋友", "同学", "同事", "", "家庭"};
    const char* newGroups[] = {"老友", "校友", "邻居"};
    const char* addresses[] = {"", "北京,海淀", "上海", "a\tb"};
    // Each seed gives a reproducible run with its own starting book of up to five lines; the seed
    // is in the trace of any failure.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::string bookBytes;
        for (int i = 0, n = pick(6); i < n; ++i)
            bookBytes += bookLine(names[pick(6)], std::to_string(1000 + i), groups[pick(5)]);
        // Emptied so groups saved under an earlier seed do not reach this one.
        dir.write("lorv.ini", "");
        load(bookBytes);
        const std::string saved = dir.file("start.ctk");
        ASSERT_TRUE(book.SaveBook(saved).ok());

        std::vector<State> states{state()};
        for (int op = 0; op < 25; ++op) {
            // Four yes answers cover any confirmation asked, and are cleared after the operation.
            prompt.answers.assign(4, true);
            const int n = book.dataRowCount();
            const int row = 1 + pick(n);
            const std::size_t before = book.history().undoCount();
            // Operations with two labels come up twice as often.
            switch (pick(11)) {
            case 0: (void)editing.ApplyAdd(pick(n + 1), values(names[pick(6)], groups[pick(5)])); break;
            case 1: (void)editing.AddAgain(values(names[pick(6)], groups[pick(5)], addresses[pick(4)])); break;
            case 2:
                if (!book.placeholder())
                    editing.ApplyModify(row, values(names[pick(6)], groups[pick(5)], addresses[pick(4)]));
                break;
            case 3:
                grid.SetFocusCell(row, 1);
                editing.DeleteRecord();
                break;
            case 4:
            case 5:
                grid.SetFocusCell(row, 1);
                if (pick(3) == 0)
                    book.hideRow(1 + pick(n));
                pick(2) ? editing.MoveUp() : editing.MoveDown();
                book.ShowAllRows();
                break;
            case 6:
            case 7: {
                GroupsPage page(book);
                page.Load();
                // Selection starts at 1, so a page with fewer than two entries has nothing to
                // choose.
                if (page.count() < 2)
                    break;
                page.setSelection(1 + pick(page.count() - 1));
                if (pick(2)) {
                    const std::string renamed = gbk(newGroups[pick(3)]);
                    page.Rename([&](const std::string&) { return renamed; });
                } else {
                    page.Delete();
                }
                (void)page.Accept();
                break;
            }
            case 8:
            case 9: {
                std::string csv = gbk("姓名,移动电话,组别\r\n");
                for (int i = 0, k = pick(4); i < k; ++i)
                    csv += gbk(names[pick(6)]) + ",13" + std::to_string(i) + "," + gbk(groups[pick(5)]) + "\r\n";
                prompt.files.push_back(dir.write("in.csv", csv));
                (void)exchange::runImport(book, ImportType::Csv, false, pick(2) ? ImportMode::Append : ImportMode::Replace);
                break;
            }
            default: {
                std::string backup;
                for (int i = 0, k = pick(4); i < k; ++i)
                    backup += bookLine(names[pick(6)], std::to_string(2000 + i), groups[pick(5)]);
                prompt.files.push_back(dir.write("in.bak", backup));
                (void)exchange::runImport(book, ImportType::Backup, false, ImportMode::Replace);
                break;
            }
            }
            prompt.answers.clear();
            // Each operation may record at most one step, and one that records none must leave
            // State unchanged.
            if (book.history().undoCount() == before) {
                // Nothing recorded: then nothing may have changed either.
                ASSERT_TRUE(state() == states.back()) << "op " << op << " changed the table unrecorded";
                continue;
            }
            ASSERT_EQ(book.history().undoCount(), before + 1) << "op " << op;
            states.push_back(state());
        }
        const std::size_t steps = states.size() - 1;
        ASSERT_EQ(book.history().undoCount(), steps);
        // Walks back one step at a time, each undo matching the state before that step, until no
        // undo is left.
        for (std::size_t k = steps; k > 0; --k) {
            ASSERT_TRUE(book.Undo());
            ASSERT_TRUE(state() == states[k - 1]) << "undo back to state " << k - 1;
        }
        EXPECT_FALSE(book.Undo());
        const std::string undone = dir.file("undone.ctk");
        ASSERT_TRUE(book.SaveBook(undone).ok());
        EXPECT_EQ(readAll(undone), readAll(saved));
        for (std::size_t k = 1; k <= steps; ++k) {
            ASSERT_TRUE(book.Redo());
            ASSERT_TRUE(state() == states[k]) << "redo to state " << k;
        }
        EXPECT_FALSE(book.Redo());
    }
}

TEST_F(EditHistoryTest, TheModifiedMarkFollowsTheSavedState)
{
    load(bookLine("甲", "1", "朋友") + bookLine("丙", "3", ""));
    struct Action {
        const char* what;
        std::function<void()> run;
        bool modified;
        std::string pane0; // UTF-8
    };
    // Actions run in sequence on the previous result. The mark clears exactly when the table
    // matches the last save, and pane and lamp follow it. Renaming a group no row is in leaves the
    // book unchanged, so mark and pane stay. The final MoveDown, made while undone behind the
    // save, drops the redo back to it.
    const Action actions[] = {
        {"an add", [&] { (void)editing.AddAgain(values("乙", "")); }, true, "  通讯录已修改，请保存"},
        {"undone back to the saved state", [&] { (void)book.Undo(); }, false, "  已撤销: 再添联系人 乙"},
        {"redone away from it", [&] { (void)book.Redo(); }, true, "  已重做: 再添联系人 乙"},
        {"saved", [&] { (void)book.SaveCommand(); }, false, "  通讯录已保存，请浏览"},
        {"undone behind the save", [&] { (void)book.Undo(); }, true, "  已撤销: 再添联系人 乙"},
        {"redone to the save", [&] { (void)book.Redo(); }, false, "  已重做: 再添联系人 乙"},
        {"a group renamed that no one is in: the file is unchanged",
         [&] {
             GroupsPage page(book);
             page.Load();
             page.setSelection(3);
             page.Rename([](const std::string&) { return gbk("校友"); });
             (void)page.Accept();
         },
         false, "  已重做: 再添联系人 乙"},
        {"that undone", [&] { (void)book.Undo(); }, false, "  已撤销: 修改组别"},
        {"the add undone before the save", [&] { (void)book.Undo(); }, true, "  已撤销: 再添联系人 乙"},
        {"a new edit from there: the saved state is out of reach",
         [&] {
             grid.SetFocusCell(1, 1);
             editing.MoveDown();
         },
         true, "  通讯录已修改，请保存"},
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(a.what);
        a.run();
        EXPECT_EQ(book.isModified(), a.modified);
        EXPECT_EQ(toUtf8(book.pane0()), a.pane0);
        EXPECT_EQ(book.lamp(), a.modified ? LampColour::Modified : LampColour::Saved);
    }
}

TEST_F(EditHistoryTest, AReplacingImportKeepsTheRowsItRemovedOnce)
{
    std::string bookBytes;
    for (int i = 0; i < 3000; ++i)
        bookBytes += bookLine("联系人" + std::to_string(i), "1390000" + std::to_string(i), "朋友");
    load(bookBytes);
    std::string backup;
    for (int i = 0; i < 2000; ++i)
        backup += bookLine("备份" + std::to_string(i), "1380000" + std::to_string(i), "同学");
    // Subtracted so only the import's step is measured.
    const std::size_t kept = book.history().storedBytes();
    prompt.files.push_back(dir.write("in.bak", backup));
    (void)exchange::runImport(book, ImportType::Backup, false, ImportMode::Replace);
    ASSERT_EQ(book.dataRowCount(), 2000);
    // The removed rows, as lines without their CR: a little under the book file. The
    // rows put in their place are in the table and are not copied.
    const std::size_t removed = book.history().storedBytes() - kept;
    EXPECT_LE(removed, bookBytes.size());
    // Dropping one CR from each of 3000 lines is 3000 bytes, with 64 more bytes of slack.
    EXPECT_GE(removed, bookBytes.size() - 3000 - 64);

    ASSERT_TRUE(book.Undo());
    EXPECT_EQ(book.dataRowCount(), 3000);
    // Undone, the step holds what the redo puts back, and no longer the book.
    EXPECT_LE(book.history().storedBytes() - kept, backup.size());
    EXPECT_GE(book.history().storedBytes() - kept, backup.size() - 2000 - 64);
    ASSERT_TRUE(book.Redo());
    EXPECT_EQ(toUtf8(book.cell(1, kColName)), "备份0");
    EXPECT_LE(book.history().storedBytes() - kept, bookBytes.size());
}

TEST_F(EditHistoryTest, KeepsTheNewestThousandStepsAndDropsRedoOnANewEdit)
{
    load(bookLine("甲", "1", ""));
    // The 1005 modifies name the row 甲0 to 甲1004; three undos reach the state after the one that
    // wrote 甲1001.
    for (int i = 0; i < 1005; ++i)
        editing.ApplyModify(1, values("甲" + std::to_string(i), ""));
    EXPECT_EQ(book.history().undoCount(), EditHistory::Limits{}.steps);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(book.Undo());
    EXPECT_EQ(toUtf8(book.cell(1, kColName)), "甲1001");
    EXPECT_EQ(book.history().redoCount(), 3u);
    // The new edit drops the three redo steps, and its description names the contact as it was
    // before it.
    editing.ApplyModify(1, values("乙", ""));
    EXPECT_FALSE(book.history().canRedo());
    EXPECT_EQ(toUtf8(book.history().undoDescription()), "修改联系人 甲1001");
}

TEST_F(EditHistoryTest, StepsBeyondTheKeptOnesGoWhileTheyHoldTooMuchAndTheSavedStateWithThem)
{
    load(bookLine("甲", "1", ""));
    book.history().setLimits({1000, 3, 1000});
    const std::string address(300, 'x');
    for (int i = 0; i < 10; ++i)
        editing.ApplyModify(1, values("甲", "", address + std::to_string(i)));
    // Each step holds over 600 bytes: the budget alone would keep one.
    EXPECT_EQ(book.history().undoCount(), 3u);
    EXPECT_GT(book.history().storedBytes(), 1000u);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(book.Undo());
    EXPECT_FALSE(book.Undo());
    // Modifies i = 0 to 9 leave the steps of 7, 8 and 9, so undoing all three reaches the address
    // written at i = 6.
    EXPECT_EQ(book.cell(1, kColAddress), address + "6");
    EXPECT_TRUE(book.isModified()) << "the saved state went with the dropped steps";
}

TEST_F(EditHistoryTest, ChangesOutsideAStepAreAStepOfTheirOwn)
{
    load(bookLine("甲", "1", ""));
    // Two grid edits with no step open: one undo restores both cells, so they form one step.
    grid.SetCellText(1, kColMobile, "2");
    grid.SetCellText(1, kColHome, "3");
    ASSERT_TRUE(book.history().canUndo());
    EXPECT_EQ(toUtf8(book.history().undoDescription()), "编辑");
    ASSERT_TRUE(book.Undo());
    EXPECT_EQ(book.cell(1, kColMobile), "1");
    EXPECT_EQ(book.cell(1, kColHome), "");
}

TEST_F(EditHistoryTest, NestedStepsAreOneAndEmptyStepsAreNone)
{
    load(bookLine("甲", "1", ""));
    EditHistory& history = book.history();
    // The inner step folds into the outer one, and the add made while the outer one is open joins
    // it too.
    history.beginStep(gbk("合并联系人 甲"));
    history.beginStep(gbk("内层"));
    grid.SetCellText(1, kColMobile, "2");
    history.endStep();
    EXPECT_FALSE(book.Undo()) << "no undo while a step is open";
    (void)editing.AddAgain(values("乙", ""));
    history.endStep();
    // An EditStep that changes nothing leaves the count at one.
    EditStep nothing(history, gbk("空"));
    EXPECT_EQ(history.undoCount(), 1u);
    EXPECT_EQ(toUtf8(history.undoDescription()), "合并联系人 甲");
}

TEST_F(EditHistoryTest, LoadingAnotherBookOrReshapingTheTableClearsTheHistory)
{
    load(bookLine("甲", "1", ""));
    (void)editing.AddAgain(values("乙", ""));
    ASSERT_TRUE(book.history().canUndo());
    load(bookLine("丙", "1", ""));
    EXPECT_FALSE(book.history().canUndo());
    (void)editing.AddAgain(values("丁", ""));
    grid.InsertColumn("x");
    EXPECT_FALSE(book.history().canUndo());
}

TEST_F(EditHistoryTest, UndoShowsTheRowsItTouchedAndMakesOneCurrent)
{
    load(bookLine("甲", "1", "") + bookLine("乙", "2", "") + bookLine("丙", "3", ""));
    grid.SetFocusCell(2, 1);
    prompt.answers = {true};
    // Deleting row 2 removes 乙 and moves 丙 up; rows 1 and 2 are then hidden and focus goes to row
    // 0.
    editing.DeleteRecord();
    book.hideRow(1);
    book.hideRow(2);
    grid.SetFocusCell(0, 1);
    // The undo brings 乙 back at row 2, visible and current, and renumbers 丙 to 3.
    ASSERT_EQ(toUtf8(*book.Undo()), "  已撤销: 删除联系人 乙");
    EXPECT_EQ(toUtf8(book.cell(2, kColName)), "乙");
    EXPECT_EQ(book.cell(3, kColNumber), "3");
    EXPECT_TRUE(book.isRowVisible(2));
    EXPECT_FALSE(book.isRowVisible(1)) << "a row the step did not touch keeps the filter";
    EXPECT_EQ(grid.GetFocusCell().row, 2);
}

} // namespace
} // namespace lv::book
