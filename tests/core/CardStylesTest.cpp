/*
 * Tests how a contact's group picks a card style: names come from Group List and styles from Group
 * Card Index in lorv.ini, matched by position, with defaults when the file is missing and a
 * fallback style when nothing matches. Style numbers also name the picture files.
 */
#include "tools/CardStyles.h"

#include "base/Gbk.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace lv::tools {
namespace {

TEST(CardStylesTest, DefaultSettingsGiveEachGroupItsPlace)
{
    const test::TempDir dir; // no lorv.ini: every key has its default
    struct Case {
        const char* group;
        int style;
    };
    const Case cases[] = {
        {"所有人", 0}, {"同学", 1}, {"朋友", 2}, {"同事", 3}, {"家庭", 4}, {"亲戚", 5},
        {" 朋友  ", 2}, // blanks around the contact's group are trimmed
        {"老乡", kFallbackCardStyle}, {"", kFallbackCardStyle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(cardStyleFor(gbk(c.group), dir.path()), c.style);
    }
}

TEST(CardStylesTest, SettingsFileRulesForNamesAndStyles)
{
    const test::TempDir dir;
    dir.write("lorv.ini", gbk("[ctk]\r\nGroup List=所有人|同学 |朋友|同事|旧友\r\nGroup List Count=5\r\n"
                              "Group Card Index=9|7|x|12\r\n"));
    struct Case {
        const char* why;
        const char* group;
        int style;
    };
    // The pieces 9|7|x|12 line up with the five names by position; 同事's 12 lies beyond the styles,
    // and 旧友 has no piece at all.
    const Case cases[] = {
        {"a listed style", "所有人", 9},
        {"a name with a trailing blank in the file matches no contact", "同学", kFallbackCardStyle},
        {"a piece that is no number is style 0", "朋友", 0},
        {"a number beyond the styles is no match", "同事", kFallbackCardStyle},
        {"a missing piece is style 0", "旧友", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(cardStyleFor(gbk(c.group), dir.path()), c.style);
    }
}

TEST(CardStylesTest, FirstEqualNameDecides)
{
    // 6 wins over 8 because the first equal name decides; with no style listed for the name, the
    // style is 0.
    EXPECT_EQ(cardStyleFor("a", {"a", "a"}, {6, 8}), 6);
    EXPECT_EQ(cardStyleFor("a", {"a"}, {}), 0);
}

TEST(CardStylesTest, PictureFilesAreNumberedFromOne)
{
    EXPECT_EQ(cardBackgroundFile(0), "card01.png");
    EXPECT_EQ(cardThumbnailFile(9), "thumb10.png");
    // -1 gives card04, and 10 gives the same file as the fallback style.
    EXPECT_EQ(cardBackgroundFile(-1), "card04.png");
    EXPECT_EQ(cardBackgroundFile(10), cardBackgroundFile(kFallbackCardStyle));
}

} // namespace
} // namespace lv::tools
