/*
 * Checks the pie chart's plan. pieSquare fits the disc's square under a title. pointOnCircle turns
 * degrees, clockwise from twelve, and a share of the radius into a pixel. planPie walks the slices
 * in order and gives each a sector starting at the running angle, a percentage if the slice is
 * wide enough, and a legend row at the right; its turning angle moves only the sectors.
 */
#include "tools/PieChartPlan.h"

#include "base/Gbk.h"
#include "tools/GroupStatistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lv::tools {
namespace {

using ui::grid::rgb;

// The second colour, blue here, is the one the percentage text is drawn in, whatever the fill.
PieSlice slice(int angle, const char* label = "", ui::grid::Colour fill = rgb(255, 0, 255))
{
    return {fill, rgb(0, 0, 255), angle, gbk(label)};
}

TEST(PieChartPlanTest, TheDiscSitsOnTheBottomLeftOfCentreBelowTheTitle)
{
    struct Case {
        const char* why;
        int width, height, title;
        PieRect expected;
    };
    // Every row fits side = min(width, height − 2·title), bottom = height and left = width/2 −
    // side/2 − 52: with a title of 15 the side is 270, spanning 13–283 across and 30–300 down.
    const Case cases[] = {
        {"a title takes twice its height", 400, 300, 15, {13, 30, 283, 300}},
        {"no title: the whole height", 400, 300, 0, {-2, 0, 298, 300}},
        {"narrow: the width decides", 200, 300, 0, {-52, 100, 148, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(pieSquare(c.width, c.height, c.title), c.expected);
    }
}

TEST(PieChartPlanTest, PointsOnTheCircleGoClockwiseFromTwelve)
{
    // Centre (100, 100), radius 100: -90 and 450 land where 270 and 90 do, and a factor of 0.6
    // puts 0 degrees at y 40.
    const PieRect pie{0, 0, 200, 200};
    struct Case {
        int angle;
        double factor;
        PiePoint expected;
    };
    // Truncated, not rounded: the cosine of 90 degrees comes out a hair above 0.
    const Case cases[] = {
        {0, 1, {100, 0}},   {90, 1, {200, 99}},  {180, 1, {100, 200}}, {270, 1, {0, 100}},
        {-90, 1, {0, 100}}, {450, 1, {200, 99}}, {0, 0.6, {100, 40}},  {180, 0.6, {100, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(pointOnCircle(pie, c.angle, c.factor), c.expected);
    }
}

TEST(PieChartPlanTest, ThreeQuartersAndAQuarter)
{
    const PieRect pie{0, 0, 200, 200};
    // Each percentage sits at 0.6 of the radius on its slice's middle angle: 135 for 0–270 and 315
    // for 270–360.
    const PieFrame f = planPie(pie, 300, 13, {slice(270, "同学(3人)"), slice(90, "朋友(1人)", rgb(99, 50, 19))}, 0);
    ASSERT_EQ(f.sectors.size(), 2u);
    EXPECT_EQ(f.sectors[0].start, 0);
    EXPECT_EQ(f.sectors[0].end, 270);
    EXPECT_EQ(f.sectors[1].start, 270);
    EXPECT_EQ(f.sectors[1].end, 360);
    EXPECT_TRUE(f.sectors[0].filled);
    EXPECT_TRUE(f.sectors[1].filled);
    ASSERT_EQ(f.percentages.size(), 2u);
    EXPECT_EQ(f.percentages[0].text, "75%");
    EXPECT_EQ(f.percentages[0].centre, pointOnCircle(pie, 135, 0.6));
    EXPECT_EQ(f.percentages[1].text, "25%");
    EXPECT_EQ(f.percentages[1].centre, pointOnCircle(pie, 315, 0.6));
    EXPECT_EQ(f.percentages[1].colour, rgb(0, 0, 255));
}

TEST(PieChartPlanTest, PercentagesOnlyOverTwentyFiveDegrees)
{
    // A 25-degree slice gets no percentage but a 26-degree one does; b's percentage sits at 25 +
    // 13 = 38 degrees.
    const PieFrame f = planPie({0, 0, 200, 200}, 300, 13, {slice(25, "a"), slice(26, "b"), slice(309, "c")}, 0);
    ASSERT_EQ(f.percentages.size(), 2u);
    EXPECT_EQ(f.percentages[0].text, percentText(26));
    EXPECT_EQ(f.percentages[0].centre, pointOnCircle({0, 0, 200, 200}, 25 + 13, 0.6));
    EXPECT_EQ(f.percentages[1].text, percentText(309));
}

TEST(PieChartPlanTest, LegendRowsGoDownTheRightEdgeSkippingEmptyLabels)
{
    const PieFrame f = planPie({0, 0, 200, 200}, 300, 13, {slice(10, "a"), slice(10, ""), slice(10, "c")}, 0);
    ASSERT_EQ(f.legend.size(), 2u);
    // Swatches are 13 square against the right edge 300, and their labels end 3 pixels to the
    // left. The unlabelled slice takes no row, so c is at y 13.
    EXPECT_EQ(f.legend[0].swatch, (PieRect{287, 0, 300, 13}));
    EXPECT_EQ(f.legend[0].labelRight, 284);
    EXPECT_EQ(f.legend[1].swatch, (PieRect{287, 13, 300, 26}));
    EXPECT_EQ(f.legend[1].label, "c");
    // Every slice still has its radii, labelled or not.
    EXPECT_EQ(f.sectors.size(), 3u);
}

TEST(PieChartPlanTest, TurningMovesTheSectorsAndNotTheLegend)
{
    const std::vector<PieSlice> slices{slice(270, "同学(3人)"), slice(90, "朋友(1人)")};
    const PieFrame before = planPie({0, 0, 200, 200}, 300, 13, slices, 0);
    const PieFrame after = planPie({0, 0, 200, 200}, 300, 13, slices, 90);
    for (std::size_t i = 0; i < slices.size(); ++i) {
        EXPECT_EQ(after.sectors[i].start, before.sectors[i].start + 90);
        EXPECT_EQ(after.sectors[i].end, before.sectors[i].end + 90);
        EXPECT_EQ(after.legend[i].swatch, before.legend[i].swatch);
    }
    EXPECT_EQ(after.sectors[0].from, pointOnCircle({0, 0, 200, 200}, 90));
}

TEST(PieChartPlanTest, EmptySlicesFillNothingAndAWholeTurnFillsTheDisc)
{
    // A 0-degree slice is left unfilled, and the 360-degree one ends where it starts.
    const PieFrame f = planPie({0, 0, 200, 200}, 300, 13, {slice(0, "a"), slice(360, "b")}, 0);
    EXPECT_FALSE(f.sectors[0].filled);
    EXPECT_TRUE(f.sectors[1].filled);
    EXPECT_EQ(f.sectors[1].from, f.sectors[1].to);
}

} // namespace
} // namespace lv::tools
