/*
 * Checks GridLayout's position arithmetic: a row's top or a column's left is the sum of the sizes
 * before it, a size of 0 hides a row or column and gives it no position, and lookups past either
 * end give -1. Each test builds its own layout and checks it again after inserts and erases.
 */
#include "ui/grid/GridLayout.h"

#include <gtest/gtest.h>

namespace lv::ui::grid {
namespace {

// Heights become 10 10 0 0 25 10, so row 4 starts at 10 + 10 = 20, the total is 55, and y 20 skips
// both hidden rows into row 4.
TEST(GridLayout, PositionsFollowHeightsInsertsAndErases)
{
    GridLayout layout;
    layout.insertRows(0, 6, 10);          // rows 0..5, 10 each
    layout.setRowHeight(2, 0);            // hidden
    layout.setRowHeight(3, 0);            // hidden
    layout.setRowHeight(4, 25);
    EXPECT_EQ(layout.rowTop(4), 20);
    EXPECT_EQ(layout.totalHeight(), 55);
    EXPECT_EQ(layout.rowAtY(19), 1);
    EXPECT_EQ(layout.rowAtY(20), 4);      // the hidden rows hold no position
    EXPECT_EQ(layout.rowAtY(55), -1);
    EXPECT_EQ(layout.rowAtY(-1), -1);
    EXPECT_EQ(layout.visibleRowAfter(1), 4);
    EXPECT_EQ(layout.visibleRowBefore(4), 1);
    EXPECT_EQ(layout.visibleRowBefore(0), -1);
    EXPECT_EQ(layout.visibleRowAfter(5), -1);

    layout.insertRows(1, 2, 7);           // 10 7 7 10 0 0 25 10
    EXPECT_EQ(layout.rowTop(6), 34);
    // Erasing the first four rows leaves 0 0 25 10, so y 0 falls in row 2, and -1 acts as a place
    // before row 0.
    layout.eraseRows(0, 4);               // 0 0 25 10
    EXPECT_EQ(layout.rowCount(), 4);
    EXPECT_EQ(layout.rowAtY(0), 2);
    EXPECT_EQ(layout.visibleRowAfter(-1), 2);
}

// Widths 40 0 40 put column 2 at x 40, and x 80 is the total width, one past the end. Out-of-range
// indexes and negative sizes are refused and read back as -1.
TEST(GridLayout, ColumnsAndRefusals)
{
    GridLayout layout;
    layout.insertColumns(0, 3, 40);
    layout.setColumnWidth(1, 0);
    EXPECT_EQ(layout.colLeft(2), 40);
    EXPECT_EQ(layout.colAtX(40), 2);
    EXPECT_EQ(layout.colAtX(80), -1);
    EXPECT_EQ(layout.visibleColAfter(0), 2);
    EXPECT_EQ(layout.visibleColBefore(2), 0);
    layout.eraseColumns(0, 1);
    EXPECT_EQ(layout.columnWidth(0), 0);
    EXPECT_FALSE(layout.setColumnWidth(5, 10));
    EXPECT_FALSE(layout.setColumnWidth(0, -1));
    EXPECT_EQ(layout.columnWidth(5), -1);
    layout.insertRows(0, 1, 10);
    EXPECT_FALSE(layout.setRowHeight(1, 10));
    EXPECT_FALSE(layout.setRowHeight(0, -2));
    EXPECT_EQ(layout.rowHeight(1), -1);
}

} // namespace
} // namespace lv::ui::grid
