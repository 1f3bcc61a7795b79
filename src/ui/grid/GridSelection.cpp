/*
 * Keeps a grid's focus cell, selected rectangles and hot row. Selection queries scan the list of
 * ranges. The insert and remove handlers shift the focus so it stays on its cell, and clear the
 * ranges whenever rows or columns are removed.
 */
#include "ui/grid/GridSelection.h"

#include <algorithm>

namespace lv::ui::grid {

bool GridSelection::isSelected(int row, int col) const
{
    return std::any_of(ranges_.begin(), ranges_.end(), [&](const CellRange& r) { return r.contains(row, col); });
}

void GridSelection::setRange(const CellRange& range)
{
    ranges_.clear();
    addRange(range);
}

void GridSelection::addRange(const CellRange& range)
{
    if (range.isValid())
        ranges_.push_back(range);
}

CellRange GridSelection::bounds() const
{
    if (ranges_.empty())
        return {};
    // Starting from the first range keeps CellRange's -1 defaults out of the minimums; every
    // stored range is valid, since addRange admits only those.
    CellRange out = ranges_.front();
    for (const auto& r : ranges_) {
        out.minRow = std::min(out.minRow, r.minRow);
        out.minCol = std::min(out.minCol, r.minCol);
        out.maxRow = std::max(out.maxRow, r.maxRow);
        out.maxCol = std::max(out.maxCol, r.maxCol);
    }
    return out;
}

void GridSelection::rowsInserted(int at, int count)
{
    if (focus_.row >= at)
        focus_.row += count;
}

void GridSelection::rowsRemoved(int from, int to)
{
    if (from >= to)
        return;
    // With rows [2, 5) removed, a focus on row 3 is lost and a focus on row 7 becomes row 4.
    if (focus_.row >= from && focus_.row < to)
        focus_ = CellId{};
    else if (focus_.row >= to)
        focus_.row -= to - from;
    ranges_.clear();
}

void GridSelection::columnsInserted(int at, int count)
{
    if (focus_.col >= at)
        focus_.col += count;
}

void GridSelection::columnsRemoved(int from, int to)
{
    if (from >= to)
        return;
    if (focus_.col >= from && focus_.col < to)
        focus_ = CellId{};
    else if (focus_.col >= to)
        focus_.col -= to - from;
    ranges_.clear();
}

void GridSelection::reset()
{
    focus_ = CellId{};
    ranges_.clear();
    hotRow_ = -1;
}

GridSelection::HoverChange GridSelection::hover(int row)
{
    HoverChange change;
    // The first hover after a reset (hotRow_ of -1) reports no change; moving onto row 0 restores
    // the row left but lights none.
    if (row != hotRow_ && hotRow_ != -1) {
        change.changed = true;
        change.lit = row != 0 ? row : -1;
        change.restored = hotRow_;
    }
    hotRow_ = row;
    return change;
}

} // namespace lv::ui::grid
