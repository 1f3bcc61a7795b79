#pragma once
// A lookup page's table: a comma-separated data file loaded into a grid, whose rows
// the searches and filters show or hide. Nothing is ever removed or reordered: a
// row is shown with the title row's height and hidden with height 0, and every run
// sets the height of every record row, so the last run alone decides what is seen.
// Row 0 holds the titles; column 0 the hidden key, never shown nor searched.

#include "base/FileResult.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lv {
class Prompt;
}

namespace lv::ui::grid {
class GridModel;
}

namespace lv::tools {

class LookupTable {
public:
    explicit LookupTable(ui::grid::GridModel& grid) : grid_(grid) {}

    // Shapes the grid as one title row of titles (UTF-8) at widths, with no records.
    void ShowTitles(std::span<const std::string_view> titlesUtf8, std::span<const int> widths);

    // Loads the file at path: its first line becomes the titles, each further line a
    // record; one fixed title row, columns at widths (the key column's 0), and no cell
    // editing, dragging of cells or dragging open of the hidden key column. On failure
    // the grid keeps what it showed.
    [[nodiscard]] FileResult Load(const std::string& path, std::span<const int> widths);

    // Returns the number of record rows.
    int recordCount() const;

    // Shows the records whose cell of col, trimmed of blanks, holds text anywhere
    // (exact bytes, at a character boundary); returns true when one is shown.
    bool GlobalSearch(int col, std::string_view text);

    // Shows the records whose place cell, trimmed of blanks, begins with text trimmed
    // of blanks, ignoring the case of letters (everyone for an empty text); moves the
    // focus cell to the place cell of the first shown record, or of the first record
    // when none is shown. Returns the first shown record's row, or -1.
    int PrefixFilter(std::string_view text);

    // Shows the records whose place cell, trimmed of blanks, is text, ignoring the
    // case of letters; moves the focus cell as PrefixFilter does and returns the same.
    int EqualityFilter(std::string_view text);

    // Shows the records whose place cell, as it stands, begins with the bytes of region.
    // Returns true when one is shown.
    bool RegionFilter(std::string_view region);

    // Returns the place cells of every record, in table order.
    std::vector<std::string> PlaceNames() const;

private:
    // Gives each record the title row's height where shows(cell of col) holds, 0
    // elsewhere, then redraws. Returns the first shown record's row, or -1.
    template <typename Shows>
    int showRows(int col, Shows shows);
    // Moves the focus cell to the place cell of first, or of the first record when -1.
    void focusFirst(int first);

    ui::grid::GridModel& grid_;
};

// What a search button's search came to.
enum class SearchOutcome { EmptyText, NoMatch, Found };

// Tells the user, through prompt, of an empty search text or a search that found
// nothing; says nothing of a search that found a record.
void reportSearch(Prompt& prompt, SearchOutcome outcome);

// Tells the user why a lookup file did not load: the file error of a file that could
// not be opened, "Unable to Load grid data" for one that failed while read.
void reportLoadFailure(Prompt& prompt, const std::string& path, const FileResult& result);

// Returns the texts sorted as the place list keeps them: by GBK bytes (pinyin order
// for the common characters) with letters compared ignoring case.
std::vector<std::string> sortedForList(std::vector<std::string> texts);

} // namespace lv::tools
