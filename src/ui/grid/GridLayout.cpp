/*
 * Keeps each row's height and each column's width, and answers where a row or column lies and
 * which one lies at a position. Row changes only set stale_; the next row query rebuilds tree_, a
 * Fenwick tree over the heights, so rowTop and rowAtY take logarithmic time. Columns have no tree:
 * their positions are summed from widths_ on each call.
 */
#include "ui/grid/GridLayout.h"

#include <algorithm>

namespace lv::ui::grid {

void GridLayout::insertRows(int at, int count, int height)
{
    // A negative height is stored as 0, which hides the new rows.
    heights_.insert(heights_.begin() + at, static_cast<std::size_t>(count),
                    static_cast<std::uint32_t>(std::max(height, 0)));
    stale_ = true;
}

void GridLayout::eraseRows(int from, int to)
{
    if (from >= to)
        return;
    heights_.erase(heights_.begin() + from, heights_.begin() + to);
    stale_ = true;
}

void GridLayout::insertColumns(int at, int count, int width)
{
    // No stale_ mark is needed: column positions are summed afresh on every call.
    widths_.insert(widths_.begin() + at, static_cast<std::size_t>(count), width);
}

void GridLayout::eraseColumns(int from, int to)
{
    if (from < to)
        widths_.erase(widths_.begin() + from, widths_.begin() + to);
}

void GridLayout::clear()
{
    heights_.clear();
    widths_.clear();
    stale_ = true;
}

bool GridLayout::setRowHeight(int row, int height)
{
    if (row < 0 || row >= rowCount() || height < 0)
        return false;
    auto& h = heights_[static_cast<std::size_t>(row)];
    // Setting the same height again keeps the tree valid, so no rebuild follows.
    if (h != static_cast<std::uint32_t>(height)) {
        h = static_cast<std::uint32_t>(height);
        stale_ = true;
    }
    return true;
}

int GridLayout::rowHeight(int row) const
{
    return row < 0 || row >= rowCount() ? -1 : static_cast<int>(heights_[static_cast<std::size_t>(row)]);
}

bool GridLayout::setColumnWidth(int col, int width)
{
    if (col < 0 || col >= columnCount() || width < 0)
        return false;
    widths_[static_cast<std::size_t>(col)] = width;
    return true;
}

int GridLayout::columnWidth(int col) const
{
    return col < 0 || col >= columnCount() ? -1 : widths_[static_cast<std::size_t>(col)];
}

void GridLayout::refresh() const
{
    // A size mismatch also forces a rebuild, which covers the first query, while tree_ is still
    // empty.
    if (!stale_ && tree_.size() == heights_.size() + 1)
        return;
    tree_.assign(heights_.size() + 1, 0);
    for (std::size_t i = 1; i < tree_.size(); ++i) {
        tree_[i] += heights_[i - 1];
        // ~i + 1 equals -i, so i & -i is i's lowest set bit; each node adds its total into the
        // next node that covers it, e.g. node 6 into node 8.
        const std::size_t parent = i + (i & (~i + 1));
        if (parent < tree_.size())
            tree_[parent] += tree_[i];
    }
    stale_ = false;
}

long long GridLayout::rowTop(int row) const
{
    refresh();
    long long sum = 0;
    // Stripping the lowest set bit each step adds the totals covering the first row rows; with
    // heights 10, 0, 5, rowTop(2) is 10.
    for (auto i = static_cast<std::size_t>(std::clamp(row, 0, rowCount())); i > 0; i -= i & (~i + 1))
        sum += tree_[i];
    return sum;
}

int GridLayout::rowAtY(long long y) const
{
    if (y < 0)
        return -1;
    refresh();
    // The number of leading rows whose heights sum to at most y.
    std::size_t pos = 0;
    std::size_t step = 1;
    // step starts at the largest power of two below tree_.size().
    while (step * 2 < tree_.size())
        step *= 2;
    for (; step > 0; step /= 2) {
        // A block is taken while its total still fits in y. With heights 10, 0, 5 and y = 10, rows
        // 0 and 1 (total 10) fit, so pos becomes 2: the hidden row 1 is passed over and row 2 is
        // returned.
        if (pos + step < tree_.size() && tree_[pos + step] <= y) {
            pos += step;
            y -= tree_[pos];
        }
    }
    const int row = static_cast<int>(pos);
    // pos reaches rowCount when y is at or past the total height.
    return row < rowCount() ? row : -1;
}

long long GridLayout::colLeft(int col) const
{
    col = std::clamp(col, 0, columnCount());
    long long left = 0;
    for (int c = 0; c < col; ++c)
        left += widths_[static_cast<std::size_t>(c)];
    return left;
}

int GridLayout::colAtX(long long x) const
{
    if (x < 0)
        return -1;
    long long left = 0;
    for (int c = 0; c < columnCount(); ++c) {
        left += widths_[static_cast<std::size_t>(c)];
        // A zero-width column never makes left grow past x, so it is skipped.
        if (x < left)
            return c;
    }
    return -1;
}

int GridLayout::visibleRowAfter(int row) const
{
    if (row + 1 >= rowCount())
        return -1;
    // The row holding the top of row + 1 is the first one after it with any height.
    return rowAtY(rowTop(std::max(row + 1, 0)));
}

int GridLayout::visibleRowBefore(int row) const
{
    row = std::min(row, rowCount());
    const long long top = rowTop(row);
    // A top of 0 means every row above is hidden; otherwise the row holding the pixel just above
    // that top is the last shown one.
    return row <= 0 || top == 0 ? -1 : rowAtY(top - 1);
}

int GridLayout::visibleColAfter(int col) const
{
    for (int c = std::max(col + 1, 0); c < columnCount(); ++c)
        if (widths_[static_cast<std::size_t>(c)] > 0)
            return c;
    return -1;
}

int GridLayout::visibleColBefore(int col) const
{
    for (int c = std::min(col, columnCount()) - 1; c >= 0; --c)
        if (widths_[static_cast<std::size_t>(c)] > 0)
            return c;
    return -1;
}

} // namespace lv::ui::grid
