#pragma once
// Internals shared by the grid model's source files: the per-column attribute arrays
// and the row-position tree. Not for use outside the model.

#include "ui/grid/GridModel.h"

#include <vector>

namespace lv::grid::detail {

// Only these state bits are stored; the others follow from position, focus and selection.
inline constexpr std::uint32_t kStoredStateBits = kStateDropHighlighted | kStateReadOnly | kStateModified;

template <typename T>
inline void planeSet(std::vector<T>& plane, std::size_t rows, int row, T value, T fallback)
{
    if (plane.empty()) {
        if (value == fallback)
            return;
        plane.assign(rows, fallback);
    }
    plane[static_cast<std::size_t>(row)] = value;
}

template <typename T>
inline T planeGet(const std::vector<T>& plane, int row, T fallback)
{
    return plane.empty() ? fallback : plane[static_cast<std::size_t>(row)];
}

template <typename T>
inline void planeInsert(std::vector<T>& plane, int at, int count, T fallback)
{
    if (!plane.empty())
        plane.insert(plane.begin() + at, static_cast<std::size_t>(count), fallback);
}

template <typename T>
inline void planeErase(std::vector<T>& plane, int from, int to)
{
    if (!plane.empty())
        plane.erase(plane.begin() + from, plane.begin() + to);
}

} // namespace lv::grid::detail

namespace lv::grid {

// Row positions as a Fenwick tree over the heights: the top of a row and the row at a
// position in logarithmic time. Bulk changes only mark it stale; it is rebuilt in one
// pass on the next question.
class GridModel::Positions {
public:
    void markStale() { stale_ = true; }

    void update(const std::vector<Row>& rows, int row, long long delta)
    {
        if (stale_ || tree_.size() != rows.size() + 1) {
            stale_ = true;
            return;
        }
        for (std::size_t i = static_cast<std::size_t>(row) + 1; i < tree_.size(); i += i & (~i + 1))
            tree_[i] += delta;
    }

    long long prefix(const std::vector<Row>& rows, int count)
    {
        refresh(rows);
        long long sum = 0;
        for (std::size_t i = static_cast<std::size_t>(count); i > 0; i -= i & (~i + 1))
            sum += tree_[i];
        return sum;
    }

    // Returns the number of leading rows whose heights sum to at most y.
    int rowsWithin(const std::vector<Row>& rows, long long y)
    {
        refresh(rows);
        std::size_t pos = 0;
        std::size_t step = 1;
        while (step * 2 < tree_.size())
            step *= 2;
        for (; step > 0; step /= 2) {
            if (pos + step < tree_.size() && tree_[pos + step] <= y) {
                pos += step;
                y -= tree_[pos];
            }
        }
        return static_cast<int>(pos);
    }

private:
    void refresh(const std::vector<Row>& rows)
    {
        if (!stale_ && tree_.size() == rows.size() + 1)
            return;
        tree_.assign(rows.size() + 1, 0);
        for (std::size_t i = 1; i < tree_.size(); ++i) {
            tree_[i] += rows[i - 1].height;
            const std::size_t parent = i + (i & (~i + 1));
            if (parent < tree_.size())
                tree_[parent] += tree_[i];
        }
        stale_ = false;
    }

    std::vector<long long> tree_;
    bool stale_ = true;
};

} // namespace lv::grid
