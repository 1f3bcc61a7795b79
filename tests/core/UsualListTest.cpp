/*
 * Checks the list of usual contacts kept in `usual.ctk`. `readUsualNames` and `writeUsualNames`
 * treat the file as one GBK name a line. `UsualList` opens it against a loaded contact book and
 * shows only names that still match a contact. It lets the user reorder, remove or pick names. The
 * file is written only by `save`, and failures to read or write are reported through the fixture's
 * `prompt`, whose messages the tests count.
 */
#include "exchange/UsualList.h"
#include "support/BookFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lv::exchange {
namespace {

using Names = std::vector<std::string>;

struct UsualListTest : test::BookFixture {
    // Starts with contacts named by the UTF-8 names given, as loaded from book.ctk.
    void startWith(const Names& contacts)
    {
        // Each name is followed by twelve empty cells, giving one GBK row of thirteen book
        // columns.
        std::string bytes;
        for (const auto& n : contacts)
            bytes += gbk(n) + ",,,,,,,,,,,,\r\n";
        dir.write("book.ctk", bytes);
        book.startupLoad();
    }
    // Turns GBK names from the list back into UTF-8 for comparison with the literals.
    Names utf8(const Names& gbkNames) const
    {
        Names out;
        for (const auto& n : gbkNames)
            out.push_back(toUtf8(n));
        return out;
    }
    // Builds `usual.ctk` bytes as the program writes them: each name in GBK, ended by CR LF.
    std::string usualFile(const Names& names) const
    {
        std::string bytes;
        for (const auto& n : names)
            bytes += gbk(n) + "\r\n";
        return bytes;
    }
};

TEST(UsualNamesTest, NamesAreReadWholeOneALine)
{
    const struct {
        std::string bytes;
        Names names;
        const char* why;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}, "CR LF lines"},
        {"a\nb", {"a", "b"}, "a bare LF, and a last line without one"},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}, "an empty line is an empty name"},
        {std::string(60, 'x') + "\r\n", {std::string(60, 'x')}, "a name of 60 bytes stays one name"},
        {"", {}, "an empty file"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // `names` starts non-empty to show that reading replaces what was there rather than
        // appending to it.
        Names names{"stale"};
        ASSERT_TRUE(readUsualNames(dir.write("usual.ctk", c.bytes), names).ok());
        EXPECT_EQ(names, c.names);
    }
}

TEST(UsualNamesTest, WrittenNamesReadBackAndTheFileIsReplacedWhole)
{
    test::TempDir dir;
    const Names names{gbk("张三"), "", gbk("李四")};
    // The old content is longer than the new, so a file rewritten in place would keep a tail; the
    // exact comparison shows the file is replaced whole.
    dir.write("usual.ctk", "old contents that are longer than the new ones\r\n");
    ASSERT_TRUE(writeUsualNames(dir.file("usual.ctk"), names).ok());
    EXPECT_EQ(dir.read("usual.ctk"), gbk("张三") + "\r\n\r\n" + gbk("李四") + "\r\n");
    Names back;
    ASSERT_TRUE(readUsualNames(dir.file("usual.ctk"), back).ok());
    EXPECT_EQ(back, names);
    // Writing an empty list leaves an empty file.
    ASSERT_TRUE(writeUsualNames(dir.file("usual.ctk"), {}).ok());
    EXPECT_EQ(dir.read("usual.ctk"), "");
}

TEST_F(UsualListTest, NamesOfDeletedContactsAreNotShownButStayInTheFile)
{
    startWith({"张三", "李四"});
    const std::string file = usualFile({"李四", "王五", "张三"});
    dir.write("usual.ctk", file);
    UsualList list(book);
    list.open();
    // 王五 matches no contact, so it is hidden, yet the file keeps it because an unmodified list
    // writes nothing.
    EXPECT_EQ(utf8(list.names()), (Names{"李四", "张三"}));
    EXPECT_FALSE(list.isModified());
    EXPECT_TRUE(list.save()); // nothing changed: nothing written
    EXPECT_EQ(dir.read("usual.ctk"), file);
}

TEST_F(UsualListTest, AMissingFileIsReportedAndTheListStartsEmpty)
{
    startWith({"张三"});
    UsualList list(book);
    list.open();
    EXPECT_TRUE(list.names().empty());
    // Exactly one message is shown, and it names the file.
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_NE(prompt.texts()[0].find("usual.ctk"), std::string::npos);
    list.setPicked({{gbk("张三"), true}});
    ASSERT_TRUE(list.save()); // the first save after a change creates it
    EXPECT_EQ(dir.read("usual.ctk"), usualFile({"张三"}));
}

TEST_F(UsualListTest, MovingAndRemovingChangeTheOrderThatIsWritten)
{
    startWith({"甲", "乙", "丙"});
    dir.write("usual.ctk", usualFile({"甲", "乙", "丙"}));
    UsualList list(book);
    list.open();
    // `moveUp` and `moveDown` return the index the item has afterwards. At the ends they return
    // the same index and leave the list unmodified.
    EXPECT_EQ(list.moveUp(0), 0); // the first cannot go up
    EXPECT_EQ(list.moveDown(2), 2); // nor the last down
    EXPECT_FALSE(list.isModified());
    EXPECT_EQ(list.moveUp(2), 1);
    EXPECT_EQ(utf8(list.names()), (Names{"甲", "丙", "乙"}));
    EXPECT_EQ(list.moveDown(0), 1);
    EXPECT_EQ(utf8(list.names()), (Names{"丙", "甲", "乙"}));
    list.remove(2);
    EXPECT_TRUE(list.isModified());
    ASSERT_TRUE(list.save());
    EXPECT_EQ(dir.read("usual.ctk"), usualFile({"丙", "甲"}));

    // Leaving by the close box is not saving: a list changed and dropped leaves the file.
    UsualList again(book);
    again.open();
    // The removal is never saved, so the file keeps what the previous save wrote.
    again.remove(0);
    EXPECT_EQ(dir.read("usual.ctk"), usualFile({"丙", "甲"}));
}

TEST_F(UsualListTest, ThePickerTicksEveryContactOfAListedNameAndSetsTheListInRowOrder)
{
    // Two rows share the name 张三 and one row has no name. `rowsOf` takes an index into the list:
    // index 1 is 张三, found in book rows 1 and 3.
    startWith({"张三", "李四", "张三", "", "王五"});
    dir.write("usual.ctk", usualFile({"王五", "张三"}));
    UsualList list(book);
    list.open();
    EXPECT_EQ(list.rowsOf(1), (std::vector<int>{1, 3})); // "查看" opens both 张三
    auto items = list.pickerItems();
    ASSERT_EQ(items.size(), 5u);
    std::vector<bool> ticked;
    for (const auto& item : items)
        ticked.push_back(item.ticked);
    // Every row whose name is listed is ticked: both 张三 rows and 王五. 李四 and the empty name are
    // not.
    EXPECT_EQ(ticked, (std::vector<bool>{true, false, true, false, true}));

    list.setPicked(items);
    // `setPicked` rebuilds the list from the ticked items in row order. So 张三 appears once per
    // ticked row, and 王五, first before, is now last.
    EXPECT_EQ(utf8(list.names()), (Names{"张三", "张三", "王五"})); // row order, listed twice
    for (auto& item : items)
        item.ticked = false;
    list.setPicked(items);
    EXPECT_TRUE(list.names().empty());
    // An emptied list is still a change, so `save` writes an empty file.
    ASSERT_TRUE(list.save());
    EXPECT_EQ(dir.read("usual.ctk"), "");
}

TEST_F(UsualListTest, AnUnwritableFileIsReportedAndTheChangesAreLost)
{
    startWith({"张三"});
    dir.write("usual.ctk", usualFile({"张三"}));
    UsualList list(book);
    list.open();
    list.remove(0);
    std::filesystem::remove(dir.file("usual.ctk"));
    // Replacing the file by a folder makes the write fail. `save` returns false and reports once,
    // naming the file.
    std::filesystem::create_directory(dir.file("usual.ctk")); // a folder where the file was
    EXPECT_FALSE(list.save());
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_NE(prompt.texts()[0].find("usual.ctk"), std::string::npos);
}

} // namespace
} // namespace lv::exchange
