/*
 * Tests CSV import into a ContactBook through BookFixture, which supplies the book, its grid, a
 * fake prompt, a temporary folder and helpers that print each row as its number and thirteen cells
 * joined by bars. The file's first line is matched against known titles to decide which book
 * column each field fills. The cases pin that mapping for two title sets and how address parts and
 * extra fields are joined into the address and remark columns. They also cover Append against
 * Replace numbering, text-encoding detection, long lines, a failed open, and cancelling through
 * the progress callback.
 */
#include "exchange/Import.h"
#include "support/BookFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lv::exchange {
namespace {

using Rows = std::vector<std::string>;

struct CsvImportTest : test::BookFixture {
    // Imports a file of UTF-8 text written as GBK with CR LF line ends.
    ImportResult importText(const std::string& utf8, ImportMode mode = ImportMode::Replace)
    {
        std::string bytes;
        // In GBK, second bytes are never 0x0A, so adding CR before each line-feed byte touches
        // only real line ends.
        for (char c : gbk(utf8)) {
            if (c == '\n')
                bytes += '\r';
            bytes += c;
        }
        return importBytes(bytes, mode);
    }
    ImportResult importBytes(const std::string& bytes, ImportMode mode = ImportMode::Replace)
    {
        // Each import writes over in.csv and imports it into the fixture's book.
        return importCsv(book, dir.write("in.csv", bytes), mode);
    }
};

// The header a mail program's Chinese edition writes, in its own field order.
const char* const kMailHeader =
    "名,姓,中间名,姓名,昵称,电子邮件地址,住宅所在街道,住宅所在城市,住宅所在地的邮政编码,住宅所在省/自治区,"
    "住宅所在国家/地区,住宅电话,住宅传真,移动电话,个人网页,公司所在街道,公司所在城市,公司所在地的邮政编码,"
    "公司所在省/自治区,公司所在国家/地区,业务网页,业务电话,业务传真,寻呼机,公司,职务,部门,办公地点,附注\n";

TEST_F(CsvImportTest, HeaderCasesMapTheirFieldsAsTheTitleTableSays)
{
    struct Case {
        const char* why;
        std::string file;
        Rows rows;
    };
    // Expected rows show how remarks are built: each extra field becomes label:value and a tab, in
    // field order; a note gets three leading blanks; and address parts are joined with nothing
    // between them.
    const Case cases[] = {
        {"the mail program's header: street, city, province, country read in that order give "
         "country, province, city, street; remark entries in field order; the note last",
         std::string(kMailHeader) +
             "三,张,,张三,小张,zs@example.cn,科技园路1号,深圳市,518000,广东省,中国,0755-1234,0755-9,13900001111,"
             "www.zs.cn,深南大道2号,广州市,510000,广东,中国,www.work.cn,020-5678,020-9,9999,某某公司,经理,销售部,"
             "三楼,老同学\n",
         {"1|张三|13900001111|0755-1234|某某公司|020-5678|中国广东省深圳市科技园路1号|518000|zs@example.cn||www.zs.cn|"
          "妮称:小张\t公司所在城市:广州市\t公司所在地的邮政编码:510000\t公司所在省/自治区:广东\t业务网页:www.work.cn\t"
          "业务传真:020-9\t寻呼机:9999\t职务:经理\t部门:销售部\t办公地点:三楼\t   老同学||"}},
        {"the other program's titles, with 姓名 before 名 and 姓: column 1 comes from 姓名 only; its address "
         "fields in the order country, province, city, street give city, province, country, street",
         "姓名,名,姓,手机,家庭所在国家,家庭所在省,家庭所在市,家庭所在街道,家庭所在地邮政编码,家庭电话1,个人主页\n"
         "李小明,小明,李,13711112222,中国,北京,北京市,长安街1号,100000,010-1,http://lxm.cn\n",
         {"1|李小明|13711112222|010-1|||北京市北京中国长安街1号|100000|||http://lxm.cn|||"}},
        {"a title between quotes or with a blank around it matches nothing",
         "\"姓名\", 移动电话,电子邮件地址\n王五,139,w@x.cn\n", {"1||||||||w@x.cn|||||"}},
        {"a short line leaves the missing targets empty; fields past the header are ignored",
         "姓名,移动电话,电子邮件地址\n赵六\n钱七,138,q@x.cn,extra,more\n",
         {"1|赵六||||||||||||", "2|钱七|138||||||q@x.cn|||||"}},
        {"a comma inside a value splits it and shifts what follows",
         "姓名,公司,移动电话\n孙八,甲公司,乙部,137\n", {"1|孙八|乙部||甲公司|||||||||"}},
        {"an empty line is a blank contact; a last line without a line feed counts",
         "姓名,移动电话\n周九,1\n\n吴十,2", {"1|周九|1|||||||||||", "2|||||||||||||", "3|吴十|2|||||||||||"}},
        {"昵称 before 附注", "姓名,昵称,附注\n郑,阿郑,备注一\n", {"1|郑||||||||||妮称:阿郑\t   备注一||"}},
        {"附注 before 昵称", "姓名,附注,昵称\n郑,备注一,阿郑\n", {"1|郑||||||||||   备注一妮称:阿郑\t||"}},
        {"a later title of the same target takes its place: the earlier street is dropped",
         "姓名,住宅所在街道,家庭所在街道\n冯,旧路,新路\n", {"1|冯|||||新路|||||||"}},
        {"only a family name, or only a given name", "名,姓\n,陈\n卫,\n",
         {"1|陈||||||||||||", "2|卫||||||||||||"}},
        {"empty values add no remark entry and no name part", "名,姓,职务,附注\n,,,\n", {"1|||||||||||||"}},
        {"a header alone adds nothing", "姓名,移动电话\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case imports with Replace, so rows from the previous case are gone.
        const ImportResult result = importText(c.file);
        EXPECT_TRUE(result.opened);
        // With nothing added the replaced table keeps its blank placeholder row.
        EXPECT_EQ(rows(), c.rows.empty() ? Rows{"1|||||||||||||"} : c.rows);
        EXPECT_EQ(result.added, static_cast<int>(c.rows.size()));
    }
}

TEST_F(CsvImportTest, AppendNumbersAfterTheTableAndReplaceFromOne)
{
    startWithContacts(10);
    const std::string file = "姓名,移动电话\n甲,1\n乙,2\n";
    // Appending after ten contacts numbers the new rows 11 and 12; the existing rows keep their
    // numbers.
    importText(file, ImportMode::Append);
    ASSERT_EQ(book.dataRowCount(), 12);
    EXPECT_EQ(row(10), "10|人10||||||||||||");
    EXPECT_EQ(row(11), "11|甲|1|||||||||||");
    EXPECT_EQ(row(12), "12|乙|2|||||||||||");

    importText(file, ImportMode::Replace);
    // Replace deletes the ten earlier rows and numbers from 1.
    EXPECT_EQ(rows(), (Rows{"1|甲|1|||||||||||", "2|乙|2|||||||||||"}));
}

TEST_F(CsvImportTest, ReplacingClearsThePlaceholderAndAnEmptyFileLeavesOne)
{
    dir.write("book.ctk", ""); // an empty book starts with the placeholder row
    book.startupLoad();
    ASSERT_TRUE(book.placeholder());

    importText("姓名\n甲\n");
    // A replacing import that adds rows removes the placeholder.
    EXPECT_FALSE(book.placeholder());
    EXPECT_EQ(rows(), Rows{"1|甲||||||||||||"});

    // No header: nothing added, but the rows are deleted all the same.
    const ImportResult empty = importBytes("");
    EXPECT_TRUE(empty.opened);
    EXPECT_EQ(empty.added, 0);
    // An empty file still counts as opened, and the deleted table gets its placeholder back.
    EXPECT_TRUE(book.placeholder());
    EXPECT_EQ(rows(), Rows{"1|||||||||||||"});
}

TEST_F(CsvImportTest, UnicodeFilesAreConvertedBeforeTheHeaderIsMatched)
{
    const std::string text = "姓名,移动电话,附注\r\n张三,139,笑😀\r\n";
    auto utf16 = [&](bool little) {
        // The text is BMP-only but for the emoji, written as its surrogate pair.
        std::u16string units;
        for (std::size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            char32_t cp;
            // The lead byte gives the sequence length: below 0x80 one byte, below 0xE0 two, below
            // 0xF0 three, else four; the mask keeps its payload bits, so for three bytes 0xFF >> 4
            // = 0x0F keeps four.
            int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            cp = n == 1 ? c : c & (0xFF >> (n + 1));
            for (int k = 1; k < n; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
            i += static_cast<std::size_t>(n);
            // Code points above 0xFFFF lose 0x10000, and the top ten bits go into a unit from
            // 0xD800 and the low ten into one from 0xDC00.
            if (cp >= 0x10000) {
                units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
                units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                units += static_cast<char16_t>(cp);
            }
        }
        // FF FE marks little-endian and FE FF big-endian; each unit is then written low byte first
        // or high byte first to match.
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t u : units) {
            const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            bytes += little ? lo : hi;
            bytes += little ? hi : lo;
        }
        return bytes;
    };
    const struct {
        const char* why;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + text},
        {"UTF-8 without one", text},
        {"UTF-16 little-endian", utf16(true)},
        {"UTF-16 big-endian", utf16(false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        importBytes(c.bytes);
        // All four encodings must give the same row, with the note's three-blank prefix.
        EXPECT_EQ(rows(), Rows{"1|张三|139|||||||||   笑😀||"});
        // The emoji has no GBK code: it is kept as its four GB18030 bytes.
        EXPECT_EQ(grid.GetCellText(1, book::kColRemark), gbk("   笑") + "\x94\x39\xFC\x36");
    }
}

TEST_F(CsvImportTest, GbkBytesStayAsTheyAre)
{
    // 0x81 0x41 ends in 'A' and is no UTF-8: the file is read as GBK, byte for byte.
    importBytes(gbk("姓名,公司") + "\r\n\x81\x41" + gbk("明,公司") + "\r\n");
    EXPECT_EQ(grid.GetCellText(1, book::kColName), "\x81\x41" + gbk("明"));
}

TEST_F(CsvImportTest, LinesAreReadWholeAndCarryNoLineBreakIntoACell)
{
    const std::string longName(3000, 'n');
    // The 3000-byte name must stay in one cell, and the lone CR inside the company field becomes a
    // blank.
    importBytes(gbk("姓名,公司\r\n") + longName + ",a\rb\r\n");
    EXPECT_EQ(book.dataRowCount(), 1);
    EXPECT_EQ(grid.GetCellText(1, book::kColName), longName);
    EXPECT_EQ(grid.GetCellText(1, book::kColEmployer), "a b");
}

TEST_F(CsvImportTest, AFileThatCannotBeOpenedIsReportedAndChangesNothing)
{
    startWithContacts(3);
    // A file that does not exist reports opened as false, leaves the three rows in place, and
    // shows one prompt naming it.
    const ImportResult result = importCsv(book, dir.file("missing.csv"), ImportMode::Replace);
    EXPECT_FALSE(result.opened);
    EXPECT_EQ(book.dataRowCount(), 3);
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_NE(prompt.texts()[0].find("missing.csv"), std::string::npos);
}

TEST_F(CsvImportTest, CancellingKeepsTheRowsAddedUntilThen)
{
    std::string file = gbk("姓名,移动电话,附注") + "\r\n";
    const int lines = 100000;
    for (int i = 0; i < lines; ++i)
        file += gbk("某人") + std::to_string(i) + ",1390000" + std::to_string(i) + ",some remark text\r\n";
    int calls = 0;
    std::int64_t seenTotal = 0;
    const ImportResult result = importCsv(book, dir.write("big.csv", file), ImportMode::Replace,
                                          [&](std::int64_t done, std::int64_t total) {
                                              seenTotal = total;
                                              EXPECT_LE(done, total);
                                              // The callback returns false on its second call,
                                              // stopping the import; total is the file's size in
                                              // bytes, and done never passes it.
                                              return ++calls < 2;
                                          });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(seenTotal, static_cast<std::int64_t>(file.size()));
    EXPECT_GT(result.added, 0);
    EXPECT_LT(result.added, lines);
    ASSERT_EQ(book.dataRowCount(), result.added);
    const int last = result.added;
    EXPECT_EQ(row(last), std::to_string(last) + "|某人" + std::to_string(last - 1) + "|1390000" +
                             std::to_string(last - 1) + "|||||||||   some remark text||");
}

TEST_F(CsvImportTest, ImportedRowsAreSavedAsTheBookHoldsThem)
{
    importText("姓名,公司,附注\n张,甲,x\n", ImportMode::Replace);
    ASSERT_TRUE(book.SaveBook(dir.file("out.ctk")).ok());
    // On save the name is in field 1, the company in field 4 and the note, with its blanks, in
    // field 11.
    EXPECT_EQ(dir.read("out.ctk"), gbk("张,,,甲,,,,,,,   x,,\r\n"));
}

} // namespace
} // namespace lv::exchange
