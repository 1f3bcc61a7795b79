/*
 * Checks PinyinInitial, which gives the initial letter of a GBK string's first character when that
 * character is in first-level GB2312 and otherwise returns the first byte unchanged. Also checks
 * MatchesInitials, which compares typed initials one by one with the initials of a name's leading
 * characters, taking two bytes per character.
 */
#include "app/Pinyin.h"
#include "base/Gbk.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lv::app::MatchesInitials;
using lv::app::PinyinInitial;

// Each letter's first and last character: neighbouring rows meet at adjacent codes
// (怖 0xB2C0 is B, 擦 0xB2C1 is C), so this checks both sides of every border.
TEST(PinyinTest, InitialIsTheLetterAtBothEndsOfEveryRange)
{
    struct Row {
        char letter;
        const char* first;
        const char* last;
    };
    // There are no rows for I, U or V, since no Mandarin syllable starts with them.
    const Row rows[] = {
        {'A', "啊", "澳"}, {'B', "芭", "怖"}, {'C', "擦", "错"}, {'D', "搭", "堕"},
        {'E', "蛾", "贰"}, {'F', "发", "咐"}, {'G', "噶", "过"}, {'H', "哈", "祸"},
        {'J', "击", "骏"}, {'K', "喀", "阔"}, {'L', "垃", "络"}, {'M', "妈", "穆"},
        {'N', "拿", "诺"}, {'O', "哦", "沤"}, {'P', "啪", "瀑"}, {'Q', "期", "群"},
        {'R', "然", "弱"}, {'S', "撒", "所"}, {'T', "塌", "唾"}, {'W', "挖", "误"},
        {'X', "昔", "迅"}, {'Y', "压", "孕"}, {'Z', "匝", "座"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(1, row.letter) + " " + row.first + "…" + row.last);
        // gbk turns the UTF-8 literal into the GBK bytes the function reads.
        EXPECT_EQ(PinyinInitial(lv::gbk(row.first)), row.letter);
        EXPECT_EQ(PinyinInitial(lv::gbk(row.last)), row.letter);
    }
}

TEST(PinyinTest, InitialComesFromTheFirstTwoBytes)
{
    struct Row {
        std::string text;
        char expected;
        const char* why;
    };
    // The table runs from 0xB0A1 (啊) to 0xD7F9 (座), and outside it the first byte comes back as it
    // is, with ASCII not folded. Per the rows' notes, a trail byte under 0x80 is looked up one
    // lead byte higher: B0 41 is taken as 0xB141, which falls in B.
    const Row rows[] = {
        {"\xC0\xEE", 'L', "李"},
        {"\xCE\xE2", 'W', "吴"},
        {"\xC0\xEE\xD0\xA1\xC3\xF7", 'L', "李小明: only the first character counts"},
        {"\xB0\xA0", '\xB0', "one below 啊, the first code of the table"},
        {"\xD7\xFA", '\xD7', "one above 座, the last code of the table"},
        {"\xD8\xA1", '\xD8', "亍, second GB2312 level"},
        {"\xF7\xFE", '\xF7', "last code of the second level"},
        {"\xA3\xAC", '\xA3', "full-width comma, a symbol"},
        {"\x81\x40", '\x81', "丂, GBK outside GB2312"},
        {"\xB0\x41", 'B', "low trail byte: code 0xB141"},
        {"\xAF\x41", '\xAF', "low trail byte: code 0xB041, below the table"},
        {"\xD6\x7E", 'Z', "low trail byte: code 0xD77E"},
        {"\xD7\x41", '\xD7', "low trail byte: code 0xD841, above the table"},
        {"Li", 'L', "ASCII upper case"},
        {"li", 'l', "ASCII lower case stays lower"},
        {"A\xB0\xA1", 'A', "ASCII before a Chinese character"},
        {"\x7F\xFF", '\x7F', "highest ASCII first byte is still above every code"},
        {" \xC0\xEE", ' ', "a leading blank is not skipped"},
        {"Z", 'Z', "one byte"},
        {"\xC0", '\xC0', "a lone lead byte"},
        {"", '\0', "empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(PinyinInitial(row.text), row.expected);
    }
}

// In the raw row the initials hold a double-byte character whose trail byte a stays lower case, so
// it matches the lower-case first byte of ab.
TEST(PinyinTest, MatchesInitialsOfTheFirstCharacters)
{
    struct Row {
        std::string initials;
        std::string name;  // UTF-8 unless marked raw
        bool raw;
        bool expected;
        const char* why;
    };
    // Each initial is upper-cased and compared with the initial read two bytes per index, so the
    // name needs two bytes per initial. In 李A明 the third initial is read from the middle of 明,
    // lower-case john gives j (which never equals J), and empty initials never match.
    const Row rows[] = {
        {"lxm", "李小明", false, true, "lower-case initials"},
        {"lxm", "陆星梅", false, true, "another name with the same initials"},
        {"LxM", "李晓明", false, true, "mixed case"},
        {"LX", "李小明", false, true, "a longer name still matches"},
        {"L", "李", false, true, "one character"},
        {"LXM", "李小", false, false, "name shorter than the initials"},
        {"LX", "李", false, false, "name shorter than the initials by one"},
        {"XM", "李小明", false, false, "initials must start at the first character"},
        {"LXW", "李小明", false, false, "last initial differs"},
        {"WXM", "李小明", false, false, "first initial differs"},
        {"", "李小明", false, false, "empty initials"},
        {"", "", false, false, "empty initials and name"},
        {"L", "", false, false, "empty name"},
        {"J", "John", false, true, "ASCII name: its upper-case first byte"},
        {"j", "john", false, false, "ASCII name: lower-case first byte never equals an upper-cased initial"},
        {"LA", "李Ann", false, true, "ASCII after a Chinese character"},
        {"LAM", "李A明", false, false, "a one-byte character still counts as two bytes"},
        {"Y", "亍", false, false, "second GB2312 level has no letter"},
        {"\x81\x61", "\x81\x61" "ab", true, true, "a typed double-byte character's trail byte is not folded"},
    };
    for (const Row& row : rows) {
        // Raw rows are GBK bytes already; the rest are converted from UTF-8, and the trace
        // converts back so it reads plainly.
        const std::string name = row.raw ? row.name : lv::gbk(row.name);
        SCOPED_TRACE(std::string(row.why) + ": " + row.initials + " / " + lv::toUtf8(name));
        EXPECT_EQ(MatchesInitials(row.initials, name), row.expected);
    }
}

} // namespace
