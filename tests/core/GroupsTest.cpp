/*
 * Checks GroupsPage, the editor of the book's group list. It covers loading the list and icons
 * from lorv.ini through the book; adding, renaming, deleting and moving groups; choosing icons and
 * the icon display box; and Accept writing everything back. Each test writes the ini file, loads
 * contacts through open, works the page with scripted prompt answers and dialog replies, and then
 * reads the page list, the book's cells and the file. Until Accept only the page list changes,
 * except that renaming or deleting a group with members changes the book's contacts at once.
 */
#include "book/Groups.h"

#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "book/Settings.h"
#include "support/FakePrompt.h"
#include "support/FixedMeasurer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using lv::gbk;
using lv::toUtf8;
using lv::book::ContactBook;
using lv::book::GroupsPage;
using lv::book::kColGroup;
using lv::book::kColName;
using lv::book::kColNumber;
using lv::book::SettingKey;
using lv::test::FakePrompt;

// One contact row; only the name and group fields are filled when it is written to the book file.
struct Contact {
    const char* name;  // UTF-8
    const char* group; // UTF-8
};

// Stands in for the new-group dialog: records what it was opened with and answers
// with reply, or cancels when reply is empty.
struct ScriptedDialog {
    std::optional<std::string> reply; // UTF-8
    // The UTF-8 initial text of each opening, in order; its size tells whether the dialog was
    // shown at all.
    std::vector<std::string> openedWith;

    GroupsPage::NameDialog fn()
    {
        // The lambda holds this, so the ScriptedDialog must outlive every call to the function it
        // returns.
        return [this](const std::string& initial) -> std::optional<std::string> {
            openedWith.push_back(toUtf8(initial));
            if (!reply)
                return std::nullopt;
            // The reply is converted with gbk, like every name the book holds.
            return gbk(*reply);
        };
    }
};

class GroupsTest : public ::testing::Test {
protected:
    // Writes lorv.ini from UTF-8 lines of section ctk.
    void writeIni(const std::string& lines) { dir.write("lorv.ini", gbk("[ctk]\r\n" + lines)); }

    // Loads the contacts as book.ctk, gives the book its groups and icons from
    // lorv.ini, and loads the page.
    void open(const std::vector<Contact>& contacts)
    {
        std::string bookText;
        for (const Contact& c : contacts)
            bookText += gbk(c.name) + std::string(11, ',') + gbk(c.group) + ",\r\n";
        book.Shape();
        // ASSERT_TRUE returns only from open, so a failed load still lets the calling test run on.
        ASSERT_TRUE(book.LoadBook(dir.write("book.ctk", bookText)));
        // Clearing the flag after loading means any later isModified result comes from page
        // actions alone.
        book.clearModified();
        book.loadGroupsFromSettings();
        book.RefreshNameIcons();
        // The page loads last, once the book holds the groups it copies.
        page.Load();
    }

    // Returns the UTF-8 texts of one column over the data rows.
    std::vector<std::string> column(int col) const
    {
        std::vector<std::string> out;
        // Row 0 is the title row, so data rows run from 1.
        for (int r = 1; r <= book.dataRowCount(); ++r)
            out.push_back(toUtf8(book.cell(r, col)));
        return out;
    }

    std::vector<int> nameIcons() const
    {
        std::vector<int> out;
        for (int r = 1; r <= book.dataRowCount(); ++r)
            out.push_back(grid.GetItemImage(r, kColName));
        return out;
    }

    // Returns the page list as "name:icon" items joined by blanks.
    std::string listed() const
    {
        std::string out;
        for (const auto& g : page.items())
            out += (out.empty() ? "" : " ") + toUtf8(g.name) + ":" + std::to_string(g.icon);
        return out;
    }

    void select(const char* utf8Name)
    {
        for (int i = 0; i < page.count(); ++i)
            if (page.item(i).name == gbk(utf8Name))
                return page.setSelection(i);
        // Reached only when no item matches; FAIL returns from select, not from the test.
        FAIL() << "no group " << utf8Name;
    }

    std::string iniValue(SettingKey key) const { return toUtf8(lv::book::Settings(dir.path()).readText(key)); }

    // Members are built in declaration order: the book needs dir, grid and prompt built first, and
    // the page needs the book.
    lv::test::TempDir dir;
    lv::test::FixedMeasurer measurer;
    lv::ui::grid::GridModel grid{0, 0, 0, 0, &measurer};
    FakePrompt prompt;
    ContactBook book{grid, prompt, dir.path()};
    GroupsPage page{book};
};

// Three members in 朋友 and one each in 同学 and 同事.
const std::vector<Contact> kFive = {
    {"张一", "同学"}, {"李二", "朋友"}, {"王三", "朋友"}, {"赵四", "同事"}, {"钱五", "朋友"},
};

TEST_F(GroupsTest, LoadUnpacksBothListsWithOneCountAndTakesDisplayFromTheBook)
{
    // Group List Count is 3, so the third item keeps the rest of the text as B|C, and the fourth
    // icon, 9, is dropped.
    writeIni("Group List=所有人|A|B|C\r\nGroup List Count=3\r\nGroup Icon Index=0|5|7|9\r\n"
             "Group Icon Display=1\r\n");
    open(kFive);
    book.setGroupIconDisplay(false); // changed in memory, not yet written
    page.setSelection(1);
    page.ChooseIcon(4);
    // Reloading discards the icon chosen for A and resets the selection to -1 and the chosen icon
    // to 0. It takes the display flag from the book rather than from the file.
    page.Load();

    EXPECT_EQ(listed(), "所有人:0 A:5 B|C:7");
    EXPECT_EQ(page.selection(), -1);
    EXPECT_EQ(page.chosenIcon(), 0);
    EXPECT_FALSE(page.iconDisplay());
}

TEST_F(GroupsTest, DeletingAGroupDeletesItsMembersAndRenumbers)
{
    open(kFive);
    select("朋友");
    prompt.answers = {true};
    page.Delete();

    ASSERT_EQ(prompt.shown.size(), 1u);
    // The question names the first member in row order, 李二.
    EXPECT_EQ(prompt.shown[0].text, "目前通讯录 朋友 组中有 李二 等人的通讯资料\n\n你确定要删除 朋友 组及这些人的通讯资料吗?");
    EXPECT_EQ(prompt.shown[0].title, "提醒");
    EXPECT_EQ(prompt.shown[0].icon, lv::PromptIcon::Question);
    EXPECT_EQ(column(kColName), (std::vector<std::string>{"张一", "赵四"}));
    EXPECT_EQ(column(kColNumber), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(book.isModified());
    EXPECT_FALSE(book.placeholder());
    EXPECT_EQ(toUtf8(book.recordCountText()), " 总共2条记录");
    // With no lorv.ini written, the list is the six default entries seen in other tests, less 朋友.
    EXPECT_EQ(listed(), "所有人:0 同学:0 同事:0 家庭:0 亲戚:0");
    EXPECT_EQ(page.selection(), -1);
}

TEST_F(GroupsTest, DeletingTheGroupOfEveryContactLeavesThePlaceholderRow)
{
    open({{"甲", "同学"}, {"乙", "同学"}, {"丙", "同学"}});
    select("同学");
    prompt.answers = {true};
    page.Delete();

    // Deleting the last contacts leaves one empty placeholder row, numbered 1 and counted as 0
    // records.
    ASSERT_EQ(book.dataRowCount(), 1);
    EXPECT_EQ(column(kColNumber), std::vector<std::string>{"1"});
    EXPECT_EQ(column(kColName), std::vector<std::string>{""});
    EXPECT_TRUE(book.placeholder());
    EXPECT_TRUE(book.isModified());
    EXPECT_EQ(toUtf8(book.recordCountText()), " 总共0条记录");
}

// Only a cell equal to the name byte for byte makes a member; the question names the
// first real member, not the look-alike above it.
TEST_F(GroupsTest, CellsThatOnlyLookLikeTheNameAreNotMembers)
{
    const std::vector<Contact> contacts = {{"甲", " 朋友"}, {"乙", "朋友 "}, {"丙", "朋友"}, {"丁", "朋友"}};
    {
        SCOPED_TRACE("rename");
        open(contacts);
        select("朋友");
        prompt.answers = {true};
        ScriptedDialog dialog{"好友", {}};
        page.Rename(dialog.fn());
        EXPECT_EQ(prompt.texts().at(0), "朋友 组中原有 丙等人的记录,如果更改组别名,将使通讯录中这些人所属的组别也相应更改,确定要更改吗?");
        EXPECT_EQ(column(kColGroup), (std::vector<std::string>{" 朋友", "朋友 ", "好友", "好友"}));
    }
    prompt.shown.clear();
    {
        SCOPED_TRACE("delete");
        open(contacts);
        select("朋友");
        prompt.answers = {true};
        page.Delete();
        EXPECT_EQ(column(kColName), (std::vector<std::string>{"甲", "乙"}));
        // Unlike the statistics, which trim blanks, the page treats the spaced cells as other
        // groups and keeps their rows.
        EXPECT_EQ(column(kColGroup), (std::vector<std::string>{" 朋友", "朋友 "}));
    }
}

TEST_F(GroupsTest, RenameReplacesTheItemWithIconZeroAndRenamesEveryMember)
{
    writeIni("Group List=所有人|同学|朋友\r\nGroup List Count=3\r\nGroup Icon Index=0|6|4\r\n");
    open(kFive);
    select("朋友");
    prompt.answers = {true};
    ScriptedDialog dialog{"好友", {}};
    page.Rename(dialog.fn());

    EXPECT_EQ(prompt.shown.at(0).title, "提醒");
    EXPECT_EQ(prompt.shown.at(0).icon, lv::PromptIcon::Question);
    EXPECT_EQ(dialog.openedWith, std::vector<std::string>{"朋友"});
    // The renamed item takes icon 0 even though 朋友 had 4, and the selection stays on it.
    EXPECT_EQ(listed(), "所有人:0 同学:6 好友:0");
    EXPECT_EQ(page.selection(), 2);
    EXPECT_EQ(column(kColGroup), (std::vector<std::string>{"同学", "好友", "好友", "同事", "好友"}));
    EXPECT_TRUE(book.isModified());
}

TEST_F(GroupsTest, RenameOfAGroupWithoutMembersAsksNothingAndLeavesTheBook)
{
    writeIni("Group List=所有人|同学|家庭\r\nGroup List Count=3\r\nGroup Icon Index=0|6|4\r\n");
    open(kFive);
    select("家庭");
    ScriptedDialog dialog{"亲人", {}};
    page.Rename(dialog.fn());

    // With no members there is no question, and the book's cells and modified flag stay as loaded;
    // the icon still resets to 0.
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(dialog.openedWith, std::vector<std::string>{"家庭"});
    EXPECT_EQ(listed(), "所有人:0 同学:6 亲人:0");
    EXPECT_EQ(column(kColGroup), (std::vector<std::string>{"同学", "朋友", "朋友", "同事", "朋友"}));
    EXPECT_FALSE(book.isModified());
}

// Answering No, or cancelling the dialog after Yes, changes nothing at all.
TEST_F(GroupsTest, RenameStopsOnNoOrCancel)
{
    struct Case {
        const char* label;
        bool answer;
        std::optional<std::string> reply;
        std::size_t dialogsOpened;
    };
    const Case cases[] = {
        {"no", false, "好友", 0},
        {"cancelled", true, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        open(kFive);
        select("朋友");
        prompt.answers = {c.answer};
        ScriptedDialog dialog{c.reply, {}};
        page.Rename(dialog.fn());
        EXPECT_EQ(dialog.openedWith.size(), c.dialogsOpened);
        EXPECT_EQ(listed(), "所有人:0 同学:0 朋友:0 同事:0 家庭:0 亲戚:0");
        EXPECT_EQ(column(kColGroup), (std::vector<std::string>{"同学", "朋友", "朋友", "同事", "朋友"}));
        EXPECT_FALSE(book.isModified());
    }
}

TEST_F(GroupsTest, DeleteAsksAndStopsOnNo)
{
    writeIni("Group List=所有人|朋友|空组\r\nGroup List Count=3\r\n");
    open(kFive);

    select("空组");
    // The first Delete takes No and keeps the empty group; the second takes Yes. With no members
    // the question is the short form and no contact changes, so the book stays unmodified.
    prompt.answers = {false, true};
    page.Delete();
    EXPECT_EQ(prompt.texts().back(), "你确定要删除 空组 组吗?");
    EXPECT_EQ(listed(), "所有人:0 朋友:0 空组:0");
    page.Delete();
    EXPECT_EQ(listed(), "所有人:0 朋友:0");
    EXPECT_FALSE(book.isModified());

    select("朋友");
    prompt.answers = {false};
    page.Delete();
    EXPECT_EQ(listed(), "所有人:0 朋友:0");
    EXPECT_EQ(book.dataRowCount(), 5);
    EXPECT_FALSE(book.isModified());
    // Two questions for 空组 and one for 朋友.
    EXPECT_EQ(prompt.shown.size(), 3u);
}

TEST_F(GroupsTest, ItemZeroIsNeitherRenamedNorDeleted)
{
    open(kFive);
    page.setSelection(0);
    ScriptedDialog dialog{"全部", {}};
    page.Rename(dialog.fn());
    // Rename on item 0 returns silently, with no dialog or prompt; Delete shows an information
    // message instead of a question.
    page.Delete();

    EXPECT_TRUE(dialog.openedWith.empty());
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].kind, FakePrompt::Kind::Message);
    EXPECT_EQ(prompt.shown[0].text, "提醒您:不允许删除 所有组");
    EXPECT_EQ(prompt.shown[0].title, "提醒");
    EXPECT_EQ(prompt.shown[0].icon, lv::PromptIcon::Information);
    EXPECT_EQ(listed(), "所有人:0 同学:0 朋友:0 同事:0 家庭:0 亲戚:0");
    EXPECT_EQ(book.dataRowCount(), 5);
}

// Moving carries the icon along; nothing moves into or out of place 0 or past the end.
TEST_F(GroupsTest, MovesKeepIconsAndStopAtTheEnds)
{
    writeIni("Group List=所有人|A|B|C\r\nGroup List Count=4\r\nGroup Icon Index=0|1|2|3\r\n");
    struct Case {
        int selected;
        bool up;
        const char* after;
        int selectedAfter;
    };
    const char* unchanged = "所有人:0 A:1 B:2 C:3";
    // The selection follows the moved item. Item 1 cannot move up into place 0, and item 3, the
    // last, cannot move down.
    const Case cases[] = {
        {2, true, "所有人:0 B:2 A:1 C:3", 1},
        {2, false, "所有人:0 A:1 C:3 B:2", 3},
        {1, false, "所有人:0 B:2 A:1 C:3", 2},
        {1, true, unchanged, 1},
        {3, false, unchanged, 3},
        {0, true, unchanged, 0},
        {0, false, unchanged, 0},
        {-1, true, unchanged, -1},
        {-1, false, unchanged, -1},
    };
    open({});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + (c.up ? " up" : " down"));
        // Moves are never accepted, so each case reloads the list from lorv.ini.
        page.Load();
        page.setSelection(c.selected);
        c.up ? page.MoveUp() : page.MoveDown();
        EXPECT_EQ(listed(), c.after);
        EXPECT_EQ(page.selection(), c.selectedAfter);
    }
}

TEST_F(GroupsTest, ChoosingAnIconChangesOnlyTheSelectedItem)
{
    open({});
    // With no item selected after the load, the chooser records 7 but no item takes it.
    page.ChooseIcon(7);
    EXPECT_EQ(page.chosenIcon(), 7);
    EXPECT_EQ(listed(), "所有人:0 同学:0 朋友:0 同事:0 家庭:0 亲戚:0");

    page.setSelection(3);
    page.ChooseIcon(14);
    page.ChooseIcon(15); // not an entry of the chooser
    EXPECT_EQ(page.chosenIcon(), 14);
    page.setSelection(1); // the chooser does not follow the list
    EXPECT_EQ(page.chosenIcon(), 14);
    EXPECT_EQ(listed(), "所有人:0 同学:0 朋友:0 同事:14 家庭:0 亲戚:0");
}

// Names go out as typed: an empty one leaves "||" and one with "|" splits on the
// next load, its remainder ending up in the last group.
TEST_F(GroupsTest, AcceptWritesTheListAsTypedAndFillsTheGroupBox)
{
    writeIni("Group Card Index=5|4|3|2|1|0\r\n");
    open(kFive);
    for (const char* name : {"", "甲|乙", "丙"}) {
        ScriptedDialog dialog{name, {}};
        page.Add(dialog.fn());
        EXPECT_EQ(dialog.openedWith, std::vector<std::string>{""});
    }
    ScriptedDialog cancelled{std::nullopt, {}};
    page.Add(cancelled.fn());
    page.setSelection(2);
    page.ChooseIcon(9);
    ASSERT_TRUE(page.Accept());

    // Nine items: the six defaults, then the empty name, 甲|乙 and 丙. The cancelled Add adds
    // nothing.
    EXPECT_EQ(iniValue(SettingKey::GroupList), "所有人|同学|朋友|同事|家庭|亲戚||甲|乙|丙");
    EXPECT_EQ(iniValue(SettingKey::GroupListCount), "9");
    // Only item 2 holds the chosen icon 9, set while it was selected.
    EXPECT_EQ(iniValue(SettingKey::GroupIconIndex), "0|0|9|0|0|0|0|0|0");
    EXPECT_EQ(iniValue(SettingKey::GroupIconDisplay), "1");
    EXPECT_EQ(iniValue(SettingKey::GroupCardIndex), "5|4|3|2|1|0");
    EXPECT_EQ(book.groupBox(), page.items());
    // Accept copies the page list into the book's group box, resets the book's selection to 0 and
    // leaves the modified flag clear.
    EXPECT_EQ(book.groupSelection(), 0);
    EXPECT_FALSE(book.isModified());

    page.Load();
    // Count 9 applied to ten fields: 甲|乙 splits, and the last item takes 乙|丙.
    EXPECT_EQ(listed(), "所有人:0 同学:0 朋友:9 同事:0 家庭:0 亲戚:0 :0 甲:0 乙|丙:0");
}

TEST_F(GroupsTest, AcceptAppliesTheDisplayBoxToTheNameIcons)
{
    struct Case {
        bool before, ticked;
        std::vector<int> icons;
        const char* written;
    };
    const Case cases[] = {
        {true, false, {-1, -1, -1}, "0"},
        {false, true, {3, 0, 0}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticked ? "on" : "off");
        writeIni("Group List=所有人|朋友\r\nGroup List Count=2\r\nGroup Icon Index=0|3\r\n"
                 "Group Icon Display=" + std::string(c.before ? "1" : "0") + "\r\n");
        open({{"甲", "朋友"}, {"乙", "无组"}, {"丙", ""}});
        // The icons differ before Accept, so the check below shows that Accept is what applies the
        // box.
        EXPECT_NE(nameIcons(), c.icons);
        page.setIconDisplay(c.ticked);
        ASSERT_TRUE(page.Accept());
        EXPECT_EQ(nameIcons(), c.icons);
        EXPECT_EQ(book.groupIconDisplay(), c.ticked);
        EXPECT_EQ(iniValue(SettingKey::GroupIconDisplay), c.written);
    }
}

// Without Accept the file keeps its bytes, but contacts deleted with their group
// stay deleted.
TEST_F(GroupsTest, WithoutAcceptTheFileStaysAsItWas)
{
    writeIni("Group List=所有人|同学|朋友|同事\r\nGroup List Count=4\r\nGroup Icon Index=0|1|2|3\r\n");
    const std::string before = dir.read("lorv.ini");
    open(kFive);
    const auto groupBoxBefore = book.groupBox();

    // One Yes for renaming 同学, which has member 张一, and one for deleting 朋友.
    prompt.answers = {true, true};
    ScriptedDialog dialog{"新组", {}};
    page.Add(dialog.fn());
    page.setSelection(1);
    // The same dialog answers 新组 again, so the renamed item shares the added group's name, and
    // 张一's cell changes at once.
    page.Rename(dialog.fn());
    page.MoveDown();
    page.ChooseIcon(5);
    page.setIconDisplay(false);
    select("朋友");
    page.Delete();

    EXPECT_EQ(dir.read("lorv.ini"), before);
    EXPECT_EQ(book.groupBox(), groupBoxBefore);
    EXPECT_TRUE(book.groupIconDisplay());
    EXPECT_TRUE(prompt.answers.empty());
    EXPECT_EQ(column(kColName), (std::vector<std::string>{"张一", "赵四"}));
    // Rename and Delete have already changed the book, so 张一 shows 新组 and the 朋友 members are gone.
    EXPECT_EQ(column(kColGroup), (std::vector<std::string>{"新组", "同事"}));
}

} // namespace
