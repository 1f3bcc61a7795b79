/*
 * Tests the pure geometry behind skinned window frames. edgePieces splits an edge picture into a
 * fixed start, a repeating middle and a fixed end, and tileEdge turns those pieces into copies
 * that paint an edge of any length. hitTest maps a point to the part of the frame it falls on,
 * given a layout and the window's abilities. clientRect and captionTextRect derive the inner
 * areas, and opaqueRuns lists, row by row, the runs of pixels that differ from a transparent
 * colour. A brute-force test checks tileEdge's bounds and coverage over a range of inputs.
 */
#include "ui/SkinGeometry.h"

#include <gtest/gtest.h>

#include <string>

namespace lv::ui {
namespace {

TEST(SkinEdgeTest, TheMiddleRunsFromTheFixedStartToTheFixedEnd)
{
    struct Case {
        int length, fixedStart, fixedEnd;
        EdgePieces expected;
        const char* why;
    };
    const Case cases[] = {
        {10, 2, 3, {10, 2, 7}, "both ends fixed"},
        {10, 0, 0, {10, 0, 10}, "the whole picture repeats"},
        {10, 4, 8, {10, 4, 5}, "an end reaching before the start leaves a one-pixel middle"},
        {10, 4, 6, {10, 4, 5}, "an end meeting the start leaves a one-pixel middle"},
        {10, -3, -2, {10, 0, 10}, "negative lengths count 0"},
        {10, 12, 0, {10, 10, 11}, "a start past the picture is cut to it"},
        {10, 2147483647, 2147483647, {10, 10, 11}, "the largest numbers are cut too"},
    };
    // Each case is traced as start = clamp(fixedStart, 0, length) and middleEnd = length −
    // max(fixedEnd, 0), raised to start + 1 if it would not pass start. For example, 10, 4, 8
    // gives start 4 and a middle end of 2, which is raised to 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const EdgePieces p = edgePieces(c.length, c.fixedStart, c.fixedEnd);
        EXPECT_EQ(p.length, c.expected.length);
        EXPECT_EQ(p.start, c.expected.start);
        EXPECT_EQ(p.middleEnd, c.expected.middleEnd);
    }
}

TEST(SkinEdgeTest, TilesTheStartOnceTheMiddleRepeatedAndTheEndAtTheEdgesEnd)
{
    struct Case {
        EdgePieces pieces;
        int edgeLength;
        std::vector<TileCopy> expected; // {from, to, length}
        const char* why;
    };
    const Case cases[] = {
        {{10, 2, 7}, 20, {{0, 0, 2}, {2, 2, 5}, {2, 7, 5}, {2, 12, 5}, {7, 17, 3}}, "the middle fits exactly"},
        {{10, 2, 7}, 16, {{0, 0, 2}, {2, 2, 5}, {2, 7, 5}, {2, 12, 1}, {7, 13, 3}}, "the last middle copy is cut"},
        {{10, 2, 7}, 4, {{0, 0, 2}, {7, 1, 3}}, "an edge shorter than both ends: the end overlaps the start"},
        {{10, 2, 7}, 2, {{0, 0, 2}, {8, 0, 2}}, "the end piece is cut at the edge's start"},
        {{10, 0, 10}, 25, {{0, 0, 10}, {0, 10, 10}, {0, 20, 5}}, "no fixed pieces"},
        {{10, 4, 5}, 12, {{0, 0, 4}, {4, 4, 1}, {4, 5, 1}, {4, 6, 1}, {5, 7, 5}}, "a one-pixel middle"},
        {{10, 10, 11}, 30, {{0, 0, 10}}, "a start as long as the picture draws the picture once"},
        {{10, 2, 7}, 0, {}, "no edge"},
        {{0, 0, 1}, 30, {}, "no picture"},
    };
    // Each copy is {from, to, length}. With {10, 2, 7} on 16 pixels, the start goes to 0. The
    // end's 3 pixels go to 16 − 3 = 13, and middle copies of 5 fill from 2, with the one at 12 cut
    // to 1 pixel. On an edge of 2 the end would begin at −1, so it is shifted to start at 8 in the
    // picture and at 0 on the edge.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(tileEdge(c.pieces, c.edgeLength), c.expected);
    }
}

// Whatever the theme says, the copies stay inside the picture and the edge, and an
// edge is painted from its start to its end whenever the fixed start leaves a middle.
TEST(SkinEdgeTest, CopiesStayInsideAndCoverTheEdge)
{
    for (int length = 1; length <= 9; ++length)
        for (int start = -1; start <= length + 1; ++start)
            for (int end = -1; end <= length + 1; ++end)
                for (int edge = 0; edge <= 23; ++edge) {
                    const EdgePieces pieces = edgePieces(length, start, end);
                    std::vector<bool> painted(static_cast<std::size_t>(edge), false);
                    for (const TileCopy& copy : tileEdge(pieces, edge)) {
                        ASSERT_GT(copy.length, 0);
                        ASSERT_GE(copy.from, 0);
                        ASSERT_LE(copy.from + copy.length, length);
                        ASSERT_GE(copy.to, 0);
                        ASSERT_LE(copy.to + copy.length, edge);
                        for (int i = copy.to; i < copy.to + copy.length; ++i)
                            painted[static_cast<std::size_t>(i)] = true;
                    }
                    // When the fixed start takes the whole picture, there is no middle or end
                    // piece. The picture is drawn once and the rest of the edge stays unpainted,
                    // so coverage is not checked.
                    if (start >= length)
                        continue;
                    for (int i = 0; i < edge; ++i) {
                        ASSERT_TRUE(painted[static_cast<std::size_t>(i)])
                            << "length " << length << " start " << start << " end " << end << " edge " << edge
                            << " pixel " << i;
                    }
                }
}

// A 400 × 300 window: title 30, borders 4, 5 and 6, close, maximise and minimise
// buttons of 16 × 16 at 20, 40 and 60 from the right edge, 4 from the top.
SkinLayout exampleLayout()
{
    SkinLayout layout;
    // Title 30, left 4, right 5, bottom 6. Edge 0, the top picture, is 120 pixels with a 20-pixel
    // fixed end.
    layout.titleHeight = 30;
    layout.leftWidth = 4;
    layout.rightWidth = 5;
    layout.bottomHeight = 6;
    layout.edges[0] = edgePieces(120, 10, 20);
    // Buttons are placed by their distance from the right edge. Close covers x 380–395 and y 4–19
    // on a window 400 wide.
    layout.buttons[static_cast<int>(CaptionAction::Close)] = CaptionButton{20, 4, 16, 16, false};
    layout.buttons[static_cast<int>(CaptionAction::Maximize)] = CaptionButton{40, 4, 16, 16, true};
    layout.buttons[static_cast<int>(CaptionAction::Minimize)] = CaptionButton{60, 4, 16, 16, false};
    layout.textShift = 30;
    layout.textShiftVert = 2;
    return layout;
}

TEST(SkinHitTest, FindsTheFramePartsInOrder)
{
    const SkinLayout layout = exampleLayout();
    const FrameAbilities all{true, true, true};
    const FrameAbilities none{false, false, false};
    struct Case {
        int x, y;
        FrameHit withAll, withNone;
        const char* why;
    };
    const Case cases[] = {
        {385, 10, FrameHit::Close, FrameHit::Close, "close needs no box"},
        {365, 10, FrameHit::Maximize, FrameHit::Caption, "maximise only with the box"},
        {345, 10, FrameHit::Minimize, FrameHit::Caption, "minimise only with the box"},
        {4, 5, FrameHit::SystemMenu, FrameHit::SystemMenu, "the icon's first pixel"},
        {19, 20, FrameHit::SystemMenu, FrameHit::SystemMenu, "the icon's last pixel"},
        {20, 20, FrameHit::Caption, FrameHit::Caption, "just past the icon"},
        {3, 1, FrameHit::TopLeft, FrameHit::Caption, "the corner is left width by title height"},
        {3, 29, FrameHit::TopLeft, FrameHit::Caption, "the corner reaches the title bar's bottom"},
        {396, 1, FrameHit::TopRight, FrameHit::Caption, "top right corner"},
        {0, 299, FrameHit::BottomLeft, FrameHit::Border, "bottom left corner"},
        {399, 294, FrameHit::BottomRight, FrameHit::Border, "bottom right corner"},
        {2, 100, FrameHit::Left, FrameHit::Border, "left border"},
        {395, 100, FrameHit::Right, FrameHit::Border, "right border"},
        {200, 294, FrameHit::Bottom, FrameHit::Border, "bottom border"},
        {200, 3, FrameHit::Top, FrameHit::Caption, "the top band resizes"},
        {200, 4, FrameHit::Caption, FrameHit::Caption, "below the band the title bar drags"},
        {200, 30, FrameHit::Client, FrameHit::Client, "the client's first row"},
        {4, 293, FrameHit::Client, FrameHit::Client, "the client's bottom left pixel"},
        {-1, 10, FrameHit::Nowhere, FrameHit::Nowhere, "left of the window"},
        {400, 10, FrameHit::Nowhere, FrameHit::Nowhere, "right of the window"},
        {200, 300, FrameHit::Nowhere, FrameHit::Nowhere, "below the window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + ": " + c.why);
        // The same point is tested with every ability on and with none. Without them, corners and
        // the top band become the caption inside the title bar and plain border below it, while
        // close and the system-menu icon still hit.
        EXPECT_EQ(hitTest(layout, all, 400, 300, c.x, c.y), c.withAll);
        EXPECT_EQ(hitTest(layout, none, 400, 300, c.x, c.y), c.withNone);
    }
}

TEST(SkinHitTest, ButtonsComeBeforeTheResizingBandAndTheCorners)
{
    SkinLayout layout = exampleLayout();
    // Close now covers x 370–385 and y 0–15, overlapping the top resizing band.
    layout.buttons[static_cast<int>(CaptionAction::Close)] = CaptionButton{30, 0, 16, 16, false};
    // (370, 0) lies in both the top band and the button, and the button wins.
    EXPECT_EQ(hitTest(layout, {}, 400, 300, 370, 0), FrameHit::Close);
    EXPECT_EQ(hitTest(layout, {}, 400, 300, 397, 10), FrameHit::TopRight);
}

TEST(SkinGeometryTest, ClientAndCaptionTextRectangles)
{
    const SkinLayout layout = exampleLayout();
    // The client area starts at (4, 30) and measures 400 − 4 − 5 = 391 by 300 − 30 − 6 = 264. In a
    // 5 × 10 window the size stops at 0 instead of going negative.
    EXPECT_EQ(clientRect(layout, 400, 300), (SkinRect{4, 30, 391, 264}));
    EXPECT_EQ(clientRect(layout, 5, 10), (SkinRect{4, 30, 0, 0}));
    // The top picture's end piece is 20 pixels: the text stops that far from the right.
    EXPECT_EQ(captionTextRect(layout, 400), (SkinRect{30, 2, 350, 28}));
}

TEST(SkinOutlineTest, RunsOfPixelsThatAreNotTheTransparentColour)
{
    constexpr std::uint32_t M = 0xFFFF00FFu; // the default transparent magenta
    constexpr std::uint32_t A = 0xFF102030u;
    constexpr std::uint32_t N = 0x00FF00FFu; // magenta with another alpha is still transparent
    // 5 × 3 pixels in a buffer 6 pixels wide: the sixth column is not the picture.
    const std::uint32_t pixels[] = {
        M, A, A, M, A, A,
        A, A, A, A, A, M,
        N, M, M, M, M, A,
    };
    const std::vector<SkinRect> expected = {{1, 0, 2, 1}, {4, 0, 1, 1}, {0, 1, 5, 1}};
    // A pixel is transparent when its RGB matches the key, whatever its alpha, so N in row 2 adds
    // no run. The stride of 6 skips the sixth column. That leaves runs at x 1–2 and x 4 in row 0
    // and one run across the whole of row 1.
    EXPECT_EQ(opaqueRuns(pixels, 5, 3, 6, 0xFF00FF), expected);
}

} // namespace
} // namespace lv::ui
