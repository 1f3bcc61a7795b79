/*
 * Checks the conversion between vCard text and a contact's table columns. readSyncCard fills a
 * SyncCard's fields from the first property of each kind, decodes the picture and keeps the other
 * property lines. writeSyncCard builds card text from fields, reusing the previous card's lines
 * for columns that did not change, and hands back the lines it wrote; fieldsOfLines maps lines
 * back to columns. cellOfValue makes a value fit a table cell.
 */
#include "exchange/SyncCard.h"

#include "base/Gbk.h"
#include "book/ContactBook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lv::exchange {
namespace {

using book::kColAddress;
using book::kColEmail;
using book::kColEmployer;
using book::kColGroup;
using book::kColHome;
using book::kColHomePage;
using book::kColMobile;
using book::kColName;
using book::kColOffice;
using book::kColPostcode;
using book::kColQQ;
using book::kColRemark;

// A card as a phone writes it: more than the table has columns for, some kinds twice.
const std::string kPhoneCard = "BEGIN:VCARD\r\n"
                               "VERSION:3.0\r\n"
                               "PRODID:-//Phone//Contacts//EN\r\n"
                               "UID:3f2c-phone\r\n"
                               "N:张;三;;;\r\n"
                               "FN:张三\r\n"
                               "TEL;TYPE=CELL:139-0000-0001\r\n"
                               "TEL;TYPE=CELL:138 0000 0002\r\n"
                               "TEL;TYPE=WORK,VOICE:010-6000 0003\r\n"
                               "TEL;TYPE=WORK,FAX:010-6000 0004\r\n"
                               "EMAIL;TYPE=INTERNET:zs@example.com\r\n"
                               "EMAIL;TYPE=INTERNET,WORK:zhang.san@work.example\r\n"
                               "ADR;TYPE=HOME:;;海淀区中关村大街1号;北京市;;100080;中国\r\n"
                               "BDAY:1990-01-02\r\n"
                               "NOTE:第一行\\n第二行\\, 还有逗号\r\n"
                               "CATEGORIES:朋友,同事\r\n"
                               "X-QQ:12345\r\n"
                               "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\r\n"
                               "END:VCARD\r\n";

// True only when some element equals line exactly, with no trimming or prefix match.
bool hasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(SyncCardTest, ReadsTheColumnsFromTheFirstPropertyOfEachKind)
{
    SyncCard card;
    ASSERT_TRUE(readSyncCard(kPhoneCard, card));
    EXPECT_EQ(card.uid, "3f2c-phone");
    EXPECT_EQ(card.version, "3.0");
    // Only the first property of each kind counts, so the second cell number, the fax and the work
    // email fill no column. The address joins country, locality and street in that order with no
    // separator, the postcode takes its own column, and the group takes only the first category.
    const std::pair<int, const char*> expected[] = {
        {kColName, "张三"},
        {kColMobile, "139-0000-0001"},
        {kColHome, ""},
        {kColOffice, "010-6000 0003"},
        {kColEmployer, ""},
        {kColAddress, "中国北京市海淀区中关村大街1号"},
        {kColPostcode, "100080"},
        {kColEmail, "zs@example.com"},
        {kColQQ, "12345"},
        {kColHomePage, ""},
        // A line break is a blank and a comma the wide one, as the book holds them.
        {kColRemark, "第一行 第二行， 还有逗号"},
        {kColGroup, "朋友"},
    };
    for (const auto& [col, value] : expected) {
        SCOPED_TRACE(col);
        EXPECT_EQ(card.fields[static_cast<std::size_t>(col)], gbk(value));
    }
    // photo holds the bytes that the base64 text /9j/4AAQ decodes to: eight characters give six
    // bytes.
    EXPECT_EQ(card.photo, std::string("\xFF\xD8\xFF\xE0\x00\x10", 6));
    // The picture and the UID are not lines of the card's own; everything else is.
    EXPECT_TRUE(hasLine(card.lines, "BDAY:1990-01-02"));
    EXPECT_TRUE(hasLine(card.lines, "TEL;TYPE=CELL:138 0000 0002"));
    EXPECT_FALSE(std::any_of(card.lines.begin(), card.lines.end(), [](const std::string& l) {
        return l.rfind("PHOTO", 0) == 0 || l.rfind("UID", 0) == 0;
    }));
    // Recomputing the columns from the kept lines gives the same fields, so the lines alone carry
    // them.
    EXPECT_EQ(fieldsOfLines(card.lines), card.fields);
}

// Without previous lines, fields or picture, writeSyncCard writes a fresh card, and reading it
// back must give the same fields and uid. The cases cover semicolons and backslashes that vCard
// escapes, a postcode with no address, a long double-byte remark whose folding must not split a
// character, and a wide comma that must stay wide.
TEST(SyncCardTest, AContactOfOurOwnComesBackAsItWent)
{
    struct Case {
        const char* why;
        SyncFields fields;
    };
    const auto fields = [](std::initializer_list<std::pair<int, std::string>> cells) {
        SyncFields f;
        for (const auto& [col, value] : cells)
            f[static_cast<std::size_t>(col)] = value;
        return f;
    };
    const Case cases[] = {
        {"every column", fields({{kColName, gbk("李四")}, {kColMobile, "13900000001"}, {kColHome, "010-1"},
                                 {kColEmployer, gbk("某公司")}, {kColOffice, "010-2"}, {kColAddress, gbk("上海市")},
                                 {kColPostcode, "200000"}, {kColEmail, "ls@example.com"}, {kColQQ, "999"},
                                 {kColHomePage, "http://example.com/"}, {kColRemark, gbk("备注；分号\\反斜线")},
                                 {kColGroup, gbk("家人")}})},
        {"only a name", fields({{kColName, gbk("王五")}})},
        {"a postcode without an address", fields({{kColName, "A"}, {kColPostcode, "100000"}})},
        {"a remark long enough to be folded, cut between characters",
         fields({{kColName, "B"}, {kColRemark, gbk(std::string(40, 'x') + "长长长长长长长长长长长长长长长长长长长长长长长长")}})},
        {"a wide comma", fields({{kColName, gbk("甲，乙")}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> lines;
        // The four empty arguments are the previous lines, the previous fields, the picture bytes
        // and the picture's name.
        const std::string text = writeSyncCard(c.fields, "uid-1", {}, {}, {}, {}, lines);
        SyncCard back;
        ASSERT_TRUE(readSyncCard(text, back));
        EXPECT_EQ(back.fields, c.fields);
        EXPECT_EQ(back.uid, "uid-1");
        EXPECT_EQ(fieldsOfLines(lines), c.fields);
    }
}

TEST(SyncCardTest, WritingBackKeepsTheLinesOfEveryUnchangedColumn)
{
    SyncCard phone;
    ASSERT_TRUE(readSyncCard(kPhoneCard, phone));
    SyncFields edited = phone.fields;
    edited[kColMobile] = "13911112222";
    edited[kColQQ] = "";
    std::vector<std::string> lines;
    // Passing the card's old lines and fields lets the writer see which columns changed: the
    // mobile was edited, QQ was emptied, and every other column is as read.
    const std::string text = writeSyncCard(edited, phone.uid, phone.lines, phone.fields, phone.photo, "p.jpg", lines);

    // The phone's own lines stay, the name's structured form too; the changed mobile
    // takes the first cell number's place, the second cell number stays.
    for (const char* kept : {"N:张;三;;;", "BDAY:1990-01-02", "PRODID:-//Phone//Contacts//EN",
                             "TEL;TYPE=CELL:138 0000 0002", "TEL;TYPE=WORK,FAX:010-6000 0004",
                             "EMAIL;TYPE=INTERNET,WORK:zhang.san@work.example"}) {
        SCOPED_TRACE(kept);
        EXPECT_NE(text.find(std::string(kept) + "\r\n"), std::string::npos);
    }
    // The replaced first mobile is gone, and the emptied QQ drops its X-QQ line entirely.
    EXPECT_EQ(text.find("139-0000-0001"), std::string::npos);
    EXPECT_EQ(text.find("X-QQ"), std::string::npos);
    // The new number comes before the untouched second cell number, where the old first one stood.
    EXPECT_LT(text.find("TEL;TYPE=CELL:13911112222"), text.find("TEL;TYPE=CELL:138 0000 0002"));
    SyncCard back;
    ASSERT_TRUE(readSyncCard(text, back));
    EXPECT_EQ(back.fields, edited);
    EXPECT_EQ(back.photo, phone.photo);
    EXPECT_EQ(back.uid, phone.uid);

    // A new name replaces both FN and N.
    edited[kColName] = gbk("张三丰");
    // This write passes no picture; only the returned lines are checked.
    writeSyncCard(edited, phone.uid, phone.lines, phone.fields, {}, {}, lines);
    EXPECT_FALSE(hasLine(lines, "N:张;三;;;"));
    EXPECT_TRUE(hasLine(lines, "FN:张三丰"));
    EXPECT_EQ(fieldsOfLines(lines)[kColName], gbk("张三丰"));
}

TEST(SyncCardTest, CellsHoldNoCommaAndNoLineBreak)
{
    // The comma becomes the two-byte wide comma, and CR and LF each become a blank, so one line
    // break gives two blanks.
    EXPECT_EQ(cellOfValue("a,b\r\nc"), "a\xA3\xAC" "b  c");
    // 表 is B1 ED and 丂 81 40: double-byte characters pass whole.
    EXPECT_EQ(cellOfValue(gbk("表,丂")), gbk("表，丂"));
}

} // namespace
} // namespace lv::exchange
