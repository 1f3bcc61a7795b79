// The book loader on any bytes: load, save, load again. Every cell must survive the
// trip, and saving the reloaded book must give the same bytes as the first save.
// Built a second time as the halves harness, where the input is repeated past the
// size from which a book is read as two halves by two threads.

#include "FuzzSupport.h"
#include "support/FakePrompt.h"

#include "book/ContactBook.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using lv::book::ContactBook;
using lv::ui::grid::GridModel;

#ifdef LORVANE_FUZZ_HALVES
constexpr bool kHalves = true;
#else
constexpr bool kHalves = false;
#endif
// Comfortably past the loader's two-thread threshold (2 MiB), so the split lands
// somewhere inside a copy of the input.
constexpr std::size_t kHalvesSize = (std::size_t{2} << 20) + (std::size_t{64} << 10);
// The loader reads in pieces of this size (256 KiB) from the start of each half.
constexpr std::size_t kPiece = std::size_t{256} << 10;

struct Book {
    std::string bytes;
    std::size_t linesPerCopy = 0; // lines that start in one copy of the input
};

Book bookFrom(std::string_view input)
{
    Book book{std::string(input), static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n'))};
    if (kHalves && !input.empty())
        while (book.bytes.size() < kHalvesSize)
            book.bytes.append(input);
    return book;
}

struct LoadedBook {
    lv::test::FakePrompt prompt;
    GridModel grid;
    ContactBook book{grid, prompt, lv::fuzz::scratchDir()};

    explicit LoadedBook(const std::string& path)
    {
        book.Shape();
        // A regular file far below the size limit always loads, whatever it holds.
        FUZZ_CHECK(book.LoadBook(path));
        FUZZ_CHECK(prompt.shown.empty());
    }
};

// Returns the rows to compare cell by cell. A book of a few kilobytes: all of them.
// A repeated one of millions of rows: those around each place where the loader's work
// is divided (every piece of each half, the second half's start, the ends). As the
// bytes repeat, a byte offset maps to a row in proportion, give or take one copy's
// lines; the rows in between are copies of rows the small harness compares.
std::vector<int> rowsToCompare(int rows, const Book& book)
{
    std::vector<int> out;
    if (!kHalves || rows < 4096) {
        for (int r = 0; r < rows; ++r)
            out.push_back(r);
        return out;
    }
    std::vector<bool> wanted(static_cast<std::size_t>(rows), false);
    const std::size_t size = book.bytes.size();
    const auto window = static_cast<long long>(book.linesPerCopy) + 2;
    auto around = [&](std::size_t offset) {
        const auto centre = static_cast<long long>(static_cast<double>(offset) / static_cast<double>(size) * rows);
        for (long long r = centre - window; r <= centre + window; ++r)
            if (r >= 0 && r < rows)
                wanted[static_cast<std::size_t>(r)] = true;
    };
    for (std::size_t at = 0; at <= size; at += kPiece) {
        around(at);
        around(size / 2 + at);
    }
    around(size / 2);
    around(size);
    for (int r = 0; r < rows; ++r)
        if (wanted[static_cast<std::size_t>(r)])
            out.push_back(r);
    return out;
}

bool sameCells(const GridModel& a, const GridModel& b, const std::vector<int>& rows)
{
    constexpr int kColumns = lv::book::kColumnCount;
    if (a.GetRowCount() != b.GetRowCount() || a.GetColumnCount() != kColumns || b.GetColumnCount() != kColumns)
        return false;
    std::string_view x[kColumns];
    std::string_view y[kColumns];
    for (int r : rows) {
        a.cellTexts(r, 0, kColumns, x);
        b.cellTexts(r, 0, kColumns, y);
        if (!std::equal(x, x + kColumns, y))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Book bytes = bookFrom(lv::fuzz::asText(data, size));
    LoadedBook first(lv::fuzz::writeScratch("book.ctk", bytes.bytes));

    // One row per line: a line feed ends each, and a last line without one counts.
    std::size_t lines = static_cast<std::size_t>(std::count(bytes.bytes.begin(), bytes.bytes.end(), '\n'));
    if (!bytes.bytes.empty() && bytes.bytes.back() != '\n')
        ++lines;
    FUZZ_CHECK(first.book.dataRowCount() == static_cast<int>(lines));

    const std::string savedPath = lv::fuzz::scratchPath("saved.ctk");
    FUZZ_CHECK(first.book.SaveBook(savedPath).ok());
    const std::string saved = lv::fuzz::readScratch("saved.ctk");

    LoadedBook second(savedPath);
    const std::vector<int> rows = rowsToCompare(first.grid.GetRowCount(), bytes);
    FUZZ_CHECK(sameCells(first.grid, second.grid, rows));

    // Rows written as cells rather than as the bytes they were loaded from must come
    // out the same: give some rows their own texts again (runs of loaded rows between
    // them), and the icons.
    const int dataRows = second.book.dataRowCount();
    const int step = std::max(2, dataRows / 512);
    for (int r = 1; r <= dataRows; r += step)
        for (int c = lv::book::kColName; c < lv::book::kColumnCount; ++c)
            second.grid.SetCellText(r, c, std::string(second.grid.cellText(r, c)));
    if (!kHalves)
        second.book.RefreshNameIcons();
    FUZZ_CHECK(sameCells(first.grid, second.grid, rows));
    FUZZ_CHECK(second.book.SaveBook(lv::fuzz::scratchPath("again.ctk")).ok());
    FUZZ_CHECK(lv::fuzz::readScratch("again.ctk") == saved);
    return 0;
}
