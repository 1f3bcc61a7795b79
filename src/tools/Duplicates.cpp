#include "tools/Duplicates.h"

#include "base/FileIo.h"
#include "base/Gbk.h"
#include "base/Text.h"
#include "book/ContactBook.h"
#include "book/EditHistory.h"
#include "exchange/ImportText.h"
#include "ui/grid/GridModel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lv::tools {

namespace {

// Finding the sets of a million contacts. One pass over the table turns each row's
// three keys into 64-bit fingerprints: a short key's bytes themselves (most names,
// every mobile number), exact, or for a longer key a mark and where a copy of it was
// kept. The pass reads the loaded lines in table order, each half of the rows on a
// thread of its own. Per key, (hash, row) pairs are radix-sorted by a 32-bit hash
// (the names on one thread, the other two keys on the other), so equal keys lie side
// by side in table order; each run of equal hashes is joined in a union-find whose
// root is always a set's first row, comparing fingerprints, or the kept copies of
// long keys byte for byte. Hash tables were the other way: a million random probes
// into tens of megabytes miss the cache at every key. Comparing the keys of each run
// in the book's own lines took as long as all the rest (a row of a run at a time, all
// over 100 MiB), hence the fingerprints and the copies. At a million contacts (bench/)
// the pass was 200 ms with a copy of every short key made by the C library's memcpy
// of a variable size, 114 ms with the bytes gathered in a loop.

enum Kind : int { kName, kMobile, kEmail, kKinds };
constexpr int kKeyColumns[kKinds] = {book::kColName, book::kColMobile, book::kColEmail};
constexpr int kKeySpan = book::kColEmail - book::kColName + 1;
// Rows between two progress reports: often enough for the dialog to answer clicks.
constexpr int kReportEvery = 1 << 16;
// Below this many rows a second thread costs more than it saves.
constexpr int kTwoThreadsFrom = 1 << 15;

// The big arrays of the work: made without writing them (every element is written
// before it is read) and given back to the system when the work ends.
using Array = std::vector<std::uint64_t, LargeAllocator<std::uint64_t>>;

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The key writers: each writes the key of a cell to out, which has room for the cell
// (no key is longer than its cell), and returns the key's length.

std::size_t writeMobileKey(std::string_view mobile, char* out)
{
    std::size_t n = 0;
    bool plus = false;
    for (std::size_t i = 0; i < mobile.size();) {
        const char c = mobile[i];
        if (text::isLeadByte(static_cast<unsigned char>(c)) && i + 1 < mobile.size()) {
            // A GB18030 four-byte character has digits for its second and fourth bytes.
            i += isAsciiDigit(mobile[i + 1]) ? 4 : 2;
            continue;
        }
        if (isAsciiDigit(c))
            out[n++] = c;
        else if (c == '+' && n == 0)
            plus = true;
        ++i;
    }
    std::size_t from = 0;
    if (plus && n >= 2 && out[0] == '8' && out[1] == '6')
        from = 2;
    else if (n >= 4 && out[0] == '0' && out[1] == '0' && out[2] == '8' && out[3] == '6')
        from = 4;
    if (from > 0)
        std::memmove(out, out + from, n - from);
    return n - from;
}

std::size_t writeEmailKey(std::string_view email, char* out)
{
    const std::string_view t = text::trimBlanks(email);
    std::size_t n = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (text::isLeadByte(static_cast<unsigned char>(c)) && i + 1 < t.size()) {
            out[n++] = c;
            out[n++] = t[++i]; // a trail byte may be a letter, and stays as it is
            continue;
        }
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        out[n++] = c;
    }
    return n;
}

// Where a key is written: on the stack for the cells of nearly every contact.
class KeyBuffer {
public:
    char* room(std::size_t size)
    {
        if (size <= sizeof small_)
            return small_;
        big_.resize(size);
        return big_.data();
    }

private:
    char small_[96];
    std::string big_;
};

// Returns the key of a cell, written into buffer unless it is the cell's own bytes.
std::string_view keyOf(int kind, std::string_view cell, KeyBuffer& buffer)
{
    if (kind == kName)
        return text::trimBlanks(cell);
    char* out = buffer.room(cell.size());
    return {out, kind == kMobile ? writeMobileKey(cell, out) : writeEmailKey(cell, out)};
}

std::uint64_t hashBytes(std::string_view s)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ s.size();
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
    }
    std::uint64_t w = 0;
    for (std::size_t k = i; k < s.size(); ++k)
        w |= std::uint64_t{static_cast<unsigned char>(s[k])} << (8 * (k - i));
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
    return h ^ (h >> 29);
}

// A key's fingerprint: a short key's bytes and length, exact, or for a longer key a
// mark that no short key has with where the key is kept (LongKeys); 0 for no key.
constexpr std::uint64_t kLongMark = std::uint64_t{0xFF} << 56;
constexpr std::size_t kShortKey = 7;
constexpr std::size_t kShortNumber = 14; // digits, four bits each

// Returns the fingerprint of a short key, or 0 for an empty or long one.
std::uint64_t shortPrint(int kind, std::string_view key)
{
    if (kind == kMobile && key.size() <= kShortNumber) {
        std::uint64_t digits = 0;
        for (const char c : key)
            digits = digits << 4 | static_cast<std::uint64_t>(c - '0');
        return key.empty() ? 0 : (std::uint64_t{0x80} | key.size()) << 56 | digits;
    }
    if (kind != kMobile && key.size() <= kShortKey) {
        std::uint64_t bytes = 0;
        for (std::size_t k = 0; k < key.size(); ++k)
            bytes |= std::uint64_t{static_cast<unsigned char>(key[k])} << (8 * k);
        return key.empty() ? 0 : std::uint64_t{key.size()} << 56 | bytes;
    }
    return 0;
}

bool isLong(std::uint64_t print) { return (print & kLongMark) == kLongMark; }

// The fingerprint of a mobile cell in one read of its bytes, as writeMobileKey and
// shortPrint together give it, for a cell of ASCII bytes whose key is short (nearly
// every cell). Returns false, print untouched, for any other cell.
bool quickMobilePrint(std::string_view mobile, std::uint64_t& print)
{
    std::uint64_t digits = 0;
    unsigned n = 0;
    bool plus = false;
    for (const char c : mobile) {
        const auto d = static_cast<unsigned>(static_cast<unsigned char>(c) - '0');
        if (d <= 9) {
            digits = digits << 4 | d;
            ++n;
        } else if (c == '+') {
            plus = plus || n == 0;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    // Sixteen digits fill the word; the prefix is known only from what it holds.
    if (n > 16)
        return false;
    const auto top = [&](unsigned k) { return n >= k ? digits >> 4 * (n - k) : ~std::uint64_t{0}; };
    if (plus && top(2) == 0x86)
        n -= 2;
    else if (top(4) == 0x0086)
        n -= 4;
    if (n > kShortNumber)
        return false;
    digits &= n == 0 ? 0 : ~std::uint64_t{0} >> (64 - 4 * n);
    print = n == 0 ? 0 : (std::uint64_t{0x80} | n) << 56 | digits;
    return true;
}

// The long keys of the first pass, copied one after the other as they are met, so that
// comparing two is one look at each instead of reading their rows' lines again. One
// store per thread of the pass; a fingerprint says which, where and how long.
class LongKeys {
public:
    static constexpr std::size_t kStores = 2;

    // Keeps a key in store and returns its fingerprint. A key too long to describe is
    // not kept: its fingerprint says so, and its row is read again to compare it.
    std::uint64_t add(std::size_t store, std::string_view key)
    {
        std::string& s = stores_[store].bytes;
        const std::uint64_t length = std::min<std::uint64_t>(key.size(), kUnkept);
        const std::uint64_t print = kLongMark | std::uint64_t{store} << 55 | std::uint64_t{s.size()} << 16 | length;
        if (length < kUnkept)
            s.append(key);
        return print;
    }
    // Returns a kept key; null data for one not kept.
    std::string_view key(std::uint64_t print) const
    {
        const std::uint64_t length = print & 0xFFFF;
        if (length == kUnkept)
            return {};
        const std::string& s = stores_[print >> 55 & 1].bytes;
        return std::string_view(s).substr((print >> 16) & ((std::uint64_t{1} << 39) - 1), length);
    }
    // Makes room for bytes more in store without moving what it holds.
    void reserve(std::size_t store, std::size_t bytes) { stores_[store].bytes.reserve(bytes); }

private:
    static constexpr std::uint64_t kUnkept = 0xFFFF;
    // Each thread's store on cache lines of its own: both grow at once.
    struct alignas(64) Store {
        std::string bytes;
    };
    Store stores_[kStores];
};

// Returns the 32 bits the pairs are sorted by, in the high half.
std::uint64_t sortHash(std::uint64_t print)
{
    const std::uint64_t h = print * 0x9E3779B97F4A7C15ULL;
    return (h ^ h >> 29) & 0xFFFFFFFF00000000ULL;
}

int rowOf(std::uint64_t pair) { return static_cast<int>(pair & 0xFFFFFFFFu); }
std::uint32_t hashOf(std::uint64_t pair) { return static_cast<std::uint32_t>(pair >> 32); }

// Sorts pairs of a 32-bit hash (high half) and a row (low half) by hash, keeping
// equal hashes in row order: three stable passes of 11 bits over the high half, their
// counts all taken in one read of the pairs.
void sortByHash(Array& pairs, Array& scratch)
{
    constexpr int kBits = 11;
    constexpr int kPasses = 3;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    constexpr std::uint64_t kMask = kBuckets - 1;
    std::vector<std::size_t> counts(kBuckets * kPasses, 0);
    for (const std::uint64_t p : pairs) {
        ++counts[(p >> 32) & kMask];
        ++counts[kBuckets + ((p >> (32 + kBits)) & kMask)];
        ++counts[2 * kBuckets + ((p >> (32 + 2 * kBits)) & kMask)];
    }
    scratch.resize(pairs.size());
    for (int pass = 0; pass < kPasses; ++pass) {
        std::size_t* at = counts.data() + static_cast<std::size_t>(pass) * kBuckets;
        std::size_t sum = 0;
        for (std::size_t b = 0; b < kBuckets; ++b)
            sum += std::exchange(at[b], sum);
        const int shift = 32 + pass * kBits;
        for (const std::uint64_t p : pairs)
            scratch[at[(p >> shift) & kMask]++] = p;
        pairs.swap(scratch);
    }
}

// Finds up to wanted commas of a line; returns how many, their places in at. The
// commas of 64 bytes at a time are found first and then read off their bit mask.
int findCommas(std::string_view line, int wanted, std::uint32_t* at)
{
    int found = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const auto lane = [&](std::size_t from) {
        return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + from)), comma)))};
    };
    for (; i + 64 <= line.size(); i += 64) {
        std::uint64_t mask = lane(i) | lane(i + 16) << 16 | lane(i + 32) << 32 | lane(i + 48) << 48;
        for (; mask != 0; mask &= mask - 1) {
            at[found++] = static_cast<std::uint32_t>(i) + static_cast<std::uint32_t>(__builtin_ctzll(mask));
            if (found == wanted)
                return found;
        }
    }
    for (; i + 16 <= line.size(); i += 16) {
        for (std::uint64_t mask = lane(i); mask != 0; mask &= mask - 1) {
            at[found++] = static_cast<std::uint32_t>(i) + static_cast<std::uint32_t>(__builtin_ctzll(mask));
            if (found == wanted)
                return found;
        }
    }
#endif
    // A comma is never part of a GBK character, so the bytes need no decoding.
    for (; i < line.size(); ++i) {
        if (line[i] == ',') {
            at[found++] = static_cast<std::uint32_t>(i);
            if (found == wanted)
                return found;
        }
    }
    return found;
}

// The cells the keys are read from, straight from a row's loaded line when the
// table's columns are the line's fields.
class KeyCells {
public:
    explicit KeyCells(const ui::grid::GridModel& grid)
        : grid_(grid), linesHold_(grid.linesHoldColumns(book::kColName, kKeySpan))
    {
    }

    // Fills cells with the name, mobile and e-mail cells of a row.
    void read(int row, std::string_view (&cells)[kKinds]) const
    {
        const std::string_view line = linesHold_ ? grid_.loadedLine(row) : std::string_view();
        if (line.data() == nullptr) {
            std::string_view all[kKeySpan];
            grid_.cellTexts(row, book::kColName, kKeySpan, all);
            for (int kind = 0; kind < kKinds; ++kind)
                cells[kind] = all[kKeyColumns[kind] - book::kColName];
            return;
        }
        // The last key field ends at the comma after it.
        std::uint32_t commas[kKeySpan];
        const int found = findCommas(line, kKeySpan, commas);
        for (int kind = 0; kind < kKinds; ++kind)
            cells[kind] = field(line, kKeyColumns[kind] - book::kColName, commas, found);
    }

    // Returns one key cell of a row.
    std::string_view read(int row, int kind) const
    {
        const std::string_view line = linesHold_ ? grid_.loadedLine(row) : std::string_view();
        if (line.data() == nullptr)
            return grid_.cellText(row, kKeyColumns[kind]);
        const int index = kKeyColumns[kind] - book::kColName;
        std::uint32_t commas[kKeySpan];
        return field(line, index, commas, findCommas(line, index + 1, commas));
    }

private:
    static std::string_view field(std::string_view line, int index, const std::uint32_t* commas, int found)
    {
        if (index > found)
            return {};
        const std::size_t begin = index == 0 ? 0 : commas[index - 1] + 1;
        const std::size_t end = index < found ? commas[index] : line.size();
        return line.substr(begin, end - begin);
    }

    const ui::grid::GridModel& grid_;
    bool linesHold_;
};

// Fingerprints rows from..to - 1 into the rows' entries of prints, and per key the
// (hash, row) pairs of the rows that have it into pairs from index from - 1 on,
// keeping long keys in store. Returns how many pairs of each key it wrote, or nothing
// when keepGoing stopped it.
template <typename KeepGoing>
std::optional<std::array<std::size_t, kKinds>> fingerprintRows(const KeyCells& cells, int from, int to,
                                                               Array (&prints)[kKinds], Array (&pairs)[kKinds],
                                                               LongKeys& longKeys, std::size_t store,
                                                               KeepGoing keepGoing)
{
    std::array<std::size_t, kKinds> used{};
    const auto base = static_cast<std::size_t>(from - 1);
    // Room for an e-mail address a row and some long names; pages are only taken as used.
    longKeys.reserve(store, static_cast<std::size_t>(to - from) * 48);
    KeyBuffer buffer;
    std::string_view keyCells[kKinds];
    for (int r = from; r < to; ++r) {
        if ((r - from) % kReportEvery == kReportEvery - 1 && !keepGoing(r - from))
            return std::nullopt;
        cells.read(r, keyCells);
        for (int kind = 0; kind < kKinds; ++kind) {
            std::uint64_t print = 0;
            std::string_view key;
            if (kind != kMobile || !quickMobilePrint(keyCells[kind], print)) {
                key = keyOf(kind, keyCells[kind], buffer);
                print = key.empty() ? 0 : shortPrint(kind, key);
            }
            if (print == 0 && key.empty()) {
                prints[kind][static_cast<std::size_t>(r)] = 0;
                continue;
            }
            std::uint64_t hash;
            if (print != 0) {
                hash = sortHash(print);
            } else {
                print = longKeys.add(store, key);
                hash = hashBytes(key) & 0xFFFFFFFF00000000ULL;
            }
            prints[kind][static_cast<std::size_t>(r)] = print;
            pairs[kind][base + used[static_cast<std::size_t>(kind)]++] = hash | static_cast<std::uint32_t>(r);
        }
    }
    return used;
}

class UnionFind {
public:
    explicit UnionFind(int size) : parent_(static_cast<std::size_t>(size))
    {
        for (int i = 0; i < size; ++i)
            parent_[static_cast<std::size_t>(i)] = i;
    }
    int find(int x)
    {
        while (parent_[static_cast<std::size_t>(x)] != x) {
            int& p = parent_[static_cast<std::size_t>(x)];
            p = parent_[static_cast<std::size_t>(p)];
            x = p;
        }
        return x;
    }
    // Joins the sets of a and b under the smaller root, so a root is its set's first row.
    void unite(int a, int b)
    {
        a = find(a);
        b = find(b);
        if (a < b)
            parent_[static_cast<std::size_t>(b)] = a;
        else if (b < a)
            parent_[static_cast<std::size_t>(a)] = b;
    }
    std::vector<int>& parents() { return parent_; }

private:
    std::vector<int> parent_;
};

// The rows of a run still to join, with their fingerprints.
struct Run {
    std::vector<int> rows;
    std::vector<std::uint64_t> prints;
};

// Joins the rows of one run of equal sort hashes that have one key; end is the end of
// the pairs the run is part of.
void joinRun(const KeyCells& cells, int kind, const Array& prints, const LongKeys& longKeys,
             const std::uint64_t* first, const std::uint64_t* last, const std::uint64_t* end, UnionFind& sets,
             Run& rest)
{
    KeyBuffer buffer;
    std::string pivotCopy;
    std::string rowCopy;
    // Returns a row's long key, into copy when it was not kept.
    const auto longKey = [&](int row, std::string& copy) {
        const std::string_view kept = longKeys.key(prints[static_cast<std::size_t>(row)]);
        if (kept.data() != nullptr)
            return kept;
        copy = keyOf(kind, cells.read(row, kind), buffer);
        return std::string_view(copy);
    };
    // The rows are anywhere in the table: their fingerprints and parents are fetched
    // all at once, a few rows ahead, instead of one wait per row as they are compared.
    constexpr std::ptrdiff_t kAhead = 16;
    std::vector<int>& parents = sets.parents();
    rest.rows.clear();
    rest.prints.clear();
    for (const std::uint64_t* p = first; p != last; ++p) {
        if (end - p > kAhead) {
            const auto ahead = static_cast<std::size_t>(rowOf(p[kAhead]));
            __builtin_prefetch(&prints[ahead]);
            __builtin_prefetch(&parents[ahead]);
        }
        const int row = rowOf(*p);
        rest.rows.push_back(row);
        rest.prints.push_back(prints[static_cast<std::size_t>(row)]);
    }
    // Nearly always one pass: a second only when two keys share a sort hash.
    while (rest.rows.size() >= 2) {
        const int pivot = rest.rows.front();
        const std::uint64_t print = rest.prints.front();
        const bool compare = isLong(print);
        const std::string_view pivotKey = compare ? longKey(pivot, pivotCopy) : std::string_view();
        std::size_t kept = 0;
        for (std::size_t i = 1; i < rest.rows.size(); ++i) {
            const int row = rest.rows[i];
            const std::uint64_t other = rest.prints[i];
            if (compare ? isLong(other) && longKey(row, rowCopy) == pivotKey : other == print) {
                sets.unite(pivot, row);
            } else {
                rest.rows[kept] = row;
                rest.prints[kept++] = other;
            }
        }
        rest.rows.resize(kept);
        rest.prints.resize(kept);
    }
}

bool isBlank(std::string_view value) { return text::trimBlanks(value).empty(); }

} // namespace

std::string_view nameKey(std::string_view name) { return text::trimBlanks(name); }

std::string mobileKey(std::string_view mobile)
{
    std::string out(mobile.size(), '\0');
    out.resize(writeMobileKey(mobile, out.data()));
    return out;
}

std::string emailKey(std::string_view email)
{
    std::string out(email.size(), '\0');
    out.resize(writeEmailKey(email, out.data()));
    return out;
}

DuplicateSets findDuplicateSets(const book::ContactBook& book,
                                const std::function<bool(std::int64_t, std::int64_t)>& progress)
{
    const ui::grid::GridModel& grid = book.grid();
    const int n = book.dataRowCount();
    const std::int64_t total = std::int64_t{n} * 2;
    const auto report = [&](std::int64_t done) { return !progress || progress(done, total); };

    const KeyCells cells(grid);
    Array prints[kKinds];
    Array pairs[kKinds];
    for (int kind = 0; kind < kKinds; ++kind) {
        prints[kind].resize(static_cast<std::size_t>(n) + 1);
        pairs[kind].resize(static_cast<std::size_t>(n));
    }
    // Rows 1..half on this thread, which reports, the rest on another.
    const int half = n >= kTwoThreadsFrom ? n / 2 : n;
    LongKeys longKeys;
    std::optional<std::array<std::size_t, kKinds>> second;
    std::atomic<bool> stop{false};
    std::thread other;
    if (half < n)
        other = std::thread([&] {
            second = fingerprintRows(cells, half + 1, n + 1, prints, pairs, longKeys, 1,
                                     [&](int) { return !stop.load(); });
        });
    const std::optional<std::array<std::size_t, kKinds>> first =
        fingerprintRows(cells, 1, half + 1, prints, pairs, longKeys, 0, [&](int rows) {
            if (!report(std::int64_t{rows} * n / std::max(half, 1)))
                stop = true;
            return !stop.load();
        });
    if (other.joinable())
        other.join();
    if (!first || stop || (half < n && !second))
        return {};

    // The second half's pairs move up to follow the first's, so they stay in table order.
    for (int kind = 0; kind < kKinds; ++kind) {
        const auto k = static_cast<std::size_t>(kind);
        Array& p = pairs[kind];
        const std::size_t more = half < n ? (*second)[k] : 0;
        std::copy_n(p.begin() + half, more, p.begin() + static_cast<std::ptrdiff_t>((*first)[k]));
        p.resize((*first)[k] + more);
    }
    // The names, nearly every row, are sorted here while the other keys are sorted on
    // the second thread.
    {
        std::thread others;
        const auto sortOthers = [&] {
            Array scratch;
            for (int kind = kName + 1; kind < kKinds; ++kind)
                sortByHash(pairs[kind], scratch);
        };
        if (half < n)
            others = std::thread(sortOthers);
        Array scratch;
        sortByHash(pairs[kName], scratch);
        if (others.joinable())
            others.join();
        else
            sortOthers();
    }
    if (!report(std::int64_t{n} + n / 2))
        return {};

    UnionFind sets(n + 1);
    {
        Run rest;
        for (int kind = 0; kind < kKinds; ++kind) {
            Array& p = pairs[kind];
            for (std::size_t i = 0; i < p.size();) {
                std::size_t j = i + 1;
                while (j < p.size() && hashOf(p[j]) == hashOf(p[i]))
                    ++j;
                if (j - i >= 2)
                    joinRun(cells, kind, prints[kind], longKeys, p.data() + i, p.data() + j, p.data() + p.size(), sets,
                            rest);
                i = j;
            }
            Array().swap(p);
            Array().swap(prints[kind]);
            if (!report(n + n / 2 + std::int64_t{n - n / 2} * (kind + 1) / kKinds))
                return {};
        }
    }

    // Roots are first rows, so meeting them in table order orders the sets.
    std::vector<int> size(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int>& root = sets.parents();
    // A parent is never after its child, so in table order each parent's root is known.
    for (int r = 1; r <= n; ++r) {
        int& parent = root[static_cast<std::size_t>(r)];
        parent = root[static_cast<std::size_t>(parent)];
        ++size[static_cast<std::size_t>(parent)];
    }
    std::vector<std::size_t> starts;
    std::size_t members = 0;
    // size[] of a root becomes where its set's next row goes.
    for (int r = 1; r <= n; ++r) {
        int& s = size[static_cast<std::size_t>(r)];
        if (root[static_cast<std::size_t>(r)] != r || s < 2) {
            s = -1;
            continue;
        }
        starts.push_back(members);
        members += static_cast<std::size_t>(std::exchange(s, static_cast<int>(members)));
    }
    if (starts.empty())
        return {};
    starts.push_back(members);
    std::vector<int> rows(members);
    for (int r = 1; r <= n; ++r) {
        int& at = size[static_cast<std::size_t>(root[static_cast<std::size_t>(r)])];
        if (at >= 0)
            rows[static_cast<std::size_t>(at++)] = r;
    }
    return DuplicateSets(std::move(rows), std::move(starts));
}

ContactFields fieldsOf(const book::ContactBook& book, int row)
{
    ContactFields out;
    for (int c = book::kColName; c < book::kColumnCount; ++c)
        out[static_cast<std::size_t>(c - 1)] = std::string(book.cell(row, c));
    return out;
}

ContactFields mergeFields(const ContactFields& kept, const std::vector<ContactFields>& others)
{
    ContactFields out = kept;
    for (std::size_t f = 0; f < out.size(); ++f) {
        if (!isBlank(out[f]))
            continue;
        for (const ContactFields& o : others) {
            if (!isBlank(o[f])) {
                out[f].clear();
                exchange::appendCellText(o[f], out[f]);
                break;
            }
        }
    }
    // The entries go after the remark as it stands once filled, so a remark taken
    // from another contact is not repeated as an entry of its own.
    static const std::string label = gbk("合并:");
    std::string entries;
    std::vector<std::string_view> added[std::tuple_size_v<ContactFields>];
    for (const ContactFields& o : others) {
        for (std::size_t f = 0; f < out.size(); ++f) {
            const std::string_view value = text::trimBlanks(o[f]);
            if (value.empty() || value == text::trimBlanks(out[f]) ||
                std::find(added[f].begin(), added[f].end(), value) != added[f].end())
                continue;
            added[f].push_back(value);
            entries.append(label).append(book::columnTitle(static_cast<int>(f) + 1)) += ':';
            exchange::appendCellText(value, entries);
            entries += '\t';
        }
    }
    if (!entries.empty()) {
        std::string& remark = out[book::kColRemark - 1];
        if (!remark.empty() && remark.back() != '\t')
            remark += '\t';
        remark += entries;
    }
    return out;
}

int mergeRows(book::ContactBook& book, int kept, const std::vector<int>& others)
{
    const int n = book.dataRowCount();
    std::vector<int> rows;
    for (const int r : others)
        if (r >= 1 && r <= n && r != kept)
            rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (kept < 1 || kept > n || rows.empty())
        return kept;

    const book::EditStep step(book.history(), gbk("合并联系人 ") + std::string(book.cell(kept, book::kColName)));
    std::vector<ContactFields> merged;
    for (const int r : rows)
        merged.push_back(fieldsOf(book, r));
    const ContactFields before = fieldsOf(book, kept);
    const ContactFields after = mergeFields(before, merged);
    ui::grid::GridModel& grid = book.grid();
    for (std::size_t f = 0; f < after.size(); ++f)
        if (after[f] != before[f])
            grid.SetCellText(kept, static_cast<int>(f) + 1, after[f]);

    int keptNow = kept;
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
        grid.DeleteRow(*r);
        if (*r < kept)
            --keptNow;
    }
    book.RenumberRows();
    grid.FitColumnsToText();
    book.RefreshNameIcons();
    book.setRecordCountText(book.recordCountFor(book.dataRowCount()));
    grid.SetFocusCell(keptNow, book::kColName);
    grid.Invalidate();
    book.SetModified();
    return keptNow;
}

} // namespace lv::tools
