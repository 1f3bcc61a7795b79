#pragma once
// The grid's data: rows and columns of GBK text cells with their attributes, fixed
// title rows and columns, row heights and column widths (0 hides), the focus cell,
// the selection, the default cells and the colour schemes. CGridCtrl draws it; the
// program reads and writes it through the operations below.
//
// Built from parts with one job each: the cells (CellStore), the loader of big files
// (GridLoader), where rows and columns lie (GridLayout) and where the user is
// (GridSelection). This class keeps the grid's operations and the rules that join
// the parts: fixed rows and columns, default cells, heights of new rows.

#include "base/FileIo.h"
#include "ui/grid/CellStore.h"
#include "ui/grid/GridLayout.h"
#include "ui/grid/GridLoader.h"
#include "ui/grid/GridObserver.h"
#include "ui/grid/GridSelection.h"
#include "ui/grid/GridTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lv::ui::grid {

// A default cell: what cells without attributes of their own take.
struct CGridDefaultCell {
    std::uint32_t format = kFormatLeft | kFormatVCentre | kFormatSingleLine | kFormatNoPrefix | kFormatEndEllipsis;
    Colour textColour = kDefaultColour;
    Colour backColour = kDefaultColour;
    FontDesc font;
    unsigned margin = 0;
    int width = 30;
    int height = 10;
};

// Which cells auto-sizing measures.
enum class AutoSize { TitleCells = 1, DataCells = 2, Both = 3 };

// Which grid lines are drawn between cells.
enum class GridLines { None, Horizontal, Vertical, Both };

// System colours captured when the grid is made; the widget passes the palette's.
struct SystemColours {
    Colour windowText = rgb(0, 0, 0);
    Colour window = rgb(255, 255, 255);
    Colour face3d = rgb(240, 240, 240);
    Colour shadow3d = rgb(160, 160, 160);
};

// Behaviour switches of a grid, with their values after construction.
struct GridOptions {
    bool editable = true;
    bool listMode = false;
    bool singleRowSelection = false;
    bool singleColSelection = false;
    bool allowDraw = true;
    bool enableSelection = true;
    bool fixedRowSelection = true;
    bool fixedColSelection = true;
    bool sortOnClick = false;
    bool handleTabKey = true;
    // Tab, Shift+Tab and Enter that end an edit go on to open the next (previous)
    // cell, as in a form; past the last one the keyboard focus leaves the grid.
    bool editKeysMoveOn = false;
    bool doubleBuffer = true;
    bool titleTips = true;
    bool printAsOnScreen = false;
    bool hiddenColUnhide = true;
    bool hiddenRowUnhide = true;
    bool allowColHide = true;
    bool allowRowHide = true;
    bool trackFocusCell = true;
    bool frameFocus = true;
    bool allowDragAndDrop = false;
    bool allowRowResize = true;
    bool allowColResize = true;
    bool shadedPrintOut = true;
    AutoSize autoSizeStyle = AutoSize::Both;
    GridLines gridLines = GridLines::Both;
    int resizeCaptureRange = 3;
    int scrollTimerMs = 25;
    int rowsPerWheelNotch = 3;
};

class GridModel {
public:
    explicit GridModel(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0,
                       const TextMeasurer* measurer = nullptr, SystemColours colours = {});
    ~GridModel();
    GridModel(const GridModel&) = delete;
    GridModel& operator=(const GridModel&) = delete;

    // --- measuring ---------------------------------------------------------------
    // Sets the text measurer and recomputes the default cells' sizes from their fonts.
    void SetTextMeasurer(const TextMeasurer* measurer);
    const TextMeasurer* textMeasurer() const { return measurer_; }
    // Sets the size of the images of the image list the cells index into.
    void SetImageSize(TextSize size) { imageSize_ = size; }
    TextSize imageSize() const { return imageSize_; }

    // --- shape ---------------------------------------------------------------------
    bool SetRowCount(int rows);
    bool SetColumnCount(int cols);
    bool SetFixedRowCount(int fixedRows);
    bool SetFixedColumnCount(int fixedCols);
    int GetRowCount() const { return store_.rowCount(); }
    int GetColumnCount() const { return store_.columnCount(); }
    int GetFixedRowCount() const { return fixedRows_; }
    int GetFixedColumnCount() const { return fixedCols_; }

    // Inserts a row before position (-1 appends) with text in column 0. Returns the new
    // row's index, or -1 for a position outside the non-fixed rows.
    int InsertRow(std::string_view text, int position = -1);
    // Inserts a column before position (-1 appends) titled in row 0. Returns its index or -1.
    int InsertColumn(std::string_view title,
                     std::uint32_t format = kFormatCentre | kFormatVCentre | kFormatSingleLine,
                     int position = -1);
    bool DeleteRow(int row);
    // Deletes the non-fixed rows [first, first + count); false when they are not all there.
    bool DeleteRows(int first, int count);
    bool DeleteColumn(int col);
    // Deletes every non-fixed row, the last first.
    void DeleteDataRows();
    // Deletes every row and column.
    void DeleteAllItems();

    // Appends one row per line of buffer (lines end at LF; a CR before the LF is not
    // part of the line; a last line without LF counts). The line's comma-separated
    // fields fill columns firstColumn, firstColumn + 1, ...; fields without a column
    // are dropped. With numberFrom > 0 column 0 of the k-th new row gets the text
    // numberFrom + k; rows get the height of a one-line text (or the default height
    // when firstColumn is 0 and the first field is empty). With rememberColumn, where
    // that column's field starts in each line is noted in the same pass, for scans of
    // the column later. Returns the rows added.
    int AppendLines(FileBuffer buffer, int firstColumn, int numberFrom, int rememberColumn = -1);

    // Appends the lines of a file as AppendLines does, indexing each piece as it is
    // read (by read, or readInParts when empty). Returns how the reading went; on
    // failure no row is added.
    FileResult AppendFile(const std::string& path, int firstColumn, int numberFrom, int rememberColumn = -1,
                          int* added = nullptr, const FileReader& read = {});

    // Loads a comma-separated file: the first line becomes the column titles, every
    // further line a row whose first field is its column-0 text. On failure nothing
    // changes; loadFailureMessage tells what to show.
    [[nodiscard]] FileResult LoadFromFile(const std::string& path);

    // --- cells -----------------------------------------------------------------------
    bool isValid(int row, int col) const
    {
        return row >= 0 && col >= 0 && row < GetRowCount() && col < GetColumnCount();
    }
    bool SetCellText(int row, int col, std::string_view text);
    // Returns the cell's text, or an empty text for a cell outside the table.
    std::string GetCellText(int row, int col) const { return std::string(cellText(row, col)); }
    // Returns a view of the cell's text, valid until the grid next changes.
    std::string_view cellText(int row, int col) const { return store_.text(row, col); }

    // Fills out[0..count) with views of the texts of columns first.. of a row, splitting
    // a loaded line once instead of once per cell.
    void cellTexts(int row, int first, int count, std::string_view* out) const { store_.texts(row, first, count, out); }

    // Returns the bytes a row was loaded from, line ending included; empty with a null
    // data pointer when the row is not a line of a loaded file any more.
    std::string_view loadedRecord(int row) const { return store_.loadedRecord(row); }
    // Returns the line a loaded row reads its fields from, without its ending; empty
    // with a null data pointer when the row has texts of its own.
    std::string_view loadedLine(int row) const
    {
        return row >= 0 && row < GetRowCount() ? store_.loadedLine(row) : std::string_view();
    }
    // Returns the number of commas in the line a row was loaded from (255 for that many
    // or more), or -1 when the row is not a line of a loaded file any more.
    int loadedCommas(int row) const { return isValid(row, 0) ? store_.loadedCommas(row) : -1; }
    // Returns true when columns first .. first + count - 1 show fields 0 .. count - 1 of
    // the loaded lines, so a loaded row's line is those cells joined by commas.
    bool linesHoldColumns(int first, int count) const { return store_.linesHoldColumns(first, count); }

    // Prepares a column for reading every row: where its field starts in each loaded
    // line is remembered as it is found, so later scans of the column go straight to it.
    void prepareColumnScan(int col) const { store_.prepareColumnScan(col); }

    // Returns a number that changes whenever lines are loaded, a loaded file's bytes are
    // given back or the columns its fields show change (see CellStore::loadedLinesEpoch).
    std::uint64_t loadedLinesEpoch() const { return store_.loadedLinesEpoch(); }
    // Returns the bytes of the loaded files the rows' lines lie in.
    std::size_t loadedBytes() const { return store_.loadedBytes(); }

    // Marks in out, one entry per row, the rows that may hold needle in a cell: a row
    // kept as a line of a loaded file is marked only when that line holds the needle
    // byte for byte (then some cell may); every other row is marked. One search over
    // each loaded file instead of one per row.
    void rowsMayHold(std::string_view needle, std::vector<std::uint8_t>& out) const { store_.rowsMayHold(needle, out); }

    // Returns the number of rows whose texts were copied out of a loaded buffer: rows
    // whose texts changed, never rows that only took colours, images or other attributes.
    int materialisedRowCount() const { return store_.materialisedRows(); }

    bool SetCellItem(const CellItem& item);
    // Fills item with the attributes of (item.row, item.col) named by its mask.
    bool GetCellItem(CellItem& item) const;

    bool SetItemImage(int row, int col, int image);
    int GetItemImage(int row, int col) const;
    // Gives the cells of a column the image rule(row) returns, in place of images of
    // their own, for pictures that follow from a row's texts: nothing is worked out for
    // rows that are not drawn, printed or measured. everyDataRow promises that rule
    // gives every non-fixed row an image. rule must only read the grid: the fit asks it
    // from two threads. An empty rule brings the cells' own images back.
    void SetColumnImageRule(int col, CellStore::ImageRule rule, bool everyDataRow);
    bool SetItemData(int row, int col, std::int32_t data);
    std::int32_t GetItemData(int row, int col) const;
    // Sets the stored state bits (read-only, drop-highlighted, modified).
    bool SetItemState(int row, int col, std::uint32_t state);
    // Returns the stored bits plus those that follow from position, focus and selection.
    std::uint32_t GetItemState(int row, int col) const;
    bool SetItemFormat(int row, int col, std::uint32_t format);
    // Returns the cell's own format, or its default cell's when it has none.
    std::uint32_t GetItemFormat(int row, int col) const;
    bool SetItemBkColour(int row, int col, Colour colour);
    Colour GetItemBkColour(int row, int col) const;
    bool SetItemFgColour(int row, int col, Colour colour);
    Colour GetItemFgColour(int row, int col) const;
    bool SetItemFont(int row, int col, const FontDesc& font);
    // Returns the cell's font, or its default cell's.
    const FontDesc& GetItemFont(int row, int col) const;
    bool SetItemMargin(int row, int col, unsigned margin);
    // Returns the cell's margin, or its default cell's.
    unsigned GetItemMargin(int row, int col) const;
    // Returns the colours a cell is drawn in: its own, else its default cell's, else the
    // system colours the default cells started with.
    Colour effectiveTextColour(int row, int col) const;
    Colour effectiveBackColour(int row, int col) const;

    bool SetCellClass(int row, int col, CellClass cls);
    CellClass GetCellClass(int row, int col) const;
    bool SetComboOptions(int row, int col, std::vector<std::string> options);
    std::vector<std::string> GetComboOptions(int row, int col) const;
    bool SetComboStyle(int row, int col, std::uint32_t style);
    std::uint32_t GetComboStyle(int row, int col) const;

    bool IsCellFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
    bool IsCellEditable(int row, int col) const;

    // --- default cells ---------------------------------------------------------------
    // Returns the default cell for a cell at a fixed row and/or fixed column.
    CGridDefaultCell& GetDefaultCell(bool fixedRow, bool fixedCol);
    const CGridDefaultCell& GetDefaultCell(bool fixedRow, bool fixedCol) const;
    const CGridDefaultCell& defaultCellFor(int row, int col) const
    {
        return GetDefaultCell(row < fixedRows_, col < fixedCols_);
    }
    // Sets a default cell's font and recomputes its margin and default size.
    void SetDefaultCellFont(bool fixedRow, bool fixedCol, const FontDesc& font);
    const SystemColours& systemColours() const { return system_; }

    // --- sizes -------------------------------------------------------------------------
    bool SetRowHeight(int row, int height);
    int GetRowHeight(int row) const { return layout_.rowHeight(row); }
    bool SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const { return layout_.columnWidth(col); }
    // Returns the top of a row in table coordinates (the sum of the heights above it).
    long long rowTop(int row) const { return layout_.rowTop(row); }
    // Returns the row whose extent holds y, skipping hidden rows; -1 when y is outside.
    int rowAtY(long long y) const { return layout_.rowAtY(y); }
    long long totalHeight() const { return layout_.totalHeight(); }
    long long fixedRowsHeight() const { return rowTop(fixedRows_); }
    long long colLeft(int col) const { return layout_.colLeft(col); }
    long long totalWidth() const { return layout_.totalWidth(); }
    long long fixedColumnsWidth() const { return colLeft(fixedCols_); }
    // Returns the column whose extent holds x, skipping hidden columns; -1 when x is outside.
    int colAtX(long long x) const { return layout_.colAtX(x); }
    // Returns the first shown row after row, or -1; hidden rows in between are skipped
    // in logarithmic time, so a filter that hides most of a book costs nothing here.
    int visibleRowAfter(int row) const { return layout_.visibleRowAfter(row); }
    // Returns the last shown row before row, or -1.
    int visibleRowBefore(int row) const { return layout_.visibleRowBefore(row); }
    // Returns the first shown column after col, or -1.
    int visibleColAfter(int col) const { return layout_.visibleColAfter(col); }
    // Returns the last shown column before col, or -1.
    int visibleColBefore(int col) const { return layout_.visibleColBefore(col); }
    // Returns the extent of a cell's content: text plus margins plus image.
    TextSize cellExtent(int row, int col) const;
    // Sizes every visible column to its widest cell; hidden columns stay hidden.
    void FitColumnsToText(AutoSize style);
    void FitColumnsToText() { FitColumnsToText(options_.autoSizeStyle); }
    bool AutoSizeColumn(int col, AutoSize style);
    bool AutoSizeRow(int row);

    // --- focus and selection ----------------------------------------------------------
    // Moves the focus cell; returns the previous one. Columns inside the fixed columns
    // are raised to the first data column. Rows inside the fixed rows are kept, so
    // (0, 1) leaves the table without a current record.
    CellId SetFocusCell(int row, int col);
    CellId GetFocusCell() const { return selection_.focus(); }
    bool IsCellSelected(int row, int col) const { return selection_.isSelected(row, col); }
    void SetSelectedRange(const CellRange& range);
    void AddSelectedRange(const CellRange& range);
    void ClearSelection();
    const std::vector<CellRange>& selectedRanges() const { return selection_.ranges(); }
    // Returns the smallest rectangle holding every selected cell.
    CellRange selectionBounds() const { return selection_.bounds(); }

    // --- clipboard text ---------------------------------------------------------------
    // Returns the selection's bounding rectangle as text: row by row, the selected
    // cells' texts with a tab between columns and a line feed between rows.
    std::string SelectionText() const;
    // Writes text into the cells from at on: lines become rows, tabs (or commas, when
    // the text holds no tab) separate columns. Only existing editable cells change; a
    // line end that closes the text adds no row. Returns the number of cells written.
    int PasteText(CellId at, std::string_view text);
    // Empties every selected editable cell; returns the number of cells that changed.
    int ClearSelectedCells();

    // --- appearance -----------------------------------------------------------------
    // Applies list colour scheme n (0..5); other values change no colour.
    void ApplyColourScheme(int n);
    Colour gridLineColour() const { return gridLineColour_; }
    void setGridLineColour(Colour c) { gridLineColour_ = c; }
    Colour gridBkColour() const { return gridBkColour_; }
    void setGridBkColour(Colour c) { gridBkColour_ = c; }
    Colour titleTipTextColour = kDefaultColour;
    Colour titleTipBackColour = kDefaultColour;

    // Follows the pointer onto a cell: the row under it takes the hover colour and the
    // row it left gets back the colour read from the new cell.
    void HoverCell(CellId cell);
    int hotRow() const { return selection_.hotRow(); }
    // Forgets the hot row, so the next hover only records its row.
    void ResetHotRow() { selection_.resetHotRow(); }
    static constexpr Colour kHoverColour = rgb(0, 128, 255);

    // Asks the view to repaint the whole grid.
    void Invalidate() const;

    GridOptions& options() { return options_; }
    const GridOptions& options() const { return options_; }
    bool GetModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // --- notifications --------------------------------------------------------------
    // Sets the one watcher told of every text and row change (null for none).
    void setObserver(GridObserver* observer) { observer_ = observer; }
    GridObserver* observer() const { return observer_; }
    std::function<void(CellId)> onSelectionChanging;
    std::function<void(CellId)> onSelectionChanged;
    // Called when cells must be redrawn.
    std::function<void()> onRedraw;
    // Called when the table's extent changes (rows, columns, heights, widths).
    std::function<void()> onLayoutChanged;

private:
    void insertRows(int at, int count, int height);
    void eraseRows(int from, int to);
    // Gives rows [first, first + added) just loaded their heights and tells the view.
    int afterLoad(int first, int added, const LineLayout& lines);
    int lineHeight(int row, int col) const;
    void recomputeDefaultSize(CGridDefaultCell& cell);
    // Sizes each of cols to its widest cell of the rows style names.
    void fitColumns(const std::vector<int>& cols, AutoSize style);
    // Raises widest[i] to the widest data cell of cols[i], summing widths from the
    // measurer's tables; false, with nothing measured, when it has no tables.
    bool sumDataRows(const std::vector<int>& cols, std::vector<int>& widest);
    void markCellModified(int row, int col);
    void layoutChanged();
    void reshaped();

    CellStore store_;
    GridLayout layout_;
    GridSelection selection_;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    const TextMeasurer* measurer_ = nullptr;
    TextSize imageSize_{};
    SystemColours system_;
    CGridDefaultCell defaults_[4]; // data, fixed row, fixed column, corner
    Colour gridLineColour_ = rgb(192, 192, 192);
    Colour gridBkColour_;
    GridOptions options_;
    bool modified_ = false;
    GridObserver* observer_ = nullptr;
};

// Returns what to show for a failed LoadFromFile: the file error for a file that could
// not be opened or was refused, "Unable to Load grid data" for one that failed while read.
std::string loadFailureMessage(const std::string& path, const FileResult& result);

} // namespace lv::ui::grid
