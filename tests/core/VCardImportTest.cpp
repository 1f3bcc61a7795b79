/*
 * Checks importing vCards into the contact book, and the reading layers beneath it. `VCardLines`
 * rebuilds logical lines from folded or soft-broken text, and `splitVCardLine` cuts one line into
 * group, name, parameters and value. `VCardReader` decodes each value to GBK and splits structured
 * ones into parts. `importVCardFile` drives these over a file, adds one row per card in Replace or
 * Append mode, and saves pictures into the book's `photoes` folder. It reports through
 * `ImportResult` and the fixture's `prompt`. The fixture tests compare rows of thirteen columns
 * joined by `|`, with tabs shown as `\t`.
 */
#include "exchange/Import.h"
#include "exchange/VCardImport.h"
#include "exchange/VCardReader.h"
#include "support/BookFixture.h"
#include "support/SystemPython.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lv::exchange {
namespace {

using Rows = std::vector<std::string>;

// Reads the whole file in binary, so CR LF and GBK bytes reach the comparison unchanged.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct VCardImportTest : test::BookFixture {
    // Returns the data rows without their numbers, tabs shown as "\t", as the .ref
    // files beside the fixtures hold them.
    Rows contacts() const
    {
        Rows out;
        for (const std::string& r : rows()) {
            // Drops the row number that comes before the first `|`.
            std::string fields = r.substr(r.find('|') + 1);
            // The search resumes at `i`, where the inserted backslash now stands; that is not a
            // tab, so the loop goes on to the next real one.
            for (std::size_t i = 0; (i = fields.find('\t', i)) != std::string::npos;)
                fields.replace(i, 1, "\\t");
            out.push_back(fields);
        }
        return out;
    }
    // Saved pictures live in the book folder's `photoes` subfolder, under the name held in the
    // photo cell.
    std::string photo(const std::string& name) const { return dir.file("photoes/" + name); }
};

// Cards in the styles of real writers, each beside the rows it must give.
TEST_F(VCardImportTest, CardsOfRealWritersGiveTheirRows)
{
    const struct {
        const char* file;
        const char* why;
    } cases[] = {
        {"phone21", "a phone's 2.1: quoted-printable UTF-8 with a soft break, a GBK card, bare types, "
                    "a base64 picture whose lines are not indented"},
        {"desktop30", "a desktop client's 3.0: folding, escapes, TYPE lists, labelled item groups, "
                      "QQ twice, a work address, categories, a folded picture, a distribution list"},
        {"desktop30-utf16", "the same cards in UTF-16 with a byte-order mark"},
        {"v40", "4.0: tel: addresses, a data: picture, a character outside GBK, a group card"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.why);
        const std::string base = std::string(LORVANE_TEST_DATA) + "/vcard/" + c.file;
        // Replace mode empties the book on each import, so rows from an earlier case do not carry
        // over.
        const ImportResult result = importVCardFile(book, base + ".vcf", ImportMode::Replace);
        EXPECT_TRUE(result.opened);
        Rows want;
        std::istringstream ref(readFile(base + ".ref"));
        for (std::string line; std::getline(ref, line);)
            want.push_back(line);
        EXPECT_EQ(contacts(), want);
        // `added` counts the cards that became rows, which equals the line count of the .ref file.
        EXPECT_EQ(result.added, static_cast<int>(want.size()));
        for (int r = 1; r <= book.dataRowCount(); ++r) {
            const std::string name(book.cell(r, book::kColPhoto));
            if (!name.empty()) {
                // Every photo name put in a cell must name a file that was actually saved.
                EXPECT_TRUE(std::filesystem::is_regular_file(photo(name))) << name;
            }
        }
        // None of these files shows any message.
        EXPECT_TRUE(prompt.shown.empty());
    }
}

TEST_F(VCardImportTest, ThePictureIsSavedAsItsBytesAndOnceOnly)
{
    const std::string data = std::string(LORVANE_TEST_DATA) + "/vcard/";
    importVCardFile(book, data + "phone21.vcf", ImportMode::Replace);
    // The second import appends. The same picture bytes are stored once, and row 3 reuses the name
    // given to row 1.
    importVCardFile(book, data + "v40.vcf", ImportMode::Append); // the same picture in another card
    const std::string name(book.cell(1, book::kColPhoto));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(book.cell(3, book::kColPhoto), name);
    const std::string saved = readFile(photo(name));
    // The saved file begins with the JPEG start marker and ends with its end marker, so the
    // encoded picture was decoded whole.
    EXPECT_EQ(saved.substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_EQ(saved.substr(saved.size() - 2), "\xFF\xD9");
    // After both imports the folder holds exactly one file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("photoes")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(VCardImportTest, PicturesOfUnknownKindAndOtherBinaryValuesArePassedOver)
{
    // The PHOTO data is of no known picture kind, KEY is a binary value that is not a photo, and
    // the last PHOTO is a link rather than data. All of them are passed over, leaving only FN.
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nPHOTO;ENCODING=b;TYPE=JPEG:bm90IGEgcGljdHVyZQ==\r\n"
                             "KEY;ENCODING=b:AAAA\r\nPHOTO;VALUE=uri:http://example.com/a.jpg\r\nEND:VCARD\r\n";
    importVCardFile(book, dir.write("a.vcf", card), ImportMode::Replace);
    EXPECT_EQ(contacts(), Rows{"A||||||||||||"});
    // Either the folder was never made, or it is empty.
    EXPECT_FALSE(std::filesystem::exists(dir.file("photoes")) &&
                 !std::filesystem::is_empty(dir.file("photoes")));
}

TEST_F(VCardImportTest, AppendNumbersAfterTheTable)
{
    // With ten rows already present, Append numbers the two imported cards 11 and 12 in column 0.
    startWithContacts(10);
    importVCardFile(book, std::string(LORVANE_TEST_DATA) + "/vcard/desktop30.vcf", ImportMode::Append);
    ASSERT_EQ(book.dataRowCount(), 12);
    EXPECT_EQ(grid.GetCellText(11, 0), "11");
    EXPECT_EQ(toUtf8(grid.GetCellText(11, book::kColName)), "王五");
    EXPECT_EQ(grid.GetCellText(12, 0), "12");
}

TEST_F(VCardImportTest, AFileWithoutCardsChangesNothingAndAMissingOneIsReported)
{
    startWithContacts(3);
    // Text with no card counts as not opened and shows nothing, and even in Replace mode the three
    // rows stay.
    const ImportResult none = importVCardFile(book, dir.write("x.vcf", "just text\r\nno cards\r\n"), ImportMode::Replace);
    EXPECT_FALSE(none.opened);
    EXPECT_EQ(book.dataRowCount(), 3);
    EXPECT_TRUE(prompt.shown.empty());

    // A missing file also leaves the rows, but shows one message naming the file.
    const ImportResult missing = importVCardFile(book, dir.file("missing.vcf"), ImportMode::Replace);
    EXPECT_FALSE(missing.opened);
    EXPECT_EQ(book.dataRowCount(), 3);
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_NE(prompt.texts()[0].find("missing.vcf"), std::string::npos);
}

TEST_F(VCardImportTest, ACardCutOffByTheEndCountsAndACardInACardIsPassedOver)
{
    // After AGENT: comes a card nested inside the first one, and its FN and TEL must not reach Li
    // Lei, whose own TEL 2 follows it. The second card has no VERSION and no END:VCARD, yet still
    // becomes a row. N with family name Li and given name Lei gives the name Li Lei.
    const std::string file = "BEGIN:VCARD\nVERSION:2.1\nN:Li;Lei\nAGENT:\nBEGIN:VCARD\nVERSION:2.1\nFN:Agent\n"
                             "TEL:1\nEND:VCARD\nTEL;CELL:2\nEND:VCARD\nBEGIN:VCARD\nFN:Han Meimei\nTEL;CELL:3";
    importVCardFile(book, dir.write("a.vcf", file), ImportMode::Replace);
    EXPECT_EQ(contacts(), (Rows{"Li Lei|2|||||||||||", "Han Meimei|3|||||||||||"}));
}

TEST_F(VCardImportTest, CancellingKeepsTheCardsAddedUntilThen)
{
    std::string file;
    // 30000 cards, so the progress callback is consulted before the end. It returns false, which
    // cancels the import.
    for (int i = 0; i < 30000; ++i)
        file += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person " + std::to_string(i) +
                "\r\nTEL;TYPE=CELL:139" + std::to_string(i) + "\r\nNOTE:some words to fill the line\r\nEND:VCARD\r\n";
    const ImportResult result = importVCardFile(book, dir.write("big.vcf", file), ImportMode::Replace,
                                                [](std::int64_t, std::int64_t) { return false; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_GT(result.added, 0);
    EXPECT_LT(result.added, 30000);
    // The cards added before the cancel stay. The last row holds "Person added-1" because the
    // numbering in the file starts at 0.
    EXPECT_EQ(book.dataRowCount(), result.added);
    EXPECT_EQ(toUtf8(grid.GetCellText(result.added, book::kColName)), "Person " + std::to_string(result.added - 1));
}

TEST_F(VCardImportTest, ACardWrittenByPythonsVobjectComesInWhole)
{
    LV_REQUIRE_PYTHON_MODULE("vobject");
    const std::string path = dir.file("vobject.vcf");
    // The script writes a card with vobject into `path`, and the test requires that module.
    const test::ShellRun run =
        test::runSystemPython(std::string(LORVANE_TEST_DATA) + "/writers/vobject_card.py", {path});
    ASSERT_EQ(run.code, 0) << run.out;
    importVCardFile(book, path, ImportMode::Replace);
    // The expected remark is the importer's label and the note text, followed in the row by a tab
    // shown as `\t`.
    std::string note = "备注:喜欢书法， 也喜欢茶; 周末有空";
    for (int i = 0; i < 20; ++i)
        note += "很长的备注";
    EXPECT_EQ(contacts(), Rows{"欧阳明月|13912345678||明月文化传播有限公司|021-66668888|中国上海上海市南京西路1266号|"
                               "200040|oyangmy@example.cn|88886666||" + note + "\\t|书友|"});
}

TEST(VCardLinesTest, LogicalLinesUndoFoldingAndJoinSoftBreaks)
{
    const struct {
        std::string text;
        std::vector<std::string> lines;
        const char* why;
    } cases[] = {
        {"A:1\r\nB:2\r\n", {"A:1", "B:2"}, "CR LF ends a line"},
        {"A:1\nB:2", {"A:1", "B:2"}, "a bare LF too, and the last line needs no end"},
        {"NOTE:abc\r\n def\r\n\tghi\r\nX:y", {"NOTE:abcdefghi", "X:y"}, "a blank or tab starts a continuation"},
        {"NOTE;ENCODING=QUOTED-PRINTABLE:=E5=BC=\r\n=A0\r\nX:y", {"NOTE;ENCODING=QUOTED-PRINTABLE:=E5=BC=A0", "X:y"},
         "a quoted-printable soft break joins the next line, even inside a character"},
        {"NOTE;QUOTED-PRINTABLE:a=\r\nEND:VCARD", {"NOTE;QUOTED-PRINTABLE:a=", "END:VCARD"},
         "a soft break never swallows the card's end"},
        {"NOTE:a=\r\nX:y", {"NOTE:a=", "X:y"}, "an = ends a plain value"},
        {"PHOTO;ENCODING=BASE64;JPEG:AAAA\r\nBBBB\r\n  CCCC\r\n\r\nTEL:1", {"PHOTO;ENCODING=BASE64;JPEG:AAAABBBB CCCC", "", "TEL:1"},
         "base64 lines of 2.1 go on without a colon, indented or not"},
    };
    // Each case reads the text line by line through `next` until it returns false.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        VCardLines lines(c.text);
        std::vector<std::string> got;
        for (std::string_view line; lines.next(line);)
            got.emplace_back(line);
        EXPECT_EQ(got, c.lines);
        // `offset` must reach the end of the text after the last line, so nothing is left unread.
        EXPECT_EQ(lines.offset(), c.text.size());
    }
}

TEST(VCardLinesTest, PropertyLinesSplitIntoGroupNameParametersAndValue)
{
    // The value starts at the first colon outside a quoted parameter, so the colon inside
    // `"voice,a:b"` is not the split point. A group is the part before a dot in the name, and
    // colons inside a value stay in it.
    const struct {
        const char* line;
        const char* group;
        const char* name;
        const char* params;
        const char* value;
    } cases[] = {
        {"FN:张三", "", "FN", "", "张三"},
        {"item1.URL;type=pref:http://x.cn", "item1", "URL", "type=pref", "http://x.cn"},
        {"TEL;VALUE=uri;TYPE=\"voice,a:b\":tel:+1", "", "TEL", "VALUE=uri;TYPE=\"voice,a:b\"", "tel:+1"},
        {"NOTE:a:b", "", "NOTE", "", "a:b"},
    };
    for (const auto& c : cases) {
        VCardLine l;
        ASSERT_TRUE(splitVCardLine(c.line, l)) << c.line;
        EXPECT_EQ(l.group, c.group);
        EXPECT_EQ(l.name, c.name);
        EXPECT_EQ(l.params, c.params);
        EXPECT_EQ(l.value, c.value);
    }
    VCardLine l;
    // A line without a colon is refused, and so is an empty line.
    EXPECT_FALSE(splitVCardLine("no colon here", l));
    EXPECT_FALSE(splitVCardLine("", l));
}

TEST(VCardReaderTest, ValuesAreDecodedToGbkByTheirCharacterSet)
{
    // Without CHARSET, valid UTF-8 is converted and anything else is taken as GBK. GB2312 and GBK
    // bytes pass through, BIG5 is converted, and an unknown name falls back to the same guess.
    // Escapes are undone after decoding, so the GBK trail byte 0x5C is no backslash and only the
    // following `\n` becomes a newline. `\N` is a newline too, and an unknown escape such as `\x`
    // keeps its backslash.
    const struct {
        std::string line;
        std::string gbkValue;
        const char* why;
    } cases[] = {
        {"NOTE:\xE6\x9D\x8E", gbk("李"), "UTF-8 without a name"},
        {"NOTE;CHARSET=GB2312:\xC0\xEE", gbk("李"), "GB2312 bytes stay"},
        {"NOTE:\xC0\xEE", gbk("李"), "no name and no UTF-8: GBK"},
        {"NOTE;CHARSET=BIG5:\xA7\xF5", gbk("李"), "BIG5 is converted"},
        {"NOTE;CHARSET=GBK:\x95\x5C\\n", "\x95\x5C\n", "a GBK trail byte 0x5C is no backslash"},
        {"NOTE;CHARSET=X-UNHEARD-OF:\xE6\x9D\x8E", gbk("李"), "an unknown name: read as if none were given"},
        {"NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=E6=9D=8E=3D", gbk("李="), "quoted-printable"},
        {"NOTE:a\\,b\\;c\\\\d\\Ne\\x", "a,b;c\\d\ne\\x", "escapes undone, unknown ones kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each value is wrapped in its own card holding one property.
        const std::string text = "BEGIN:VCARD\r\n" + c.line + "\r\nEND:VCARD\r\n";
        VCardReader reader(text);
        VCard card;
        ASSERT_TRUE(reader.next(card));
        ASSERT_EQ(card.properties.size(), 1u);
        ASSERT_EQ(card.properties[0].parts.size(), 1u);
        EXPECT_EQ(card.properties[0].parts[0], c.gbkValue);
        // A second call to `next` finds no further card.
        EXPECT_FALSE(reader.next(card));
    }
}

TEST(VCardReaderTest, StructuredValuesSplitAtUnescapedSeparators)
{
    // ADR and N split at `;` and CATEGORIES at `,`, but an escaped separator stays inside its
    // part. The three trailing semicolons of ADR give three empty parts, seven parts in all.
    // NICKNAME is not split. In the GBK N, the 0x5C trail byte escapes nothing, so the first part
    // ends at the `;` after it.
    const std::string text = "BEGIN:VCARD\r\nADR:;;Road 1\\; Gate 2;City;;;\r\nCATEGORIES:a\\,b,c\r\n"
                             "NICKNAME:x,y\r\nN;CHARSET=GBK:\x95\x5C;\xC0\xEE\r\nEND:VCARD\r\n";
    VCardReader reader(text);
    VCard card;
    ASSERT_TRUE(reader.next(card));
    ASSERT_EQ(card.properties.size(), 4u);
    EXPECT_EQ(card.properties[0].parts, (std::vector<std::string>{"", "", "Road 1; Gate 2", "City", "", "", ""}));
    EXPECT_EQ(card.properties[1].parts, (std::vector<std::string>{"a,b", "c"}));
    EXPECT_EQ(card.properties[2].parts, (std::vector<std::string>{"x,y"}));
    EXPECT_EQ(card.properties[3].parts, (std::vector<std::string>{"\x95\x5C", "\xC0\xEE"}));
}

} // namespace
} // namespace lv::exchange
