/*
 * Checks the pie-chart statistics built from a contact book. Each listed group's member count
 * becomes a slice with a label, a truncated angle out of 360, a fill colour and a text colour, and
 * the result also carries a summary and a title. The fixture writes a contact file with one
 * contact per group cell, loads it into the book and sets the group box, so most tests go through
 * loading before makeStatistics. Separate tests cover the colour sequence and the percentage rule
 * on their own.
 */
#include "tools/GroupStatistics.h"

#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "support/BookFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lv::tools {
namespace {

using ui::grid::rgb;

struct GroupStatisticsTest : test::BookFixture {
    // Loads one contact per group cell, in place of any before, and lists the groups after the all-contacts entry.
    Statistics run(const std::vector<const char*>& groupCells, const std::vector<const char*>& groups)
    {
        std::string bytes;
        for (std::size_t i = 0; i < groupCells.size(); ++i)
            bytes += gbk("人") + std::to_string(i) + ",,,,,,,,,,," + gbk(groupCells[i]) + ",\r\n";
        dir.write("book.ctk", bytes);
        grid.DeleteDataRows();
        EXPECT_TRUE(book.LoadBook(dir.file("book.ctk")));
        // This first entry is the all-contacts entry, and it never gets a slice of its own.
        std::vector<book::GroupItem> box{{gbk("所有人"), 0}};
        for (const char* g : groups)
            box.push_back({gbk(g), 0});
        book.setGroupBox(box);
        return makeStatistics(book);
    }

    static std::vector<std::pair<std::string, int>> slices(const Statistics& s)
    {
        std::vector<std::pair<std::string, int>> out;
        for (const GroupSlice& slice : s.slices)
            out.emplace_back(toUtf8(slice.label), slice.angle);
        return out;
    }
};

TEST_F(GroupStatisticsTest, ThreeAndOneOfFourMakeQuarters)
{
    const Statistics s = run({"同学", "朋友", "同学", "同学"}, {"同学", "朋友"});
    // Each angle is count × 360 / total: 3 × 360 / 4 = 270 and 1 × 360 / 4 = 90. The percentages
    // fit angle × 100 / 360, so 270 gives 75%.
    EXPECT_EQ(slices(s), (std::vector<std::pair<std::string, int>>{{"同学(3人)", 270}, {"朋友(1人)", 90}}));
    EXPECT_EQ(percentText(s.slices[0].angle), "75%");
    EXPECT_EQ(percentText(s.slices[1].angle), "25%");
    EXPECT_EQ(toUtf8(s.summary), "目前您的通讯录总共有4个联系人\n分成2组");
    EXPECT_EQ(toUtf8(s.title), "各组人数所占比例图:");
    for (const GroupSlice& slice : s.slices)
        EXPECT_EQ(slice.text, rgb(0, 0, 255));
}

TEST_F(GroupStatisticsTest, EqualCountsKeepTheListOrderAndLargerOnesComeFirst)
{
    const Statistics s = run({"家庭", "同事", "朋友", "同事", "朋友", "亲戚"}, {"家庭", "同事", "朋友", "亲戚"});
    // Slices are ordered by count, largest first, and ties keep the order of the group list: 同事
    // comes before 朋友 with 2 each, and 家庭 before 亲戚 with 1 each. Here 2 × 360 / 6 = 120.
    EXPECT_EQ(slices(s), (std::vector<std::pair<std::string, int>>{
                             {"同事(2人)", 120}, {"朋友(2人)", 120}, {"家庭(1人)", 60}, {"亲戚(1人)", 60}}));
}

TEST_F(GroupStatisticsTest, AnglesAreTruncated)
{
    // Three equal groups divide 360 exactly, 120 each.
    EXPECT_EQ(slices(run({"甲", "乙", "丙"}, {"甲", "乙", "丙"})),
              (std::vector<std::pair<std::string, int>>{{"甲(1人)", 120}, {"乙(1人)", 120}, {"丙(1人)", 120}}));
    // 7 contacts split 6 and 1: 308 + 51 leaves one degree of bare disc.
    EXPECT_EQ(slices(run({"甲", "甲", "甲", "乙", "甲", "甲", "甲"}, {"甲", "乙"})),
              (std::vector<std::pair<std::string, int>>{{"甲(6人)", 308}, {"乙(1人)", 51}}));
}

TEST_F(GroupStatisticsTest, ContactsOfNoListedGroupMakeTheUnknownSlice)
{
    struct Case {
        const char* why;
        std::vector<const char*> cells;
        std::vector<std::pair<std::string, int>> expected;
    };
    // Blanks are trimmed from a cell before matching, but tabs are kept. Empty cells and names
    // missing from the list both count toward the 未知组 slice.
    const Case cases[] = {
        {"empty cell and unlisted group", {"朋友", "", "旧组", "朋友"}, {{"朋友(2人)", 180}, {"未知组(2人)", 180}}},
        {"blanks around a name still match", {" 朋友 ", "朋友"}, {{"朋友(2人)", 360}}},
        {"case and tabs are compared as they stand", {"朋友\t", "朋友"}, {{"朋友(1人)", 180}, {"未知组(1人)", 180}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(slices(run(c.cells, {"朋友"})), c.expected);
    }
}

TEST_F(GroupStatisticsTest, OnlyTheAllContactsEntryGivesOneUnknownSliceAndNoGroups)
{
    // With only the all-contacts entry, no group is counted. All contacts fall to the unknown
    // slice, and it takes the first colour.
    const Statistics s = run({"朋友", "同学"}, {});
    EXPECT_EQ(slices(s), (std::vector<std::pair<std::string, int>>{{"未知组(2人)", 360}}));
    EXPECT_EQ(toUtf8(s.summary), "目前您的通讯录总共有2个联系人\n分成0组");
    EXPECT_EQ(s.slices[0].fill, kFirstSliceColour);
}

TEST_F(GroupStatisticsTest, TwentyGroupsShowFifteenAndTheRest)
{
    std::vector<std::string> names;
    std::vector<const char*> groups;
    std::vector<const char*> cells;
    for (int g = 0; g < 20; ++g)
        names.push_back("组" + std::to_string(g + 1));
    for (const std::string& n : names)
        groups.push_back(n.c_str());
    // Group k (from 1) holds 21 - k contacts; one more contact is in no group at all.
    for (int g = 0; g < 20; ++g)
        for (int k = 0; k < 20 - g; ++k)
            cells.push_back(names[static_cast<std::size_t>(g)].c_str());
    cells.push_back("");
    // The twenty groups hold 20 + 19 + … + 1 = 210 contacts, and the one ungrouped contact brings
    // the total to 211.
    const Statistics s = run(cells, groups);
    // Fifteen group slices and one rest slice; no unknown slice appears beside the rest slice.
    ASSERT_EQ(s.slices.size(), 16u);
    EXPECT_EQ(toUtf8(s.slices[0].label), "组1(20人)");
    EXPECT_EQ(toUtf8(s.slices[14].label), "组15(6人)");
    // Groups 16 to 20 hold 5 + 4 + 3 + 2 + 1; the contact of no group is not shown.
    EXPECT_EQ(toUtf8(s.slices[15].label), "其余组(15人)");
    // 15 × 360 / 211 = 5400 / 211, truncated to 25, which is too small for a percentage to show.
    EXPECT_EQ(s.slices[15].angle, 15 * 360 / 211);
    EXPECT_EQ(toUtf8(s.summary), "目前您的通讯录总共有211个联系人\n分成20组");
}

TEST_F(GroupStatisticsTest, FifteenGroupsHaveAnEmptyRestSlice)
{
    std::vector<std::string> names;
    for (int g = 0; g < 15; ++g)
        names.push_back("组" + std::to_string(g + 1));
    std::vector<const char*> groups;
    for (const std::string& n : names)
        groups.push_back(n.c_str());
    // Group 1 holds one contact and the other fourteen hold none. The empty-cell contact again
    // gets no slice, which leaves fifteen group slices and a rest slice of 0 contacts at angle 0.
    const Statistics s = run({"组1", ""}, groups);
    ASSERT_EQ(s.slices.size(), 16u);
    EXPECT_EQ(toUtf8(s.slices.back().label), "其余组(0人)");
    EXPECT_EQ(s.slices.back().angle, 0);
}

TEST_F(GroupStatisticsTest, AnEmptyBookGivesZeroAnglesAndEveryGroup)
{
    // No book is loaded here, so every group counts 0 and every angle is 0, and no unknown slice
    // appears.
    book.setGroupBox({{gbk("所有人"), 0}, {gbk("同学"), 0}, {gbk("朋友"), 0}});
    const Statistics s = makeStatistics(book);
    EXPECT_EQ(slices(s), (std::vector<std::pair<std::string, int>>{{"同学(0人)", 0}, {"朋友(0人)", 0}}));
    EXPECT_EQ(toUtf8(s.summary), "目前您的通讯录总共有0个联系人\n分成2组");
}

TEST_F(GroupStatisticsTest, AnEmptyGroupBoxShowsNothing)
{
    startWithContacts(3);
    // This box lacks even the all-contacts entry, and then nothing is built: shown is false, and
    // every text and the slice list stay empty.
    book.setGroupBox({});
    const Statistics s = makeStatistics(book);
    EXPECT_FALSE(s.shown);
    EXPECT_TRUE(s.summary.empty());
    EXPECT_TRUE(s.title.empty());
    EXPECT_TRUE(s.slices.empty());
}

TEST_F(GroupStatisticsTest, ManyGroupsAreCountedByTheFirstEqualName)
{
    // More names than a linear search takes, with a name listed twice.
    const Statistics s = run({"g9", "g9", "g2", "g10"}, {"g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8", "g9", "g9", "g10"});
    // The groups follow the same order as the slices, by count first. The second g9 entry never
    // matches, because the first equal name takes every g9 contact, so the total stays 4.
    EXPECT_EQ(s.groups[0], (GroupCount{"g9", 2}));
    EXPECT_EQ(s.groups[1], (GroupCount{"g2", 1}));
    EXPECT_EQ(s.groups[2], (GroupCount{"g10", 1}));
    int total = 0;
    for (const GroupCount& g : s.groups)
        total += g.count;
    EXPECT_EQ(total, 4);
}

TEST(SliceColourTest, FollowsTheSequence)
{
    // Sixteen expected colours, starting at kFirstSliceColour, each one reached from the one
    // before through nextSliceColour.
    const ui::grid::Colour expected[] = {
        rgb(255, 0, 255),   rgb(99, 50, 19),    rgb(199, 100, 39), rgb(43, 150, 59),  rgb(143, 200, 79),
        rgb(243, 250, 99),  rgb(87, 44, 119),   rgb(187, 94, 139), rgb(31, 144, 159), rgb(131, 194, 179),
        rgb(231, 244, 199), rgb(75, 38, 219),   rgb(175, 88, 239), rgb(19, 138, 3),   rgb(119, 188, 23),
        rgb(219, 238, 43),
    };
    ui::grid::Colour c = kFirstSliceColour;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(c, expected[i]);
        c = nextSliceColour(c);
    }
}

TEST(SliceColourTest, SlicesTakeTheSequenceInOrder)
{
    ui::grid::GridModel grid(1, book::kColumnCount, 1, 1);
    // This overload takes the group names directly. The first name, the all-contacts entry, gets
    // no slice, and a, b and c take the first three colours in turn.
    const Statistics s = makeStatistics(grid, {"所有人", "a", "b", "c"});
    ASSERT_EQ(s.slices.size(), 3u);
    EXPECT_EQ(s.slices[0].fill, rgb(255, 0, 255));
    EXPECT_EQ(s.slices[1].fill, rgb(99, 50, 19));
    EXPECT_EQ(s.slices[2].fill, rgb(199, 100, 39));
}

TEST(SliceAngleTest, PercentageOnlyAboveTwentyFiveDegrees)
{
    EXPECT_FALSE(showsPercentage(25));
    EXPECT_TRUE(showsPercentage(26));
    // 26 × 100 / 360 = 7.2, truncated to 7.
    EXPECT_EQ(percentText(26), "7%");
    EXPECT_EQ(percentText(360), "100%");
}

} // namespace
} // namespace lv::tools
