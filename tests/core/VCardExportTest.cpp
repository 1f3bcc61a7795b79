// vCards written from the table and read back by the vobject library; the folding and
// escaping rules on their own.

#include "exchange/Import.h"
#include "exchange/VCardExport.h"
#include "support/ExportBook.h"
#include "support/SystemPython.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lv::exchange {
namespace {

using test::pick;

// A backslash goes before each comma, semicolon and backslash. CR LF, a lone CR and a lone LF each
// become `\n`. Every other byte, UTF-8 text included, passes unchanged.
TEST(VCardFormTest, EscapesEveryValue)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"a,b;c\\d", "a\\,b\\;c\\\\d"},
        {"line\r\nnext\rlast\nend", "line\\nnext\\nlast\\nend"},
        {"张三 <x@y>", "张三 <x@y>"},
    };
    for (const Case& c : cases) {
        std::string out;
        appendVCardEscaped(c.in, out);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

// Lengths are counted in octets. A line of up to 75 stays whole, and a longer one breaks with CR
// LF and a space. Each continuation holds that space plus 74 octets, so 150 `b` come out as 75, 74
// and 1.
TEST(VCardFormTest, FoldsAtSeventyFiveOctetsBetweenCharacters)
{
    std::string out;
    appendFolded(std::string(75, 'a'), out);
    EXPECT_EQ(out, std::string(75, 'a') + "\r\n") << "a line of 75 octets stays whole";

    out.clear();
    appendFolded(std::string(76 + 74, 'b'), out);
    EXPECT_EQ(out, std::string(75, 'b') + "\r\n " + std::string(74, 'b') + "\r\n " + "b\r\n");

    // 李 is three octets: 74 'c' and then 李 would end at octet 77, so 李 starts the
    // next line instead of being cut.
    out.clear();
    appendFolded(std::string(74, 'c') + "李李", out);
    EXPECT_EQ(out, std::string(74, 'c') + "\r\n 李李\r\n");
}

struct VCardExportTest : test::ExportBookTest {
    void SetUp() override
    {
        ExportBookTest::SetUp();
        // Three contacts: one with every column filled, one with only a group, and one with a
        // postcode and a photo name whose file is never created.
        load(gbk("张三,13900001111,010-12345678,星河公司,010-87654321,北京市海淀区,100080,zhang@example.cn,"
                      "12345,http://zhang.example.cn,老同学,朋友,zs.jpg\r\n"
                      "李四,,,,,,,,,,,同学,\r\n"
                 "Smith,,,,,,200001,,,,,朋友,missing.jpg\r\n"));
        std::filesystem::create_directory(dir.file("photoes"));
        // A JPEG start marker and 300 filler bytes, 304 bytes in all, which the reader reports as
        // the photo's size and first bytes.
        dir.write("photoes/zs.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(300, 'j'));
    }
    std::string readBack()
    {
        // Runs a Python script that reads `out.vcf` with vobject and prints each card. A non-zero
        // exit fails the test and shows the script's output.
        const test::ShellRun run = test::runSystemPython(LORVANE_TEST_DATA "/readers/vcards.py", {dir.file("out.vcf")});
        EXPECT_EQ(run.code, 0) << run.out;
        return run.out;
    }
};

TEST_F(VCardExportTest, CardsReadBackWithEveryProperty)
{
    LV_REQUIRE_PYTHON_MODULE("vobject");
    // A remark with every character that needs escaping, long enough to be folded.
    grid.SetCellText(1, book::kColRemark, gbk("老同学, 大学; 室友 \\ 一起打球的那一位，常常约在周末下午的体育馆里见面"));
    grid.SetCellText(2, book::kColGroup, gbk("同学,校友")); // one group, not two
    struct Case {
        const char* why;
        ExportSelection selection;
        const char* cards;
    };
    // With every field picked, 李四 gets only FN, N and CATEGORIES, and Smith's missing file gives
    // no PHOTO. The QQ number appears both as X-QQ and as an IMPP qq: address. With no field
    // picked for group 朋友, the two matching cards still carry empty FN and N, and 张三's photo is
    // still included.
    const Case cases[] = {
        {"every field of a group; a photo whose file is missing stays out", fullSelection(),
         "FN=张三\nN=张三||||\nTEL[CELL]=13900001111\nTEL[HOME]=010-12345678\nTEL[WORK]=010-87654321\n"
         "ORG=星河公司\nADR[HOME]=||北京市海淀区|||100080|\nEMAIL[INTERNET]=zhang@example.cn\nX-QQ=12345\n"
         "IMPP=qq:12345\nURL=http://zhang.example.cn\n"
         "NOTE=老同学, 大学; 室友 \\ 一起打球的那一位，常常约在周末下午的体育馆里见面\nCATEGORIES=朋友\n"
         "PHOTO[JPEG]=304 bytes ffd8ffe0\n\n"
         "FN=李四\nN=李四||||\nCATEGORIES=同学,校友\n\n"
         "FN=Smith\nN=Smith||||\nADR[HOME]=|||||200001|\nCATEGORIES=朋友\n\n"},
        {"no field ticked: the names every card needs are empty, the photo still goes in", pick({}, "朋友"),
         "FN=\nN=||||\nPHOTO[JPEG]=304 bytes ffd8ffe0\n\nFN=\nN=||||\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case overwrites the same `out.vcf`.
        const ExportResult r = exportVCard(book, c.selection, dir.file("out.vcf"));
        ASSERT_TRUE(r.ok()) << toUtf8(r.message);
        EXPECT_EQ(toUtf8(r.message), "导出成功！");
        EXPECT_EQ(readBack(), c.cards);
    }
}

TEST_F(VCardExportTest, CardsComeBackWholeThroughTheImport)
{
    // Semicolons, backslashes and a long remark travel escaped and folded.
    grid.SetCellText(1, book::kColRemark, gbk("老同学; 大学室友 \\ 一起打球的那一位，常常约在周末下午的体育馆里见面"));
    ASSERT_TRUE(exportVCard(book, fullSelection(), dir.file("out.vcf")).ok());

    std::filesystem::create_directory(dir.file("other"));
    ui::grid::GridModel otherGrid;
    book::ContactBook other(otherGrid, prompt, dir.file("other"));
    other.Shape();
    // A second book in its own folder imports the file in Replace mode, and the three cards must
    // give three rows.
    const ImportResult imported = importVCardFile(other, dir.file("out.vcf"), ImportMode::Replace);
    ASSERT_EQ(imported.added, 3);
    ASSERT_EQ(other.dataRowCount(), 3);
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        for (int c = book::kColName; c <= book::kColGroup; ++c) {
            const std::string sent(book.cell(r, c));
            // The remark comes back as the import's labelled entry.
            const std::string expected = c == book::kColRemark && !sent.empty() ? gbk("备注:") + sent + "\t" : sent;
            EXPECT_EQ(toUtf8(std::string(other.cell(r, c))), toUtf8(expected)) << toUtf8(book::columnTitle(c));
        }
    }
    // The picture itself comes back, under a name of the importer's choosing.
    const std::string photo(other.cell(1, book::kColPhoto));
    ASSERT_FALSE(photo.empty());
    // The importer saves the picture in the other book's `photoes` folder, and its bytes must
    // equal the source file's.
    EXPECT_EQ(dir.read("other/photoes/" + photo), dir.read("photoes/zs.jpg"));
    EXPECT_EQ(other.cell(3, book::kColPhoto), "") << "a missing picture file sends none";
}

TEST_F(VCardExportTest, PhotoNamesOutsideThePhotoFolderAreIgnored)
{
    LV_REQUIRE_PYTHON_MODULE("vobject");
    dir.write("secret.jpg", "not a portrait");
    // A relative path leading out of the folder, an absolute path and `..` are each passed over.
    // 李四's card then has no PHOTO, and the other file's bytes are never written into it.
    for (const char* name : {"../secret.jpg", "/etc/hostname", ".."}) {
        SCOPED_TRACE(name);
        grid.SetCellText(2, book::kColPhoto, name);
        ASSERT_TRUE(exportVCard(book, pick({1}, "同学"), dir.file("out.vcf")).ok());
        EXPECT_EQ(readBack(), "FN=李四\nN=李四||||\n\n");
    }
}

} // namespace
} // namespace lv::exchange
