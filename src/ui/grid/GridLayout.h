#pragma once
// Where rows and columns lie: each row's height and each column's width (0 hides),
// and the positions that follow from them.

#include "base/FileIo.h"

#include <cstdint>
#include <vector>

namespace lv::ui::grid {

class GridLayout {
public:
    int rowCount() const { return static_cast<int>(heights_.size()); }
    int columnCount() const { return static_cast<int>(widths_.size()); }

    // Inserts count rows of height before at (at == rowCount() appends).
    void insertRows(int at, int count, int height);
    // Removes rows [from, to).
    void eraseRows(int from, int to);
    void insertColumns(int at, int count, int width);
    void eraseColumns(int from, int to);
    void clear();

    // Sets a row's height; a negative height or a row outside the table is refused.
    bool setRowHeight(int row, int height);
    // Returns a row's height, or -1 outside the table.
    int rowHeight(int row) const;
    bool setColumnWidth(int col, int width);
    int columnWidth(int col) const;

    // Returns the top of a row (the sum of the heights above it); rows past the end
    // count as the end.
    long long rowTop(int row) const;
    // Returns the row whose extent holds y, skipping hidden rows; -1 when y is outside.
    int rowAtY(long long y) const;
    long long totalHeight() const { return rowTop(rowCount()); }
    long long colLeft(int col) const;
    long long totalWidth() const { return colLeft(columnCount()); }
    // Returns the column whose extent holds x, skipping hidden columns; -1 outside.
    int colAtX(long long x) const;
    // Returns the first shown row after row, or -1; hidden rows in between are skipped
    // in logarithmic time, so a filter that hides most of a book costs nothing here.
    int visibleRowAfter(int row) const;
    // Returns the last shown row before row, or -1.
    int visibleRowBefore(int row) const;
    int visibleColAfter(int col) const;
    int visibleColBefore(int col) const;

private:
    // Row positions as a Fenwick tree over the heights: the top of a row and the row
    // at a position in logarithmic time. Changes only mark it stale; it is rebuilt in
    // one pass on the next question, since filters change every height at once.
    void refresh() const;

    // A big book's heights are all written right after the array is made.
    std::vector<std::uint32_t, LargeAllocator<std::uint32_t>> heights_;
    std::vector<int> widths_;
    mutable std::vector<long long> tree_;
    mutable bool stale_ = true;
};

} // namespace lv::ui::grid
