#pragma once
// The telephone digits and e-mail addresses of a book's loaded lines laid end to end,
// so that quick find searches a million of them with one byte search instead of cell
// by cell.
//
// Keyed by content, so no edit can leave it stale: an entry belongs to a loaded line,
// found by the line's address in a file's bytes, which never change while the grid
// holds them. A row is looked up by the address of the line it reads its cells from
// (rows mostly keep the file's order, so a cursor finds it); a row with texts of its
// own (edited, added, brought back by undo) has no line and is read from its cells.
// Moves, insertions and deletions only change which row points at which line. When
// lines are loaded (a load, an import), a file's bytes are given back or the columns
// change, the grid's loadedLinesEpoch changes and the index is made again, once.
//
// Per entry: the digits of 移动电话, 住宅电话 and 办公电话, each followed by ',', then
// 0x01, the e-mail with its ASCII letters lower-cased, '\n'. No cell holds ',' or
// '\n', so no hit runs from one cell into the next.

#include <cstdint>
#include <string>
#include <vector>

namespace lv::ui::grid {
class GridModel;
}

namespace lv::app {

class QuickFindQuery;

class QuickFindIndex {
public:
    // What the index says of a row.
    static constexpr std::uint8_t kNo = 0;
    static constexpr std::uint8_t kYes = 1;
    static constexpr std::uint8_t kAsk = 2; // not in the index: read its cells

    // Makes the index again when the grid's loaded lines changed since it was made.
    void refresh(const ui::grid::GridModel& grid);

    // Fills out, one entry per grid row, with kYes when a telephone holds the number's
    // digits (for a number) or the e-mail holds the text, kNo when neither does, kAsk
    // for a row the index does not hold. Call refresh first.
    void mark(const ui::grid::GridModel& grid, const QuickFindQuery& query, std::vector<std::uint8_t>& out) const;

    // Returns the number of loaded lines the index holds, and the bytes it keeps.
    std::size_t lineCount() const { return lines_.size(); }
    std::size_t bytes() const;

private:
    void build(const ui::grid::GridModel& grid);

    std::vector<const char*> lines_;    // the loaded lines, by address
    std::vector<std::uint32_t> starts_; // entry k is text_[starts_[k], starts_[k + 1])
    std::vector<std::uint8_t> phoneBytes_; // the bytes before entry k's 0x01, 255 at most
    std::string text_;
    std::uint64_t epoch_ = 0;
    bool built_ = false;
};

// Appends the e-mail form the index keeps: ASCII letters lower-cased, characters of
// more than one byte as they are.
void appendLowered(std::string_view text, std::string& out);

} // namespace lv::app
