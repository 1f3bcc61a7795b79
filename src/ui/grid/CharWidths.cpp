#include "ui/grid/CharWidths.h"

#include "ui/grid/LineScanner.h"

#include <algorithm>
#include <cstring>

namespace lv::ui::grid {

namespace {

// GBK's trail bytes: 0x40..0x7E and 0x80..0xFE. A byte 0x30..0x39 after a lead byte
// starts a four-byte GB18030 sequence instead.
constexpr bool isTrail(unsigned char b) { return b >= 0x40 && b != 0x7F && b != 0xFF; }

// Slots that are no character (an ASCII byte before a byte of 0x80 and up), as the
// vector sums use them: a lead byte or a separator adds nothing; a lead byte without
// a trail, or 0xFF, cannot be summed.
constexpr std::size_t kNothing = 0x0080;
constexpr unsigned char kLoneLead = 0x7F;

} // namespace

CharWidths::CharWidths() : entries_(256 * 256, kUnknown)
{
    for (unsigned hi = 0; hi < 256; ++hi) {
        for (unsigned lo = 0; lo < 256; ++lo) {
            std::int32_t& entry = entries_[hi << 8 | lo];
            if (hi < 0x80 && lo < 0x80) {
                // Control characters (a tab, a stray carriage return) are laid out by
                // rules of their own.
                if (lo < 0x20 || lo == 0x7F)
                    entry = kShaped;
            } else if (hi < 0x80) {
                entry = hi == kLoneLead || lo == 0xFF ? kShaped : 0;
            } else if (hi == 0x80 || hi == 0xFF || !isTrail(static_cast<unsigned char>(lo))) {
                // Pairs that are no character (a lone 0x80 or 0xFF, a lead byte before a
                // byte that cannot trail it) say so in the table, so sumFields needs no
                // test of its own and never steps over the comma after a lead byte:
                // "张," cut to "\xD5,".
                entry = kShaped;
            }
        }
    }
}

template <typename Ascii, typename Code>
std::int64_t CharWidths::walk(std::string_view gbk, Ascii ascii, Code code)
{
    const auto* p = reinterpret_cast<const unsigned char*>(gbk.data());
    const auto* const end = p + gbk.size();
    std::int64_t total = 0;
    unsigned char prev = 0;
    while (p < end) {
        const unsigned char b = *p;
        std::int32_t advance;
        if (b < 0x80) {
            advance = ascii(prev, b);
            prev = b;
            ++p;
        } else {
            // A lone 0x80 or 0xFF, a four-byte sequence or a text cut after its lead
            // byte is converted by rules of its own: left to the caller.
            if (b == 0x80 || b == 0xFF || end - p < 2 || !isTrail(p[1]))
                return kShaped;
            advance = code(b, p[1]);
            prev = 0;
            p += 2;
        }
        if (advance < 0)
            return advance;
        total += advance;
    }
    return total;
}

std::int64_t CharWidths::sum(std::string_view gbk) const
{
    return walk(
        gbk, [this](unsigned char prev, unsigned char b) { return entries_[asciiSlot(prev, b)]; },
        [this](unsigned char lead, unsigned char trail) { return entries_[codeSlot(lead, trail)]; });
}

void CharWidths::sumFields(std::string_view line, int fields, std::int64_t* out) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const auto* const end = p + line.size();
    const std::int32_t* const entries = entries_.data();
    int f = 0;
    bool more = true; // the line has a field f
    while (f < fields && more) {
        // Negative entries leave their sign in seen: the field is left to the caller.
        std::int64_t total = 0;
        std::int32_t seen = 0;
        unsigned char prev = 0;
        while (p < end) {
            const unsigned char b = *p;
            if (b < 0x80) {
                if (b == ',')
                    break;
                const std::int32_t advance = entries[asciiSlot(prev, b)];
                seen |= advance;
                total += advance;
                prev = b;
                ++p;
                continue;
            }
            const std::int32_t advance = p + 1 < end ? entries[codeSlot(b, p[1])] : kShaped;
            seen |= advance;
            total += advance;
            prev = 0;
            // A pair that is no character moves on by one byte only, so that a comma
            // after a lead byte still ends the field.
            p += advance < 0 ? 1 : 2;
        }
        out[f++] = seen < 0 ? kShaped : total;
        more = p < end;
        p += more ? 1 : 0; // past the comma
    }
    for (; f < fields; ++f)
        out[f] = 0;
}

void CharWidths::sumLines(std::string_view text, int fields, std::int64_t* widest,
                          std::vector<LineField>& unsummed) const
{
#if defined(LV_WIDE_SCAN)
    if (text.size() >= 64 && wideBitsAvailable()) {
        sumLinesWide(text, fields, widest, unsummed);
        return;
    }
#endif
    sumLinesByLine(text, fields, widest, unsummed);
}

void CharWidths::sumLinesByLine(std::string_view text, int fields, std::int64_t* widest,
                                std::vector<LineField>& unsummed) const
{
    std::vector<std::int64_t> sums(static_cast<std::size_t>(std::max(fields, 0)));
    for (int line = 0; !text.empty(); ++line) {
        const std::size_t feed = text.find('\n');
        std::string_view content = text.substr(0, feed);
        if (feed != std::string_view::npos && !content.empty() && content.back() == '\r')
            content.remove_suffix(1);
        sumFields(content, fields, sums.data());
        for (int f = 0; f < fields; ++f) {
            const std::int64_t units = sums[static_cast<std::size_t>(f)];
            if (units < 0)
                unsummed.push_back({line, f});
            else
                widest[f] = std::max(widest[f], units);
        }
        text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
    }
}

#if defined(LV_WIDE_SCAN)

namespace {

// Entries at least this big are left to the caller, so that the sums of a batch fit
// 32-bit lanes: no character is 1024 pixels wide.
constexpr std::int32_t kWidestEntry = 0xFFFF;
// Bytes summed into one array of running sums before their fields are read off.
constexpr std::size_t kBatch = 16384;

// Byte i of the result is 0xFF where bit i of m is set.
LV_WIDE_TARGET inline __m256i byteMask(std::uint32_t m)
{
    const __m256i spread = _mm256_shuffle_epi8(
        _mm256_set1_epi32(static_cast<int>(m)),
        _mm256_setr_epi64x(0, 0x0101010101010101LL, 0x0202020202020202LL, 0x0303030303030303LL));
    const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
    return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bit), bit);
}

LV_WIDE_TARGET inline std::uint64_t bits64(__m256i low, __m256i high)
{
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(low))} |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

// Running sums of 8 lanes, plus carry (every lane the same).
LV_WIDE_TARGET inline __m256i runningSums(__m256i x, __m256i carry)
{
    x = _mm256_add_epi32(x, _mm256_slli_si256(x, 4));
    x = _mm256_add_epi32(x, _mm256_slli_si256(x, 8));
    const __m256i lowHalfTotal = _mm256_shuffle_epi32(_mm256_permute2x128_si256(x, x, 0x08), 0xFF);
    return _mm256_add_epi32(_mm256_add_epi32(x, lowHalfTotal), carry);
}

// The bytes of one 64-byte block, with the byte before each and the byte after each.
struct Block {
    __m256i bytes[2];
    __m256i before[2];
    __m256i after[2];
};

// The state one block hands the next.
struct Carry {
    std::uint64_t inRun = 0;     // the last byte was part of a run of bytes that may pair up
    std::uint64_t lastLead = 0;  // the last byte was a lead byte
    std::uint64_t lastAscii = 0; // the last byte was an ASCII character of a field
};

} // namespace

LV_WIDE_TARGET void CharWidths::sumLinesWide(std::string_view text, int fields, std::int64_t* widest,
                                            std::vector<LineField>& unsummed) const
{
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    const std::int32_t* const entries = entries_.data();

    // Running sums of the batch, the positions of its commas and line feeds, and the
    // blocks' masks of entries that cannot be summed, with their running counts.
    std::vector<std::int32_t> running(kBatch);
    std::vector<std::uint32_t> separators(kBatch + 64);
    std::vector<std::uint64_t> bad(kBatch / 64);
    std::vector<std::int64_t> badBefore(kBatch / 64 + 1);

    const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i below40 = _mm256_set1_epi8(static_cast<char>(0x3F ^ 0x80));
    const __m256i del = _mm256_set1_epi8(0x7F);
    const __m256i ff = _mm256_set1_epi8(static_cast<char>(0xFF));
    const __m256i comma = _mm256_set1_epi8(',');
    const __m256i feed = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i loneLead = _mm256_set1_epi8(static_cast<char>(kLoneLead));
    const __m256i nothing = _mm256_set1_epi8(static_cast<char>(kNothing));
    const __m256i lastLane = _mm256_set1_epi32(7);
    const __m256i widestEntry = _mm256_set1_epi32(kWidestEntry);
    constexpr std::uint64_t kEven = 0x5555555555555555ULL;

    // Bytes that may trail a lead byte.
    const auto trailBits = [&](const __m256i (&v)[2]) LV_WIDE_TARGET {
        std::uint64_t out = 0;
        for (int h = 0; h < 2; ++h) {
            const __m256i atLeast40 = _mm256_cmpgt_epi8(_mm256_xor_si256(v[h], flip), below40);
            const __m256i no = _mm256_or_si256(_mm256_cmpeq_epi8(v[h], del), _mm256_cmpeq_epi8(v[h], ff));
            out |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_andnot_si256(no, atLeast40)))}
                   << (32 * h);
        }
        return out;
    };

    Carry carry;
    int line = 0;
    int field = 0;
    std::int64_t fieldStart = 0; // the running sum where the current field started
    std::int64_t badAtStart = 0; // the count of bad entries there
    std::int64_t base = 0;       // the running sum before the batch
    std::int64_t badBase = 0;
    alignas(32) unsigned char edge[64 + 3] = {};

    for (std::size_t batch = 0; batch < size; batch += kBatch) {
        const std::size_t batchSize = std::min(kBatch, size - batch);
        __m256i sumSoFar = _mm256_setzero_si256();
        std::size_t separatorCount = 0;
        std::int64_t badSoFar = 0;
        for (std::size_t offset = 0; offset < batchSize; offset += 64) {
            const std::size_t at = batch + offset;
            const std::size_t left = size - at;
            Block block;
            if (at >= 1 && left >= 65) {
                for (int h = 0; h < 2; ++h) {
                    block.bytes[h] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + 32 * h));
                    block.before[h] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at - 1 + 32 * h));
                    block.after[h] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + 1 + 32 * h));
                }
            } else {
                // The first and the last block: copied with zeros around them, which are
                // neither characters nor trail bytes.
                std::memset(edge, 0, sizeof edge);
                edge[0] = at >= 1 ? bytes[at - 1] : 0;
                std::memcpy(edge + 1, bytes + at, std::min<std::size_t>(left, 65));
                for (int h = 0; h < 2; ++h) {
                    block.before[h] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(edge + 32 * h));
                    block.bytes[h] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(edge + 1 + 32 * h));
                    block.after[h] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(edge + 2 + 32 * h));
                }
            }
            const std::size_t inBatch = batchSize - offset;
            const std::uint64_t inside = inBatch >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << inBatch) - 1;
            const auto equal = [&](__m256i value) LV_WIDE_TARGET {
                return bits64(_mm256_cmpeq_epi8(block.bytes[0], value), _mm256_cmpeq_epi8(block.bytes[1], value)) &
                       inside;
            };
            const std::uint64_t high = bits64(block.bytes[0], block.bytes[1]) & inside;
            const std::uint64_t trail = trailBits(block.bytes) & inside;
            const std::uint64_t trailAfter = trailBits(block.after);
            const std::uint64_t commas = equal(comma);
            const std::uint64_t feeds = equal(feed);
            const std::uint64_t crBeforeFeed =
                equal(cr) & bits64(_mm256_cmpeq_epi8(block.after[0], feed), _mm256_cmpeq_epi8(block.after[1], feed));

            // Lead and trail bytes. Bytes 0x80..0xFE pair up from the start of each run
            // of them: its first byte leads, the next trails, and so on. A run started
            // at an even place leads at even places; one continued from the block
            // before leads where it led there. Adding the run's start to the run
            // carries through all of it, which marks the runs started at even places.
            const std::uint64_t pairing = high & trail;
            const std::uint64_t starts = pairing & ~(pairing << 1 | carry.inRun);
            const std::uint64_t seeds = (starts & kEven) | (carry.inRun & ~carry.lastLead);
            const std::uint64_t evenRuns = ((pairing + seeds) ^ pairing) & pairing;
            const std::uint64_t runLeads = (evenRuns & kEven) | (pairing & ~evenRuns & ~kEven);
            const std::uint64_t leads = runLeads | (high & ~trail); // 0xFF, which cannot be summed
            const std::uint64_t trails = (pairing & ~runLeads) | ((leads << 1 | carry.lastLead) & trail & ~high);
            const std::uint64_t separators64 = commas | feeds;
            const std::uint64_t ascii = ~high & ~trails & ~separators64 & ~crBeforeFeed & inside;
            const std::uint64_t afterAscii = (ascii << 1 | carry.lastAscii) & ascii;
            const std::uint64_t lone = runLeads & ~trailAfter;
            carry.inRun = pairing >> 63;
            carry.lastLead = leads >> 63;
            carry.lastAscii = ascii >> 63;

            // Each byte's table slot: a trail byte's is its character's, an ASCII
            // character's is itself after the ASCII character before it (or after none);
            // a lead byte adds nothing unless it has no trail, and separators and the
            // carriage return before a line feed add nothing.
            const std::uint64_t nothingThere = separators64 | crBeforeFeed | ~inside;
            std::uint64_t badHere = 0;
            for (int h = 0; h < 2; ++h) {
                const auto part = [h](std::uint64_t m) { return static_cast<std::uint32_t>(m >> (32 * h)); };
                __m256i hi = _mm256_and_si256(block.before[h], byteMask(part(trails | afterAscii)));
                hi = _mm256_blendv_epi8(hi, loneLead, byteMask(part(lone)));
                const __m256i none = byteMask(part(nothingThere));
                const __m256i lo = _mm256_blendv_epi8(block.bytes[h], nothing, none);
                hi = _mm256_andnot_si256(none, hi);
                // Two-byte slots in the order of the bytes.
                const __m256i loOrdered = _mm256_permute4x64_epi64(lo, 0xD8);
                const __m256i hiOrdered = _mm256_permute4x64_epi64(hi, 0xD8);
                const __m256i slots[2] = {_mm256_unpacklo_epi8(loOrdered, hiOrdered),
                                          _mm256_unpackhi_epi8(loOrdered, hiOrdered)};
                for (int q = 0; q < 4; ++q) {
                    const __m128i eight = q % 2 ? _mm256_extracti128_si256(slots[q / 2], 1)
                                                : _mm256_castsi256_si128(slots[q / 2]);
                    const __m256i values = _mm256_i32gather_epi32(entries, _mm256_cvtepu16_epi32(eight), 4);
                    // Negative entries (unknown, shaped) and huge ones are not summed.
                    const __m256i unfit = _mm256_cmpgt_epi32(
                        _mm256_xor_si256(values, _mm256_set1_epi32(INT32_MIN)),
                        _mm256_xor_si256(widestEntry, _mm256_set1_epi32(INT32_MIN)));
                    badHere |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(unfit)))}
                               << (32 * h + 8 * q);
                    sumSoFar = runningSums(_mm256_andnot_si256(unfit, values), sumSoFar);
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(running.data() + offset + 32 * h + 8 * q), sumSoFar);
                    sumSoFar = _mm256_permutevar8x32_epi32(sumSoFar, lastLane);
                }
            }
            bad[offset / 64] = badHere;
            badBefore[offset / 64] = badSoFar;
            badSoFar += __builtin_popcountll(badHere);

            // The separators' places, eight at a time without a branch per separator.
            std::uint64_t m = separators64;
            const int count = __builtin_popcountll(m);
            std::uint32_t* out = separators.data() + separatorCount;
            for (int i = 0; i < 8; ++i) {
                out[i] = static_cast<std::uint32_t>(offset) + static_cast<std::uint32_t>(__builtin_ctzll(m | (1ULL << 63)));
                m &= m - 1;
            }
            for (int i = 8; i < count; ++i) {
                out[i] = static_cast<std::uint32_t>(offset) + static_cast<std::uint32_t>(__builtin_ctzll(m));
                m &= m - 1;
            }
            separatorCount += static_cast<std::size_t>(count);
        }

        // The fields that end in this batch, read off the running sums.
        const auto badUpTo = [&](std::uint32_t pos) {
            const std::uint64_t upTo = (std::uint64_t{2} << (pos % 64)) - 1; // bits 0..pos
            return badBase + badBefore[pos / 64] + __builtin_popcountll(bad[pos / 64] & (pos % 64 == 63 ? ~0ULL : upTo));
        };
        for (std::size_t i = 0; i < separatorCount; ++i) {
            const std::uint32_t pos = separators[i];
            const std::int64_t end = base + running[pos];
            const std::int64_t badEnd = badUpTo(pos);
            if (field < fields) {
                if (badEnd != badAtStart)
                    unsummed.push_back({line, field});
                else
                    widest[field] = std::max(widest[field], end - fieldStart);
            }
            fieldStart = end;
            badAtStart = badEnd;
            if (bytes[batch + pos] == '\n') {
                ++line;
                field = 0;
            } else {
                ++field;
            }
        }
        base += _mm256_cvtsi256_si32(sumSoFar);
        badBase += badSoFar;
    }
    // A last line without its ending.
    if (bytes[size - 1] != '\n' && field < fields) {
        if (badBase != badAtStart)
            unsummed.push_back({line, field});
        else
            widest[field] = std::max(widest[field], base - fieldStart);
    }
}

#else

void CharWidths::sumLinesWide(std::string_view text, int fields, std::int64_t* widest,
                              std::vector<LineField>& unsummed) const
{
    sumLinesByLine(text, fields, widest, unsummed);
}

#endif

std::int64_t CharWidths::fill(std::string_view gbk, Source& source)
{
    return walk(
        gbk,
        [&](unsigned char prev, unsigned char b) {
            std::int32_t& entry = entries_[asciiSlot(prev, b)];
            if (entry == kUnknown)
                entry = source.asciiAdvance(prev, b);
            return entry;
        },
        [&](unsigned char lead, unsigned char trail) {
            std::int32_t& entry = entries_[codeSlot(lead, trail)];
            if (entry == kUnknown)
                entry = source.codeAdvance(lead, trail);
            return entry;
        });
}

} // namespace lv::ui::grid
