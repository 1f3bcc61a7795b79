// A lookup file on any bytes, loaded with its page's column widths (PostNo.ctk, PhoneNo.ctk or
// WorldTime.ctk, chosen when built): one record per line after the header, the key
// column hidden; then every search and filter run with texts taken from the records
// themselves. A record must be found by a piece of its own cell, every record's
// height is the title row's or 0, and the focus follows the first shown record.

#include "FuzzSupport.h"

#include "base/Text.h"
#include "tools/LookupFiles.h"
#include "tools/LookupTable.h"
#include "ui/grid/GridModel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

using lv::tools::LookupTable;
using lv::tools::kPlaceColumn;
using lv::ui::grid::GridModel;

#if LORVANE_FUZZ_LOOKUP == 0
constexpr std::string_view kFile = lv::tools::kPostNoFile;
constexpr std::span<const int> kWidths = lv::tools::kPostNoWidths;
#elif LORVANE_FUZZ_LOOKUP == 1
constexpr std::string_view kFile = lv::tools::kPhoneNoFile;
constexpr std::span<const int> kWidths = lv::tools::kPhoneNoWidths;
#else
constexpr std::string_view kFile = lv::tools::kWorldTimeFile;
constexpr std::span<const int> kWidths = lv::tools::kWorldTimeWidths;
#endif

// Returns the lines of the input as the grid counts them: each LF ends one, and a
// last line without LF counts too.
std::size_t lineCount(std::string_view input)
{
    std::size_t lines = static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n'));
    if (!input.empty() && input.back() != '\n')
        ++lines;
    return lines;
}

// Checks what a run left: shown records at the title row's height, hidden ones at 0,
// and the first shown record as the one the run returned.
int checkHeights(const GridModel& grid, int returnedFirst)
{
    int first = -1;
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        const int height = grid.GetRowHeight(row);
        FUZZ_CHECK(height == 0 || height == grid.GetRowHeight(0));
        if (height > 0 && first < 0)
            first = row;
    }
    FUZZ_CHECK(returnedFirst == first);
    return first;
}

bool isShown(const GridModel& grid, int row) { return grid.GetRowHeight(row) > 0; }

// Returns the first n characters of text, never half of a double-byte one.
std::string_view leadingChars(std::string_view text, std::size_t n)
{
    std::size_t end = 0;
    for (std::size_t i = 0; i < n && end < text.size(); ++i)
        end += lv::text::charLength(text, end);
    return text.substr(0, end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace lv;
    const std::string_view input = fuzz::asText(data, size);
    GridModel grid;
    LookupTable table(grid);
    FUZZ_CHECK(table.Load(fuzz::writeScratch(kFile, input), kWidths).ok());

    const std::size_t lines = lineCount(input);
    FUZZ_CHECK(static_cast<std::size_t>(table.recordCount()) == (lines > 0 ? lines - 1 : 0));
    FUZZ_CHECK(grid.GetFixedRowCount() == 1);
    // A file without even a header gives no columns at all.
    FUZZ_CHECK(grid.GetColumnWidth(0) == (input.empty() ? -1 : 0));
    FUZZ_CHECK(!grid.options().editable && !grid.options().hiddenColUnhide && !grid.options().allowDragAndDrop);

    const std::vector<std::string> places = table.PlaceNames();
    FUZZ_CHECK(places.size() == static_cast<std::size_t>(table.recordCount()));
    std::vector<std::string> sorted = tools::sortedForList(places);
    FUZZ_CHECK(std::is_permutation(sorted.begin(), sorted.end(), places.begin(), places.end()));

    // An empty prefix shows everyone.
    FUZZ_CHECK(checkHeights(grid, table.PrefixFilter("")) == (table.recordCount() > 0 ? 1 : -1));
    if (table.recordCount() == 0) {
        FUZZ_CHECK(!table.GlobalSearch(kPlaceColumn, "x"));
        return 0;
    }

    // Texts from the last record: each run must show it.
    const int row = table.recordCount();
    const std::string place = grid.GetCellText(row, kPlaceColumn);
    const std::string_view trimmed = text::trimBlanks(place);

    const int first = checkHeights(grid, table.PrefixFilter(leadingChars(trimmed, 2)));
    FUZZ_CHECK(isShown(grid, row));
    FUZZ_CHECK(grid.GetFocusCell().row == first && grid.GetFocusCell().col == kPlaceColumn);

    checkHeights(grid, table.EqualityFilter(trimmed));
    FUZZ_CHECK(isShown(grid, row));

    FUZZ_CHECK(table.RegionFilter(place.substr(0, 3)));
    FUZZ_CHECK(isShown(grid, row));

    for (int col = 1; col < grid.GetColumnCount(); ++col) {
        const std::string cell = grid.GetCellText(row, col);
        const std::string_view inner = text::trimBlanks(cell);
        // A piece from the middle of the cell, starting at a character boundary.
        const std::size_t from = leadingChars(inner, inner.size() / 4).size();
        const std::string_view piece = leadingChars(inner.substr(from), 3);
        if (piece.empty())
            continue;
        FUZZ_CHECK(table.GlobalSearch(col, piece));
        FUZZ_CHECK(isShown(grid, row));
    }
    return 0;
}
