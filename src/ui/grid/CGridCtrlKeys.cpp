// Keyboard movement of the focus cell, selection from the keyboard, clearing a cell
// and the clipboard.

#include "ui/QtText.h"
#include "ui/ZTitleTip.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

namespace lv::ui::grid {


// Works out where a navigation key would move the focus cell, without changing anything. It
// returns nullopt for an invalid focus cell, for keys it does not handle, and for Tab or Backtab
// with nowhere to go. A blocked arrow key returns the focus cell itself.
std::optional<CellId> CGridCtrl::cellAfterKey(int key, Qt::KeyboardModifiers modifiers) const
{
    const CellId focus = model_.GetFocusCell();
    if (!model_.isValid(focus.row, focus.col))
        return std::nullopt;
    const int fixedRows = model_.GetFixedRowCount();
    const int fixedCols = model_.GetFixedColumnCount();
    const bool ctrl = modifiers & Qt::ControlModifier;
    // Asking for the visible row before the row count gives the last shown row; the same holds for
    // lastCol.
    const int lastRow = model_.visibleRowBefore(model_.GetRowCount());
    const int lastCol = model_.visibleColBefore(model_.GetColumnCount());
    // The page size is in pixels: the viewport height less the fixed rows, and never below 1. For
    // example, a 400 px viewport with 40 px of fixed rows gives 360.
    const long long page = std::max(1, viewport()->height() - fixedHeight());
    CellId to = focus;
    // A target below the fixed count is ignored, so a fixed row or column, or a negative "none"
    // result, leaves the focus where it is.
    auto takeRow = [&](int row) {
        if (row >= fixedRows)
            to.row = row;
    };
    auto takeCol = [&](int col) {
        if (col >= fixedCols)
            to.col = col;
    };
    switch (key) {
    case Qt::Key_Down:
        takeRow(model_.visibleRowAfter(focus.row));
        break;
    case Qt::Key_Up:
        takeRow(model_.visibleRowBefore(focus.row));
        break;
    case Qt::Key_Right:
        takeCol(model_.visibleColAfter(focus.col));
        break;
    case Qt::Key_Left:
        takeCol(model_.visibleColBefore(focus.col));
        break;
    case Qt::Key_Home:
        takeCol(firstDataCol());
        if (ctrl)
            takeRow(firstDataRow());
        break;
    case Qt::Key_End:
        takeCol(lastCol);
        if (ctrl)
            takeRow(lastRow);
        break;
    case Qt::Key_PageDown: {
        // If the y position falls past the last row, rowAtY gives a negative result and the target
        // becomes lastRow. If one page does not get past the current row, the focus steps one row
        // anyway.
        int row = model_.rowAtY(model_.rowTop(focus.row) + page);
        if (row < 0)
            row = lastRow;
        if (row == focus.row)
            row = model_.visibleRowAfter(focus.row);
        takeRow(row);
        break;
    }
    case Qt::Key_PageUp: {
        // PageUp does nothing while the focus is in a fixed row.
        if (focus.row < fixedRows)
            break;
        const long long y = model_.rowTop(focus.row) - page;
        // A y position that lands inside the fixed rows snaps to the first data row. For example,
        // rowTop 500 minus a page of 360 gives 140, and with 40 px of fixed rows that is
        // rowAtY(140).
        int row = y < model_.fixedRowsHeight() ? firstDataRow() : model_.rowAtY(y);
        if (row == focus.row)
            row = model_.visibleRowBefore(focus.row);
        takeRow(row);
        break;
    }
    case Qt::Key_Tab: {
        // Past the row's last cell Tab goes on to the next row's first one.
        const int col = model_.visibleColAfter(focus.col);
        if (col >= 0) {
            to.col = col;
            break;
        }
        const int row = model_.visibleRowAfter(focus.row);
        // Tab from the last cell of the last row, or with no data column, returns nullopt.
        // keyPressEvent then ignores the key so that the focus can leave the grid.
        if (row < fixedRows || firstDataCol() < 0)
            return std::nullopt;
        to = {row, firstDataCol()};
        break;
    }
    case Qt::Key_Backtab: {
        const int col = model_.visibleColBefore(focus.col);
        if (col >= fixedCols) {
            to.col = col;
            break;
        }
        const int row = model_.visibleRowBefore(focus.row);
        if (row < fixedRows || lastCol < fixedCols)
            return std::nullopt;
        to = {row, lastCol};
        break;
    }
    default:
        return std::nullopt;
    }
    return to;
}

void CGridCtrl::MoveFocusTo(int row, int col)
{
    if (model_.isValid(row, col))
        moveFocus({row, col}, false);
}

void CGridCtrl::moveFocus(CellId cell, bool extend)
{
    // A plain move resets the anchor to the new cell. An extending move keeps an existing anchor,
    // so a Shift selection grows from where it started.
    if (!extend || !anchor_.isValid())
        anchor_ = cell;
    model_.SetFocusCell(cell.row, cell.col);
    selectFromAnchor(cell);
    EnsureVisible(cell.row, cell.col);
}

void CGridCtrl::selectFromAnchor(CellId to)
{
    const GridOptions& options = model_.options();
    if (!options.enableSelection)
        return;
    const CellId from = anchor_.isValid() ? anchor_ : to;
    // The range is normalised to min/max bounds whichever way the anchor and target lie. List mode
    // widens it to every data column; single-row and single-column options collapse it onto the
    // target.
    CellRange range{std::min(from.row, to.row), std::min(from.col, to.col), std::max(from.row, to.row),
                          std::max(from.col, to.col)};
    if (options.listMode) {
        range.minCol = model_.GetFixedColumnCount();
        range.maxCol = model_.GetColumnCount() - 1;
    } else if (options.singleColSelection) {
        range.minCol = range.maxCol = to.col;
    }
    if (options.singleRowSelection)
        range.minRow = range.maxRow = to.row;
    model_.SetSelectedRange(range);
}

// Delete clears the focus cell as if it were a small edit, with beginEdit able to veto and endEdit
// reporting Qt::Key_Delete. Invalidate runs only when there was text to remove.
void CGridCtrl::clearFocusCell()
{
    const CellId cell = model_.GetFocusCell();
    if (!model_.IsCellEditable(cell.row, cell.col))
        return;
    bool cancel = false;
    emit beginEdit(cell.row, cell.col, &cancel);
    if (cancel)
        return;
    if (!model_.cellText(cell.row, cell.col).empty()) {
        model_.SetCellText(cell.row, cell.col, {});
        model_.Invalidate();
    }
    emit endEdit(cell.row, cell.col, Qt::Key_Delete);
}

void CGridCtrl::SelectAllCells()
{
    if (!model_.options().enableSelection)
        return;
    // The range covers only data cells, from the first non-fixed row and column to the last row
    // and column.
    model_.SetSelectedRange({model_.GetFixedRowCount(), model_.GetFixedColumnCount(), model_.GetRowCount() - 1,
                             model_.GetColumnCount() - 1});
}

void CGridCtrl::CopySelection() const
{
    if (model_.selectedRanges().empty())
        return;
    QApplication::clipboard()->setText(gbkToQString(model_.SelectionText()));
}

void CGridCtrl::CutSelection()
{
    // Cutting needs an editable grid, because it clears cells; copying alone does not.
    if (!model_.options().editable)
        return;
    CopySelection();
    model_.ClearSelectedCells();
}

void CGridCtrl::PasteClipboard()
{
    const CellId focus = model_.GetFocusCell();
    if (!model_.options().editable || !model_.isValid(focus.row, focus.col))
        return;
    // The clipboard text is converted by qStringToGbk and pasted starting at the focus cell.
    model_.PasteText(focus, qStringToGbk(QApplication::clipboard()->text()));
}

void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    tip_->Hide();
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;

    // Clipboard and select-all shortcuts are tested before the focus check, so they work even with
    // no valid focus cell.
    if (ctrl && key == Qt::Key_A) {
        SelectAllCells();
        return;
    }
    if (ctrl && (key == Qt::Key_C || key == Qt::Key_Insert)) {
        CopySelection();
        return;
    }
    if (ctrl && key == Qt::Key_X) {
        CutSelection();
        return;
    }
    if ((ctrl && key == Qt::Key_V) || (shift && key == Qt::Key_Insert)) {
        PasteClipboard();
        return;
    }

    const CellId focus = model_.GetFocusCell();
    if (!model_.isValid(focus.row, focus.col)) {
        event->ignore();
        return;
    }
    if (key == Qt::Key_Delete) {
        clearFocusCell();
        return;
    }
    if (key == Qt::Key_F2) {
        if (!startEdit(focus, {key, {}, false}))
            event->ignore();
        return;
    }
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (const std::optional<CellId> to = cellAfterKey(key, modifiers)) {
        // Shift extends the selection for every key except Tab and Backtab, since Shift+Tab
        // arrives as Backtab with Shift held.
        moveFocus(*to, shift && !tab);
        return;
    }
    // Ignoring an unmovable Tab lets the parent widget pass the focus on.
    if (tab) {
        event->ignore();
        return;
    }
    // Any other typed character opens the editor with it.
    const QString text = event->text();
    // Return, Enter and Backspace open the editor just as a printable character does. No editor
    // opens while Ctrl or Alt is held or while a mouse action is under way.
    const bool typed = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace ||
                       (!text.isEmpty() && text.at(0).isPrint());
    if (typed && !ctrl && !(modifiers & Qt::AltModifier) && mouseMode_ == MouseMode::None &&
        startEdit(focus, {key, text, false}))
        return;
    event->ignore();
}

} // namespace lv::ui::grid
