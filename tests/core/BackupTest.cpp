/*
 * Tests the address-book backup: the date-based default name, the settings of the save dialog, and
 * backupBook, which writes every row of the book to a chosen file and reports the result through
 * prompts. The fixture provides the book, its grid, a temporary folder and a prompt recorder, so
 * each test compares the GBK bytes written, with CRLF line ends, and the texts shown.
 */
#include "exchange/Backup.h"
#include "support/BookFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lv::exchange {
namespace {

using Texts = std::vector<std::string>;
using BackupTest = test::BookFixture;

TEST_F(BackupTest, DefaultNamesHaveNoLeadingZeros)
{
    // Month and day are printed without padding, so 3 and 5 stay single digits.
    EXPECT_EQ(backupFileName(2003, 3, 5), "通讯录备份文件(2003年3月5日).bak");
    EXPECT_EQ(backupFileName(2026, 12, 31), "通讯录备份文件(2026年12月31日).bak");
}

TEST_F(BackupTest, TheChooserOffersTodaysNameAndAsksBeforeReplacing)
{
    const FileChoice choice = backupChoice();
    EXPECT_EQ(toUtf8(choice.title), "备份通讯录到...");
    EXPECT_EQ(toUtf8(choice.filter), "备份文件(*.bak)|*.bak|");
    EXPECT_EQ(choice.defaultName, todaysBackupFileName());
    EXPECT_EQ(choice.defaultExtension, "bak");
    EXPECT_TRUE(choice.confirmOverwrite);
}

TEST_F(BackupTest, AModifiedBookIsBackedUpAndStaysModified)
{
    startWithContacts(2);
    grid.SetCellText(2, book::kColRemark, gbk("改过"));
    grid.SetRowHeight(1, 0); // hidden rows are backed up too
    book.SetModified();
    const std::string bookBefore = dir.read("book.ctk");
    const std::string path = dir.file("通讯录备份文件(2003年3月5日).bak");

    EXPECT_TRUE(backupBook(book, path));
    EXPECT_EQ(dir.read("通讯录备份文件(2003年3月5日).bak"),
              gbk("人1,,,,,,,,,,,,\r\n人2,,,,,,,,,,改过,,\r\n"));
    EXPECT_EQ(prompt.texts(), Texts{"备份通讯录成功！\n备份文件的位置:" + path});
    EXPECT_EQ(prompt.shown[0].title, "提醒");
    EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Information);
    // A backup neither clears the modified flag nor writes book.ctk, so unsaved edits still need
    // an ordinary save.
    EXPECT_TRUE(book.isModified());
    EXPECT_EQ(book.pane0(), book::modifiedText());
    EXPECT_EQ(dir.read("book.ctk"), bookBefore) << "the book's own file is not touched";
}

TEST_F(BackupTest, TheBlankPlaceholderRowGivesALineOfTwelveCommas)
{
    book.startupLoad(); // no book.ctk: the placeholder row
    ASSERT_TRUE(book.placeholder());
    EXPECT_TRUE(backupBook(book, dir.file("empty.bak")));
    // The placeholder row writes its thirteen empty fields as twelve commas and a CRLF.
    EXPECT_EQ(dir.read("empty.bak"), ",,,,,,,,,,,,\r\n");
    EXPECT_EQ(prompt.texts().back().rfind("备份通讯录成功！", 0), 0u);
}

TEST_F(BackupTest, AFileThatCannotBeCreatedIsToldThenTheBackupFails)
{
    startWithContacts(1);
    prompt.shown.clear();
    const std::string path = dir.file("no-such-folder/x.bak");
    EXPECT_FALSE(backupBook(book, path));
    const Texts texts = prompt.texts();
    ASSERT_EQ(texts.size(), 2u);
    // A failed create shows two prompts: first the file error that names the path, then the
    // backup's own failure text.
    EXPECT_NE(texts[0].find(path), std::string::npos) << "SaveBook's file error comes first";
    EXPECT_EQ(texts[1], "备份通讯录失败！");
}

} // namespace
} // namespace lv::exchange
