/*
 * Checks QuickFindQuery, which takes typed text and decides whether a contact's name, phone or
 * email cell matches it. Name matching runs through a table of cases, and each row goes to both
 * matchesName and matchesNameStepByStep, which must agree. Typed text may mix Chinese characters,
 * full or cut pinyin syllables, initials, ASCII letters and digits, and it must match a contiguous
 * run of the name. Phone matching compares digits only and ignores separators. Email matching is a
 * substring test that ignores letter case. matches combines the cells, and tries the phones only
 * when the query is a number.
 */
#include "app/QuickFind.h"
#include "base/Gbk.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lv::gbk;
using lv::app::QuickFindCells;
using lv::app::QuickFindQuery;

// One row of the name table: the name and the typed text as UTF-8 literals, the expected result,
// and a reason that SCOPED_TRACE prints when the row fails.
struct NameCase {
    const char* name;
    const char* typed;
    bool found;
    const char* why;
};

// Rows are grouped by rule. First come the ways to type 张三 and the typings that must fail. Then
// come surnames whose surname reading must be offered as well as the common one, characters
// outside GB2312, ü spelled v or u, ASCII, digits and empty input. For example, "zhsan" matches
// because "zh" is a cut start of zhang and "san" is the full reading of 三. "zha ngsan" fails
// because the blank closes "zha", and "ngsan" does not start the reading of 三.
const NameCase kNameCases[] = {
    {"张三", "张三", true, "the characters"},
    {"张三", "zhangsan", true, "full pinyin"},
    {"张三", "zs", true, "initials"},
    {"张三", "zhangs", true, "a cut last syllable"},
    {"张三", "zhang s", true, "a blank ends a piece"},
    {"张三", "zhsan", true, "a cut first syllable"},
    {"张三", "张s", true, "a character then an initial"},
    {"张三", "张san", true, "a character then pinyin"},
    {"张三", "ZS", true, "letter case"},
    {"张三", "san", true, "the run may start at any character"},
    {"张三", "zhangsa", true, "the last piece cut"},
    {"张三", "zsan", true, "an initial then a syllable"},
    {"张三", "zha ngsan", false, "no piece runs across a blank"},
    {"张三", "sz", false, "out of order"},
    {"张三", "zhangsang", false, "longer than a reading"},
    {"张三", "zx", false, "a wrong second letter"},
    {"张三", "李", false, "another character"},
    {"张小三", "zs", false, "the run is contiguous"},
    {"张小三", "zxs", true, "three initials"},
    {"单田芳", "shantianfang", true, "单 read as a surname"},
    {"单田芳", "dtf", true, "单's common reading"},
    {"曾国藩", "zengguofan", true, "曾 as a surname"},
    {"仇英", "qiuying", true, "仇 as a surname"},
    {"解缙", "xiejin", true, "解 as a surname"},
    {"区志强", "ozq", true, "区 read ou"},
    {"朴树", "piaoshu", true, "朴 read piao"},
    {"查良镛", "zhaly", true, "查 read zha; 镛 beyond GB2312"},
    {"盖聂", "genie", true, "盖 read ge"},
    {"长孙无忌", "zhangsun", true, "长 read zhang"},
    {"朱镕基", "zhurongji", true, "镕 is GBK beyond GB2312"},
    {"张喆", "zz", true, "喆 is GBK beyond GB2312"},
    {"吕布", "lvbu", true, "ü written v"},
    {"吕布", "lubu", true, "u stands for ü"},
    {"路人", "lvren", false, "v is not u"},
    {"Tom Wang", "tomw", true, "ASCII letters match themselves across a blank"},
    {"Tom Wang", "TW", false, "ASCII letters have no initials"},
    {"Tom Wang", "wang", true, "a later word"},
    {"王Tom", "wt", true, "a character then a letter"},
    {"阿依·木", "ayimu", true, "a middle dot is no character"},
    {"张三2", "s2", true, "a digit in the name"},
    {"张三2", "2", true, "a digit alone"},
    {"张三", "3", false, "no reading stands for a digit"},
    {"1-3号", "13", true, "separators between a name's digits"},
    {"1张3", "13", false, "a character between the digits"},
    {"", "z", false, "an empty name"},
    {"张三", "", false, "nothing typed matches no name"},
    {"张三", "   ", false, "blanks only"},
};

TEST(QuickFindTest, NamesByCharactersPinyinAndInitials)
{
    // Each row goes through both matchers so that the two routes cannot drift apart; the trace
    // names the failing row.
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.typed + ": " + c.why);
        // gbk turns the UTF-8 literal into the GBK bytes that queries and names are held in, so
        // both sides of the comparison go through it.
        const QuickFindQuery query(gbk(c.typed));
        EXPECT_EQ(query.matchesName(gbk(c.name)), c.found);
        EXPECT_EQ(query.matchesNameStepByStep(gbk(c.name)), c.found);
    }
}

// Names may hold characters the book's GBK cannot: typed text converts with GB18030.
TEST(QuickFindTest, FourByteCharactersMatchByReadingAndAsThemselves)
{
    // The last two characters need GB18030's four-byte form. Each typed form listed must still
    // find the name, whether it uses readings, the character itself, or a mix of both.
    const std::string name = gbk("王𪚥㐀");
    for (const char* typed : {"wzq", "zheqiu", "𪚥", "王𪚥q", "㐀"}) {
        SCOPED_TRACE(typed);
        EXPECT_TRUE(QuickFindQuery(gbk(typed)).matchesName(name));
    }
    // "王㐀" leaves out the middle character, so it does not form a contiguous run of the name and
    // is refused.
    EXPECT_FALSE(QuickFindQuery(gbk("王㐀")).matchesName(name));
}

// A trail byte that looks like a letter is no letter of the name.
TEST(QuickFindTest, TrailBytesAreNotLetters)
{
    const std::string name = "\x81\x41\xB6\xA1"; // 丄丁: the trail byte of 丄 is 'A'
    // 'a' equals a trail byte of the first character, but it must not match; "d" matches through
    // the reading of the second character.
    EXPECT_FALSE(QuickFindQuery("a").matchesName(name));
    EXPECT_TRUE(QuickFindQuery("d").matchesName(name));
    // The email search ignores letter case, yet it also must not find the letter inside the
    // two-byte character.
    EXPECT_FALSE(QuickFindQuery("a").matchesEmail(name));
}

// The name is 80 letters long. A 70-letter query fits inside it, while an 81-letter query is one
// letter longer than the whole name and must fail.
TEST(QuickFindTest, LongTextsMatchWithoutTables)
{
    const std::string name(80, 'a');
    EXPECT_TRUE(QuickFindQuery(std::string(70, 'a')).matchesName(name));
    EXPECT_FALSE(QuickFindQuery(std::string(81, 'a')).matchesName(name));
}

TEST(QuickFindTest, TelephoneDigitsIgnoreSeparators)
{
    struct Row {
        const char* cell;
        const char* typed;
        bool found;
        const char* why;
    };
    const Row rows[] = {
        {"139-1234-5678", "1391234", true, "separators in the cell"},
        {"13912345678", "139 1234", true, "a blank typed"},
        {"13912345678", "139-1234-5678", true, "the number as written"},
        {"(010) 6553-1234", "0106553", true, "brackets and blanks"},
        {"13912345678", "1391235", false, "other digits"},
        {"13912345678", "139a", false, "a letter makes no number"},
        {"", "1", false, "an empty cell"},
        {"\x81\x30\x81\x30", "0", false, "the digits inside a four-byte character"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Phone cells and typed numbers here are plain ASCII, so no GBK conversion is needed.
        EXPECT_EQ(QuickFindQuery(row.typed).matchesPhone(row.cell), row.found);
    }
}

TEST(QuickFindTest, EmailHoldsTheTextIgnoringLetterCase)
{
    struct Row {
        const char* cell;
        const char* typed;
        bool found;
    };
    const Row rows[] = {
        {"ZhangSan@163.com", "zhangsan@", true}, {"zs@qq.com", "QQ.COM", true}, {"zs@qq.com", "139", false},
        {"zs139@qq.com", "139", true},           {"a@b.cn", "a@b.cnx", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.cell) + " / " + row.typed);
        EXPECT_EQ(QuickFindQuery(row.typed).matchesEmail(row.cell), row.found);
    }
}

// A contact matches by any of its cells; phones only for a number.
TEST(QuickFindTest, ContactMatchesByNamePhoneOrEmail)
{
    const std::string name = gbk("李四");
    // The name is followed by three more cells, one of them empty, and then the email address.
    QuickFindCells cells{name, "139-1234-5678", "", "0755-8888", "si.li@example.com"};
    EXPECT_TRUE(QuickFindQuery("ls").matches(cells));
    EXPECT_TRUE(QuickFindQuery("1391234").matches(cells));
    // "07558" is found in "0755-8888" because the dash is skipped.
    EXPECT_TRUE(QuickFindQuery("07558").matches(cells));
    EXPECT_TRUE(QuickFindQuery("example").matches(cells));
    EXPECT_FALSE(QuickFindQuery("zs").matches(cells));
    // "8888a" is not a number, so the phones are not tried, and neither the name nor the email
    // holds it.
    EXPECT_FALSE(QuickFindQuery("8888a").matches(cells));
    // A query of blanks only shows every contact, even though the name table expects blanks to
    // match no name.
    EXPECT_TRUE(QuickFindQuery("  ").showsEveryone());
    EXPECT_FALSE(QuickFindQuery("ls").isNumber());
}

} // namespace
