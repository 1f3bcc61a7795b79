/*
 * Checks applyLayoutFlag case by case. A rect at 10,20 sized 30x40 is moved or resized by a window
 * change of dx,dy according to the flag's bits, and each result is compared whole.
 */
#include "app/LayoutFlags.h"

#include <gtest/gtest.h>

namespace lv::app {
namespace {

TEST(LayoutFlagsTest, EachFlagMovesOrSizesItsWay)
{
    const LayoutRect r{10, 20, 30, 40};
    struct Case {
        int flag;
        int dx, dy;
        LayoutRect expected;
    };
    // With flag 0 the rect moves by half of each change: 100,60 gives 10+50, 20+30 = 60,50. A
    // change of -101 halves to -50, so x becomes -40.
    const Case cases[] = {
        {kLayoutFixed, 100, 60, r},
        {0, 100, 60, {60, 50, 30, 40}},
        {0, 101, 61, {60, 50, 30, 40}},   // halves are truncated
        {0, -101, -61, {-40, -10, 30, 40}}, // towards zero when shrinking
        {kMoveRight, 100, 60, {110, 20, 30, 40}},
        {kMoveDown, 100, 60, {10, 80, 30, 40}},
        {kMoveRightHalf, 101, 60, {60, 20, 30, 40}},
        {kMoveDownHalf, 100, 61, {10, 50, 30, 40}},
        {kWiden, 100, 60, {10, 20, 130, 40}},
        {kHeighten, 100, 60, {10, 20, 30, 100}},
        {kWiden | kHeighten, 100, 60, {10, 20, 130, 100}},          // 48: the grid
        {kMoveDown | kWiden, 100, 60, {10, 80, 130, 40}},           // 18: the initials edit
        {kMoveRight | kMoveRightHalf, 100, 60, {160, 20, 30, 40}},  // bits add up
        {kMoveDown | kHeighten, -20, -10, {10, 10, 30, 30}},
        {kWiden, 0, 0, r},
    };
    for (const Case& c : cases) {
        const LayoutRect got = applyLayoutFlag(r, c.flag, c.dx, c.dy);
        EXPECT_EQ(got, c.expected) << "flag " << c.flag << " by " << c.dx << "x" << c.dy << ": got " << got.x << ","
                                   << got.y << " " << got.width << "x" << got.height;
    }
}

} // namespace
} // namespace lv::app
