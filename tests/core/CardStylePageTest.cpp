/*
 * Tests the card-style settings page against a real settings file: each case writes lorv.ini in
 * GBK, loads the page, and checks its groups, selection and shown style; after Accept it reads
 * Group Card Index back from disk. Select picks a group, ChooseStyle changes that group's style or
 * every group's when none is selected, and Accept saves.
 */
#include "settings/CardStylePage.h"

#include "base/Gbk.h"
#include "book/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lv::gbk;
using lv::toUtf8;
using lv::settings::CardStylePage;

struct CardStylePageTest : ::testing::Test {
    lv::test::TempDir dir;
    CardStylePage page{dir.path()};

    void open(const std::string& iniLines)
    {
        // The lines get the [ctk] section in front and are turned into GBK; Load must follow
        // because the page reads the file only then.
        dir.write("lorv.ini", gbk("[ctk]\r\n" + iniLines));
        page.Load();
    }
    // Returns the groups as "name:style" joined by blanks.
    std::string listed() const
    {
        std::string out;
        for (const auto& g : page.groups())
            out += (out.empty() ? "" : " ") + toUtf8(g.name) + ":" + std::to_string(g.style);
        return out;
    }
    std::string cardIndex() const
    {
        // A fresh Settings on the same folder, so the value comes from what Accept wrote to disk.
        return lv::book::Settings(dir.path()).readText(lv::book::SettingKey::GroupCardIndex);
    }
};

TEST_F(CardStylePageTest, StyleNamesCountFromOne)
{
    EXPECT_EQ(toUtf8(lv::settings::cardStyleName(0)), "名片样式1");
    EXPECT_EQ(toUtf8(lv::settings::cardStyleName(9)), "名片样式10");
}

TEST_F(CardStylePageTest, LoadPairsGroupsWithTheirStyles)
{
    const struct {
        const char* why;
        const char* lines;
        const char* listed;
    } cases[] = {
        {"defaults", "", "所有人:0 同学:1 朋友:2 同事:3 家庭:4 亲戚:5"},
        {"fewer styles than groups count as 0", "Group List=A|B|C\r\nGroup List Count=3\r\nGroup Card Index=7\r\n",
         "A:7 B:0 C:0"},
        {"not a number counts as 0", "Group List=A|B\r\nGroup List Count=2\r\nGroup Card Index=x|9\r\n", "A:0 B:9"},
        {"sixteen bits kept", "Group List=A|B\r\nGroup List Count=2\r\nGroup Card Index=65537|-1\r\n",
         "A:1 B:65535"},
    };
    // In the last case 65537 keeps its low 16 bits, which give 1, and -1 wraps to 65535.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        open(c.lines);
        EXPECT_EQ(listed(), c.listed);
        // After every Load nothing is selected and the shown style is 0.
        EXPECT_EQ(page.selection(), -1);
        EXPECT_EQ(page.shownStyle(), 0);
    }
}

TEST_F(CardStylePageTest, ChoosingGivesTheSelectedGroupItsStyle)
{
    open("");
    page.Select(3);
    EXPECT_EQ(page.shownStyle(), 3);
    page.ChooseStyle(8);
    EXPECT_EQ(page.shownStyle(), 8);
    page.ChooseStyle(10); // no such style
    EXPECT_EQ(page.shownStyle(), 8);
    page.Select(1);
    EXPECT_EQ(page.shownStyle(), 1);
    ASSERT_TRUE(page.Accept());
    // Group 3 kept style 8 after the selection moved away, and the six styles are joined by |.
    EXPECT_EQ(cardIndex(), "0|1|2|8|4|5");
}

TEST_F(CardStylePageTest, WithNoGroupSelectedTheStyleGoesToEveryGroup)
{
    open("");
    page.ChooseStyle(6);
    EXPECT_EQ(listed(), "所有人:6 同学:6 朋友:6 同事:6 家庭:6 亲戚:6");
    ASSERT_TRUE(page.Accept());
    EXPECT_EQ(cardIndex(), "6|6|6|6|6|6");
    // The group count is the groups page's to write.
    EXPECT_EQ(dir.read("lorv.ini").find("Group List Count"), std::string::npos);
}

} // namespace
