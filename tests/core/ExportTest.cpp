// The text file, group e-mail list and HTML page exports, read back byte for byte and,
// for the page, by Python's HTML parser.

#include "exchange/Export.h"
#include "exchange/HtmlExport.h"
#include "exchange/VCardExport.h"
#include "support/ExportBook.h"
#include "support/FaultyFileCalls.h"
#include "support/SystemPython.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lv::exchange {
namespace {

// Joins UTF-8 lines, each ended by CR LF, and returns them in GBK.
std::string gbkLines(std::initializer_list<const char*> lines)
{
    std::string out;
    for (const char* l : lines)
        out += gbk(l) + "\r\n";
    return out;
}

using test::pick;

// Fixture with five contacts. Smith's Email has spaces around it, 王五 has no group, and 赵六's group
// is " 朋友" with a leading space. The rows are 1 张三, 2 李四, 3 Smith, 4 王五 and 5 赵六.
struct ExportTest : test::ExportBookTest {
    void SetUp() override
    {
        ExportBookTest::SetUp();
        load(gbkLines({"张三,13900001111,010-12345678,星河公司,010-87654321,北京市海淀区,100080,zhang@example.cn,"
                            "12345,http://zhang.example.cn,老同学,朋友,zs.jpg",
                            "李四,,,,,,,,,,,同学,",
                            "Smith,1,2,3,4,5,6, smith@x.org ,8,www.smith.org,10,朋友,",
                            "王五,,,,,,,,,,,,",
                            "赵六,,,,,,,,,,, 朋友,"}));
        book.RenumberRows();
    }
    // Returns the bytes an export wrote, or a note that it failed.
    std::string textOf(const ExportSelection& s)
    {
        // Each call overwrites out.txt. A failure comes back as text, so EXPECT_EQ prints the
        // message in place of bytes.
        const ExportResult r = exportText(book, s, dir.file("out.txt"));
        if (!r.ok())
            return "failed: " + toUtf8(r.message);
        return dir.read("out.txt");
    }
};

TEST_F(ExportTest, TextFileWritesTitlesAndSelectedRows)
{
    struct Case {
        const char* why;
        ExportSelection selection;
        std::string expected;
    };
    // The 13th field (zs.jpg) has no title and is never written. Groups are matched byte for byte,
    // so 赵六's " 朋友" is not in 朋友, and Smith's spaced address is kept as it stands. With no field
    // ticked the file has no bytes at all, not even a line end.
    const Case cases[] = {
        {"every field of every contact, empty groups included", fullSelection(),
         gbkLines({"姓名,移动电话,住宅电话,工作单位,办公电话,通讯地址,邮编,Email,OICQ,个人主页,备注,组别",
                   "张三,13900001111,010-12345678,星河公司,010-87654321,北京市海淀区,100080,zhang@example.cn,12345,"
                   "http://zhang.example.cn,老同学,朋友",
                   "李四,,,,,,,,,,,同学", "Smith,1,2,3,4,5,6, smith@x.org ,8,www.smith.org,10,朋友", "王五,,,,,,,,,,,",
                   "赵六,,,,,,,,,,, 朋友"})},
        {"ticked fields in list order; a group compared byte for byte", pick({8, 1}, "朋友"),
         gbkLines({"Email,姓名", "zhang@example.cn,张三", " smith@x.org ,Smith"})},
        {"a group without members gives the header only", pick({1, 12}, "亲戚"), gbkLines({"姓名,组别"})},
        {"no field ticked gives an empty file", pick({}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(textOf(c.selection), c.expected);
    }
}

TEST_F(ExportTest, TextFieldsAreWrittenAsTheyStand)
{
    // Neither field gets quoting or escaping, so the comma inside the remark reads as a separator
    // in the written line.
    grid.SetCellText(2, book::kColRemark, gbk("甲,乙"));
    grid.SetCellText(2, book::kColName, "\"q\" 'a'");
    EXPECT_EQ(textOf(pick({1, 11}, "同学")), gbkLines({"姓名,备注", "\"q\" 'a',甲,乙"}));
}

TEST_F(ExportTest, LoadedLinesOfEveryLengthGiveTheirColumns)
{
    // Extra fields of a line are no column; missing ones are empty columns.
    load("a,b,c,d,e,f,g,h,i,j,k,l,m,extra,more\r\n"
         "short,line\n"
         "twelve,2,3,4,5,6,7,8,9,10,11,12\r\n"
         "last,no,line,end");
    struct Case {
        const char* why;
        std::vector<int> columns;
        std::string expected;
    };
    const Case cases[] = {
        {"every field", fullSelection().columns,
         gbkLines({"姓名,移动电话,住宅电话,工作单位,办公电话,通讯地址,邮编,Email,OICQ,个人主页,备注,组别",
                   "a,b,c,d,e,f,g,h,i,j,k,l", "short,line,,,,,,,,,,", "twelve,2,3,4,5,6,7,8,9,10,11,12",
                   "last,no,line,end,,,,,,,,"})},
        {"the first three", {1, 2, 3}, gbkLines({"姓名,移动电话,住宅电话", "a,b,c", "short,line,", "twelve,2,3", "last,no,line"})},
        {"the first alone", {1}, gbkLines({"姓名", "a", "short", "twelve", "last"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(textOf(pick(c.columns)), c.expected);
    }
}

TEST_F(ExportTest, GroupEmailListTrimsForTheFileOnly)
{
    // Row 5 (赵六) gets an Email of spaces and row 4 (王五) gets an address, so blank and non-group
    // cases show in the list.
    grid.SetCellText(5, book::kColEmail, "   ");
    grid.SetCellText(4, book::kColEmail, "wang@example.cn");
    struct Case {
        const char* why;
        ExportSelection selection;
        bool trimmed;
        const char* expected;
    };
    // With trimming on, addresses are trimmed and blank ones dropped. With it off, they are joined
    // with "," as they stand. The selection's group is trimmed only when trimming is on, and cells
    // are compared untrimmed, so " 朋友" matches only 赵六 and yields his "   ". pick({}) with no
    // group takes every contact in row order.
    const Case cases[] = {
        {"file: addresses trimmed, blank ones left out", pick({}, "朋友"), true, "zhang@example.cn,smith@x.org"},
        {"clipboard: addresses as they stand, blanks kept", pick({}, "朋友"), false,
         "zhang@example.cn, smith@x.org "},
        {"file: the group text is trimmed, the group cells are not", pick({}, " 朋友 "), true,
         "zhang@example.cn,smith@x.org"},
        {"clipboard: the group text as it stands", pick({}, " 朋友"), false, "   "},
        {"all contacts, empty group cells included", pick({}), true, "zhang@example.cn,smith@x.org,wang@example.cn"},
        {"no members", pick({}, "亲戚"), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(groupEmailList(book, c.selection, c.trimmed), c.expected);
    }
}

TEST_F(ExportTest, GroupEmailFileHoldsTheListWithoutLineEnd)
{
    // contacts counts the two 朋友 members, and the file ends without a line end.
    ExportResult r = exportEmailFile(book, pick({}, "朋友"), dir.file("mail.txt"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(toUtf8(r.message), "导出成功！");
    EXPECT_EQ(r.contacts, 2);
    EXPECT_EQ(dir.read("mail.txt"), "zhang@example.cn,smith@x.org");

    // Rewriting with an empty list leaves an empty file, and the export still reports success.
    r = exportEmailFile(book, pick({}, "亲戚"), dir.file("mail.txt"));
    ASSERT_TRUE(r.ok()) << "an empty list still succeeds";
    EXPECT_EQ(dir.read("mail.txt"), "");
}

TEST_F(ExportTest, FileThatCannotBeCreatedIsReportedWithItsReason)
{
    const std::string path = dir.file("no-such-folder/out.txt");
    struct Case {
        const char* why;
        ExportResult result;
    };
    // Each export runs once here, as the array is built, against a folder that does not exist.
    const Case cases[] = {
        {"text", exportText(book, fullSelection(), path)},
        {"html", exportHtml(book, fullSelection(), path)},
        {"vcard", exportVCard(book, fullSelection(), path)},
        {"e-mail", exportEmailFile(book, fullSelection(), path)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.result.outcome, ExportOutcome::CannotCreate);
        EXPECT_EQ(c.result.file.error, ENOENT);
        // The message must equal fileErrorMessage for the same path and errno, byte for byte.
        EXPECT_EQ(c.result.message, fileErrorMessage(path, ENOENT));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ExportTest, FailedWriteKeepsTheOldFileAndTellsWhy)
{
    dir.write("out.txt", "old");
    const std::string path = dir.file("out.txt");
    struct Case {
        const char* why;
        std::function<ExportResult()> run;
        const char* title;
    };
    // Only the e-mail file export reports under the 提醒 title; the other three use "Lorvane".
    const Case cases[] = {
        {"text", [&] { return exportText(book, fullSelection(), path); }, "Lorvane"},
        {"html", [&] { return exportHtml(book, fullSelection(), path); }, "Lorvane"},
        {"vcard", [&] { return exportVCard(book, fullSelection(), path); }, "Lorvane"},
        {"e-mail", [&] { return exportEmailFile(book, fullSelection(), path); }, "提醒"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh fault per case, so every export meets ENOSPC on its write step.
        test::FaultyFileCalls disk(test::FileStep::Write, ENOSPC);
        const ExportResult r = c.run();
        EXPECT_EQ(r.outcome, ExportOutcome::WriteFailed);
        EXPECT_EQ(r.file.error, ENOSPC);
        EXPECT_EQ(toUtf8(r.message), "导出失败\n“" + path + "”：" + toUtf8(systemReason(ENOSPC)));
        EXPECT_EQ(toUtf8(r.title), c.title);
        // The earlier content survives, so a failed write must not have cut short or replaced
        // out.txt.
        EXPECT_EQ(dir.read("out.txt"), "old");
    }
}

TEST_F(ExportTest, CancelledExportLeavesTheOldFileAndNoTemporary)
{
    // Enough rows for the walk to ask the progress callback on its way.
    for (int i = 0; i < 10000; ++i)
        grid.InsertRow("");
    dir.write("out.txt", "old");
    int calls = 0;
    // Counts its calls and cancels on the first one, checking that done never exceeds total.
    const ExportProgress stopAtOnce = [&](std::int64_t done, std::int64_t total) {
        ++calls;
        EXPECT_LE(done, total);
        return false;
    };
    // The three exports share one signature, which is what lets them sit in one initializer list
    // of function pointers.
    for (auto write : {exportText, exportHtml, exportVCard}) {
        const ExportResult r = write(book, fullSelection(), dir.file("out.txt"), stopAtOnce);
        EXPECT_EQ(r.outcome, ExportOutcome::Cancelled);
        EXPECT_TRUE(r.message.empty());
    }
    // Three calls in all: each export asks the callback once and stops at its first false.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(dir.read("out.txt"), "old");
    // Besides book.ctk only out.txt remains, so cancelling removes whatever the export had started
    // to write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "book.ctk and out.txt only";
}

TEST(ExportChoiceTest, EachExportAsksWithItsChooser)
{
    struct Case {
        ExportKind kind;
        const char* filter; // UTF-8
        const char* name;
        const char* extension;
        bool confirmOverwrite;
    };
    // Filters are description|pattern pairs, each ending in '|'. The group e-mail name is built
    // from the group passed in. Excel alone does not ask before overwriting, and exportExcel
    // refuses an existing file itself (ExcelExportTest).
    const Case cases[] = {
        {ExportKind::Text, "文本文件(*.txt)|*.txt|", "Lorvane.txt", "txt", true},
        {ExportKind::Html, "网页文件(*.htm)|*.htm|", "我的通讯录.htm", "htm", true},
        {ExportKind::Excel, "文本文件(*.XLS)|*.XLS|Excel 工作簿(*.xlsx)|*.xlsx|", "Lorvane.XLS", "XLS", false},
        {ExportKind::GroupEmail, "文本文件(*.txt)|*.txt|", "朋友的Email.txt", "txt", true},
        {ExportKind::VCard, "vCard文件(*.vcf)|*.vcf|", "Lorvane.vcf", "vcf", true},
    };
    for (const Case& c : cases) {
        // The filter comes back in GBK and is converted for the comparison, while defaultName is
        // compared straight against UTF-8 literals.
        const FileChoice choice = exportFileChoice(c.kind, gbk("朋友"));
        EXPECT_EQ(toUtf8(choice.filter), c.filter);
        EXPECT_EQ(choice.defaultName, c.name);
        EXPECT_EQ(choice.defaultExtension, c.extension);
        EXPECT_EQ(choice.confirmOverwrite, c.confirmOverwrite) << c.name;
    }
}

// --- HTML page ---------------------------------------------------------------------------------------

TEST_F(ExportTest, HtmlPageIsThePiecesInOrder)
{
    // 同学 has one member, 李四 (row 2), so the table has the title row and one data row.
    const ExportResult r = exportHtml(book, pick({1, 8}, "同学"), dir.file("page.htm"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(toUtf8(r.message), "导出成功！");
    // Widths: the longest text of the column in the whole table (张三's address,
    // 16 bytes, in Email), times 13.
    const std::string expected = gbk(
        "<html>\r\n<head>\r\n<meta http-equiv='Content-Type' content='text/html; charset=gbk'>\r\n"
        "<title>Lorvane</title>\r\n<style type='text/css'><!--A:link {text-decoration: none; font-size:12pt;color:BLACK}"
        "A:visited {text-decoration: none; font-size:12pt;color:RED}A:active {text-decoration: none; font-size:12pt}"
        "A:hover {text-decoration:none;color:red;background-color:yellow }--></style></head>\r\n"
        "<Body background='Back139.gif'><blockquote>\r\n<h3 align='center'><font color='#0000FF' size='4'>我的通讯录"
        "</font></h3>\r\n</blockquote>\r\n<div align='center'><center>\r\n"
        "<table border='1' cols='2' bordercolorlight='#FF0000' bordercolordark='#FFFF00'><TBODY>\r\n"
        "<tr>\r\n"
        "<td width='65'><div align='center'><font color='#0000FF'>姓名</font></div></td>\r\n"
        "<td width='208'><div align='center'><font color='#0000FF'>Email</font></div></td>\r\n"
        "</tr>\r\n"
        "<tr>\r\n"
        "<td width='65'><div align='center'><font color='#226633'>李四</font></div></td>\r\n"
        "<td width='208'><div align='center'><font color='#226633'> 空 </font></div></td>\r\n"
        "</tr>\r\n"
        "</TBODY>\r\n</table></center></div>\r\n"
        "<br><br><h3 align='center'><font color='#0000FF' size='4'>------&lt;Lorvane&gt; 提供------</font></h3>"
        "</body>\r\n</html>");
    // Compares the whole page byte for byte, so any change to its fixed pieces or their order
    // fails here.
    EXPECT_EQ(dir.read("page.htm"), expected);
}

TEST_F(ExportTest, HtmlCellsAreEscapedAndOnlyWebAndMailAddressesLinked)
{
    struct Case {
        const char* why;
        int col;
        const char* cell;
        const char* written;
    };
    // The five characters < > & ' " are written as entities. Only http or https addresses, in any
    // letter case, become links. The Email column gets a mailto link, but an empty Email cell does
    // not.
    const Case cases[] = {
        {"markup in a field is shown, not obeyed", 1, "<script>alert('x')</script>",
         "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"ampersand and double quote", 11, "A & \"B\"", "A &amp; &quot;B&quot;"},
        {"a web address becomes a link", 10, "https://a.cn/?x=1&y=2",
         "<a href='https://a.cn/?x=1&amp;y=2'>https://a.cn/?x=1&amp;y=2</a>"},
        {"the scheme in any case", 10, "HTTP://A.CN", "<a href='HTTP://A.CN'>HTTP://A.CN</a>"},
        {"a script address is only text", 10, "javascript:alert(1)", "javascript:alert(1)"},
        {"an address without a scheme is only text", 10, "www.smith.org", "www.smith.org"},
        {"an e-mail address becomes a mailto link, quotes escaped", 8, "a'b@c.cn",
         "<a href='mailto:a&#39;b@c.cn'>a&#39;b@c.cn</a>"},
        {"an empty e-mail cell is no link", 8, "", " 空 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Row 2 (李四) is the only 同学 member, so the changed cell is the one data cell of its
        // column.
        grid.SetCellText(2, c.col, c.cell);
        ASSERT_TRUE(exportHtml(book, pick({c.col}, "同学"), dir.file("page.htm")).ok());
        const std::string page = dir.read("page.htm");
        // Member cells carry #226633 and title cells #0000FF, so this finds the data cell and not
        // the column title.
        const std::string cell = "<font color='#226633'>" + gbk(c.written) + "</font>";
        EXPECT_NE(page.find(cell), std::string::npos) << toUtf8(page);
    }
}

TEST_F(ExportTest, HtmlWithoutFieldsHasEmptyRows)
{
    ASSERT_TRUE(exportHtml(book, pick({}, "朋友"), dir.file("page.htm")).ok());
    const std::string page = dir.read("page.htm");
    // 朋友 has two members (张三, Smith), giving the title row and two rows, all without cells.
    EXPECT_NE(page.find("cols='0'"), std::string::npos);
    EXPECT_NE(page.find("<TBODY>\r\n<tr>\r\n</tr>\r\n<tr>\r\n</tr>\r\n<tr>\r\n</tr>\r\n</TBODY>"), std::string::npos)
        << "the title row and the two members' rows, each empty";
}

TEST_F(ExportTest, HtmlPageReadsBackInABrowserParser)
{
    LV_REQUIRE_PYTHON_MODULE("html.parser");
    // Markup and quotes in 张三's remark must come back from the parser as the same text.
    grid.SetCellText(1, book::kColRemark, gbk("<b>老同学</b> & 'x'"));
    struct Case {
        const char* why;
        ExportSelection selection;
        const char* rows; // as the reader prints them
    };
    const Case cases[] = {
        {"a group, with links", pick({1, 8, 10, 11}, "朋友"),
         "cols=4\n"
         "姓名\tEmail\t个人主页\t备注\n"
         "张三\tzhang@example.cn|mailto:zhang@example.cn\thttp://zhang.example.cn|http://zhang.example.cn\t"
         "<b>老同学</b> & 'x'\n"
         "Smith\t smith@x.org |mailto: smith@x.org \twww.smith.org\t10\n"},
        {"no field ticked", pick({}, "同学"), "cols=0\n\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(exportHtml(book, c.selection, dir.file("page.htm")).ok());
        const test::ShellRun run =
            test::runSystemPython(LORVANE_TEST_DATA "/readers/html_table.py", {dir.file("page.htm")});
        ASSERT_EQ(run.code, 0) << run.out;
        // The reader also reports the charset from the page's meta tag.
        EXPECT_EQ(run.out, std::string("charset=gbk\n") + c.rows);
    }
}

} // namespace
} // namespace lv::exchange
