/*
 * Checks that the reader of multi-byte text decodes one-, two- and four-byte sequences and puts
 * U+FFFD in place of bytes that start nothing. It also checks that the code points it yields,
 * encoded to UTF-8 by hand, equal the library's own conversion.
 */
#include "base/CodePoints.h"
#include "base/Gbk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drains the text by calling nextCodePoint, which reads at position at and moves at past what it
// consumed; the loop ends only if every call advances at by at least one byte.
std::vector<char32_t> codePoints(std::string_view bytes)
{
    std::vector<char32_t> out;
    for (std::size_t at = 0; at < bytes.size();)
        out.push_back(lv::text::nextCodePoint(bytes, at));
    return out;
}

TEST(CodePointsTest, ReadsOneTwoAndFourByteSequences)
{
    struct Row {
        std::string bytes;
        std::vector<char32_t> cps;
        const char* why;
    };
    // The last row shows that a cut-short four-byte form costs only its first byte: 0x81 becomes
    // U+FFFD, and 0x30 and 0x41 are then read again as '0' and 'A'.
    const Row rows[] = {
        {"a1", {'a', '1'}, "ASCII"},
        {"\xD5\xC5\xC8\xFD", {0x5F20, 0x4E09}, "张三, GB2312"},
        {"\xE9\x46\x86\xB4", {0x9555, 0x5586}, "镕喆, GBK beyond GB2312"},
        {"\x81\x41", {0x4E04}, "丄: a trail byte that looks like A"},
        {"\x81\x39\xEE\x39", {0x3400}, "㐀, four bytes in the BMP"},
        {"\x98\x35\xEE\x37", {0x2A6A5}, "𪚥, four bytes beyond the BMP"},
        {"\x80", {0xFFFD}, "0x80 starts nothing"},
        {"\xD5", {0xFFFD}, "a lead byte at the end"},
        {"\x81\x30\x41", {0xFFFD, '0', 'A'}, "a four-byte form cut short: one byte replaced"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(codePoints(row.bytes), row.cps);
    }
}

// The code points are those of the conversion to UTF-8 the window shows.
TEST(CodePointsTest, AgreesWithTheConversionToUtf8)
{
    const std::string text = lv::gbk("张三 Tom 镕喆㐀𪚥·单");
    std::string utf8;
    // The encoder uses one byte below 0x80, two below 0x800, three below 0x10000 and four
    // otherwise. For example, U+5F20 takes the three-byte branch and gives E5 BC A0.
    for (const char32_t cp : codePoints(text)) {
        if (cp < 0x80) {
            utf8 += static_cast<char>(cp);
        } else if (cp < 0x800) {
            utf8 += static_cast<char>(0xC0 | cp >> 6);
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            utf8 += static_cast<char>(0xE0 | cp >> 12);
            utf8 += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | cp >> 18);
            utf8 += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            utf8 += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    EXPECT_EQ(utf8, lv::toUtf8(text));
}

} // namespace
