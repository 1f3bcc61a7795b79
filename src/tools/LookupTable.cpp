/*
 * Drives a grid that holds one lookup file. Every search and filter goes through showRows, which
 * sets each record row's height to the title row's height or to 0 and returns the first shown row.
 * The place-column filters then pass that row to focusFirst. Load changes the grid's shape only
 * after a successful load. The free functions turn search outcomes and load failures into prompts,
 * and sort place names for the list; user-facing texts are converted with gbk() first.
 */
#include "tools/LookupTable.h"

#include "base/Gbk.h"
#include "base/Prompt.h"
#include "base/Text.h"
#include "tools/LookupFiles.h"
#include "ui/grid/GridModel.h"

#include <algorithm>
#include <utility>

namespace lv::tools {

// Deleting all items first means no column or row from an earlier file survives. widths[c] sizes
// the c-th title's column by index.
void LookupTable::ShowTitles(std::span<const std::string_view> titlesUtf8, std::span<const int> widths)
{
    // Titles made as a loaded file's are: centred columns over one fixed row.
    grid_.DeleteAllItems();
    for (std::string_view title : titlesUtf8)
        grid_.InsertColumn(gbk(title));
    grid_.SetFixedRowCount(1);
    for (std::size_t c = 0; c < widths.size(); ++c)
        grid_.SetColumnWidth(static_cast<int>(c), widths[c]);
}

// The fixed row, the widths and the read-only options are set only after LoadFromFile succeeds. A
// failed result returns before any of them change.
FileResult LookupTable::Load(const std::string& path, std::span<const int> widths)
{
    const FileResult loaded = grid_.LoadFromFile(path);
    if (!loaded.ok())
        return loaded;
    grid_.SetFixedRowCount(1);
    for (std::size_t c = 0; c < widths.size(); ++c)
        grid_.SetColumnWidth(static_cast<int>(c), widths[c]);
    // This is a reference, so the three settings below change the grid's own options.
    ui::grid::GridOptions& options = grid_.options();
    options.editable = false;
    options.allowDragAndDrop = false;
    options.hiddenColUnhide = false;
    return loaded;
}

// Row 0 is the title row, so records are rows minus one. max keeps a grid with no rows at 0 rather
// than -1.
int LookupTable::recordCount() const { return std::max(0, grid_.GetRowCount() - 1); }

template <typename Shows>
int LookupTable::showRows(int col, Shows shows)
{
    // The title row's height is read once, and the loop never touches row 0. Every shown record
    // therefore gets that height back, even one an earlier run set to 0.
    const int shownHeight = grid_.GetRowHeight(0);
    int first = -1;
    // The loop starts at 1 so the titles always stay. For example, with records 1 to 3 where only
    // 2 and 3 match, row 1 gets 0, rows 2 and 3 get shownHeight, and 2 is returned.
    for (int row = 1; row < grid_.GetRowCount(); ++row) {
        const bool show = shows(grid_.cellText(row, col));
        grid_.SetRowHeight(row, show ? shownHeight : 0);
        if (show && first < 0)
            first = row;
    }
    grid_.Invalidate();
    return first;
}

void LookupTable::focusFirst(int first)
{
    // With no records there is no row 1, so nothing is focused. When nothing is shown (-1), the
    // focus still goes to row 1, which is hidden.
    if (recordCount() > 0)
        grid_.SetFocusCell(first > 0 ? first : 1, kPlaceColumn);
}

bool LookupTable::GlobalSearch(int col, std::string_view text)
{
    // first is -1 or a row of at least 1, so > 0 means some record is shown.
    return showRows(col, [text](std::string_view cell) {
               return text::containsAtBoundary(text::trimBlanks(cell), text);
           }) > 0;
}

int LookupTable::PrefixFilter(std::string_view text)
{
    const std::string_view prefix = text::trimBlanks(text);
    // The cut may fall inside a double-byte character of the cell; its half then
    // differs from whatever the text holds there, as a byte-wise cut compares.
    const int first = showRows(kPlaceColumn, [prefix](std::string_view cell) {
        // substr clamps to the cell's length, so a shorter cell compares its whole text and fails
        // unless it is the same length. An empty prefix compares empty with empty for every cell.
        return text::equalsNoCase(text::trimBlanks(cell).substr(0, prefix.size()), prefix);
    });
    focusFirst(first);
    return first;
}

int LookupTable::EqualityFilter(std::string_view text)
{
    const int first = showRows(kPlaceColumn, [text](std::string_view cell) {
        return text::equalsNoCase(text::trimBlanks(cell), text);
    });
    focusFirst(first);
    return first;
}

bool LookupTable::RegionFilter(std::string_view region)
{
    // Nothing is trimmed or case-folded here. A cell with leading blanks fails, and an empty
    // region shows every record.
    return showRows(kPlaceColumn, [region](std::string_view cell) { return cell.starts_with(region); }) > 0;
}

std::vector<std::string> LookupTable::PlaceNames() const
{
    std::vector<std::string> names;
    // recordCount is never negative, so the cast cannot wrap.
    names.reserve(static_cast<std::size_t>(recordCount()));
    // Row heights are not consulted, so hidden records are listed too.
    for (int row = 1; row < grid_.GetRowCount(); ++row)
        names.push_back(grid_.GetCellText(row, kPlaceColumn));
    return names;
}

void reportSearch(Prompt& prompt, SearchOutcome outcome)
{
    switch (outcome) {
    case SearchOutcome::EmptyText:
        prompt.message(gbk("请在搜索框中填入搜索条件！"), gbk("提醒"), PromptIcon::Information);
        break;
    case SearchOutcome::NoMatch:
        prompt.message(gbk("没有搜索到满足条件的记录！"), gbk("提醒"), PromptIcon::Information);
        break;
    // Found is listed so every enumerator is handled, and it prompts nothing.
    case SearchOutcome::Found: break;
    }
}

void reportLoadFailure(Prompt& prompt, const std::string& path, const FileResult& result)
{
    // A file that opened and then failed gets the grid's plain box; one that could not
    // be opened, the standard file error.
    const bool readFailed = result.afterOpen && result.error > 0;
    // Both cases share the grid's message text and the program's name as the title; only the icon
    // differs.
    prompt.message(ui::grid::loadFailureMessage(path, result), "Lorvane",
                   readFailed ? PromptIcon::None : PromptIcon::Warning);
}

// Sorting uses an upper-cased copy of each text as its key, and the original moves into the pair,
// so the returned strings keep their case.
std::vector<std::string> sortedForList(std::vector<std::string> texts)
{
    // std::string compares its bytes as unsigned char: GBK lead bytes sort after ASCII.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(texts.size());
    for (std::string& t : texts)
        keyed.emplace_back(text::toUpperAscii(t), std::move(t));
    // A stable sort keeps texts with equal keys, such as "abc" and "ABC", in their given order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // texts still has keyed's size, so it is refilled in place. For example, {"b", "A", "a"} gives
    // keys B, A, A and returns {"A", "a", "b"}.
    for (std::size_t i = 0; i < keyed.size(); ++i)
        texts[i] = std::move(keyed[i].second);
    return texts;
}

} // namespace lv::tools
