/*
 * Checks GridSelection, which holds a focused cell, a list of selected cell ranges and a hover
 * row. Each test sets a state, feeds in row or column changes or hover moves, and then reads back
 * the focus, the ranges, their bounds, or the lit and restored rows that a hover move reports.
 */
#include "ui/grid/GridSelection.h"

#include <gtest/gtest.h>

namespace lv::ui::grid {
namespace {

TEST(GridSelection, FocusFollowsItsCellAsRowsAndColumnsComeAndGo)
{
    struct Case {
        const char* what;
        void (*change)(GridSelection&);
        CellId focus;
    };
    // Each case starts from focus row 5, column 4. The expected values fit end-exclusive spans:
    // rowsRemoved(1, 3) takes rows 1 and 2, so row 5 becomes 3, while rowsRemoved(4, 6) takes row
    // 5 and clears the focus to {-1, -1}.
    const Case cases[] = {
        {"rows inserted above", [](GridSelection& s) { s.rowsInserted(2, 3); }, {8, 4}},
        {"rows inserted at the focus row", [](GridSelection& s) { s.rowsInserted(5, 1); }, {6, 4}},
        {"rows inserted below", [](GridSelection& s) { s.rowsInserted(6, 2); }, {5, 4}},
        {"rows removed above", [](GridSelection& s) { s.rowsRemoved(1, 3); }, {3, 4}},
        {"the focus row removed", [](GridSelection& s) { s.rowsRemoved(4, 6); }, {-1, -1}},
        {"rows removed below", [](GridSelection& s) { s.rowsRemoved(6, 9); }, {5, 4}},
        {"a column inserted before", [](GridSelection& s) { s.columnsInserted(0, 1); }, {5, 5}},
        {"the focus column removed", [](GridSelection& s) { s.columnsRemoved(4, 5); }, {-1, -1}},
        {"a column removed before", [](GridSelection& s) { s.columnsRemoved(1, 2); }, {5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridSelection s;
        s.setFocus({5, 4});
        c.change(s);
        EXPECT_EQ(s.focus(), c.focus);
    }
}

TEST(GridSelection, RemovingRowsOrColumnsClearsTheSelection)
{
    GridSelection s;
    s.setRange({1, 1, 2, 3});
    s.addRange({5, 0, 5, 0});
    s.addRange({}); // invalid: adds nothing
    EXPECT_EQ(s.ranges().size(), 2u);
    // Read as first row, first column, last row, last column, the bounds cover both ranges: rows 1
    // to 5 and columns 0 to 3.
    EXPECT_EQ(s.bounds(), (CellRange{1, 0, 5, 3}));
    EXPECT_TRUE(s.isSelected(2, 2));
    EXPECT_FALSE(s.isSelected(3, 2));
    s.rowsInserted(0, 1); // selections do not move with rows
    EXPECT_TRUE(s.isSelected(2, 2));
    // Column 7 lies outside both ranges, yet the removal still empties the whole list.
    s.columnsRemoved(7, 8);
    EXPECT_TRUE(s.ranges().empty());
    EXPECT_FALSE(s.bounds().isValid());
}

TEST(GridSelection, HoverLightsFromTheSecondRowOnAndNeverTheTitles)
{
    GridSelection s;
    EXPECT_FALSE(s.hover(3).changed); // the first move only records the row
    EXPECT_FALSE(s.hover(3).changed);
    const auto toFour = s.hover(4);
    EXPECT_TRUE(toFour.changed);
    EXPECT_EQ(toFour.lit, 4);
    EXPECT_EQ(toFour.restored, 3);
    const auto toTitles = s.hover(0);
    EXPECT_EQ(toTitles.lit, -1);
    EXPECT_EQ(toTitles.restored, 4);
    // After the reset, the next hover again only records its row, as the very first one did.
    s.resetHotRow();
    EXPECT_FALSE(s.hover(2).changed);
    EXPECT_EQ(s.hotRow(), 2);
}

} // namespace
} // namespace lv::ui::grid
