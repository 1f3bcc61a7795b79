#pragma once
// Where the user is in a grid: the focus cell, the selected ranges and the hot row
// under the pointer, kept right as rows and columns come and go.

#include "ui/grid/GridTypes.h"

#include <vector>

namespace lv::ui::grid {

class GridSelection {
public:
    CellId focus() const { return focus_; }
    void setFocus(CellId cell) { focus_ = cell; }

    bool isSelected(int row, int col) const;
    // Makes range the whole selection; an invalid range leaves none.
    void setRange(const CellRange& range);
    // Adds a range to the selection; an invalid one adds nothing.
    void addRange(const CellRange& range);
    void clear() { ranges_.clear(); }
    const std::vector<CellRange>& ranges() const { return ranges_; }
    // Returns the smallest rectangle holding every selected cell; invalid when none is.
    CellRange bounds() const;

    // Rows inserted before at: a focus cell at or below it moves down with its row.
    void rowsInserted(int at, int count);
    // Rows [from, to) removed: a focus cell on them is lost, one below moves up; the
    // selection, whose cells may be gone, is cleared.
    void rowsRemoved(int from, int to);
    void columnsInserted(int at, int count);
    void columnsRemoved(int from, int to);
    // Forgets focus, selection and hot row.
    void reset();

    // What a hover over a new row asks of the cells' colours.
    struct HoverChange {
        bool changed = false; // the hot row moved from a row it had
        int lit = -1;         // the row to take the hover colour, or -1
        int restored = -1;    // the row to get its colour back
    };
    // Moves the hot row to row. The first move after a reset only records the row; from
    // then on each change of row lights the new one (never row 0, the titles) and
    // restores the one left.
    HoverChange hover(int row);
    int hotRow() const { return hotRow_; }
    void resetHotRow() { hotRow_ = -1; }

private:
    CellId focus_;
    std::vector<CellRange> ranges_;
    int hotRow_ = -1;
};

} // namespace lv::ui::grid
