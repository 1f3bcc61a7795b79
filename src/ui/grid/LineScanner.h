#pragma once
// Byte scanners of the loader: the places of one byte value in a range (the commas of
// a line), and the line feeds of a range with each line's comma count. Both look at
// 64-byte blocks at a time and turn each block into bit masks of its hits. See
// GridLoader.cpp for why and for the measurements behind the choices.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace lv::ui::grid {

// Counts the set bits of a mask without the population-count instruction, which the
// baseline x86-64 target lacks (the library fallback is a call).
inline int bitCount(std::uint64_t x)
{
    x -= (x >> 1) & 0x5555555555555555ULL;
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

// The masks of line feeds and commas of the block at at (left bytes from it, of which
// at most 64 are looked at), byte by byte: the tail of a range.
inline void blockMasksByByte(const char* at, std::size_t left, std::uint64_t& feeds, std::uint64_t& commas)
{
    feeds = commas = 0;
    for (std::size_t i = 0; i < left && i < 64; ++i) {
        if (at[i] == '\n')
            feeds |= std::uint64_t{1} << i;
        else if (at[i] == ',')
            commas |= std::uint64_t{1} << i;
    }
}

// How any processor makes a block's masks and counts bits: 16-byte vectors where the
// target has them (all x86-64 does) and a bit count by arithmetic.
struct BaselineBits {
    static int count(std::uint64_t x) { return bitCount(x); }

    static void masks(const char* at, std::size_t left, std::uint64_t& feeds, std::uint64_t& commas)
    {
#if defined(__SSE2__)
        if (left >= 64) {
            feeds = commas = 0;
            const __m128i lf = _mm_set1_epi8('\n');
            const __m128i comma = _mm_set1_epi8(',');
            for (int lane = 0; lane < 4; ++lane) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + lane * 16));
                feeds |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))}
                         << (lane * 16);
                commas |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)))}
                          << (lane * 16);
            }
            return;
        }
#endif
        blockMasksByByte(at, left, feeds, commas);
    }
};

#if defined(__x86_64__) && defined(__GNUC__)
#define LV_WIDE_SCAN 1
#define LV_WIDE_TARGET __attribute__((target("avx2,popcnt,bmi")))

// How a processor with 32-byte vectors and a population count does it: half the
// compares and one instruction per count. Use only where wideBitsAvailable(), and only
// from code built for that target (LV_WIDE_TARGET), where these calls are inlined.
struct WideBits {
    LV_WIDE_TARGET static int count(std::uint64_t x) { return __builtin_popcountll(x); }

    LV_WIDE_TARGET static void masks(const char* at, std::size_t left, std::uint64_t& feeds, std::uint64_t& commas)
    {
        if (left < 64) {
            blockMasksByByte(at, left, feeds, commas);
            return;
        }
        const __m256i lf = _mm256_set1_epi8('\n');
        const __m256i comma = _mm256_set1_epi8(',');
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
        const auto bits = [](__m256i v) LV_WIDE_TARGET {
            return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(v))};
        };
        feeds = bits(_mm256_cmpeq_epi8(low, lf)) | bits(_mm256_cmpeq_epi8(high, lf)) << 32;
        commas = bits(_mm256_cmpeq_epi8(low, comma)) | bits(_mm256_cmpeq_epi8(high, comma)) << 32;
    }
};

// Whether this processor runs WideBits; asked once.
inline bool wideBitsAvailable()
{
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
    }();
    return available;
}
#endif

// Finds the line feeds of a range and, for each line, how many commas it holds, in
// one pass of 64-byte blocks: the comma counts come from bit counts of the blocks'
// comma masks, not from visiting the commas one by one. Bits says how a block's masks
// are made and bits are counted (BaselineBits or WideBits).
template <typename Bits>
class LineScanner {
public:
    LineScanner(const char* begin, const char* end) : block_(begin), end_(end) {}

    // Returns the next line feed (null when there is none) and the commas before it
    // on its line, or on the last line when there is no line feed left.
    __attribute__((always_inline)) const char* next(int& commas)
    {
        for (;;) {
            if (feeds_) {
                const int bit = __builtin_ctzll(feeds_);
                const std::uint64_t below = (std::uint64_t{1} << bit) - 1;
                commas = carried_ + Bits::count(commas_ & below & ~used_);
                carried_ = 0;
                used_ = below | (std::uint64_t{1} << bit);
                feeds_ &= feeds_ - 1;
                return block_ - kBlock + bit;
            }
            carried_ += Bits::count(commas_ & ~used_);
            commas_ = 0;
            used_ = 0;
            if (block_ >= end_) {
                commas = carried_;
                return nullptr;
            }
            Bits::masks(block_, static_cast<std::size_t>(end_ - block_), feeds_, commas_);
            block_ += kBlock;
        }
    }

private:
    static constexpr int kBlock = 64;

    const char* block_;
    const char* end_;
    std::uint64_t feeds_ = 0;
    std::uint64_t commas_ = 0;
    std::uint64_t used_ = 0; // bits of the current block already given to earlier lines
    int carried_ = 0;        // commas of the current line in earlier blocks
};

// Finds the places of one byte value in a range, in order: the commas of a line. One
// pass over 64-byte blocks with a bit mask of their hits beats a memchr call per hit,
// whose start-up cost is paid millions of times.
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

} // namespace lv::ui::grid
