#pragma once
// The telephone digits and e-mail addresses of a book's loaded lines laid end to end,
// so that quick find searches a million of them with one byte search instead of cell
// by cell.
//
// Made by up to four threads, each over a run of the lines into memory sized for
// them beforehand, with the fields read straight from the lines.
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

#include "base/FileIo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

    static constexpr std::size_t kNoCursor = static_cast<std::size_t>(-1);

    // What the index says of the rows for one typed text: found once per keystroke,
    // then asked row by row, from several threads at once over rows of their own.
    class Answer {
    public:
        // Returns kYes when a telephone holds the number's digits (for a number) or
        // the e-mail holds the text, kNo when neither does, kAsk for a row the index
        // does not hold, given the loaded line the row reads (null when it has texts
        // of its own). cursor is the caller's place in the index between calls, rows
        // taken in order; start it at kNoCursor.
        std::uint8_t of(const char* line, std::size_t& cursor) const;

    private:
        friend class QuickFindIndex;
        const QuickFindIndex* index_ = nullptr;
        std::vector<std::uint8_t> hit_; // per entry
        bool searched_ = false;         // false: the text cannot be in the index
    };

    // runs: how many runs of lines the index is made in, side by side; 0 for as many
    // as pay on this machine (a test asks for several on a small book).
    explicit QuickFindIndex(std::size_t runs = 0) : runs_(runs) {}

    // Makes the index again when the grid's loaded lines changed since it was made.
    void refresh(const ui::grid::GridModel& grid);

    // Searches the index for a typed text, its parts side by side. Call refresh first.
    Answer answer(const QuickFindQuery& query) const;

    // Fills out, one entry per grid row, with kYes when a telephone holds the number's
    // digits (for a number) or the e-mail holds the text, kNo when neither does, kAsk
    // for a row the index does not hold. Call refresh first.
    void mark(const ui::grid::GridModel& grid, const QuickFindQuery& query, std::vector<std::uint8_t>& out) const;

    // Returns the number of loaded lines the index holds, and the bytes it keeps.
    std::size_t lineCount() const { return lineCount_; }
    std::size_t bytes() const;

private:
    // The entries of a run of lines, made by one thread into memory of its own.
    struct Part {
        std::size_t firstEntry = 0;
        std::size_t entries = 0;
        // Made without writing them first: every element is written once.
        std::unique_ptr<std::uint32_t[]> starts; // entry firstEntry + k is text[starts[k], starts[k + 1])
        std::unique_ptr<std::uint8_t[]> phoneBytes; // the bytes before an entry's 0x01, 255 at most
        std::unique_ptr<char[], FileBufferDeleter> text;
        std::size_t size = 0;
        std::string_view view() const { return {text.get(), size}; }
    };
    struct Line {
        const char* line;
        std::uint32_t length;
        int row;
    };

    void build(const ui::grid::GridModel& grid);
    void buildFromList(const ui::grid::GridModel& grid, bool straight);
    std::size_t runsFor(std::size_t lines) const;

    std::unique_ptr<const char*[]> lines_; // the loaded lines, by address: entry k is line k's
    std::size_t lineCount_ = 0;
    std::vector<Part> parts_;
    std::size_t runs_;
    std::uint64_t epoch_ = 0;
    bool built_ = false;
};

// Appends the e-mail form the index keeps: ASCII letters lower-cased, characters of
// more than one byte as they are.
void appendLowered(std::string_view text, std::string& out);

// Returns the index entry of a loaded line (its fields the book's columns in order), as
// the plain writer makes it, or as the one for processors with BMI2 does (the plain
// one's where the processor has none): for the tests and the fuzz harness, which hold
// the two to the same bytes.
std::string quickFindEntry(std::string_view line, bool gathered);

} // namespace lv::app
