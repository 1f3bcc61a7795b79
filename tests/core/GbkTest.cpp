#include "base/CharsetConverter.h"
#include "base/Gbk.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

TEST(GbkTest, RoundTripsText)
{
    struct Row {
        const char* utf8;
        std::string gbk;
    };
    const Row rows[] = {
        {"李小明，你好", "\xC0\xEE\xD0\xA1\xC3\xF7\xA3\xAC\xC4\xE3\xBA\xC3"},
        {"Tel: 139 李", "Tel: 139 \xC0\xEE"},
        {"丂", "\x81\x40"},                 // GBK beyond GB2312, trail byte '@'
        {"😀", "\x94\x39\xFC\x36"},          // outside GBK: a four-byte GB18030 sequence
        {"a😀李", "a\x94\x39\xFC\x36\xC0\xEE"},
        {"plain ASCII", "plain ASCII"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.utf8);
        EXPECT_EQ(lv::toGbk(row.utf8), row.gbk);
        EXPECT_EQ(lv::toUtf8(row.gbk), row.utf8);
    }
}

// The converter works through a fixed buffer; text longer than it must come out whole.
TEST(GbkTest, RoundTripsTextLongerThanOneBuffer)
{
    std::string utf8;
    for (int i = 0; i < 3000; ++i)
        utf8 += "明";
    const std::string bytes = lv::toGbk(utf8);
    EXPECT_EQ(bytes.size(), 6000u);
    EXPECT_EQ(lv::toUtf8(bytes), utf8);
}

TEST(GbkTest, InvalidBytesBecomeReplacementsAndConversionGoesOn)
{
    const std::string r = kReplacement;
    struct Row {
        std::string gbk;
        std::string utf8;
        const char* why;
    };
    const Row rows[] = {
        {"A\xFF" "B", "A" + r + "B", "0xFF is never a lead byte"},
        {"\xFF\xFF\xC0\xEE", r + r + "李", "one replacement per bad byte"},
        {"\x80" "x", r + "x", "0x80 alone is not GB18030"},
        {"\x81\x20x", r + " x", "a lead byte before a blank"},
        {"\xC0\xEE\xC0", "李" + r, "a lead byte cut off at the end"},
        {std::string(5000, 'a') + "\xFF" + "\xC0\xEE", std::string(5000, 'a') + r + "李",
         "a bad byte after the first buffer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(lv::toUtf8(row.gbk), row.utf8);
    }
}

// GBK's private-use stand-ins for characters Unicode added later keep their GBK
// codes, and read back as the characters they stand for; typed text around them is
// untouched, also through the converter an import opens once.
TEST(GbkTest, PrivateUseStandInsKeepTheirGbkCodes)
{
    struct Row {
        const char* standIn;
        std::string gbk;
        const char* readBack;
    };
    const Row rows[] = {
        {"\uE78D", "\xA6\xD9", "\uFE10"}, {"\uE78F", "\xA6\xDB", "\uFE11"}, {"\uE793", "\xA6\xDF", "\uFE16"},
        {"\uE794", "\xA6\xEC", "\uFE17"}, {"\uE796", "\xA6\xF3", "\uFE19"},
        {"\uE816", "\xFE\x51", "\U00020087"}, {"\uE81E", "\xFE\x59", "\u9FB4"},
        {"\uE831", "\xFE\x6C", "\U000215D7"}, {"\uE843", "\xFE\x7E", "\u9FB9"},
        {"\uE855", "\xFE\x91", "\U000241FE"}, {"\uE864", "\xFE\xA0", "\u9FBB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gbk);
        const std::string typed = std::string("李") + row.standIn + "a";
        const std::string bytes = "\xC0\xEE" + row.gbk + "a";
        EXPECT_EQ(lv::toGbk(typed), bytes);
        std::string converted;
        lv::CharsetConverter("UTF-8").append(typed, converted);
        EXPECT_EQ(converted, bytes);
        EXPECT_EQ(lv::toUtf8(bytes), std::string("李") + row.readBack + "a");
    }
    // Other private-use code points keep GB18030's own codes.
    EXPECT_EQ(lv::toGbk("\uE000"), "\xAA\xA1");
    EXPECT_EQ(lv::toGbk("\uF8FF"), "\x84\x30\x81\x30");
}

TEST(GbkTest, InvalidUtf8BecomesQuestionMarks)
{
    EXPECT_EQ(lv::toGbk("\xFF李"), "?\xC0\xEE");
    EXPECT_EQ(lv::toGbk("a\xC3"), "a?");
}

} // namespace
