// The loader: a book of a million contacts into rows in a few times the time `cat`
// takes to read it. All its machinery (threads, vector scans, page tricks) is here.
//
// Design, and the measurements behind it: a book of 1,000,000 contacts (112 MiB) warm
// in the page cache, on the project's 2-core virtual machine, run at real-time
// priority so that other work on the machine does not come between; medians of 15
// runs taken in turns.
//
// - A copy, not a mapping. Mapping the file (MAP_POPULATE) takes 4 ms where copying
//   it into fresh memory takes 57 ms on one thread, but a mapped book changes under
//   the user when another program rewrites book.ctk in place (a backup copied over
//   it), and ends the program with SIGBUS when the file is cut short. Fresh memory is
//   most of what the load costs: the kernel finds and clears it page by page.
// - Two halves side by side. Copying and indexing are each bound by one core's pace,
//   so a file is read as two halves, split just after a line feed near the middle,
//   each read and indexed by a thread of its own: the load takes 62 ms instead of 90
//   on one thread. kSplitFrom is where the second thread starts to pay: a 1.2 MB
//   book loads in 0.94 ms on one thread and 1.02 ms on two, a 2.3 MB one in 1.7 and
//   1.5 ms, a 9.4 MB one in 7.1 and 4.7 ms. The second half's rows go into an array
//   of their own that joins the grid's at the end, copied and numbered by both
//   threads from kHalvedFrom rows on; that saves about a millisecond (63.1 against
//   62.0 ms at a million rows, 4.6 against 4.4 ms at 80,000; nothing at 20,000).
//   Each half's state lies on cache lines of its own, so the two threads do not pass
//   the same line back and forth at every row.
// - Pieces. Each piece is indexed right after it is read, while it is still in the
//   cache. The piece size hardly matters here (64 KiB to 4 MiB: 62 to 66 ms);
//   kPiece is 256 KiB, small enough for any second-level cache.
// - Pages made present a piece at a time (MADV_POPULATE_WRITE) just before they are
//   filled, rather than faulted one by one: 62 ms against 66 ms.
// - Small pages. Huge pages (MADV_HUGEPAGE) need far fewer faults and the median
//   load drops to 51 ms, but this machine's host takes back free memory and a fresh
//   huge page now and then takes long to come back: the slowest of those loads took
//   228 ms, against 80 ms with small pages. Steady wins over a median.
// - Rows are reserved once for the whole file from the line length of the first
//   64 KiB, plus 5%: over random 64 KiB windows of the benchmark book that estimate
//   lies within 0.95 and 1.04 of the real count, so the row array is rarely moved.
// - One pass over 64-byte blocks finds the line feeds and counts each line's commas
//   by bit counts of the blocks' masks (LineScanner.h); where the processor has
//   32-byte vectors and a population-count instruction, the same loop is built for
//   them and chosen at run time.

#include "ui/grid/GridLoader.h"

#include "ui/grid/CellStore.h"
#include "ui/grid/LineScanner.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::ui::grid {

namespace {

using Row = CellStore::Row;
using RowVector = CellStore::RowVector;

std::size_t pageSize()
{
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// Memory for a file of up to capacity bytes, with small pages (see above).
std::unique_ptr<char[], FileBufferDeleter> allocateBuffer(std::size_t capacity)
{
    return {static_cast<char*>(allocateLarge(capacity)), FileBufferDeleter{capacity}};
}

// Below this much, a second thread costs more than it saves (see above).
constexpr std::size_t kSplitFrom = std::size_t{2} << 20;
// Second-half rows from which they are joined to the first half's by two threads.
constexpr std::size_t kHalvedFrom = 32768;
// Pieces small enough to stay in the cache until they are looked at (see above).
constexpr std::size_t kPiece = std::size_t{256} << 10;

// Returns where the second half of a file of size bytes starts: just after the first
// line feed from its middle on, or 0 when no line feed is near enough to be worth it.
std::size_t halfwayLineStart(int fd, std::size_t size)
{
    std::vector<char> window(std::size_t{64} << 10);
    const std::size_t middle = size / 2;
    const ssize_t n = ::pread(fd, window.data(), window.size(), static_cast<off_t>(middle));
    if (n <= 0)
        return 0;
    const void* lf = std::memchr(window.data(), '\n', static_cast<std::size_t>(n));
    if (!lf)
        return 0;
    const std::size_t start = middle + static_cast<std::size_t>(static_cast<const char*>(lf) - window.data()) + 1;
    return start < size ? start : 0;
}

// Reads [from, to) of a regular file into base, piece by piece, telling progress how
// far it got after each piece. Returns the errno of a failed read; *end is where the
// bytes stop (before to when the file got shorter).
int readRange(int fd, char* base, std::size_t from, std::size_t to, std::size_t* end,
              const std::function<void(std::size_t upTo)>& progress)
{
    std::size_t at = from;
    while (at < to) {
        prefault(base + at, std::min(kPiece, to - at));
        const ssize_t n = ::pread(fd, base + at, std::min(kPiece, to - at), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *end = at;
            return errno;
        }
        if (n == 0)
            break;
        at += static_cast<std::size_t>(n);
        progress(at);
    }
    *end = at;
    return 0;
}


// Appends rows for the lines of a buffer as its bytes arrive, so each piece of a file
// is indexed while it is still in the cache from being read. A file read in two parts
// is indexed by two threads at once: the first half straight into the grid's rows, the
// second into rows of its own that join the grid's, numbered, at the end.
class LineAppender {
public:
    LineAppender(CellStore& store, const LineLayout& layout)
        : store_(store), numberFrom_(layout.numberFrom)
    {
        store_.mapFields(layout.firstColumn);
        first_ = store_.rowCount();
        if (numberFrom_ > 0)
            counter_ = Odometer(numberFrom_);
        // Where the remembered column's field starts in each line is found in the same
        // pass. A line with just the columns' number of fields has it behind the commas
        // counted from the end, a few bytes away; other lines are left for a later scan.
        rememberColumn_ = layout.rememberColumn;
        wantField_ = rememberColumn_ >= 0 && rememberColumn_ < store_.columnCount() ? store_.fieldOf(rememberColumn_) : -1;
        for (int c = 0; c < store_.columnCount(); ++c)
            lastField_ = std::max(lastField_, store_.fieldOf(c));
        parts_[0].rows = &store_.rowsForLoading();
        parts_[1].rows = &parts_[1].own;
        // The first half's places continue the column's own, handed back at the end.
        if (wantField_ >= 0) {
            parts_[0].starts = std::move(rememberedPlane());
            parts_[0].starts.resize(static_cast<std::size_t>(first_), CellStore::kFieldUnknown);
        }
    }

    // Indexes the complete lines of part's bytes base[begin, end) not seen yet; with
    // final, the last line too even without its line feed. The two parts may be fed
    // at once from two threads; the buffer moves only while neither is being fed.
    void feed(int part, const char* base, std::size_t begin, std::size_t end, bool final)
    {
        Part& in = parts_[part];
        if (in.base && base != in.base)
            rebase(base);
        in.base = base;
        if (!in.started) {
            in.done = begin;
            in.started = true;
            const std::size_t have = end - std::min(begin, end);
            // The first half's rows are the grid's: starting at the beginning, they
            // are reserved for the lines of both halves.
            const std::size_t whole = std::max(expected_, end);
            reserve(in, base + begin, have, whole - std::min(begin, whole));
        }
        if (in.done >= end)
            return;
        const char* p = base + in.done;
        const char* stop = base + end;
        if (!final) {
            // Only whole lines: the rest waits for the next piece. The bytes of an
            // unfinished line already looked at hold no line feed and are not looked
            // at again, or a line of many pieces would cost their number squared.
            const char* from = base + std::max(in.done, in.searched);
            const char* last = static_cast<const char*>(memrchr(from, '\n', static_cast<std::size_t>(stop - from)));
            in.searched = end;
            if (!last)
                return;
            stop = last + 1;
        }
        index(in, p, stop, part == 0);
        in.done = static_cast<std::size_t>(stop - base);
    }

    // Indexes the rest of a whole input once read: the last part's last line, which
    // may have no line feed.
    void feedLastLine(const char* base, std::size_t size)
    {
        const int last = parts_[1].started ? 1 : 0;
        feed(last, base, 0, size, true); // the start matters only to a part not yet fed
    }

    // Tells how many bytes the whole input is expected to hold.
    void expect(std::size_t bytes) { expected_ = bytes; }

    // Drops the rows indexed so far: their file failed part-way and its bytes go.
    void abandon()
    {
        store_.rowsForLoading().resize(static_cast<std::size_t>(first_));
        parts_[1].own.clear();
        if (wantField_ >= 0) {
            parts_[0].starts.resize(static_cast<std::size_t>(first_));
            rememberedPlane() = std::move(parts_[0].starts);
        }
    }

    // Hands the buffer to the store and returns the number of rows added.
    int finish(FileBuffer buffer)
    {
        joinSecondPart();
        // The other per-column planes end before the new rows: they have their defaults.
        if (wantField_ >= 0)
            rememberedPlane() = std::move(parts_[0].starts);
        const std::size_t lines = store_.rowsForLoading().size() - static_cast<std::size_t>(first_);
        store_.adoptBuffer(std::move(buffer), lines);
        return static_cast<int>(lines);
    }

private:
    // Running numbers as decimal digits, counted up like an odometer.
    struct Odometer {
        char digits[CellStore::kKeyCapacity + 1] = {};
        std::size_t count = 0;

        Odometer() = default;
        explicit Odometer(long long from)
            : count(static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%lld", from)))
        {
        }

        // Gives a row the number and moves on to the next.
        void stamp(Row& row)
        {
            row.keyLength = static_cast<std::uint8_t>(count);
            std::memcpy(row.key, digits, CellStore::kKeyCapacity); // a fixed size is two moves, not a call
            std::size_t i = count;
            while (i > 0 && digits[i - 1] == '9')
                digits[--i] = '0';
            if (i > 0) {
                ++digits[i - 1];
            } else if (count < CellStore::kKeyCapacity) {
                std::memmove(digits + 1, digits, count++);
                digits[0] = '1';
            }
        }
    };

    // What a part's thread writes as it goes, on cache lines of its own: two threads
    // writing next to each other would pass the lines back and forth at every row.
    struct alignas(64) Part {
        RowVector own;               // the second half's rows until they join the grid's
        RowVector* rows = nullptr;
        std::vector<std::uint16_t> starts;
        const char* base = nullptr; // where the buffer was at the part's last feed
        std::size_t lineBytes = 64;  // the line length the rows were reserved for
        const Row* prefaultedData = nullptr;
        std::size_t prefaulted = 0;
        std::size_t done = 0;
        std::size_t searched = 0; // bytes up to here hold no line feed after done
        bool started = false;
    };

    // Reserves rows for bytes from the line length of a sample of the bytes at hand,
    // so the rows are rarely moved.
    void reserve(Part& in, const char* p, std::size_t have, std::size_t bytes)
    {
        const std::size_t sample = std::min<std::size_t>(have, 1 << 16);
        const std::size_t sampleLines = static_cast<std::size_t>(std::count(p, p + sample, '\n')) + 1;
        in.lineBytes = sample / sampleLines + 1;
        const std::size_t estimate = bytes / in.lineBytes * 21 / 20 + 16;
        in.rows->reserve(in.rows->size() + estimate);
        if (wantField_ >= 0)
            in.starts.reserve(in.starts.size() + estimate);
    }

    std::vector<std::uint16_t>& rememberedPlane()
    {
        return store_.fieldStarts(rememberColumn_);
    }

    // Points the rows at the buffer's new place. Only when no part is being fed.
    void rebase(const char* base)
    {
        const auto move = [&](Part& in, std::size_t from) {
            if (in.base)
                for (std::size_t r = from; r < in.rows->size(); ++r)
                    (*in.rows)[r].line = base + ((*in.rows)[r].line - in.base);
            in.base = base;
        };
        move(parts_[0], static_cast<std::size_t>(first_));
        move(parts_[1], 0);
    }

    // Puts the second part's rows after the first part's, numbering them on the way.
    void joinSecondPart()
    {
        RowVector& second = parts_[1].own;
        const std::size_t n = second.size();
        if (n == 0)
            return;
        RowVector& rows = store_.rowsForLoading();
        const std::size_t at = rows.size();
        rows.resize(at + n); // not written: rows are trivial
        // Copied and numbered in two halves side by side: filling fresh memory is
        // bounded by one core's pace.
        const auto fill = [&](std::size_t from, std::size_t to, Odometer counter) {
            Row* out = rows.data() + at + from;
            prefault(out, (to - from) * sizeof(Row));
            std::memcpy(static_cast<void*>(out), second.data() + from, (to - from) * sizeof(Row));
            if (numberFrom_ > 0)
                for (std::size_t i = 0; i < to - from; ++i)
                    counter.stamp(out[i]);
        };

        const std::size_t half = n / 2;
        std::thread helper;
        if (n >= kHalvedFrom) {
            const Odometer upper = numberFrom_ > 0 ? Odometer(numberFrom_ + static_cast<long long>(at - first_ + half))
                                                   : Odometer();
            try {
                helper = std::thread(fill, half, n, upper);
            } catch (const std::system_error&) {
                // No thread to be had: one pass does it all.
            }
        }
        fill(0, helper.joinable() ? half : n, counter_);
        if (helper.joinable())
            helper.join();
        second = RowVector();
        auto& starts = parts_[0].starts;
        starts.insert(starts.end(), parts_[1].starts.begin(), parts_[1].starts.end());
        parts_[1].starts = {};
    }

    void index(Part& in, const char* p, const char* end, bool numbered)
    {
        RowVector& rows = *in.rows;
        // The rows about to be written, made present in one call rather than a fault each.
        const std::size_t want =
            std::min(rows.capacity(), rows.size() + static_cast<std::size_t>(end - p) / in.lineBytes * 5 / 4 + 64);
        if (in.prefaultedData != rows.data()) {
            in.prefaultedData = rows.data();
            in.prefaulted = rows.size();
        }
        if (want > in.prefaulted) {
            prefault(rows.data() + in.prefaulted, (want - in.prefaulted) * sizeof(Row));
            in.prefaulted = want;
        }
#ifdef LV_WIDE_SCAN
        if (wideBitsAvailable()) {
            indexWide(in, p, end, numbered);
            return;
        }
#endif
        indexWith<BaselineBits>(in, p, end, numbered);
    }

#ifdef LV_WIDE_SCAN
    // Built for the wider target, so the scanner's calls of WideBits are inlined here.
    LV_WIDE_TARGET void indexWide(Part& in, const char* p, const char* end, bool numbered)
    {
        indexWith<WideBits>(in, p, end, numbered);
    }
#endif

    // The loop over the lines, compiled once per way of counting bits: inlined into a
    // caller built for wider vectors, it is built for them too.
    template <typename Bits>
    __attribute__((always_inline)) void indexWith(Part& in, const char* p, const char* end, bool numbered)
    {
        RowVector& rows = *in.rows;
        LineScanner<Bits> scanner(p, end);
        while (p < end) {
            int commas = 0;
            const char* lf = scanner.next(commas);
            const char* lineEnd = lf ? lf : end;
            const char* next = lf ? lineEnd + 1 : end;
            if (wantField_ >= 0) {
                std::uint16_t start = CellStore::kFieldUnknown;
                if (wantField_ == 0) {
                    start = 0;
                } else if (commas == lastField_) {
                    // Step back over the commas of the fields after the wanted one.
                    const char* q = lineEnd;
                    for (int behind = lastField_ - wantField_ + 1; behind > 0 && q > p;)
                        if (*--q == ',')
                            --behind;
                    if (q + 1 - p < CellStore::kFieldUnknown)
                        start = static_cast<std::uint16_t>(q + 1 - p);
                }
                in.starts.push_back(start);
            }
            // A line read in text mode loses the CR of its CR LF ending.
            if (lf && lineEnd > p && lineEnd[-1] == '\r')
                --lineEnd;

            Row& row = rows.emplace_back();
            row.line = p;
            row.lineLength = static_cast<std::uint32_t>(lineEnd - p);
            row.extra = 0;
            row.keyLength = CellStore::kNoKey;
            row.ending = static_cast<std::uint8_t>(next - lineEnd);
            row.commas = static_cast<std::uint8_t>(std::min<int>(commas, CellStore::kManyCommas));
            if (numbered && numberFrom_ > 0)
                counter_.stamp(row);
            p = next;
        }
    }

    CellStore& store_;
    int numberFrom_;
    int rememberColumn_ = -1;
    int wantField_ = -1;
    int lastField_ = -1;
    int first_ = 0;
    Part parts_[2];
    // The next running number, written by the first half's thread (on a line of its own too).
    alignas(64) Odometer counter_;
    std::size_t expected_ = 0;
};


} // namespace

void prefault(void* begin, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const std::uintptr_t page = pageSize();
    const auto first = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(begin) + bytes + page - 1) & ~(page - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE); // older kernels: EINVAL
#else
    (void)begin;
    (void)bytes;
#endif
}

FileResult readInParts(const std::string& path, FileBuffer& out, const FileProgress& progress, std::size_t limit)
{
    ReadOnlyFile file;
    if (const FileResult opened = file.open(path, limit); !opened.ok())
        return opened;
    const int fd = file.fd();
    // The size is only a hint: the file may grow while we read.
    const std::size_t hinted = file.size();
    std::size_t capacity = std::min(hinted > 0 ? hinted + 1 : 65536, limit + 1);
    auto buffer = allocateBuffer(capacity);
    std::size_t size = 0;
    int part = 0;
    std::size_t partBegin = 0;

    // A big file is read in two halves side by side, each looked at as it arrives:
    // copying into fresh memory and indexing are both bounded by one core's pace.
    const std::size_t split = hinted >= kSplitFrom &&
                                      std::thread::hardware_concurrency() > 1
                                  ? halfwayLineStart(fd, hinted)
                                  : 0;
    if (split > 0) {
        char* const base = buffer.get();
        std::size_t end0 = 0;
        std::size_t end1 = split;
        int error0 = 0;
        int error1 = 0;
        std::exception_ptr thrown0;
        std::exception_ptr thrown1;
        const auto readSecondHalf = [&] {
            error1 = readRange(fd, base, split, hinted, &end1, [&](std::size_t upTo) { progress(1, base, split, upTo); });
        };
        std::thread second;
        try {
            second = std::thread([&] {
                try {
                    readSecondHalf();
                } catch (...) {
                    thrown1 = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: the halves are read one after the other.
        }
        try {
            error0 = readRange(fd, base, 0, split, &end0, [&](std::size_t upTo) { progress(0, base, 0, upTo); });
            if (!second.joinable())
                readSecondHalf();
        } catch (...) {
            thrown0 = std::current_exception();
        }
        if (second.joinable())
            second.join();
        if (thrown0)
            std::rethrow_exception(thrown0);
        if (thrown1)
            std::rethrow_exception(thrown1);
        if (error0 || error1)
            return {error0 ? error0 : error1, true};
        // The file got shorter while it was read: the halves no longer meet.
        if (end0 < split)
            return {EIO, true};
        size = end1;
        part = 1;
        partBegin = split;
        if (::lseek(fd, static_cast<off_t>(size), SEEK_SET) < 0)
            return {errno, true};
    }

    // The rest: all of a small file, or what a big one grew by. One byte past the
    // limit is enough to know a growing file went past it.
    for (;;) {
        if (size == capacity) {
            const std::size_t bigger = std::min(capacity * 2, limit + 1);
            auto grown = allocateBuffer(bigger);
            std::memcpy(grown.get(), buffer.get(), size);
            buffer = std::move(grown);
            capacity = bigger;
        }
        const std::size_t want = std::min(kPiece, capacity - size);
        prefault(buffer.get() + size, want);
        const ssize_t n = ::read(fd, buffer.get() + size, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {errno, true};
        if (n == 0)
            break;
        size += static_cast<std::size_t>(n);
        if (size > limit)
            return {kFileTooLarge, true};
        progress(part, buffer.get(), partBegin, size);
    }
    out.bytes = std::move(buffer);
    out.size = size;
    return {};
}


int appendLines(CellStore& store, FileBuffer buffer, std::size_t from, const LineLayout& layout)
{
    LineAppender appender(store, layout);
    appender.feed(0, buffer.bytes.get(), from, buffer.size, true);
    return appender.finish(std::move(buffer));
}

FileResult appendFile(CellStore& store, const std::string& path, const LineLayout& layout, int* added,
                      const FileReader& read)
{
    LineAppender appender(store, layout);
    // The rows are reserved for the whole file from the first piece on.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        appender.expect(static_cast<std::size_t>(st.st_size));
    FileBuffer buffer;
    FileResult result;
    try {
        const FileProgress progress = [&](int part, const char* base, std::size_t begin, std::size_t end) {
            appender.feed(part, base, begin, end, false);
        };
        result = read ? read(path, buffer, progress) : readInParts(path, buffer, progress);
    } catch (...) {
        appender.abandon(); // no row may outlive the bytes it points into
        throw;
    }
    if (!result.ok()) {
        appender.abandon();
        return result;
    }
    appender.feedLastLine(buffer.bytes.get(), buffer.size);
    const int rows = appender.finish(std::move(buffer));
    if (added)
        *added = rows;
    return result;
}

} // namespace lv::ui::grid
