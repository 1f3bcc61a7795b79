/*
 * Carries out the grid's operations by driving the cell store, the layout and the selection in
 * step. Row changes go through insertRows and eraseRows, so store_ and layout_ keep the same row
 * count. Then fixed counts are clamped, the selection is shifted, observer_ is told, and
 * layoutChanged is called. The observer hears rowsInserted after rows exist and rowsRemoving while
 * they still exist; column-count changes call reshaped instead. Loading appends rows to the store
 * through the loader, then afterLoad gives them heights and notifies.
 */
#include "ui/grid/GridModel.h"

#include "base/Gbk.h"
#include "base/Text.h"

#include <algorithm>

namespace lv::ui::grid {

// --- construction -------------------------------------------------------------------

GridModel::GridModel(int rows, int cols, int fixedRows, int fixedCols, const TextMeasurer* measurer,
                     SystemColours colours)
    : measurer_(measurer), system_(colours), gridBkColour_(colours.shadow3d)
{
    // Index 0 is the data cell and takes the window colour; fixed-row, fixed-column and corner
    // cells take the 3D face colour.
    for (int i = 0; i < 4; ++i) {
        CGridDefaultCell& cell = defaults_[i];
        cell.textColour = system_.windowText;
        cell.backColour = i == 0 ? system_.window : system_.face3d;
        cell.font = FontDesc{"", 12, 400, false};
        // Must run before SetRowCount below, which sizes new rows from defaults_[0].height.
        recomputeDefaultSize(cell);
    }
    // Rows and columns exist before the fixed counts are set, though SetFixedRowCount would grow
    // the table itself if needed.
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

GridModel::~GridModel() = default;

void GridModel::SetTextMeasurer(const TextMeasurer* measurer)
{
    measurer_ = measurer;
    // Existing rows and columns keep their sizes; only later rows and columns take the new
    // defaults.
    for (auto& cell : defaults_)
        recomputeDefaultSize(cell);
}

void GridModel::recomputeDefaultSize(CGridDefaultCell& cell)
{
    // Without a measurer the sizes are fixed numbers and the font is ignored.
    if (!measurer_) {
        cell.margin = 3;
        cell.width = 40;
        cell.height = 16;
        return;
    }
    // The margin is the width of one space in the cell's font.
    cell.margin = static_cast<unsigned>(measurer_->measure(" ", cell.font).width);
    const TextSize size = measurer_->measure(" XXXXXXXXXXXX ", cell.font);
    cell.width = size.width;
    // One and a half text heights, rounded down: a text height of 13 gives 19.
    cell.height = size.height * 3 / 2;
}

void GridModel::SetDefaultCellFont(bool fixedRow, bool fixedCol, const FontDesc& font)
{
    CGridDefaultCell& cell = GetDefaultCell(fixedRow, fixedCol);
    cell.font = font;
    recomputeDefaultSize(cell);
}

CGridDefaultCell& GridModel::GetDefaultCell(bool fixedRow, bool fixedCol)
{
    // A fixed row adds 1 and a fixed column adds 2, so a corner cell (both) reads defaults_[3].
    return defaults_[(fixedRow ? 1 : 0) + (fixedCol ? 2 : 0)];
}

const CGridDefaultCell& GridModel::GetDefaultCell(bool fixedRow, bool fixedCol) const
{
    return defaults_[(fixedRow ? 1 : 0) + (fixedCol ? 2 : 0)];
}

void GridModel::Invalidate() const
{
    // While allowDraw is off, no redraw is requested at all.
    if (onRedraw && options_.allowDraw)
        onRedraw();
}

void GridModel::layoutChanged()
{
    if (onLayoutChanged)
        onLayoutChanged();
}

void GridModel::reshaped()
{
    if (observer_)
        observer_->reshaped();
}

// --- shape ----------------------------------------------------------------------------

void GridModel::insertRows(int at, int count, int height)
{
    store_.insertRows(at, count);
    layout_.insertRows(at, count, height);
}

void GridModel::eraseRows(int from, int to)
{
    store_.eraseRows(from, to);
    layout_.eraseRows(from, to);
}

bool GridModel::SetRowCount(int rows)
{
    if (rows < 0)
        return false;
    const int current = GetRowCount();
    if (rows > current) {
        // New rows get the data cell's height, even ones that SetFixedRowCount will later make
        // fixed.
        insertRows(current, rows - current, defaults_[0].height);
        if (observer_)
            observer_->rowsInserted(current, rows - current);
    } else if (rows < current) {
        // Told before the erase, while the rows are still readable.
        if (observer_)
            observer_->rowsRemoving(rows, current - rows);
        eraseRows(rows, current);
        // The fixed rows can never outnumber the rows left.
        if (fixedRows_ > rows)
            fixedRows_ = rows;
        selection_.rowsRemoved(rows, current);
    }
    layoutChanged();
    return true;
}

bool GridModel::SetColumnCount(int cols)
{
    if (cols < 0)
        return false;
    const int current = GetColumnCount();
    if (cols > current) {
        store_.setColumnCount(cols);
        layout_.insertColumns(current, cols - current, defaults_[0].width);
    } else if (cols < current) {
        store_.setColumnCount(cols);
        layout_.eraseColumns(cols, current);
        if (fixedCols_ > cols)
            fixedCols_ = cols;
        selection_.columnsRemoved(cols, current);
    }
    // Only a change of column count calls reshaped; SetRowCount never does.
    if (cols != current)
        reshaped();
    layoutChanged();
    return true;
}

bool GridModel::SetFixedRowCount(int fixedRows)
{
    if (fixedRows < 0)
        return false;
    // Fixing more rows than exist grows the table first: SetFixedRowCount(2) on an empty grid
    // makes two rows.
    if (fixedRows > GetRowCount())
        SetRowCount(fixedRows);
    if (fixedRows != fixedRows_) {
        fixedRows_ = fixedRows;
        reshaped();
    }
    layoutChanged();
    return true;
}

bool GridModel::SetFixedColumnCount(int fixedCols)
{
    if (fixedCols < 0)
        return false;
    if (fixedCols > GetColumnCount())
        SetColumnCount(fixedCols);
    if (fixedCols != fixedCols_) {
        fixedCols_ = fixedCols;
        reshaped();
    }
    layoutChanged();
    return true;
}

int GridModel::lineHeight(int row, int col) const
{
    // One line of text in a cell takes its default cell's height, leading included,
    // so rows holding text line up with the title row that the filters copy.
    return GetDefaultCell(row < fixedRows_, col < fixedCols_).height;
}

int GridModel::InsertRow(std::string_view text, int position)
{
    // Only an existing non-fixed row is a valid position; on a grid with no data rows, only -1
    // succeeds.
    if (position != -1 && (position < fixedRows_ || position >= GetRowCount()))
        return -1;
    if (GetColumnCount() == 0)
        SetColumnCount(1);
    const int row = position == -1 ? GetRowCount() : position;
    // Text rows take the one-line height of the row's default cell; empty rows take the data
    // height.
    const int height = text.empty() ? defaults_[0].height : lineHeight(row, 0);
    insertRows(row, 1, height);
    if (observer_)
        observer_->rowsInserted(row, 1);
    SetCellText(row, 0, text);
    // An appended row lies past every range, so the selection is shifted only for a row inserted
    // before others.
    if (position != -1)
        selection_.rowsInserted(row, 1);
    modified_ = true;
    layoutChanged();
    return row;
}

int GridModel::InsertColumn(std::string_view title, std::uint32_t format, int position)
{
    if (position != -1 && (position < 0 || position >= GetColumnCount()))
        return -1;
    // Row 0 must exist to hold the title.
    if (GetRowCount() == 0)
        SetRowCount(1);
    const int col = position == -1 ? GetColumnCount() : position;
    store_.insertColumn(col);
    // The column starts at width 0 and is widened at the end to its title's extent.
    layout_.insertColumns(col, 1, 0);
    if (position != -1)
        selection_.columnsInserted(col, 1);
    reshaped();
    SetCellText(0, col, title);
    // The format is applied to every row, the title row included.
    for (int r = 0; r < GetRowCount(); ++r)
        SetItemFormat(r, col, format);
    layout_.setColumnWidth(col, cellExtent(0, col).width);
    modified_ = true;
    layoutChanged();
    return col;
}

bool GridModel::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    if (observer_)
        observer_->rowsRemoving(row, 1);
    eraseRows(row, row + 1);
    // Unlike DeleteRows, this deletes a fixed row too, and the fixed count shrinks with it.
    if (row < fixedRows_)
        --fixedRows_;
    selection_.rowsRemoved(row, row + 1);
    modified_ = true;
    layoutChanged();
    return true;
}

bool GridModel::DeleteRows(int first, int count)
{
    if (first < fixedRows_ || count < 0 || first + count > GetRowCount())
        return false;
    // Zero rows is a success that changes nothing and sets no modified flag.
    if (count == 0)
        return true;
    if (observer_)
        observer_->rowsRemoving(first, count);
    eraseRows(first, first + count);
    selection_.rowsRemoved(first, first + count);
    modified_ = true;
    layoutChanged();
    return true;
}

bool GridModel::DeleteColumn(int col)
{
    if (col < 0 || col >= GetColumnCount())
        return false;
    store_.eraseColumn(col);
    layout_.eraseColumns(col, col + 1);
    if (col < fixedCols_)
        --fixedCols_;
    selection_.columnsRemoved(col, col + 1);
    reshaped();
    modified_ = true;
    layoutChanged();
    return true;
}

void GridModel::DeleteDataRows()
{
    // Clearing first leaves no range or focus to shift after the erase.
    selection_.clear();
    if (GetRowCount() > fixedRows_) {
        const int count = GetRowCount();
        if (observer_)
            observer_->rowsRemoving(fixedRows_, count - fixedRows_);
        eraseRows(fixedRows_, count);
        selection_.rowsRemoved(fixedRows_, count);
        modified_ = true;
    }
    layoutChanged();
}

void GridModel::DeleteAllItems()
{
    store_.clear();
    layout_.clear();
    selection_.reset();
    // After the clear no rows are left, so both fixed counts are reset.
    fixedRows_ = fixedCols_ = 0;
    reshaped();
    layoutChanged();
}

// --- loading --------------------------------------------------------------------------

int GridModel::afterLoad(int first, int added, const LineLayout& lines)
{
    // A load that added nothing leaves the layout alone and tells no one.
    if (added == 0)
        return 0;
    const int numbered = lineHeight(first, 0);
    const int empty = defaults_[0].height;
    // With numbering, column 0 holds text and gets the line height. With firstColumn 1 and no
    // numbering, column 0 stays empty and gets the data height.
    if (lines.numberFrom > 0 || lines.firstColumn != 0) {
        layout_.insertRows(first, added, lines.numberFrom > 0 ? numbered : empty);
    } else {
        // Column 0 shows the first field: a row is as high as a line of text unless
        // that field is empty.
        layout_.insertRows(first, added, numbered);
        // Each row is checked, because column 0 shows the line's first field, which may be empty.
        for (int r = first; r < first + added; ++r)
            if (store_.text(r, 0).empty())
                layout_.setRowHeight(r, empty);
    }
    if (observer_)
        observer_->rowsInserted(first, added);
    modified_ = true;
    layoutChanged();
    return added;
}

int GridModel::AppendLines(FileBuffer buffer, int firstColumn, int numberFrom, int rememberColumn)
{
    if (GetColumnCount() == 0)
        SetColumnCount(1);
    const LineLayout lines{firstColumn, numberFrom, rememberColumn};
    // Taken before appending, because the loader grows the store.
    const int first = GetRowCount();
    return afterLoad(first, appendLines(store_, std::move(buffer), 0, lines), lines);
}

FileResult GridModel::AppendFile(const std::string& path, int firstColumn, int numberFrom, int rememberColumn,
                                 int* added, const FileReader& read)
{
    if (GetColumnCount() == 0)
        SetColumnCount(1);
    const LineLayout lines{firstColumn, numberFrom, rememberColumn};
    const int first = GetRowCount();
    int rows = 0;
    const FileResult result = appendFile(store_, path, lines, &rows, read);
    // On failure rows is 0, so afterLoad changes nothing; added still receives 0.
    afterLoad(first, rows, lines);
    if (added)
        *added = rows;
    return result;
}

FileResult GridModel::LoadFromFile(const std::string& path)
{
    FileBuffer buffer;
    // The file is read before anything is cleared, so a failed read leaves the grid as it was.
    const FileResult read = readWholeFile(path, buffer);
    if (!read.ok())
        return read;
    SetRowCount(0);
    SetColumnCount(0);

    const std::string_view all = buffer.view();
    if (!all.empty()) {
        // For "Name,Age\r\nBob,3\n", lf is 9. The title "Name,Age\r" loses its CR and gives two
        // columns, and rows are read from byte 10. With no LF, the whole file is the title and its
        // CR is kept.
        const std::size_t lf = all.find('\n');
        std::string_view title = all.substr(0, lf);
        if (lf != std::string_view::npos && !title.empty() && title.back() == '\r')
            title.remove_suffix(1);
        const std::uint32_t centred = kFormatCentre | kFormatVCentre | kFormatSingleLine;
        // The first InsertColumn creates row 0, which takes the titles; it is not made a fixed row
        // here.
        for (std::string_view field : text::split(title, ','))
            InsertColumn(field, centred);
        // A file with one line yields only the title row.
        if (lf != std::string_view::npos) {
            const LineLayout lines{0, 0, -1};
            const int first = GetRowCount();
            // The whole buffer moves to the store, but rows are read only from the byte after the
            // title's LF.
            afterLoad(first, appendLines(store_, std::move(buffer), lf + 1, lines), lines);
        }
    }
    FitColumnsToText();
    return read;
}

std::string loadFailureMessage(const std::string& path, const FileResult& result)
{
    // A positive error after the file was opened means reading failed, and it gets the generic
    // text; other failures are described by fileErrorMessage.
    if (result.afterOpen && result.error > 0)
        return "Unable to Load grid data";
    return fileErrorMessage(path, result.error);
}

} // namespace lv::ui::grid
