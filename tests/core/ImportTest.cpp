/*
 * Checks how contacts get into the book: restoring a backup, a backup that cannot be opened, the
 * finishing step, the chooser each import type offers, the whole path the main window takes
 * through `runImport`, the default address book, and the text helpers for encodings and cells.
 * Each `TEST_F` works on the `BookFixture`'s grid, book, fake prompt and temporary folder.
 * `prompt.files` is a queue of chooser answers, and each chooser call takes the next answer in
 * order.
 */
#include "exchange/Backup.h"
#include "exchange/Import.h"
#include "exchange/ImportText.h"
#include "support/BookFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <string>
#include <vector>

namespace lv::exchange {
namespace {

using Rows = std::vector<std::string>;
using ImportTest = test::BookFixture;

TEST_F(ImportTest, BackupThenBackupImportGivesTheSameRowsRenumbered)
{
    startWithContacts(3);
    grid.SetCellText(2, book::kColRemark, gbk("第二行的备注"));
    grid.SetRowHeight(2, 0); // a hidden row is backed up too
    const Rows before = rows();
    const std::string backup = dir.file("通讯录备份文件(2003年3月5日).bak");
    ASSERT_TRUE(book.SaveBook(backup).ok());

    // The grid is changed after the backup is saved: one row deleted, one inserted, a name
    // written. The import has to replace all of this, not merge with it, for `rows()` to match
    // `before` again.
    grid.DeleteRow(1);
    grid.InsertRow("x", -1);
    grid.SetCellText(3, book::kColName, gbk("后来的人"));
    const ImportResult result = importBackup(book, backup);
    EXPECT_TRUE(result.opened);
    // `added` counts the three backed-up rows, the hidden one included, and the rows come back
    // numbered 1 to 3.
    EXPECT_EQ(result.added, 3);
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(book.placeholder());
}

TEST_F(ImportTest, BackupImportOfAMissingFileLeavesThePlaceholderRow)
{
    startWithContacts(2);
    const ImportResult result = importBackup(book, dir.file("gone.bak"));
    EXPECT_FALSE(result.opened);
    // The failed open still drops both contacts and leaves one empty placeholder row numbered 1.
    EXPECT_EQ(rows(), Rows{"1|||||||||||||"});
    EXPECT_TRUE(book.placeholder());
    ASSERT_EQ(prompt.texts().size(), 1u); // LoadBook's file error, nothing else
    EXPECT_NE(prompt.texts()[0].find("gone.bak"), std::string::npos);
}

TEST_F(ImportTest, FinishingMarksTheBookModifiedAndShowsTheTotal)
{
    startWithContacts(4);
    // Each group box entry pairs a group name with an image index. `finishImport` gives a row's
    // name cell the image of its group, so row 2 gets 3 and row 1 gets 0.
    book.setGroupBox({{gbk("所有人"), 0}, {gbk("朋友"), 3}});
    grid.SetCellText(2, book::kColGroup, gbk("朋友"));
    finishImport(book);
    EXPECT_TRUE(book.isModified());
    EXPECT_EQ(book.pane0(), book::modifiedText());
    EXPECT_EQ(toUtf8(book.recordCountText()), " 总共4条记录");
    EXPECT_EQ(grid.GetItemImage(2, book::kColName), 3);
    EXPECT_EQ(grid.GetItemImage(1, book::kColName), 0);
}

TEST_F(ImportTest, ChoosersOfTheThreeTypes)
{
    const struct {
        ImportType type;
        const char* filter;
        const char* name;
    } cases[] = {
        {ImportType::Backup, "备份文件(*.bak)|*.bak|All Files (*.*)|*.*||", "*.bak"},
        {ImportType::Csv, "逗号间隔文件(*.csv)|*.csv|All Files (*.*)|*.*||", "*.csv"},
        {ImportType::AddressBook, "vCard文件(*.vcf)|*.vcf|WAB Files (*.wab)|*.wab|All Files (*.*)|*.*||", "*.vcf"},
    };
    for (const auto& c : cases) {
        const FileChoice choice = importChoice(c.type);
        EXPECT_EQ(toUtf8(choice.filter), c.filter);
        EXPECT_EQ(choice.defaultName, c.name);
        // The extension is the default name without its leading "*.", so "*.bak" gives "bak".
        EXPECT_EQ(choice.defaultExtension, std::string(c.name).substr(2));
    }
}

TEST_F(ImportTest, TheMainWindowsPartAsksForTheFileImportsAndFinishes)
{
    startWithContacts(2);
    // A cancelled chooser changes no row, but the window finishes all the same.
    prompt.files.push_back(std::nullopt);
    // The second argument is false here, so the chooser is asked. The later test passes true to
    // use the default address book instead.
    const ImportResult cancelled = runImport(book, ImportType::Csv, false, ImportMode::Replace);
    EXPECT_FALSE(cancelled.opened);
    EXPECT_EQ(book.dataRowCount(), 2);
    EXPECT_TRUE(book.isModified());
    EXPECT_EQ(toUtf8(book.recordCountText()), " 总共2条记录");

    // A header line and one contact: `Append` keeps the two rows already there, so the new contact
    // becomes row 3.
    prompt.files.push_back(dir.write("in.csv", gbk("姓名\r\n甲\r\n")));
    EXPECT_EQ(runImport(book, ImportType::Csv, false, ImportMode::Append).added, 1);
    EXPECT_EQ(row(3), "3|甲||||||||||||");

    prompt.files.push_back(dir.write("in.vcf", "BEGIN:VCARD\r\nFN:Li\r\nEND:VCARD\r\n"));
    // `Replace` drops the three rows, so the single vCard contact is renumbered as row 1.
    EXPECT_EQ(runImport(book, ImportType::AddressBook, false, ImportMode::Replace).added, 1);
    EXPECT_EQ(rows(), Rows{"1|Li||||||||||||"});
    EXPECT_EQ(toUtf8(book.recordCountText()), " 总共1条记录");
    // Each of the three queued answers was taken exactly once.
    EXPECT_TRUE(prompt.files.empty());
}

TEST_F(ImportTest, TheDefaultAddressBookIsImportedWithoutAChooser)
{
    // The desktop's places point into the test's folder: an empty home, no address book.
    const char* oldHome = std::getenv("HOME");
    // The value is copied because the pointer `getenv` returns may not stay valid after `setenv`.
    const std::string savedHome = oldHome ? oldHome : "";
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string savedData = oldData ? oldData : "";
    ::setenv("HOME", dir.path().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    startWithContacts(2);
    // HOME is now the empty temporary folder and XDG_DATA_HOME is unset, so no address book is
    // found and the two rows stay.
    const ImportResult none = runImport(book, ImportType::AddressBook, true, ImportMode::Replace);
    EXPECT_FALSE(none.opened);
    EXPECT_EQ(book.dataRowCount(), 2);

    std::filesystem::create_directories(dir.file(".local/share/contacts"));
    // With XDG_DATA_HOME unset, the data folder resolves under HOME, so this file becomes the
    // default address book.
    dir.write(".local/share/contacts/x.vcf", "BEGIN:VCARD\r\nFN:Li\r\nEND:VCARD\r\n");
    EXPECT_EQ(runImport(book, ImportType::AddressBook, true, ImportMode::Append).added, 1);
    EXPECT_EQ(row(3), "3|Li||||||||||||");
    ::setenv("HOME", savedHome.c_str(), 1);
    // XDG_DATA_HOME is set back only if it was set before; otherwise it stays unset.
    if (oldData)
        ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    // Neither run opened a file chooser.
    for (const auto& shown : prompt.shown)
        EXPECT_NE(shown.kind, test::FakePrompt::Kind::OpenFile);
}

TEST(ImportTextTest, EncodingIsToldByTheMarkOrByValidUtf8)
{
    const struct {
        std::string bytes;
        SourceEncoding encoding;
        const char* why;
    } cases[] = {
        {"\xEF\xBB\xBF" "abc", SourceEncoding::Utf8Bom, "UTF-8 mark"},
        {"\xFF\xFE" "a\0", SourceEncoding::Utf16Le, "UTF-16 little-endian mark"},
        {"\xFE\xFF" "\0a", SourceEncoding::Utf16Be, "UTF-16 big-endian mark"},
        {"name,\xE5\xBC\xA0\xE4\xB8\x89", SourceEncoding::Utf8, "valid UTF-8 with a multibyte character"},
        {"name,\xD5\xC5\xC8\xFD", SourceEncoding::Gbk, "张三 in GBK is no UTF-8"},
        {"plain,ascii", SourceEncoding::Gbk, "ASCII needs no conversion"},
        {"\xC0\xAF", SourceEncoding::Gbk, "an overlong form is not UTF-8"},
        {"\xED\xA0\x80", SourceEncoding::Gbk, "nor is a surrogate"},
        {"\xF4\x90\x80\x80", SourceEncoding::Gbk, "nor a code point past U+10FFFF"},
        {"abcdefgh\xE5\xBC", SourceEncoding::Gbk, "nor a sequence cut at the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // `SCOPED_TRACE` names the failing case by its reason. Text with no valid multibyte UTF-8,
        // plain ASCII included, is read as GBK.
        EXPECT_EQ(detectEncoding(c.bytes), c.encoding);
    }
}

TEST(ImportTextTest, CellTextsLoseCommasAndLineBreaks)
{
    const struct {
        std::string value;
        std::string cell;
    } cases[] = {
        {"a,b", "a\xA3\xAC" "b"},
        {"line1\r\nline2\nline3", "line1  line2 line3"},
        {gbk("李,"), gbk("李，")},
        {"", ""},
        {"\t tab stays", "\t tab stays"},
    };
    for (const auto& c : cases) {
        // `out` starts non-empty to show that `appendCellText` appends and keeps what was already
        // there.
        std::string out = "x";
        appendCellText(c.value, out);
        EXPECT_EQ(out, "x" + c.cell);
    }
}

} // namespace
} // namespace lv::exchange
