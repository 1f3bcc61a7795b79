#pragma once
// The cells of a grid: texts, attributes and per-cell values, row by row.
//
// Laid out for books of a million contacts: a loaded file stays one buffer and each
// row points at its line, so loading allocates nothing per row or per cell. A row's
// texts are copied out ("materialised") only when one of them changes. Attributes
// (colours, format, font, margin, cell class) are kept apart from the texts, so a row
// coloured by the hover keeps pointing into its buffer, and an attribute set back to
// its default is given back. Images, item data and state bits live in per-column
// arrays that exist only as far as the last row of that column that uses them.

#include "base/FileIo.h"
#include "ui/grid/GridTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::ui::grid {

// Attributes only a few cells carry; a cell without them takes its default cell's.
struct CellAttributes {
    std::optional<std::uint32_t> format;
    Colour textColour = kDefaultColour;
    Colour backColour = kDefaultColour;
    std::optional<FontDesc> font;
    std::optional<unsigned> margin;
    CellClass cls = CellClass::Cell;
    std::vector<std::string> options;
    std::uint32_t comboStyle = kComboDropDown;

    // Whether every attribute has its default, so the cell needs none of its own.
    bool isDefault() const;
};

class CellStore {
public:
    static constexpr std::size_t kKeyCapacity = 11;
    static constexpr std::uint8_t kNoKey = 0xFF;
    static constexpr std::uint16_t kFieldUnknown = 0xFFFF;

    // A row: a line of a loaded buffer (its fields are the cells) or texts of its own.
    // Column 0's text, which the program rewrites on every renumbering, fits inline so
    // numbering never moves a row out of its buffer. Trivial on purpose, so that the
    // row array grows without a write per row (see LargeAllocator): whoever makes a
    // row fills it.
    struct Row {
        const char* line;
        std::uint32_t lineLength;
        std::uint32_t extra; // 1-based index into extras_; 0 = none
        std::uint8_t keyLength;
        char key[kKeyCapacity];
        // Noted by the load, so a save or an export of the line needs not look again:
        std::uint8_t ending; // the bytes after the line that end it: 0, 1 (LF) or 2 (CR LF)
        std::uint8_t commas; // the commas in the line, kManyCommas for that many or more
    };
    static constexpr std::uint8_t kManyCommas = 0xFF;
    // Rows of a big book are appended in one go right after the array is made.
    using RowVector = std::vector<Row, LargeAllocator<Row>>;

    int rowCount() const { return static_cast<int>(rows_.size()); }
    int columnCount() const { return static_cast<int>(cols_.size()); }
    bool isValid(int row, int col) const { return row >= 0 && col >= 0 && row < rowCount() && col < columnCount(); }

    // Inserts count empty rows before at (at == rowCount() appends).
    void insertRows(int at, int count);
    // Removes rows [from, to).
    void eraseRows(int from, int to);
    void setColumnCount(int cols);
    // Inserts an empty column before col.
    void insertColumn(int col);
    void eraseColumn(int col);
    // Removes every row and column.
    void clear();

    // --- texts -------------------------------------------------------------------------
    // Returns a view of a cell's text, valid until the store next changes; empty for a
    // cell outside the table.
    std::string_view text(int row, int col) const;
    // Fills out[0..count) with the texts of columns first.. of a row, splitting a loaded
    // line once instead of once per cell.
    void texts(int row, int first, int count, std::string_view* out) const;
    // Sets a cell's text. A loaded row is materialised unless the text is the one it
    // has, or it is column 0's short enough to be kept inline.
    void setText(int row, int col, std::string_view text);
    // Returns the number of rows whose texts were copied out of their buffer.
    int materialisedRows() const { return materialised_; }

    // Returns the bytes a row was loaded from, line ending included; empty with a null
    // data pointer when the row is not a line of a loaded file any more.
    std::string_view loadedRecord(int row) const;
    // Returns the number of commas in the line a row was loaded from (kManyCommas for
    // that many or more), or -1 when the row is not a line of a loaded file any more.
    int loadedCommas(int row) const
    {
        const Row& r = rows_[static_cast<std::size_t>(row)];
        return r.line ? r.commas : -1;
    }
    // Returns the line a loaded row reads its fields from, without its ending; empty
    // with a null data pointer when the row has texts of its own. Column 0's text may
    // still be kept beside the line.
    std::string_view loadedLine(int row) const
    {
        const Row& r = rows_[static_cast<std::size_t>(row)];
        return r.line ? std::string_view(r.line, r.lineLength) : std::string_view();
    }
    // Returns true when columns first .. first + count - 1 show fields 0 .. count - 1 of
    // the loaded lines.
    bool linesHoldColumns(int first, int count) const;
    // Prepares a column for reading every row: where its field starts in each loaded
    // line is remembered as it is found.
    void prepareColumnScan(int col) const;
    // Returns a number that changes whenever a file's lines are loaded, a loaded file's
    // bytes are given back (a new file may then take their addresses) or the columns its
    // fields show change: what is derived from the loaded lines by their addresses and
    // the columns stays true until then.
    std::uint64_t loadedLinesEpoch() const { return linesEpoch_; }
    // Returns the bytes of the loaded files the rows' lines lie in.
    std::size_t loadedBytes() const
    {
        std::size_t total = 0;
        for (const FileBuffer& buffer : buffers_)
            total += buffer.size;
        return total;
    }
    // Marks in out, one entry per row, the rows that may hold needle in a cell: a
    // loaded row only when its line holds the needle byte for byte; every other row.
    void rowsMayHold(std::string_view needle, std::vector<std::uint8_t>& out) const;

    // --- per-cell values ---------------------------------------------------------------
    void setState(int row, int col, std::uint8_t state);
    std::uint8_t state(int row, int col) const;
    void setImage(int row, int col, std::int32_t image);
    std::int32_t image(int row, int col) const;
    void setData(int row, int col, std::int32_t data);
    std::int32_t data(int row, int col) const;

    // Gives a column images that follow from each row's texts (a group's icon beside a
    // name): image() asks rule instead of the stored values, so none is worked out for
    // a row nobody draws, prints or measures. everyRowFrom >= 0 promises that the rule
    // gives every row from that one on an image, so a fit need not ask it row by row.
    // The rule must only read the store: several threads may ask it at once. An empty
    // rule brings the stored values back.
    using ImageRule = std::function<std::int32_t(int row)>;
    void setImageRule(int col, ImageRule rule, int everyRowFrom = -1);
    // Returns the first row from which every row of a column has an image by its rule,
    // or -1 when that is not known.
    int imagesEveryRowFrom(int col) const { return cols_[static_cast<std::size_t>(col)].imagesFrom; }

    // Returns how many leading rows of a column may carry an image; the rows after
    // them have none.
    int imageRows(int col) const
    {
        const Column& column = cols_[static_cast<std::size_t>(col)];
        return column.imageRule ? rowCount() : static_cast<int>(column.image.size());
    }

    // --- attributes ----------------------------------------------------------------------
    // Returns a cell's own attributes, or null when it has none.
    const CellAttributes* attributes(int row, int col) const;
    // Returns true when some cell of a row has attributes of its own.
    bool rowHasAttributes(int row) const;
    // Changes a cell's attributes through change(CellAttributes&); attributes left at
    // their defaults are given back.
    template <typename Change>
    void changeAttributes(int row, int col, Change&& change)
    {
        change(attributesFor(row, col));
        pruneAttributes(row, col);
    }

    // --- for the loader --------------------------------------------------------------------
    // Makes columns firstColumn.. show fields 0.. of loaded lines. Rows of an earlier
    // load under another mapping are materialised first.
    void mapFields(int firstColumn);
    // Returns the field of a loaded line that a column shows, or -1.
    int fieldOf(int col) const { return cols_[static_cast<std::size_t>(col)].field; }
    // The row array, for appending loaded rows that point into a buffer adopted after.
    RowVector& rowsForLoading() { return rows_; }
    // Where a column's field starts in each loaded line (kFieldUnknown: not known yet).
    std::vector<std::uint16_t>& fieldStarts(int col) { return cols_[static_cast<std::size_t>(col)].fieldStart; }
    // Takes the buffer that the last lines rows appended point into.
    void adoptBuffer(FileBuffer buffer, std::size_t lines);

private:
    // What a row has beside its line: texts of its own once materialised, and the
    // attributes of its cells. Both vectors may be shorter than the column count.
    struct RowExtra {
        bool materialised = false;
        std::vector<std::string> texts;
        std::vector<std::unique_ptr<CellAttributes>> attrs;
    };

    struct Column {
        int field = -1; // the field of a loaded line that this column shows
        std::vector<std::uint8_t> state;
        std::vector<std::int32_t> image;
        ImageRule imageRule; // when set, asked instead of image
        int imagesFrom = -1;
        std::vector<std::int32_t> data;
        // Where this column's field starts in each loaded line, learnt on the first
        // scan of the column (kFieldUnknown until then). Loaded lines never change.
        mutable std::vector<std::uint16_t> fieldStart;
    };

    std::string_view field(const Row& r, int col) const;
    RowExtra& extraFor(int row);
    void releaseExtra(Row& r);
    void materialise(int row);
    void dropLine(Row& r);
    CellAttributes& attributesFor(int row, int col);
    void pruneAttributes(int row, int col);

    RowVector rows_;
    std::vector<Column> cols_;
    std::vector<std::unique_ptr<RowExtra>> extras_;
    std::vector<std::uint32_t> freeExtras_;
    std::vector<FileBuffer> buffers_;
    std::size_t loadedRows_ = 0; // rows pointing into buffers_
    int materialised_ = 0;
    std::uint64_t linesEpoch_ = 0;
};

} // namespace lv::ui::grid
