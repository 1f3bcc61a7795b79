/*
 * Computes the geometry of a pie chart without drawing anything. pieSquare places the disc's
 * square, and pointOnCircle turns an angle, measured clockwise from the top, into a pixel. planPie
 * walks the slices once to lay sectors end to end from the start angle and place percentages
 * inside them. It then walks them again to stack legend rows down the right edge.
 */
#include "tools/PieChartPlan.h"

#include "tools/GroupStatistics.h"

#include <algorithm>
#include <cmath>

namespace lv::tools {

namespace {

constexpr double kPi = 3.1415926535;
constexpr int kLabelGap = 3;

int normalised(int angle)
{
    // C++ % keeps the dividend's sign, so -90 % 360 is -90, which is lifted here to 270.
    const int a = angle % 360;
    return a < 0 ? a + 360 : a;
}

} // namespace

PieRect pieSquare(int clientWidth, int clientHeight, int titleHeight)
{
    // With a 20-pixel title the disc starts 40 pixels below the top; without a title it may start
    // at the top.
    const int top = titleHeight > 0 ? 2 * titleHeight : 0;
    // For a 400 × 300 area with a 20-pixel title, the side is min(300 - 40, 400) = 260. The max
    // keeps the side from going negative.
    const int side = std::max(std::min(clientHeight - top, clientWidth), 0);
    // In that example, centring gives (400 - 260) / 2 = 70, and the legend room moves it to 18. A
    // narrow area can push left below 0.
    const int left = (clientWidth - side) / 2 - kPieLegendRoom;
    return {left, clientHeight - side, left + side, clientHeight};
}

PiePoint pointOnCircle(const PieRect& pie, int angle, double radiusFactor)
{
    // height() / 2 is integer division, done before the factor is applied.
    const double radius = pie.height() / 2 * radiusFactor;
    const double theta = normalised(angle) * kPi / 180;
    const PiePoint c = pie.centre();
    // x uses sin and y uses minus cos, because screen y grows downward; this puts 0 at the top and
    // makes angles grow clockwise.
    return {static_cast<int>(c.x + radius * std::sin(theta)), static_cast<int>(c.y - radius * std::cos(theta))};
}

PieFrame planPie(const PieRect& pie, int clientWidth, int labelHeight, const std::vector<PieSlice>& slices,
                 int startAngle)
{
    PieFrame frame;
    frame.pie = pie;
    int running = startAngle;
    for (const PieSlice& slice : slices) {
        PieFrame::Sector s;
        s.start = running;
        s.end = running + slice.angle;
        s.from = pointOnCircle(pie, s.start);
        s.to = pointOnCircle(pie, s.end);
        // Two equal points bound no sector, except that a whole turn is the whole disc.
        s.filled = slice.angle >= 360 || (slice.angle > 0 && !(s.from == s.to));
        s.fill = slice.fill;
        frame.sectors.push_back(s);

        // The percentage stands at the sector's middle angle. For example, a 90° slice starting at
        // 0 has its text at 45°, at 0.6 of the radius.
        if (showsPercentage(slice.angle))
            frame.percentages.push_back({pointOnCircle(pie, s.end - slice.angle / 2, kPercentRadius),
                                         percentText(slice.angle), slice.text});
        running = s.end;
    }
    // Unlabelled slices take no legend row, so the rows stay packed from the top edge.
    int row = 0;
    for (const PieSlice& slice : slices) {
        if (slice.label.empty())
            continue;
        const PieRect swatch{clientWidth - labelHeight, row * labelHeight, clientWidth, (row + 1) * labelHeight};
        frame.legend.push_back({swatch, swatch.left - kLabelGap, slice.fill, slice.label});
        ++row;
    }
    return frame;
}

} // namespace lv::tools
