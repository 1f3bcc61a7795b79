// Workbooks of both formats opened by Python's readers (xlrd, openpyxl): the sheet, its
// defined name, every cell as text; and the refusals that come before any writing.

#include "exchange/ExcelExport.h"
#include "support/ExportBook.h"
#include "support/FaultyFileCalls.h"
#include "support/SystemPython.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lv::exchange {
namespace {

// Each entry names a workbook extension and the Python module whose reader the test hands to
// LV_REQUIRE_PYTHON_MODULE before exercising that format.
struct Format {
    const char* name; // the reader's name for it, and the file's extension
    const char* module;
};
const Format kFormats[] = {{"xls", "xlrd"}, {"xlsx", "openpyxl"}};

using test::pick;

// The fixture builds on test::ExportBookTest, whose book, grid and dir members the tests use.
struct ExcelExportTest : test::ExportBookTest {
    void SetUp() override
    {
        ExportBookTest::SetUp();
        // Three contacts in thirteen comma-separated fields: name in field 1, Email in 8, remark
        // in 11 and group in 12. Rows 1 and 3 are in 朋友, and row 3 holds apostrophes so that quote
        // handling shows in the cells.
        load(gbk("张三,13900001111,,星河公司,,,,zhang@example.cn,,,,朋友,\r\n"
                 "李四,,,,,,,,,,,同学,\r\n"
                 "O'Brien,1,,,,,,,,,it's,朋友,\r\n"));
    }
    // Returns what the format's reader makes of a workbook, UTF-8.
    std::string readBack(const Format& f, const std::string& path)
    {
        // excel_cells.py prints a sheets line, a line for the defined name and its range, then
        // each row with its cells joined by tabs.
        const test::ShellRun run = test::runSystemPython(LORVANE_TEST_DATA "/readers/excel_cells.py", {f.name, path});
        // EXPECT rather than ASSERT, so the output still goes back to the caller and the script's
        // own message appears in the failure.
        EXPECT_EQ(run.code, 0) << run.out;
        return run.out;
    }
    // For example, file(f) with f = xlsx gives dir's "out.xlsx".
    std::string file(const Format& f, const char* stem = "out") { return dir.file(std::string(stem) + "." + f.name); }
};

TEST_F(ExcelExportTest, SheetHoldsNumbersAndTextsUnderTheTitles)
{
    for (const Format& f : kFormats) {
        LV_REQUIRE_PYTHON_MODULE(f.module);
        SCOPED_TRACE(f.name);
        struct Case {
            const char* why;
            ExportSelection selection;
            std::string read;
        };
        // A 序号 column always comes first, and the ticked fields follow in pick order. The defined
        // name spans 序号 plus the fields, and the title row plus one row per contact. Case one
        // gives $A$1:$D$3 (4 columns, title + 2 members), and O'Brien keeps 序号 3, his row in the
        // whole table. Case two gives $A$1:$A$4, and case three $A$1:$C$1.
        const Case cases[] = {
            {"a group: 序号 is the row in the whole table, apostrophes are text", pick({1, 11, 8}, "朋友"),
             "sheets=Exceldemo\nname Exceldemo=Exceldemo!$A$1:$D$3\n"
             "序号\t姓名\t备注\tEmail\n"
             "1\t张三\t\tzhang@example.cn\n"
             "3\tO'Brien\tit's\t\n"},
            {"no field ticked: the 序号 column alone", pick({}),
             "sheets=Exceldemo\nname Exceldemo=Exceldemo!$A$1:$A$4\n序号\n1\n2\n3\n"},
            {"a group without members: the titles alone", pick({1, 12}, "亲戚"),
             "sheets=Exceldemo\nname Exceldemo=Exceldemo!$A$1:$C$1\n序号\t姓名\t组别\n"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.why);
            // Cleared before each export, because exportExcel refuses a file that already exists
            // (see ExistingFileIsRefusedAndKept).
            std::filesystem::remove(file(f));
            const ExportResult r = exportExcel(book, c.selection, file(f));
            // ASSERT, so readBack never runs on a workbook that was not written.
            ASSERT_TRUE(r.ok()) << toUtf8(r.message);
            EXPECT_EQ(toUtf8(r.message), "导出到Excel文件成功！\n导出位置:" + file(f));
            EXPECT_EQ(readBack(f, file(f)), c.read);
        }
    }
}

TEST_F(ExcelExportTest, LongAndManyStringsSurviveTheRecordSplits)
{
    // Texts that cross the 8224-byte records of the string table at every kind of
    // place: one byte a character, two bytes a character, a header at a record's end.
    std::string bookText;
    std::string expected = "序号\t姓名\t备注\n";
    for (int i = 1; i <= 300; ++i) {
        // Names run from "n" plus 0 to 60 x's; for i = 1 the name is "n1xxxxxxx" (7 x's).
        const std::string name = "n" + std::to_string(i) + std::string(static_cast<std::size_t>(i * 7 % 61), 'x');
        std::string remark;
        // Remarks have up to 996 characters in the repeating pattern a李李, so single-byte and
        // double-byte characters fall on every side of a split. For i = 300 the length is 3900 %
        // 997 = 909.
        for (int k = 0; k < i * 13 % 997; ++k)
            remark += k % 3 ? "李" : "a";
        // Nine empty fields follow the name, so the remark lands in field 11.
        bookText += gbk(name + ",,,,,,,,,," + remark + ",,") + "\r\n";
        expected += std::to_string(i) + "\t" + name + "\t" + remark + "\n";
    }
    // A 20000-character remark, longer than any one record, appended as row 301.
    bookText += gbk("long,,,,,,,,,," + std::string(20000, 'z') + ",,") + "\r\n";
    expected += "301\tlong\t" + std::string(20000, 'z') + "\n";
    load(bookText);
    for (const Format& f : kFormats) {
        LV_REQUIRE_PYTHON_MODULE(f.module);
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(exportExcel(book, pick({1, 11}), file(f)).ok());
        const std::string read = readBack(f, file(f));
        // Skips the sheets and name lines, since their ranges are not under test here.
        const std::size_t rows = read.find("序号");
        ASSERT_NE(rows, std::string::npos) << read.substr(0, 500);
        // The comparison is a plain bool so that a mismatch does not print both very long strings.
        EXPECT_TRUE(read.substr(rows) == expected) << "the cells differ";
    }
}

TEST_F(ExcelExportTest, ExistingFileIsRefusedAndKept)
{
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        // Content that the refused export must leave untouched.
        dir.write(std::string("out.") + f.name, "mine");
        const ExportResult r = exportExcel(book, fullSelection(), file(f));
        EXPECT_EQ(r.outcome, ExportOutcome::Refused);
        // The path follows the message text directly, with no separator.
        EXPECT_EQ(toUtf8(r.message), "导出Excel失败！原因是存在同名文件!请重新操作并更换文件名" + file(f));
        EXPECT_EQ(toUtf8(r.title), "提醒");
        EXPECT_EQ(dir.read(std::string("out.") + f.name), "mine");
    }
}

TEST_F(ExcelExportTest, MoreContactsThanAnOldSheetHoldsAreRefusedBeforeWriting)
{
    std::string bookText;
    // 65536 contacts plus the title row are one row more than an .xls sheet's 65536 rows.
    for (int i = 1; i <= 65536; ++i)
        bookText += "c" + std::to_string(i) + ",,,,,,,,,,,,\r\n";
    load(bookText);
    ExportResult r = exportExcel(book, pick({1}), dir.file("big.xls"));
    EXPECT_EQ(r.outcome, ExportOutcome::Refused);
    EXPECT_EQ(toUtf8(r.message), "导出Excel失败！\n.xls 格式的工作簿最多容纳 65,535 个联系人；文件名以“.xlsx”结尾时写入新格式的工作簿。");
    EXPECT_FALSE(std::filesystem::exists(dir.file("big.xls")));

    // The upper-case ".XLSX" still selects the new format, so the ending is matched without regard
    // to case.
    r = exportExcel(book, pick({1}), dir.file("big.XLSX"));
    EXPECT_TRUE(r.ok()) << toUtf8(r.message);
    EXPECT_EQ(r.contacts, 65536);

    // One contact fewer fills the old sheet to its last row.
    grid.DeleteRow(grid.GetRowCount() - 1);
    // Only the workbook read back below needs xlrd, so both exports above run even without it.
    LV_REQUIRE_PYTHON_MODULE("xlrd");
    r = exportExcel(book, pick({1}), dir.file("full.xls"));
    ASSERT_TRUE(r.ok()) << toUtf8(r.message);
    EXPECT_EQ(r.contacts, 65535);
    const std::string read = readBack(kFormats[0], dir.file("full.xls"));
    // Range $B$65536: the 序号 and 姓名 columns, over the title row plus 65535 contacts.
    EXPECT_EQ(read.substr(0, read.find("\n序号")), "sheets=Exceldemo\nname Exceldemo=Exceldemo!$A$1:$B$65536");
    const std::string lastRows = "65534\tc65534\n65535\tc65535\n";
    EXPECT_EQ(read.substr(read.size() - lastRows.size()), lastRows);
}

TEST_F(ExcelExportTest, FailureOrCancelLeavesNoFile)
{
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        {
            // The injected ENOSPC lasts only while disk is in scope, so the later exports in this
            // iteration write normally.
            test::FaultyFileCalls disk(test::FileStep::Write, ENOSPC);
            const ExportResult r = exportExcel(book, fullSelection(), file(f));
            EXPECT_EQ(r.outcome, ExportOutcome::WriteFailed);
            EXPECT_EQ(toUtf8(r.message), "导出Excel失败！\n“" + file(f) + "”：" + toUtf8(systemReason(ENOSPC)));
        }
        EXPECT_FALSE(std::filesystem::exists(file(f)));

        // A progress callback that returns false cancels the export.
        const ExportResult r = exportExcel(book, fullSelection(), file(f), [](std::int64_t, std::int64_t) { return false; });
        EXPECT_EQ(r.outcome, ExportOutcome::Cancelled);
        EXPECT_FALSE(std::filesystem::exists(file(f)));
        const ExportResult missing = exportExcel(book, fullSelection(), dir.file("no-such-folder/out." + std::string(f.name)));
        EXPECT_EQ(missing.outcome, ExportOutcome::CannotCreate);
        EXPECT_EQ(missing.file.error, ENOENT);
    }
    // After every failure, cancellation and refusal, the folder holds only the book file: no
    // partial workbook and no other file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "book.ctk alone";
}

} // namespace
} // namespace lv::exchange
