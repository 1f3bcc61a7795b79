/*
 * Table tests for the text helpers working on GBK byte strings: trimming, ASCII case folding and
 * comparison, searching, splitting and integer parsing. A double-byte character's trail byte can
 * equal an ASCII letter or punctuation byte. So folding, comparing and searching must step over
 * whole characters and act only at character boundaries. `findBytes` is the plain byte search,
 * checked around its 16-byte blocks and at both ends.
 */
#include "base/Gbk.h"
#include "base/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace lv::text;
constexpr auto npos = std::string_view::npos;

TEST(TextTest, TrimsBlanksButKeepsTabs)
{
    struct Row {
        std::string_view in, blanks, leftBlanks, space;
    };
    // `trimBlanks` and `trimLeftBlanks` remove only the space character, so tab, CR, LF, VT and FF
    // stay. `trimSpace` removes all of them. All-blank and empty input give an empty result.
    const Row rows[] = {
        {"  a b  ", "a b", "a b  ", "a b"},
        {"\ta\t", "\ta\t", "\ta\t", "a"},
        {" \t a \t ", "\t a \t", "\t a \t ", "a"},
        {"\r\n\v\f x \f\v\n\r", "\r\n\v\f x \f\v\n\r", "\r\n\v\f x \f\v\n\r", "x"},
        {"   ", "", "", ""},
        {"", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.in));
        EXPECT_EQ(trimBlanks(row.in), row.blanks);
        EXPECT_EQ(trimLeftBlanks(row.in), row.leftBlanks);
        EXPECT_EQ(trimSpace(row.in), row.space);
    }
}

// 0x81 0x61 and 0x81 0x41 are two different characters whose trail bytes look like 'a' and 'A'.
TEST(TextTest, FoldsCaseOutsideDoubleByteCharactersOnly)
{
    EXPECT_EQ(toUpperAscii("ab\x81\x61" "c"), "AB\x81\x61" "C");
    EXPECT_EQ(toLowerAscii("AB\x81\x41" "C"), "ab\x81\x41" "c");
    // Only the `a` after the character changes; the character's own bytes are left as they are.
    EXPECT_EQ(toUpperAscii(lv::gbk("李a")), lv::gbk("李A"));
    // A lead byte at the very end has no trail, so the byte before it is still a letter.
    EXPECT_EQ(toUpperAscii("a\x81"), "A\x81");

    struct Row {
        std::string a, b;
        bool equal;
    };
    // 0x81 0x61 and 0x81 0x41 differ because trail bytes are never folded, while a letter before
    // such a character still folds. `[` and `{` differ by the same 0x20 as a letter's two cases,
    // but they are not letters.
    const Row rows[] = {
        {"abc", "ABC", true},
        {lv::gbk("李a"), lv::gbk("李A"), true},
        {"\x81\x61", "\x81\x41", false},
        {"x\x81\x61", "X\x81\x61", true},
        {lv::gbk("李"), lv::gbk("吴"), false},
        {"ab", "abc", false},
        {"", "", true},
        {"[", "{", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(lv::toUtf8(row.a) + " / " + lv::toUtf8(row.b));
        EXPECT_EQ(equalsNoCase(row.a, row.b), row.equal);
        // Both argument orders are checked, so the answer must not depend on which side is
        // scanned.
        EXPECT_EQ(equalsNoCase(row.b, row.a), row.equal);
    }
}

TEST(TextTest, FindsOnlyAtCharacterBoundaries)
{
    const std::string lxm = lv::gbk("李小明");  // C0 EE D0 A1 C3 F7
    struct Row {
        std::string hay, needle;
        std::size_t pos;
        const char* why;
    };
    // A match starting on a trail byte does not count. In 0x81 0x41 `A`, index 1 is a trail byte,
    // so the hit at 2 is the answer. An empty needle matches at 0.
    const Row rows[] = {
        {"\x81\x41", "A", npos, "'A' is the trail byte of 0x81 0x41"},
        {"\x81\x41" "A", "A", 2, "the 'A' after the character"},
        {"\x81\x41" "BA", "A", 3, "a boundary hit after a trail-byte hit"},
        {"\x81\x41\x81\x41" "A", "A", 4, "two characters ending in 'A' before it"},
        {lxm, lv::gbk("小"), 2, "a whole character"},
        {lxm, "\xEE\xD0", npos, "bytes spanning two characters"},
        {lxm, lv::gbk("明明"), npos, "needle runs past the end"},
        {"abc", "", 0, "empty needle"},
        {"", "", 0, "empty needle in empty text"},
        {"ab", "abc", npos, "needle longer than the text"},
        {"abcabc", "ca", 2, "first occurrence"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(findAtBoundary(row.hay, row.needle), row.pos);
        // `containsAtBoundary` must agree with `findAtBoundary` on every row.
        EXPECT_EQ(containsAtBoundary(row.hay, row.needle), row.pos != npos);
    }
}

TEST(TextTest, ContainsAsciiCharSkipsDoubleByteCharacters)
{
    EXPECT_TRUE(containsAsciiChar("a,b", ','));
    EXPECT_FALSE(containsAsciiChar(lv::gbk("甲，乙"), ','));
    // An e-mail check must not take 丂 (0x81 0x40) for an '@'.
    EXPECT_FALSE(containsAsciiChar("\x81\x40", '@'));
    // A real `@` after the character is found.
    EXPECT_TRUE(containsAsciiChar("\x81\x40@", '@'));
    EXPECT_FALSE(containsAsciiChar("", ','));
}

TEST(TextTest, SplitsAtEverySeparator)
{
    using Fields = std::vector<std::string_view>;
    // Empty fields are kept, so n separators give n+1 pieces in every row here, even for empty
    // text. Quotes get no special treatment.
    EXPECT_EQ(split("a,,b", ','), (Fields{"a", "", "b"}));
    EXPECT_EQ(split("", ','), (Fields{""}));
    EXPECT_EQ(split(",", ','), (Fields{"", ""}));
    EXPECT_EQ(split("a|b|", '|'), (Fields{"a", "b", ""}));
    EXPECT_EQ(split("\"a,b\"", ','), (Fields{"\"a", "b\""}));
    const std::string two = lv::gbk("李小明,吴");
    // The comma between GBK characters splits like any separator.
    EXPECT_EQ(split(two, ','), (Fields{lv::gbk("李小明"), lv::gbk("吴")}));
}

TEST(TextTest, LeadingIntReadsLikeAtoi)
{
    struct Row {
        std::string_view in;
        int value;
    };
    // Leading spaces and one sign are skipped, and parsing stops at the first non-digit. A sign
    // not followed by a digit gives 0. Values beyond int clamp to `INT_MAX` or `INT_MIN` instead
    // of wrapping.
    const Row rows[] = {
        {"42", 42},
        {"  42abc", 42},
        {"007", 7},
        {"12 34", 12},
        {"-12", -12},
        {" +5", 5},
        {"-", 0},
        {"- 5", 0},
        {"abc", 0},
        {"", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.in));
        EXPECT_EQ(leadingInt(row.in), row.value);
    }
}

TEST(TextTest, FindBytesAcrossBlocksAndAtTheEnds)
{
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    struct Case {
        std::string hay;
        std::string needle;
        std::size_t at;
    };
    const Case cases[] = {
        {alphabet, "a", 0},
        {alphabet, "89", 34},
        {alphabet, "opq", 14},                     // straddles the first 16-byte block
        {alphabet, "6789", 32},                    // ends at the last byte
        {alphabet, "6780", npos},
        {std::string(40, 'x') + "xyx", "xyx", 40}, // first and last bytes everywhere, middle once
        {std::string(40, 'x'), "xyx", npos},
        {"ab", "abc", npos},
        {"abc", "abc", 0},
        {"", "", 0},
    };
    // Each row expects the index of the first match, or `npos`.
    for (const auto& c : cases)
        EXPECT_EQ(findBytes(c.hay, c.needle), c.at) << c.hay << " / " << c.needle;
}

} // namespace
