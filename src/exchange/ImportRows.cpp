#include "exchange/ImportRows.h"

#include "book/ContactBook.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace lv::exchange {

namespace {

constexpr int kCells = book::kColumnCount - 1;
// Progress is asked after every so many bytes of the source: a few hundred times for
// a big file, too seldom to cost anything.
constexpr std::int64_t kReportEvery = std::int64_t{1} << 20;
// Twelve commas and CR LF.
constexpr std::size_t kRowFrame = kCells - 1 + 2;

// Returns the offset of the first comma, CR or LF in s, or its size. Eight bytes at a
// time: a byte equal to one of them is a zero byte of the word xor its pattern.
std::size_t firstBreaking(const char* s, std::size_t n)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    auto hasZero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s + i, 8);
        if (hasZero(w ^ (ones * ',')) || hasZero(w ^ (ones * '\n')) || hasZero(w ^ (ones * '\r')))
            break;
    }
    while (i < n && s[i] != ',' && s[i] != '\n' && s[i] != '\r')
        ++i;
    return i;
}

} // namespace

ImportRows::ImportRows(book::ContactBook& book, const ImportProgress& progress, std::int64_t total,
                       std::size_t sizeHint)
    : book_(book), progress_(progress), total_(total)
{
    capacity_ = std::max<std::size_t>(sizeHint, 4096);
    // Pages of a big block are given only as they are written, so a generous hint
    // costs address space, not memory.
    bytes_ = static_cast<char*>(allocateLarge(capacity_));
}

ImportRows::~ImportRows() { releaseLarge(bytes_, capacity_); }

void ImportRows::grow(std::size_t n)
{
    const std::size_t wanted = std::max(capacity_ * 2, used_ + n);
    char* bigger = static_cast<char*>(allocateLarge(wanted));
    std::memcpy(bigger, bytes_, used_);
    releaseLarge(bytes_, capacity_);
    bytes_ = bigger;
    capacity_ = wanted;
}

void ImportRows::cell(std::string_view value)
{
    // "，" takes two bytes for a comma's one.
    reserve(value.size() * 2 + 1);
    if (cellsInRow_ > 0)
        bytes_[used_++] = ',';
    ++cellsInRow_;
    const char* p = value.data();
    std::size_t left = value.size();
    for (;;) {
        const std::size_t plain = firstBreaking(p, left);
        // An empty value may have no bytes at all (a null data()), which memcpy must not see.
        if (plain > 0)
            std::memcpy(bytes_ + used_, p, plain);
        used_ += plain;
        if (plain == left)
            return;
        // No GBK trail byte is 0x2C, 0x0A or 0x0D, so no character is cut here.
        if (p[plain] == ',') {
            bytes_[used_++] = '\xA3';
            bytes_[used_++] = '\xAC';
        } else {
            bytes_[used_++] = ' ';
        }
        p += plain + 1;
        left -= plain + 1;
    }
}

void ImportRows::endRow()
{
    reserve(kRowFrame);
    // An empty row is one empty cell followed by twelve commas.
    for (int cell = cellsInRow_ > 0 ? cellsInRow_ : 1; cell < kCells; ++cell)
        bytes_[used_++] = ',';
    // CR LF, as the book file holds it: a row still as imported is saved as these bytes.
    bytes_[used_++] = '\r';
    bytes_[used_++] = '\n';
    cellsInRow_ = 0;
}

bool ImportRows::reached(std::int64_t done)
{
    if (cancelled_)
        return false;
    if (done < nextReport_)
        return true;
    nextReport_ = done + kReportEvery;
    if (progress_ && !progress_(done, total_))
        cancelled_ = true;
    return !cancelled_;
}

int ImportRows::finish()
{
    if (progress_ && !cancelled_)
        progress_(total_, total_);
    if (used_ == 0)
        return 0;
    FileBuffer rows;
    rows.bytes = std::unique_ptr<char[], FileBufferDeleter>(bytes_, FileBufferDeleter{capacity_});
    rows.size = used_;
    bytes_ = nullptr;
    capacity_ = 0;
    used_ = 0;
    auto& grid = book_.grid();
    // The group column's place in each line is noted as LoadBook notes it, for the
    // group filter and the icons.
    return grid.AppendLines(std::move(rows), book::kColName, grid.GetRowCount(), book::kColGroup);
}

} // namespace lv::exchange
