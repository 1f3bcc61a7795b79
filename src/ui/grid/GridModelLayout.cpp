// Sizes, positions, focus, selection, clipboard text and colours of the grid model.
#include "ui/grid/GridModel.h"

#include "base/Text.h"

#include <algorithm>

namespace lv::ui::grid {

// --- sizes ----------------------------------------------------------------------------

bool GridModel::SetRowHeight(int row, int height)
{
    // A negative height or a row outside the grid returns false and changes nothing; zero is
    // accepted and leaves the row with no height.
    if (row < 0 || row >= GetRowCount() || height < 0)
        return false;
    // An unchanged height returns true without calling layoutChanged, so sizing a row to the
    // height it already has costs no relayout.
    if (layout_.rowHeight(row) == height)
        return true;
    layout_.setRowHeight(row, height);
    layoutChanged();
    return true;
}

bool GridModel::SetColumnWidth(int col, int width)
{
    // layout_.setColumnWidth does its own checks; its false is passed on and no relayout follows.
    if (!layout_.setColumnWidth(col, width))
        return false;
    layoutChanged();
    return true;
}

TextSize GridModel::cellExtent(int row, int col) const
{
    // The width is the text plus both margins plus any image. Without a measurer it is estimated
    // at 8 pixels per byte: a 5-byte text with margin 3 gives 5 * 8 + 2 * 3 = 46.
    const std::string_view text = cellText(row, col);
    TextSize size;
    if (measurer_) {
        size = measurer_->measure(text, GetItemFont(row, col));
    } else {
        size.width = static_cast<int>(text.size()) * 8;
        // A negative row or column is clamped to 0 for the default cell lookup.
        size.height = defaultCellFor(std::max(row, 0), std::max(col, 0)).height;
    }
    size.width += 2 * static_cast<int>(GetItemMargin(row, col));
    // An image sits beside the text, so it adds its width, and it raises the height only when it
    // is taller than the text.
    if (GetItemImage(row, col) >= 0) {
        size.width += imageSize_.width;
        size.height = std::max(size.height, imageSize_.height);
    }
    return size;
}

bool GridModel::AutoSizeRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    int height = 0;
    // The tallest cell across every column decides the height. With no columns the height is 0,
    // which SetRowHeight accepts.
    for (int c = 0; c < GetColumnCount(); ++c)
        height = std::max(height, cellExtent(row, c).height);
    return SetRowHeight(row, height);
}

// --- focus and selection ---------------------------------------------------------------

CellId GridModel::SetFocusCell(int row, int col)
{
    CellId cell{row, col};
    // Focus is kept out of the fixed columns by moving it to the first non-fixed one; -1, a whole
    // row, is left as it is.
    if (cell.col != -1 && cell.col < fixedCols_)
        cell.col = fixedCols_;
    const CellId previous = selection_.focus();
    // The comparison comes after the clamp, so asking for a fixed column on the row already
    // focused fires no callbacks.
    if (cell == previous)
        return previous;
    // onSelectionChanging runs before selection_ changes, so it can still read the old focus;
    // onSelectionChanged runs after. The caller gets back the previous focus.
    if (onSelectionChanging)
        onSelectionChanging(cell);
    selection_.setFocus(cell);
    if (onSelectionChanged)
        onSelectionChanged(cell);
    Invalidate();
    return previous;
}

void GridModel::SetSelectedRange(const CellRange& range)
{
    selection_.setRange(range);
    Invalidate();
}

void GridModel::AddSelectedRange(const CellRange& range)
{
    selection_.addRange(range);
    Invalidate();
}

void GridModel::ClearSelection()
{
    selection_.clear();
    Invalidate();
}

// --- clipboard text ---------------------------------------------------------------------

std::string GridModel::SelectionText() const
{
    const CellRange bounds = selectionBounds();
    std::string out;
    if (!bounds.isValid())
        return out;
    // The bounding rectangle of all selected ranges is walked. Unselected cells inside it give
    // empty fields, so columns stay aligned: a tab between columns and a newline between rows,
    // with neither at the end.
    for (int r = bounds.minRow; r <= bounds.maxRow; ++r) {
        for (int c = bounds.minCol; c <= bounds.maxCol; ++c) {
            if (IsCellSelected(r, c))
                out += cellText(r, c);
            if (c < bounds.maxCol)
                out += '\t';
        }
        if (r < bounds.maxRow)
            out += '\n';
    }
    return out;
}

int GridModel::PasteText(CellId at, std::string_view text)
{
    if (!isValid(at.row, at.col) || text.empty())
        return 0;
    // The separator is chosen once for the whole text: any tab makes it tab-separated, otherwise
    // commas.
    const char separator = text.find('\t') != std::string_view::npos ? '\t' : ',';
    std::vector<std::string_view> lines = text::split(text, '\n');
    // A final newline leaves an empty last piece, which would otherwise be pasted as one more row.
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    int written = 0;
    int row = at.row;
    for (std::string_view line : lines) {
        // Rows and columns past the grid's end are dropped, not added.
        if (row >= GetRowCount())
            break;
        // Removes the carriage return of a CRLF line ending.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        int col = at.col;
        for (std::string_view field : text::split(line, separator)) {
            if (col >= GetColumnCount())
                break;
            // A cell that cannot be edited is skipped but still takes up its column, so the fields
            // after it keep their places.
            if (IsCellEditable(row, col)) {
                SetCellText(row, col, field);
                ++written;
            }
            ++col;
        }
        ++row;
    }
    if (written > 0)
        Invalidate();
    return written;
}

int GridModel::ClearSelectedCells()
{
    const CellRange bounds = selectionBounds();
    int cleared = 0;
    if (!bounds.isValid())
        return 0;
    for (int r = bounds.minRow; r <= bounds.maxRow; ++r)
        for (int c = bounds.minCol; c <= bounds.maxCol; ++c)
            if (IsCellSelected(r, c) && IsCellEditable(r, c) && !cellText(r, c).empty()) {
                SetCellText(r, c, {});
                ++cleared;
            }
    if (cleared > 0)
        Invalidate();
    return cleared;
}

// --- appearance -------------------------------------------------------------------------

void GridModel::ApplyColourScheme(int n)
{
    struct Scheme {
        Colour lines, background, dataText, dataBack, titleText, titleBack;
    };
    static constexpr Scheme kSchemes[] = {
        {rgb(172, 172, 172), rgb(242, 242, 242), rgb(0, 0, 196), rgb(227, 227, 227), rgb(116, 58, 58), rgb(211, 209, 218)},
        {rgb(255, 206, 224), rgb(255, 242, 230), rgb(255, 0, 0), rgb(253, 234, 252), rgb(188, 67, 88), rgb(254, 186, 242)},
        {rgb(186, 220, 220), rgb(231, 255, 223), rgb(137, 69, 69), rgb(224, 232, 223), rgb(64, 0, 64), rgb(166, 189, 162)},
        {rgb(210, 210, 210), rgb(255, 255, 255), rgb(0, 0, 0), rgb(255, 255, 255), rgb(0, 0, 0), rgb(192, 192, 192)},
        {rgb(234, 223, 203), rgb(186, 152, 136), rgb(219, 0, 0), rgb(254, 231, 152), rgb(254, 231, 152), rgb(214, 61, 33)},
        {rgb(97, 103, 143), rgb(206, 206, 206), rgb(121, 61, 0), rgb(202, 204, 219), rgb(255, 255, 255), rgb(97, 103, 143)},
    };
    // An n outside the table leaves the colours as they were but still repaints. Entry 0 of
    // defaults_ takes the data colours and entries 1 to 3 take the title colours.
    if (n >= 0 && n < static_cast<int>(std::size(kSchemes))) {
        const Scheme& s = kSchemes[n];
        gridLineColour_ = s.lines;
        gridBkColour_ = s.background;
        defaults_[0].textColour = s.dataText;
        defaults_[0].backColour = s.dataBack;
        for (int i = 1; i < 4; ++i) {
            defaults_[i].textColour = s.titleText;
            defaults_[i].backColour = s.titleBack;
        }
    }
    Invalidate();
}

void GridModel::HoverCell(CellId cell)
{
    if (!isValid(cell.row, cell.col))
        return;
    // Read before anything is recoloured: the row left behind takes the colour the
    // new row had.
    const Colour saved = GetItemFgColour(cell.row, cell.col);
    // selection_.hover reports which row to light and which to restore. Hovering the row already
    // lit reports no change, and the method returns before any recolouring.
    const GridSelection::HoverChange change = selection_.hover(cell.row);
    if (!change.changed)
        return;
    // Only the non-fixed columns are recoloured. A lit value of -1 lights no row, and a restored
    // row at or past the row count is skipped.
    if (change.lit >= 0)
        for (int c = fixedCols_; c < GetColumnCount(); ++c)
            SetItemFgColour(change.lit, c, kHoverColour);
    if (change.restored < GetRowCount())
        for (int c = fixedCols_; c < GetColumnCount(); ++c)
            SetItemFgColour(change.restored, c, saved);
    Invalidate();
}

} // namespace lv::ui::grid
