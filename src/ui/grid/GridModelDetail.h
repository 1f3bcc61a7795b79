#pragma once
// Internals shared by the grid model's source files: the per-column attribute arrays
// and the row-position tree. Not for use outside the model.

#include "ui/grid/GridModel.h"

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace lv::ui::grid::detail {

// Counts the set bits of a mask without the population-count instruction, which the
// baseline x86-64 target lacks (the library fallback is a call).
inline int bitCount(std::uint64_t x)
{
    x -= (x >> 1) & 0x5555555555555555ULL;
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

// Finds the places of one byte value in a range, in order: the line feeds of a file,
// the commas of a line. One pass over 64-byte blocks with a bit mask of their hits
// beats a memchr call per hit, whose start-up cost is paid millions of times.
class ByteScanner {
public:
    ByteScanner(const char* begin, const char* end, char byte) : block_(begin), end_(end), byte_(byte) {}

    // Returns the place of the byte after skipping n of them, or null when there are
    // not that many; whole blocks are skipped by counting their hits.
    const char* skipThenNext(int n)
    {
        for (;;) {
            const int hits = bitCount(mask_);
            if (n < hits) {
                for (; n > 0; --n)
                    mask_ &= mask_ - 1;
                return next();
            }
            n -= hits;
            mask_ = 0;
            if (block_ >= end_)
                return nullptr;
            mask_ = scan(block_);
            block_ += kBlock;
        }
    }

    // Returns the next place of the byte, or null when there is none.
    const char* next()
    {
        for (;;) {
            if (mask_) {
                const int bit = __builtin_ctzll(mask_);
                mask_ &= mask_ - 1;
                return block_ - kBlock + bit;
            }
            if (block_ >= end_)
                return nullptr;
            mask_ = scan(block_);
            block_ += kBlock;
        }
    }

private:
    static constexpr int kBlock = 64;
    static constexpr int kLane = 16;

    std::uint64_t scanLane(const char* at, std::size_t left) const
    {
#if defined(__SSE2__)
        if (left >= kLane) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte_))));
        }
#endif
        std::uint64_t mask = 0;
        for (std::size_t i = 0; i < left && i < kLane; ++i)
            if (at[i] == byte_)
                mask |= std::uint64_t{1} << i;
        return mask;
    }

    std::uint64_t scan(const char* at) const
    {
        const std::size_t left = static_cast<std::size_t>(end_ - at);
        std::uint64_t mask = 0;
        for (int lane = 0; lane < kBlock / kLane && static_cast<std::size_t>(lane * kLane) < left; ++lane)
            mask |= scanLane(at + lane * kLane, left - static_cast<std::size_t>(lane * kLane)) << (lane * kLane);
        return mask;
    }

    const char* block_;
    const char* end_;
    char byte_;
    std::uint64_t mask_ = 0;
};

// Finds the line feeds of a range and, for each line, how many commas it holds, in
// one pass of 64-byte blocks: the comma counts come from bit counts of the blocks'
// comma masks, not from visiting the commas one by one.
class LineScanner {
public:
    LineScanner(const char* begin, const char* end) : block_(begin), end_(end) {}

    // Returns the next line feed (null when there is none) and the commas before it
    // on its line, or on the last line when there is no line feed left.
    const char* next(int& commas)
    {
        for (;;) {
            if (feeds_) {
                const int bit = __builtin_ctzll(feeds_);
                const std::uint64_t below = (std::uint64_t{1} << bit) - 1;
                commas = carried_ + bitCount(commas_ & below & ~used_);
                carried_ = 0;
                used_ = below | (std::uint64_t{1} << bit);
                feeds_ &= feeds_ - 1;
                return block_ - kBlock + bit;
            }
            carried_ += bitCount(commas_ & ~used_);
            commas_ = 0;
            used_ = 0;
            if (block_ >= end_) {
                commas = carried_;
                return nullptr;
            }
            masks(block_);
            block_ += kBlock;
        }
    }

private:
    static constexpr int kBlock = 64;
    static constexpr int kLane = 16;

    // Fills the line-feed and comma masks of the block at at, each byte read once.
    void masks(const char* at)
    {
        const std::size_t left = static_cast<std::size_t>(end_ - at);
        feeds_ = commas_ = 0;
#if defined(__SSE2__)
        if (left >= kBlock) {
            const __m128i lf = _mm_set1_epi8('\n');
            const __m128i comma = _mm_set1_epi8(',');
            for (int lane = 0; lane < kBlock / kLane; ++lane) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + lane * kLane));
                feeds_ |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))}
                          << (lane * kLane);
                commas_ |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)))}
                           << (lane * kLane);
            }
            return;
        }
#endif
        for (std::size_t i = 0; i < left && i < static_cast<std::size_t>(kBlock); ++i) {
            if (at[i] == '\n')
                feeds_ |= std::uint64_t{1} << i;
            else if (at[i] == ',')
                commas_ |= std::uint64_t{1} << i;
        }
    }

    const char* block_;
    const char* end_;
    std::uint64_t feeds_ = 0;
    std::uint64_t commas_ = 0;
    std::uint64_t used_ = 0; // bits of the current block already given to earlier lines
    int carried_ = 0;        // commas of the current line in earlier blocks
};

#if defined(__x86_64__) && defined(__GNUC__)
#define LV_WIDE_SCAN 1
#define LV_WIDE_TARGET __attribute__((target("avx2,popcnt,bmi")))

// LineScanner for processors with 32-byte vectors and a population count: half the
// compares and a single instruction per count. Use only where wideScanAvailable().
class WideLineScanner {
public:
    LV_WIDE_TARGET WideLineScanner(const char* begin, const char* end) : block_(begin), end_(end) {}

    LV_WIDE_TARGET const char* next(int& commas)
    {
        for (;;) {
            if (feeds_) {
                const int bit = __builtin_ctzll(feeds_);
                const std::uint64_t below = (std::uint64_t{1} << bit) - 1;
                commas = carried_ + __builtin_popcountll(commas_ & below & ~used_);
                carried_ = 0;
                used_ = below | (std::uint64_t{1} << bit);
                feeds_ &= feeds_ - 1;
                return block_ - kBlock + bit;
            }
            carried_ += __builtin_popcountll(commas_ & ~used_);
            commas_ = 0;
            used_ = 0;
            if (block_ >= end_) {
                commas = carried_;
                return nullptr;
            }
            masks(block_);
            block_ += kBlock;
        }
    }

private:
    static constexpr int kBlock = 64;

    LV_WIDE_TARGET void masks(const char* at)
    {
        const std::size_t left = static_cast<std::size_t>(end_ - at);
        feeds_ = commas_ = 0;
        if (left >= kBlock) {
            const __m256i lf = _mm256_set1_epi8('\n');
            const __m256i comma = _mm256_set1_epi8(',');
            const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
            const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
            const auto bits = [](__m256i v) LV_WIDE_TARGET {
                return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(v))};
            };
            feeds_ = bits(_mm256_cmpeq_epi8(low, lf)) | bits(_mm256_cmpeq_epi8(high, lf)) << 32;
            commas_ = bits(_mm256_cmpeq_epi8(low, comma)) | bits(_mm256_cmpeq_epi8(high, comma)) << 32;
            return;
        }
        for (std::size_t i = 0; i < left; ++i) {
            if (at[i] == '\n')
                feeds_ |= std::uint64_t{1} << i;
            else if (at[i] == ',')
                commas_ |= std::uint64_t{1} << i;
        }
    }

    const char* block_;
    const char* end_;
    std::uint64_t feeds_ = 0;
    std::uint64_t commas_ = 0;
    std::uint64_t used_ = 0;
    int carried_ = 0;
};

// Whether this processor runs WideLineScanner; asked once.
inline bool wideScanAvailable()
{
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
    }();
    return available;
}
#endif

// Only these state bits are stored; the others follow from position, focus and selection.
inline constexpr std::uint32_t kStoredStateBits = kStateDropHighlighted | kStateReadOnly | kStateModified;

// A plane holds a value for each of its first plane.size() rows; the rows after them
// have the fallback. So a plane grows only as far as its last row set, and rows added
// at the end (a whole book loaded under a title row with state) cost nothing.
template <typename T>
inline void planeSet(std::vector<T>& plane, int row, T value, T fallback)
{
    const auto at = static_cast<std::size_t>(row);
    if (at >= plane.size()) {
        if (value == fallback)
            return;
        plane.resize(at + 1, fallback);
    }
    plane[at] = value;
}

template <typename T>
inline T planeGet(const std::vector<T>& plane, int row, T fallback)
{
    const auto at = static_cast<std::size_t>(row);
    return at < plane.size() ? plane[at] : fallback;
}

template <typename T>
inline void planeInsert(std::vector<T>& plane, int at, int count, T fallback)
{
    if (static_cast<std::size_t>(at) < plane.size())
        plane.insert(plane.begin() + at, static_cast<std::size_t>(count), fallback);
}

template <typename T>
inline void planeErase(std::vector<T>& plane, int from, int to)
{
    const std::size_t size = plane.size();
    const std::size_t first = std::min(static_cast<std::size_t>(from), size);
    const std::size_t last = std::min(static_cast<std::size_t>(to), size);
    plane.erase(plane.begin() + static_cast<std::ptrdiff_t>(first), plane.begin() + static_cast<std::ptrdiff_t>(last));
}

} // namespace lv::ui::grid::detail

namespace lv::ui::grid {

// Row positions as a Fenwick tree over the heights: the top of a row and the row at a
// position in logarithmic time. Bulk changes only mark it stale; it is rebuilt in one
// pass on the next question.
class GridModel::Positions {
public:
    void markStale() { stale_ = true; }

    long long prefix(const RowVector& rows, int count)
    {
        refresh(rows);
        long long sum = 0;
        for (std::size_t i = static_cast<std::size_t>(count); i > 0; i -= i & (~i + 1))
            sum += tree_[i];
        return sum;
    }

    // Returns the number of leading rows whose heights sum to at most y.
    int rowsWithin(const RowVector& rows, long long y)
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
    void refresh(const RowVector& rows)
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

} // namespace lv::ui::grid
