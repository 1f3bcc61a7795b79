// The mouse: selecting cells, rows and columns with auto-scroll, resizing rows and
// columns by their title borders, clicks and double-clicks, the hover highlight and
// title tips.

#include "ui/QtText.h"
#include "ui/Fonts.h"
#include "ui/ZTitleTip.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <cstdlib>

namespace lv::ui::grid {


// Finds a row or column border under point p within resizeCaptureRange. Columns are matched only
// in the band of fixed rows, and rows only in the band of fixed columns. The index returned is the
// row or column whose trailing edge that is.
std::optional<CGridCtrl::Border> CGridCtrl::borderAt(const QPoint& p) const
{
    const GridOptions& options = model_.options();
    const int range = options.resizeCaptureRange;
    const int fh = fixedHeight();
    const int fw = fixedWidth();

    if (options.allowColResize && p.y() >= 0 && p.y() < fh) {
        // Of equally near edges the last column wins: with unhiding on, that is the
        // hidden column sitting on the edge, so dragging opens it again.
        int best = -1;
        // Starting one past the range means the first edge within range is always taken.
        int bestDistance = range + 1;
        for (int c = 0; c < model_.GetColumnCount(); ++c) {
            const int width = model_.GetColumnWidth(c);
            if (width == 0 && !options.hiddenColUnhide)
                continue;
            const int edge = colX(c) + width;
            // A scrolled data column whose edge lies under the fixed columns cannot be seen, so it
            // is skipped.
            if (c >= model_.GetFixedColumnCount() && edge <= fw)
                continue;
            const int distance = std::abs(p.x() - edge);
            // Because the test is "<=", a later column at the same distance replaces an earlier
            // one. For example, with col 2 ending at x=100 and col 3 hidden (width 0) also at 100,
            // col 3 is picked.
            if (distance <= range && distance <= bestDistance) {
                best = c;
                bestDistance = distance;
            }
        }
        if (best >= 0)
            return Border{true, best};
    }

    if (options.allowRowResize && p.x() >= 0 && p.x() < fw) {
        const int fixedRows = model_.GetFixedRowCount();
        const long long scroll = verticalScrollBar()->value();
        // Maps a viewport y to a row. The fixed part is not scrolled, so the scroll offset is
        // added only below it. A y below the last row maps to the last visible row.
        auto rowOnScreen = [&](int y) {
            if (y < 0)
                return -1;
            const int row = model_.rowAtY(y < fh ? y : y + scroll);
            return row >= 0 ? row : model_.visibleRowBefore(model_.GetRowCount());
        };
        int best = -1;
        int bestDistance = range + 1;
        auto consider = [&](int row) {
            if (row < 0 || model_.GetRowHeight(row) <= 0)
                return;
            const int edge = rowY(row) + model_.GetRowHeight(row);
            if (row >= fixedRows && edge <= fh)
                return;
            const int distance = std::abs(p.y() - edge);
            if (distance <= range && (distance < bestDistance || (distance == bestDistance && row > best))) {
                best = row;
                bestDistance = distance;
            }
        };
        // Rather than scanning every row, it probes y minus range, y and y plus range. It tries
        // each row found there and the row before it, which covers every edge close enough to
        // match.
        for (int y : {p.y() - range, p.y(), p.y() + range}) {
            const int row = rowOnScreen(y);
            consider(row);
            consider(model_.visibleRowBefore(row));
        }
        if (best < 0)
            return std::nullopt;
        // For example, best 5 with rows 6 and 7 hidden and row 8 next shown gives last 7. It is
        // taken only when it lies on the same side of the fixed rows as best.
        if (options.hiddenRowUnhide) {
            // The hidden rows right after it share its edge; the last of them opens.
            const int next = model_.visibleRowAfter(best);
            const int last = (next < 0 ? model_.GetRowCount() : next) - 1;
            if ((last < fixedRows) == (best < fixedRows))
                best = last;
        }
        return Border{false, best};
    }
    return std::nullopt;
}

void CGridCtrl::mousePressEvent(QMouseEvent* event)
{
    tip_->Hide();
    if (editor_)
        EndEditing();
    setFocus(Qt::MouseFocusReason);
    // The layout is synced before hit-testing, so borderAt and GetCellFromPt work from the current
    // geometry.
    syncLayout();
    const QPoint p = event->position().toPoint();
    pressPos_ = lastMousePos_ = p;
    dragged_ = false;
    pressCell_ = GetCellFromPt(p);
    mouseMode_ = MouseMode::None;
    // Other buttons only record the press position and cell; the right button is reported on
    // release.
    if (event->button() != Qt::LeftButton)
        return;

    if (const std::optional<Border> border = borderAt(p)) {
        sizing_ = *border;
        mouseMode_ = border->column ? MouseMode::SizeColumn : MouseMode::SizeRow;
        // The starting size is kept, so finishSizing can add the drag distance measured from
        // pressPos_.
        sizingStartSize_ = border->column ? model_.GetColumnWidth(border->index) : model_.GetRowHeight(border->index);
        updateSizingLine(border->column ? p.x() : p.y());
        return;
    }

    const CellId cell = pressCell_;
    if (!cell.isValid())
        return;
    const GridOptions& options = model_.options();
    const int fixedRows = model_.GetFixedRowCount();
    const int fixedCols = model_.GetFixedColumnCount();
    const bool titleRow = cell.row < fixedRows;
    const bool titleCol = cell.col < fixedCols;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const CellId focus = model_.GetFocusCell();
    mouseMode_ = MouseMode::Pressed;

    // Pressing the top-left corner selects everything, but only when both fixed-row and
    // fixed-column selection are allowed.
    if (titleRow && titleCol) {
        if (options.fixedRowSelection && options.fixedColSelection && options.enableSelection) {
            SelectAllCells();
            mouseMode_ = MouseMode::SelectAll;
        }
        return;
    }
    if (titleRow || titleCol) {
        if (!options.enableSelection || (titleRow ? !options.fixedRowSelection : !options.fixedColSelection))
            return;
        // A whole column keeps the current row and a whole row the current column.
        CellId target = cell;
        // Pressing a column title uses the focus row, or else the top shown data row, or else the
        // first data row. Pressing a row title uses the focus column, or else the first data
        // column.
        if (titleRow)
            target.row = focus.row >= fixedRows ? focus.row : (topDataRow() >= 0 ? topDataRow() : firstDataRow());
        else
            target.col = focus.col >= fixedCols ? focus.col : firstDataCol();
        if (target.row < 0 || target.col < 0)
            return;
        // Shift keeps an existing anchor, so a header press can extend an earlier selection.
        if (!shift || !anchor_.isValid())
            anchor_ = target;
        mouseMode_ = titleRow ? MouseMode::SelectColumns : MouseMode::SelectRows;
        model_.SetFocusCell(target.row, target.col);
        extendMouseSelection(p);
        return;
    }

    // A plain press on the focused editable cell waits: release on the same cell opens the editor,
    // and moving away turns the press into a selection.
    if (!shift && !ctrl && cell == focus && model_.IsCellEditable(cell.row, cell.col)) {
        mouseMode_ = MouseMode::PrepareEdit;
        return;
    }
    // A press on an already selected cell may start a drag. Released without dragging, it becomes
    // a plain click in mouseReleaseEvent.
    if (!shift && !ctrl && options.allowDragAndDrop && model_.IsCellSelected(cell.row, cell.col)) {
        mouseMode_ = MouseMode::PrepareDrag;
        return;
    }
    // Ctrl adds a one-cell range, or a whole row in list mode, to the existing selection. Under
    // single-row or single-column selection it falls through to moveFocus.
    if (ctrl && options.enableSelection && !options.singleRowSelection && !options.singleColSelection) {
        anchor_ = cell;
        model_.SetFocusCell(cell.row, cell.col);
        CellRange range{cell.row, cell.col, cell.row, cell.col};
        if (options.listMode) {
            range.minCol = fixedCols;
            range.maxCol = model_.GetColumnCount() - 1;
        }
        model_.AddSelectedRange(range);
    } else {
        moveFocus(cell, shift);
    }
    mouseMode_ = MouseMode::SelectCells;
}

void CGridCtrl::extendMouseSelection(const QPoint& point)
{
    const CellId cell = dataCellNear(point);
    if (!cell.isValid())
        return;
    const CellId focus = model_.GetFocusCell();
    switch (mouseMode_) {
    case MouseMode::SelectCells:
        if (cell != focus)
            model_.SetFocusCell(cell.row, cell.col);
        selectFromAnchor(cell);
        break;
    case MouseMode::SelectRows:
        if (cell.row != focus.row)
            model_.SetFocusCell(cell.row, focus.col >= 0 ? focus.col : cell.col);
        // Row mode always spans every data column, from the anchor row to the row under the
        // pointer. Column mode does the same across every data row.
        model_.SetSelectedRange({std::min(anchor_.row, cell.row), model_.GetFixedColumnCount(),
                                 std::max(anchor_.row, cell.row), model_.GetColumnCount() - 1});
        break;
    case MouseMode::SelectColumns:
        if (cell.col != focus.col)
            model_.SetFocusCell(focus.row >= 0 ? focus.row : cell.row, cell.col);
        model_.SetSelectedRange({model_.GetFixedRowCount(), std::min(anchor_.col, cell.col),
                                 model_.GetRowCount() - 1, std::max(anchor_.col, cell.col)});
        break;
    default:
        break;
    }
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    lastMousePos_ = p;
    switch (mouseMode_) {
    case MouseMode::None:
        hoverAt(p);
        return;
    case MouseMode::SizeColumn:
        updateSizingLine(p.x());
        return;
    case MouseMode::SizeRow:
        updateSizingLine(p.y());
        return;
    case MouseMode::PrepareEdit:
        // Moving off the pressed cell gives up the pending edit and selects from the pressed cell
        // instead.
        if (GetCellFromPt(p) == pressCell_)
            return;
        mouseMode_ = MouseMode::SelectCells;
        anchor_ = pressCell_;
        break;
    case MouseMode::PrepareDrag:
        // A drag starts only once the pointer has moved the platform's start-drag distance,
        // measured as a Manhattan length from the press point.
        if ((p - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
            mouseMode_ = MouseMode::Dragging;
            dragged_ = true;
            emit beginDrag(pressCell_.row, pressCell_.col);
        }
        return;
    case MouseMode::SelectCells:
    case MouseMode::SelectRows:
    case MouseMode::SelectColumns:
        break;
    default:
        return;
    }
    // Once the pointer leaves the pressed cell, release no longer counts as a click.
    if (GetCellFromPt(p) != pressCell_)
        dragged_ = true;
    extendMouseSelection(p);
    // Outside the data area the timer keeps scrolling and extending the selection even while the
    // mouse stands still.
    if (dataArea().contains(p))
        autoScrollTimer_.stop();
    else if (!autoScrollTimer_.isActive())
        autoScrollTimer_.start(model_.options().scrollTimerMs);
}

void CGridCtrl::autoScroll()
{
    const bool selecting = mouseMode_ == MouseMode::SelectCells || mouseMode_ == MouseMode::SelectRows ||
                           mouseMode_ == MouseMode::SelectColumns;
    const QRect area = dataArea();
    const QPoint p = lastMousePos_;
    bool outside = false;
    // Row selection scrolls only vertically and column selection only horizontally, one step per
    // tick. The timer stops as soon as the pointer is back inside or no selection is under way.
    if (selecting && mouseMode_ != MouseMode::SelectColumns && (p.y() < area.top() || p.y() > area.bottom())) {
        scrollRows(p.y() < area.top() ? -1 : 1);
        outside = true;
    }
    if (selecting && mouseMode_ != MouseMode::SelectRows && (p.x() < area.left() || p.x() > area.right())) {
        scrollColumns(p.x() < area.left() ? -1 : 1);
        outside = true;
    }
    if (!outside) {
        autoScrollTimer_.stop();
        return;
    }
    extendMouseSelection(p);
}

void CGridCtrl::updateSizingLine(int position)
{
    sizingLine_ = position;
    viewport()->update();
}

void CGridCtrl::finishSizing(const QPoint& point)
{
    const bool column = sizing_.column;
    const int delta = column ? point.x() - pressPos_.x() : point.y() - pressPos_.y();
    sizingLine_ = -1;
    viewport()->update();
    // A press and release on a border without moving leaves the size unchanged.
    if (delta == 0)
        return;
    // The new size is the starting size plus the drag, clamped at zero. For example, 80 dragged by
    // -100 gives 0, which hides the row or column only when hiding is allowed; otherwise nothing
    // changes.
    const int size = std::max(0, sizingStartSize_ + delta);
    const GridOptions& options = model_.options();
    if (size == 0 && !(column ? options.allowColHide : options.allowRowHide))
        return;
    if (column)
        model_.SetColumnWidth(sizing_.index, size);
    else
        model_.SetRowHeight(sizing_.index, size);
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    autoScrollTimer_.stop();
    const MouseMode mode = mouseMode_;
    // The mode is reset before handling, so every return path leaves the grid idle.
    mouseMode_ = MouseMode::None;
    const CellId cell = GetCellFromPt(p);
    if (event->button() == Qt::RightButton) {
        // A right-button release is reported whatever the mode, with a global position.
        emit rightClicked(cell.row, cell.col, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    switch (mode) {
    case MouseMode::None:
    case MouseMode::Dragging:
        return;
    case MouseMode::SizeColumn:
    case MouseMode::SizeRow:
        finishSizing(p);
        return;
    case MouseMode::PrepareEdit:
        if (cell == pressCell_) {
            // The editor opens with key 0 and the last flag set, and the click is still reported.
            startEdit(cell, {0, {}, true});
            emit clicked(cell.row, cell.col);
        }
        return;
    case MouseMode::PrepareDrag:
        // Pressed on the selection and let go without dragging: a plain click.
        moveFocus(pressCell_, false);
        break;
    default:
        break;
    }
    // A click is reported only when the pointer never left the pressed cell and released on it.
    if (!dragged_ && cell.isValid() && cell == pressCell_)
        emit clicked(cell.row, cell.col);
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    tip_->Hide();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    mouseMode_ = MouseMode::None;
    // Double-clicking a border auto-sizes instead of reporting a double-click. A hidden row or
    // column hands the border to the nearest shown one before it, and layoutChanged runs only for
    // columns.
    if (const std::optional<Border> border = borderAt(p)) {
        // The border belongs to the nearest shown row or column before it.
        if (border->column) {
            const int col = model_.GetColumnWidth(border->index) > 0 ? border->index
                                                                     : model_.visibleColBefore(border->index);
            if (col >= 0) {
                model_.AutoSizeColumn(col, model_.options().autoSizeStyle);
                layoutChanged();
            }
        } else {
            const int row = model_.GetRowHeight(border->index) > 0 ? border->index
                                                                   : model_.visibleRowBefore(border->index);
            if (row >= 0)
                model_.AutoSizeRow(row);
        }
        return;
    }
    const CellId cell = GetCellFromPt(p);
    if (cell.isValid())
        emit doubleClicked(cell.row, cell.col);
}

void CGridCtrl::hoverAt(const QPoint& point)
{
    // The split cursor shows wherever a press would start resizing.
    if (const std::optional<Border> border = borderAt(point))
        viewport()->setCursor(border->column ? Qt::SplitHCursor : Qt::SplitVCursor);
    else
        viewport()->unsetCursor();
    const CellId cell = GetCellFromPt(point);
    if (!cell.isValid()) {
        tip_->Hide();
        tipCell_ = {};
        return;
    }
    model_.HoverCell(cell);
    if (model_.options().titleTips)
        showTitleTip(cell);
}

void CGridCtrl::showTitleTip(CellId cell)
{
    // A tip is not shown again for the same cell, nor over the cell being edited.
    if (cell == tipCell_ || (editor_ && cell == editCell_))
        return;
    tipCell_ = cell;
    const QRect textRect = GetTextRect(cell.row, cell.col);
    const QRect cellRect = GetCellRect(cell.row, cell.col) & viewport()->rect();
    // kDefaultColour maps to an invalid QColor. The text rectangle and the visible part of the
    // cell are mapped to global coordinates for the tip.
    const auto colour = [](Colour c) { return c == kDefaultColour ? QColor() : toQColor(c); };
    tip_->Show(QRect(viewport()->mapToGlobal(textRect.topLeft()), textRect.size()),
               gbkToQString(model_.cellText(cell.row, cell.col)),
               static_cast<int>(model_.GetItemMargin(cell.row, cell.col)),
               QRect(viewport()->mapToGlobal(cellRect.topLeft()), cellRect.size()), cellFont(cell.row, cell.col),
               colour(model_.titleTipTextColour), colour(model_.titleTipBackColour));
}

} // namespace lv::ui::grid
