#include "app/QuickFindIndex.h"

#include "app/QuickFind.h"
#include "base/CodePoints.h"
#include "base/Parallel.h"
#include "base/Text.h"
#include "book/ContactBook.h"
#include "ui/grid/GridLoader.h"
#include "ui/grid/GridModel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace lv::app {

namespace {

constexpr char kEmailMark = '\x01';
constexpr int kFirstField = book::kColMobile;
constexpr int kFieldsRead = book::kColEmail - book::kColMobile + 1;
// The fields of a loaded line: name, mobile, home, employer, office, address, postcode,
// e-mail.
constexpr int kEmailField = book::kColEmail - book::kColName;
constexpr std::uint8_t kLongPhones = 255; // telephones this long: the e-mail is looked for
constexpr std::size_t kCounts = std::string_view::npos; // a search's hit that counts
// An entry is never longer than its line and these: three commas, the mark, '\n'.
constexpr std::size_t kEntryExtra = 5;
// Below this many lines a second thread costs more than it saves.
constexpr std::size_t kLinesPerThread = 50000;
// Offsets are 32 bits: a part's lines past this many bytes are read from their cells.
constexpr std::size_t kMostPartBytes = 0xFFFF0000u;

// The entry writers are one function each, so that the one built for processors with
// BMI2 has every step inlined into it.
#if defined(__GNUC__) || defined(__clang__)
#define LV_INLINE inline __attribute__((always_inline))
#else
#define LV_INLINE inline
#endif

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Returns the bytes of an ASCII word that lie in [lo, hi] as 0x80, the others as 0.
std::uint64_t bytesBetween(std::uint64_t word, unsigned char lo, unsigned char hi)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    // A byte below 0x80 plus 0x80 - bound has its high bit set when it is at least bound,
    // and no byte carries into the next.
    const std::uint64_t atLeastLo = word + kOnes * (0x80u - lo);
    const std::uint64_t aboveHi = word + kOnes * (0x80u - hi - 1u);
    return (atLeastLo ^ aboveHi) & kHighBits;
}

// Reads eight bytes with byte i at bits 8i, on any machine.
std::uint64_t loadWord(const char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i)
            swapped |= ((word >> (56 - 8 * i)) & 0xFF) << (8 * i);
        word = swapped;
    }
    return word;
}

void storeWord(std::uint64_t word, char* out)
{
    if constexpr (std::endian::native == std::endian::big) {
        for (int i = 0; i < 8; ++i)
            out[i] = static_cast<char>(word >> (8 * i));
    } else {
        std::memcpy(out, &word, 8);
    }
}

// Calls each(word, at) for the words that cover a text of eight bytes or more: one
// every eight bytes, the last one ending at the text's end (overlapping the one before
// it unless the length is a multiple of eight). Stops at the first false.
template <typename Each>
bool forEachWord(std::string_view text, Each each)
{
    std::size_t at = 0;
    for (; at + 8 < text.size(); at += 8)
        if (!each(loadWord(text.data() + at), at))
            return false;
    return each(loadWord(text.data() + text.size() - 8), text.size() - 8);
}

// Copies the digits that are characters of their own, as appendPhoneDigits does. A
// cell of ASCII digits alone, as most telephones are, is copied a word at a time.
LV_INLINE char* copyPhoneDigits(std::string_view cell, char* out)
{
    if (cell.size() >= 8 && forEachWord(cell, [](std::uint64_t word, std::size_t) {
            return (word & kHighBits) == 0 && bytesBetween(word, '0', '9') == kHighBits;
        })) {
        forEachWord(cell, [out](std::uint64_t word, std::size_t at) {
            storeWord(word, out + at);
            return true;
        });
        return out + cell.size();
    }
    for (std::size_t at = 0; at < cell.size();) {
        const char c = cell[at];
        if (static_cast<unsigned char>(c) < 0x80) {
            *out = c;
            out += (c >= '0' && c <= '9') ? 1 : 0;
            ++at;
        } else {
            at += text::sequenceLength(cell, at);
        }
    }
    return out;
}

// Copies the e-mail form the index keeps, as appendLowered does; an ASCII cell a word
// at a time.
LV_INLINE char* copyLowered(std::string_view cell, char* out)
{
    if (cell.size() >= 8 &&
        forEachWord(cell, [](std::uint64_t word, std::size_t) { return (word & kHighBits) == 0; })) {
        forEachWord(cell, [out](std::uint64_t word, std::size_t at) {
            storeWord(word | (bytesBetween(word, 'A', 'Z') >> 2), out + at);
            return true;
        });
        return out + cell.size();
    }
    for (std::size_t at = 0; at < cell.size();) {
        const char c = cell[at];
        if (static_cast<unsigned char>(c) < 0x80) {
            *out++ = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
            ++at;
        } else {
            const std::size_t len = text::sequenceLength(cell, at);
            std::memcpy(out, cell.data() + at, len);
            out += len;
            at += len;
        }
    }
    return out;
}

// Asks for the first two cache lines of a line's bytes (a line is about 120 bytes);
// asking past its end does no harm.
void prefetchLine(const char* line)
{
#if defined(__GNUC__) || defined(__clang__)
    if (!line)
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(line);
    __builtin_prefetch(reinterpret_cast<const void*>(at));
    __builtin_prefetch(reinterpret_cast<const void*>(at + 64));
#else
    (void)line;
#endif
}

// Returns the bytes of a word that hold ',' as 0x80, the others as 0.
std::uint64_t commaBytes(std::uint64_t word)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t x = word ^ 0x2C2C2C2C2C2C2C2Cull;
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// Fills ends with where fields 0 .. kCount - 1 of a line end (at their comma or the
// line's end), from byte at on, found fields before it given; the plain way.
template <std::size_t kCount>
void fieldEndsFrom(std::string_view line, std::size_t at, std::size_t found, std::size_t (&ends)[kCount])
{
    for (; at + 8 <= line.size() && found < kCount; at += 8)
        for (std::uint64_t bits = commaBytes(loadWord(line.data() + at)); bits && found < kCount; bits &= bits - 1)
            ends[found++] = at + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
    for (; at < line.size() && found < kCount; ++at)
        if (line[at] == ',')
            ends[found++] = at;
    for (; found < kCount; ++found)
        ends[found] = line.size();
}

// Fills ends as fieldEndsFrom does, faster: the fields a telephone quick find reads end
// within a line's first 128 bytes. Those bytes' commas are gathered as one bit a byte,
// sixteen bytes a step, and taken in a loop of fixed length, so that no branch waits on
// where the commas fall: that costs more than finding them.
template <std::size_t kCount>
LV_INLINE void fieldEnds(std::string_view line, std::size_t (&ends)[kCount])
{
#if defined(__SSE2__)
    constexpr std::size_t kSeen = 128;
    const std::size_t seen = std::min(line.size(), kSeen);
    if (seen >= 16) {
        const __m128i comma = _mm_set1_epi8(',');
        const auto lane = [&](std::size_t at) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
            return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)))};
        };
        const auto block = [&](std::size_t at) { // bytes at .. at + 63
            return lane(at) | lane(at + 16) << 16 | lane(at + 32) << 32 | lane(at + 48) << 48;
        };
        std::uint64_t half[2] = {0, 0}; // bytes 0..63 and 64..127
        if (seen >= 64) {
            // Most lines: a block or two, the second one ending at the line's end when
            // the line is shorter than 128 bytes, so no step depends on its length.
            half[0] = block(0);
            if (seen == kSeen)
                half[1] = block(64);
            else if (seen > 64)
                half[1] = block(seen - 64) >> (kSeen - seen);
        } else {
            std::size_t at = 0;
            for (; at + 16 <= seen; at += 16)
                half[0] |= lane(at) << at;
            if (at < seen) // the last bytes from a step that ends at the line's end, not past it
                half[0] |= (lane(seen - 16) >> (at + 16 - seen)) << at;
        }
        std::uint64_t low = half[0];
        std::uint64_t high = half[1];
        for (std::size_t f = 0; f < kCount; ++f) {
            const bool inLow = low != 0;
            const std::size_t place = inLow ? static_cast<std::size_t>(std::countr_zero(low))
                                            : 64 + static_cast<std::size_t>(std::countr_zero(high));
            ends[f] = std::min(place, line.size());
            low = inLow ? low & (low - 1) : low;
            high = inLow ? high : high & (high - 1);
        }
        // Past the first 128 bytes: the plain way for the fields not found in them.
        if (line.size() > kSeen && ends[kCount - 1] >= kSeen) {
            std::size_t found = 0;
            while (found < kCount && ends[found] < kSeen)
                ++found;
            fieldEndsFrom(line, kSeen, found, ends);
        }
        return;
    }
#endif
    fieldEndsFrom(line, 0, 0, ends);
}

// Calls place(at) for the places needle starts in hay, in order; place returns where
// the search goes on (beyond at), so the rest of an entry is passed over at once. One
// pass over sixteen starts at a time, a start a candidate when the needle's first and
// last bytes are in place: a letter typed first hits a third of the entries, and a
// byte search started again after each hit would cost more than the whole pass.
template <typename Place>
void forEachHit(std::string_view hay, std::string_view needle, Place place)
{
    const std::size_t n = needle.size();
    if (n == 0 || n > hay.size())
        return;
    const char* const base = hay.data();
    const std::size_t last = hay.size() - n; // the last possible start
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i tail = _mm_set1_epi8(needle.back());
    while (i + 16 <= last + 1) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + n - 1));
        unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, tail))));
        std::size_t next = i + 16;
        while (mask) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(mask));
            mask &= mask - 1;
            if (std::memcmp(base + at, needle.data(), n) != 0)
                continue;
            const std::size_t after = place(at);
            if (after >= i + 16) {
                next = after;
                break;
            }
            mask &= ~((1u << (after - i)) - 1);
        }
        i = next;
    }
#endif
    while (i <= last) {
        const std::size_t found = text::findBytes(hay.substr(i), needle);
        if (found == std::string_view::npos)
            return;
        i = place(i + found);
    }
}

// Writes one entry from the four cells it is made of; returns where it ends.
LV_INLINE char* writeEntry(const std::string_view (&cells)[4], char* out, std::uint8_t& phoneBytes)
{
    char* const start = out;
    for (int i = 0; i < 3; ++i) {
        out = copyPhoneDigits(cells[i], out);
        *out++ = ',';
    }
    phoneBytes = static_cast<std::uint8_t>(std::min<std::size_t>(static_cast<std::size_t>(out - start), kLongPhones));
    *out++ = kEmailMark;
    out = copyLowered(cells[3], out);
    *out++ = '\n';
    return out;
}

} // namespace

void appendLowered(std::string_view text, std::string& out)
{
    const std::size_t at = out.size();
    out.resize(at + text.size());
    out.resize(static_cast<std::size_t>(copyLowered(text, out.data() + at) - out.data()));
}

void QuickFindIndex::refresh(const ui::grid::GridModel& grid)
{
    if (built_ && epoch_ == grid.loadedLinesEpoch())
        return;
    build(grid);
}

namespace {

// Writes the entries of a run of lines, entry(out, phoneBytes) writing the next one and
// returning its end, into memory sized for them beforehand. A run bigger than 32-bit
// offsets reach is left empty; false then.
// Writes the entries of a run of lines, entry(out, phoneBytes) writing the next one and
// returning its end (null when there is none), into memory sized for most entries of
// bound bytes beforehand. A run bigger than 32-bit offsets reach is left empty; false
// then.
template <typename Part, typename Entry>
bool fill(Part& part, std::size_t most, std::size_t bound, Entry entry)
{
    if (bound > kMostPartBytes)
        return false;
    bound = std::max<std::size_t>(bound, 1); // the deleter takes a size of 0 for a plain array
    part.starts = std::make_unique_for_overwrite<std::uint32_t[]>(most + 1);
    part.phoneBytes = std::make_unique_for_overwrite<std::uint8_t[]>(most);
    ui::grid::prefault(part.starts.get(), (most + 1) * sizeof(std::uint32_t));
    ui::grid::prefault(part.phoneBytes.get(), most);
    part.text = {static_cast<char*>(allocateLarge(bound)), FileBufferDeleter{bound}};
    char* const base = part.text.get();
    char* out = base;
    // Fresh memory made present a piece at a time, rather than faulted page by page.
    constexpr std::size_t kPiece = 256 * 1024;
    char* present = base;
    std::size_t k = 0;
    for (; k < most; ++k) {
        if (out + kPiece / 2 > present && present < base + bound) {
            const std::size_t piece = std::min(kPiece, static_cast<std::size_t>(base + bound - present));
            ui::grid::prefault(present, piece);
            present += piece;
        }
        part.starts[k] = static_cast<std::uint32_t>(out - base);
        char* const end = entry(out, part.phoneBytes[k]);
        if (!end)
            break;
        out = end;
    }
    part.entries = k;
    part.starts[k] = static_cast<std::uint32_t>(out - base);
    part.size = static_cast<std::size_t>(out - base);
    return true;
}

// Writes the entry of a loaded line whose fields are the book's columns in order.
LV_INLINE char* writeLineEntry(std::string_view line, char* out, std::uint8_t& phoneBytes)
{
    std::size_t ends[kEmailField + 1];
    fieldEnds(line, ends);
    const auto field = [&](int f) {
        const std::size_t begin = std::min(ends[f - 1] + 1, line.size());
        return line.substr(begin, ends[f] - begin);
    };
    const std::string_view cells[4] = {field(1), field(2), field(4), field(kEmailField)};
    return writeEntry(cells, out, phoneBytes);
}

using LineEntryWriter = char* (*)(std::string_view line, char* out, std::uint8_t& phoneBytes);

#if defined(__x86_64__) && defined(__GNUC__)
#define LV_BMI2_TARGET __attribute__((target("bmi2,popcnt")))

// Where the processor can gather the bytes a mask picks in one instruction (BMI2's
// pext): a telephone of ASCII bytes is copied eight bytes at a time whatever its
// separators, with no branch on where they fall. Most are 11 to 13 bytes; a third
// hold a "-".
LV_BMI2_TARGET LV_INLINE char* gatherPhoneDigits(std::string_view cell, char* out)
{
    const std::size_t n = cell.size();
    if (n < 8 || n > 24)
        return copyPhoneDigits(cell, out);
    std::uint64_t words[3];
    std::size_t count = 0;
    for (std::size_t at = 0; at + 8 <= n; at += 8)
        words[count++] = loadWord(cell.data() + at);
    const std::size_t rest = n % 8;
    std::uint64_t last = 0;
    if (rest)
        last = loadWord(cell.data() + n - 8);
    std::uint64_t any = last;
    for (std::size_t i = 0; i < count; ++i)
        any |= words[i];
    if (any & kHighBits)
        return copyPhoneDigits(cell, out);
    for (std::size_t i = 0; i <= count; ++i) {
        if (i == count && !rest)
            break;
        // The last word's first bytes were taken already by the word before it.
        const std::uint64_t word = i < count ? words[i] : last;
        const std::uint64_t keep = i < count ? ~std::uint64_t{0} : ~std::uint64_t{0} << (8 * (8 - rest));
        const std::uint64_t digits = (bytesBetween(word, '0', '9') >> 7) * 0xFF & keep;
        storeWord(_pext_u64(word, digits), out);
        out += static_cast<std::size_t>(__builtin_popcountll(digits)) / 8;
    }
    return out;
}

// writeLineEntry with the telephones' digits gathered, every step inlined.
LV_BMI2_TARGET LV_INLINE char* writeLineEntryGathered(std::string_view line, char* out, std::uint8_t& phoneBytes)
{
    std::size_t ends[kEmailField + 1];
    fieldEnds(line, ends);
    const auto field = [&](int f) {
        const std::size_t begin = std::min(ends[f - 1] + 1, line.size());
        return line.substr(begin, ends[f] - begin);
    };
    char* const start = out;
    for (const int f : {1, 2, 4}) {
        out = gatherPhoneDigits(field(f), out);
        *out++ = ',';
    }
    phoneBytes = static_cast<std::uint8_t>(std::min<std::size_t>(static_cast<std::size_t>(out - start), kLongPhones));
    *out++ = kEmailMark;
    out = copyLowered(field(kEmailField), out);
    *out++ = '\n';
    return out;
}

// Whether this processor runs the writers built for BMI2; asked once.
bool canGather()
{
    static const bool can = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    }();
    return can;
}
#endif

// Returns how this processor writes a line's entry.
LineEntryWriter lineEntryWriter()
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (canGather())
        return &writeLineEntryGathered;
#endif
    return &writeLineEntry;
}

// A run of rows made straight from their lines: what it is given and what it found.
struct StraightRun {
    const ui::grid::GridModel* grid;
    int firstRow;
    std::size_t from;
    std::size_t to;
    std::size_t bound;    // the text's bytes at most
    const char** lineOut; // where the run's lines go, one per entry
    // Found:
    const char* first = nullptr;
    const char* last = nullptr;
    bool ordered = true;
    bool filled = false;
};

// Fills a part from a straight run, write(line, out, phoneBytes) writing each entry.
// Inlined into one function per writer, so the writer is inlined into the loop.
template <typename Part, typename Write>
LV_INLINE void fillStraight(Part& part, StraightRun& run, Write write)
{
    const auto lineOf = [&run](std::size_t i) { return run.grid->loadedLine(run.firstRow + static_cast<int>(i)); };
    std::size_t i = run.from;
    const std::size_t to = run.to;
    run.filled = fill(part, to - run.from, run.bound, [&](char* out, std::uint8_t& phoneBytes) -> char* {
        std::string_view line;
        while (i < to && !(line = lineOf(i)).data())
            ++i;
        if (i++ >= to)
            return nullptr;
        if (run.last >= line.data()) {
            run.ordered = false;
            return nullptr;
        }
        if (!run.first)
            run.first = line.data();
        run.last = line.data();
        // The lines follow one another in memory, yet each starts with a wait for its
        // bytes unless they are asked for a few ahead.
        constexpr std::size_t kAhead = 8;
        if (i + kAhead < to)
            prefetchLine(lineOf(i + kAhead).data());
        *run.lineOut++ = line.data();
        return write(line, out, phoneBytes);
    });
}

template <typename Part>
void fillStraightPlain(Part& part, StraightRun& run)
{
    fillStraight(part, run, [](std::string_view line, char* out, std::uint8_t& phoneBytes) {
        return writeLineEntry(line, out, phoneBytes);
    });
}

#if defined(__x86_64__) && defined(__GNUC__)
struct GatheredLine {
    LV_BMI2_TARGET char* operator()(std::string_view line, char* out, std::uint8_t& phoneBytes) const
    {
        return writeLineEntryGathered(line, out, phoneBytes);
    }
};

template <typename Part>
LV_BMI2_TARGET __attribute__((flatten)) void fillStraightGathered(Part& part, StraightRun& run)
{
    fillStraight(part, run, GatheredLine());
}
#endif

// Returns how this processor fills a straight run: with the digits gathered where it has BMI2.
template <typename Part>
auto straightFiller() -> void (*)(Part&, StraightRun&)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (canGather())
        return &fillStraightGathered<Part>;
#endif
    return &fillStraightPlain<Part>;
}

} // namespace

std::size_t QuickFindIndex::runsFor(std::size_t lines) const
{
    return runs_ > 0 ? std::min(runs_, std::max<std::size_t>(lines, 1)) : runCount(lines, kLinesPerThread);
}

void QuickFindIndex::build(const ui::grid::GridModel& grid)
{
    built_ = true;
    epoch_ = grid.loadedLinesEpoch();
    lines_.reset();
    lineCount_ = 0;
    parts_.clear();
    const int firstRow = grid.GetFixedRowCount();
    const std::size_t rows = static_cast<std::size_t>(std::max(0, grid.GetRowCount() - firstRow));
    const bool straight = grid.linesHoldColumns(book::kColName, book::kColEmail - book::kColName + 1);

    // Rows mostly follow their lines in memory, as a load leaves them: then each run of
    // rows makes its part straight from the lines, the runs side by side, each into
    // memory that its rows' lines cannot outgrow: an entry per row at most, none longer
    // than its line and kEntryExtra, every line within the loaded bytes. Untouched
    // memory costs nothing. A run that meets a line out of order stops, and the list of
    // lines sorted by address is made instead (rows moved by an undo, lines of two
    // files).
    const std::size_t runs = runsFor(rows);
    const std::size_t loaded = grid.loadedBytes();
    if (!straight || loaded + rows * kEntryExtra > kMostPartBytes) {
        buildFromList(grid, straight);
        return;
    }
    std::vector<StraightRun> done(runs);
    std::vector<Part> parts(runs);
    const auto fillRun = straightFiller<Part>();
    lines_ = std::make_unique_for_overwrite<const char*[]>(std::max<std::size_t>(rows, 1));
    inRuns(rows, runs, [&](std::size_t k, std::size_t from, std::size_t to) {
        // Kept here, not in place: the runs' threads would share its cache line.
        StraightRun run{&grid, firstRow, from, to, loaded + (to - from) * kEntryExtra, lines_.get() + from};
        ui::grid::prefault(run.lineOut, (to - from) * sizeof(const char*));
        fillRun(parts[k], run);
        done[k] = run;
    });
    bool ordered = true;
    const char* last = nullptr;
    for (const StraightRun& run : done) {
        ordered = ordered && run.ordered && run.filled;
        if (run.first) {
            ordered = ordered && (!last || last < run.first);
            last = run.last;
        }
    }
    if (!ordered) {
        parts.clear();
        lines_.reset();
        buildFromList(grid, straight);
        return;
    }
    // The runs' lines close up where rows without one left gaps.
    std::size_t entry = 0;
    for (std::size_t k = 0; k < runs; ++k) {
        const std::size_t from = rows * k / runs;
        if (from != entry)
            std::memmove(lines_.get() + entry, lines_.get() + from, parts[k].entries * sizeof(const char*));
        parts[k].firstEntry = entry;
        entry += parts[k].entries;
        parts_.push_back(std::move(parts[k]));
    }
    lineCount_ = entry;
}

void QuickFindIndex::buildFromList(const ui::grid::GridModel& grid, bool straight)
{
    // The loaded rows by the address of their lines.
    std::vector<Line> list;
    const int count = grid.GetRowCount();
    for (int r = grid.GetFixedRowCount(); r < count; ++r)
        if (const std::string_view line = grid.loadedLine(r); line.data())
            list.push_back({line.data(), static_cast<std::uint32_t>(line.size()), r});
    const auto byAddress = [](const Line& a, const Line& b) { return a.line < b.line; };
    if (!std::is_sorted(list.begin(), list.end(), byAddress))
        std::sort(list.begin(), list.end(), byAddress);
    // Duplicate addresses cannot happen (a line is one row's), but the search relies on
    // one entry per address.
    list.erase(std::unique(list.begin(), list.end(), [](const Line& a, const Line& b) { return a.line == b.line; }),
               list.end());

    const std::size_t runs = runsFor(list.size());
    std::vector<Part> parts(runs);
    std::vector<std::uint8_t> filled(runs, 0);
    inRuns(list.size(), runs, [&](std::size_t k, std::size_t from, std::size_t to) {
        parts[k].firstEntry = from;
        const Line* line = list.data() + from;
        const std::size_t lines = to - from;
        if (straight) {
            std::size_t bytes = 0;
            for (std::size_t i = from; i < to; ++i)
                bytes += list[i].length + kEntryExtra;
            filled[k] = fill(parts[k], lines, bytes, [&](char* out, std::uint8_t& phoneBytes) {
                const Line& l = *line++;
                return lineEntryWriter()(std::string_view(l.line, l.length), out, phoneBytes);
            });
            return;
        }
        // Columns that are not the lines' fields in order (moved or added since the
        // load): the cells as the grid gives them.
        std::string_view all[kFieldsRead];
        const auto cellsOf = [&](int row) {
            grid.cellTexts(row, kFirstField, kFieldsRead, all);
            return std::array<std::string_view, 4>{all[0], all[1], all[book::kColOffice - kFirstField],
                                                   all[kFieldsRead - 1]};
        };
        std::size_t bytes = 0;
        for (std::size_t i = from; i < to; ++i)
            for (const std::string_view cell : cellsOf(list[i].row))
                bytes += cell.size();
        filled[k] = fill(parts[k], lines, bytes + lines * kEntryExtra, [&](char* out, std::uint8_t& phoneBytes) {
            const auto cells = cellsOf((line++)->row);
            const std::string_view four[4] = {cells[0], cells[1], cells[2], cells[3]};
            return writeEntry(four, out, phoneBytes);
        });
    });
    lines_ = std::make_unique_for_overwrite<const char*[]>(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        lines_[i] = list[i].line;
    for (std::size_t k = 0; k < runs && filled[k]; ++k) {
        lineCount_ = parts[k].firstEntry + parts[k].entries;
        parts_.push_back(std::move(parts[k]));
    }
}

QuickFindIndex::Answer QuickFindIndex::answer(const QuickFindQuery& query) const
{
    Answer out;
    out.index_ = this;
    std::string key;
    appendLowered(query.text(), key);
    out.searched_ = key.find_first_of(std::string_view("\n\x01", 2)) == std::string::npos;
    if (!out.searched_)
        return out;
    out.hit_.assign(lineCount_, 0);
    // Digits alone are looked for once: a hit counts in the telephones as in the e-mail.
    const bool digitsAlone = query.isNumber() && key == query.numberDigits();

    inRuns(parts_.size(), parts_.size(), [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t p = from; p < to; ++p) {
            const Part& part = parts_[p];
            const std::string_view all = part.view();
            const std::uint32_t* const starts = part.starts.get();
            std::uint8_t* const hit = out.hit_.data() + part.firstEntry;
            const auto emailStart = [&](std::size_t k) {
                if (part.phoneBytes[k] < kLongPhones)
                    return static_cast<std::size_t>(starts[k]) + part.phoneBytes[k] + 1;
                const void* mark = std::memchr(all.data() + starts[k], kEmailMark, starts[k + 1] - starts[k]);
                return static_cast<std::size_t>(static_cast<const char*>(mark) - all.data()) + 1;
            };
            // Finds every hit of needle, one per entry at most. place(k, at) says where
            // the search goes on after a hit at all[at] in entry k: past the entry when
            // the hit counts, else further on (a hit in the wrong part of an entry skips
            // that part whole, so a digit typed for an e-mail does not stop at every
            // telephone digit).
            const auto search = [&](std::string_view needle, auto place) {
                std::size_t k = 0;
                forEachHit(all, needle, [&](std::size_t at) {
                    while (starts[k + 1] <= at)
                        ++k;
                    const std::size_t next = place(k, at);
                    if (next != kCounts)
                        return next;
                    hit[k] = 1;
                    return std::size_t{starts[k + 1]};
                });
            };
            if (query.isNumber() && !digitsAlone)
                search(query.numberDigits(), [&](std::size_t k, std::size_t at) {
                    return at < emailStart(k) ? kCounts : std::size_t{starts[k + 1]};
                });
            search(key, [&](std::size_t k, std::size_t at) {
                if (hit[k])
                    return std::size_t{starts[k + 1]};
                const std::size_t email = emailStart(k);
                if (at < email)
                    return digitsAlone ? kCounts : email;
                // At one of the e-mail's characters.
                std::size_t c = email;
                while (c < at)
                    c += text::sequenceLength(all.substr(0, starts[k + 1] - 1), c);
                return c == at && at + key.size() < starts[k + 1] ? kCounts : at + 1;
            });
        }
    });
    return out;
}

std::uint8_t QuickFindIndex::Answer::of(const char* line, std::size_t& cursor) const
{
    if (!line || !searched_)
        return kAsk;
    const char* const* lines = index_->lines_.get();
    const std::size_t entries = index_->lineCount_;
    // Rows mostly follow the lines' order; a first row or one after a move looks again.
    if (cursor >= entries || lines[cursor] > line)
        cursor = static_cast<std::size_t>(std::lower_bound(lines, lines + entries, line) - lines);
    while (cursor < entries && lines[cursor] < line)
        ++cursor;
    if (cursor < entries && lines[cursor] == line)
        return hit_[cursor] ? kYes : kNo;
    return kAsk;
}

void QuickFindIndex::mark(const ui::grid::GridModel& grid, const QuickFindQuery& query,
                          std::vector<std::uint8_t>& out) const
{
    const Answer said = answer(query);
    const int count = grid.GetRowCount();
    out.assign(static_cast<std::size_t>(count), kAsk);
    std::size_t cursor = kNoCursor;
    for (int r = grid.GetFixedRowCount(); r < count; ++r)
        out[static_cast<std::size_t>(r)] = said.of(grid.loadedLine(r).data(), cursor);
}

std::size_t QuickFindIndex::bytes() const
{
    std::size_t total = lineCount_ * sizeof(const char*);
    for (const Part& part : parts_)
        total += (part.entries + 1) * sizeof(std::uint32_t) + part.entries + part.size;
    return total;
}

std::string quickFindEntry(std::string_view line, bool gathered)
{
    std::string out(line.size() + kEntryExtra, '\0');
    std::uint8_t phoneBytes = 0;
    const LineEntryWriter write = gathered ? lineEntryWriter() : &writeLineEntry;
    char* const end = write(line, out.data(), phoneBytes);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

} // namespace lv::app
