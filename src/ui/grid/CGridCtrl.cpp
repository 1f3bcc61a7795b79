/*
 * Lays the grid's model out in the scroll area, maps cells to viewport pixels, scrolls, and routes
 * keyboard, wheel and leave events. The model measures rows and columns in long long content
 * coordinates. Fixed rows and columns sit at their model position, and every other row or column
 * is shifted by the scroll bar value. The model's callbacks repaint the viewport, queue a layout
 * pass and emit the selection signals. Layout changes only mark the layout dirty; one queued
 * syncLayout settles the scroll bars and the editor. Methods that need current geometry, such as
 * EnsureVisible and the row and column scrolls, call syncLayout first.
 */
#include "ui/grid/CGridCtrl.h"

#include "ui/QtText.h"
#include "ui/Fonts.h"
#include "ui/ZTitleTip.h"

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace lv::ui::grid {

namespace {

// The model's system colours come from the widget's active palette: text, base, button face and
// dark shadow.
SystemColours systemColoursOf(const QPalette& palette)
{
    SystemColours colours;
    colours.windowText = fromQColor(palette.color(QPalette::Active, QPalette::Text));
    colours.window = fromQColor(palette.color(QPalette::Active, QPalette::Base));
    colours.face3d = fromQColor(palette.color(QPalette::Active, QPalette::Button));
    colours.shadow3d = fromQColor(palette.color(QPalette::Active, QPalette::Dark));
    return colours;
}

// The widget's font as a cell font; the application's own family stays unnamed so
// its CJK fall-back families come with it.
FontDesc fontDescOf(const QFont& font)
{
    FontDesc desc;
    // Only a family other than the application's is named; otherwise face stays at its default.
    if (font.family() != QApplication::font().family())
        desc.face = qStringToGbk(font.family());
    // QFontInfo gives the pixel size actually used, even for a font set in points.
    desc.height = QFontInfo(font).pixelSize();
    desc.weight = font.weight();
    desc.italic = font.italic();
    return desc;
}

int toInt(long long v)
{
    // Content sizes are long long but Qt takes int. For example, 3,000,000,000 becomes INT_MAX
    // instead of wrapping.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

} // namespace

CGridCtrl::CGridCtrl(QWidget* parent, int rows, int cols, int fixedRows, int fixedCols)
    : QAbstractScrollArea(parent), model_(0, 0, 0, 0, nullptr, systemColoursOf(palette()))
{
    setObjectName(QStringLiteral("gridCtrl"));
    setFocusPolicy(Qt::WheelFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    // measurer_ is declared before model_, so it is built before and destroyed after the model
    // that points to it.
    model_.SetTextMeasurer(&measurer_);
    const FontDesc desc = fontDescOf(font());
    // All four kinds of cell (plain, fixed row, fixed column, corner) start with the widget's
    // font.
    for (bool fixedRow : {false, true})
        for (bool fixedCol : {false, true})
            model_.SetDefaultCellFont(fixedRow, fixedCol, desc);
    // One wheel notch scrolls the system's number of lines, used as rows by wheelEvent.
    model_.options().rowsPerWheelNotch = QApplication::wheelScrollLines();

    model_.onRedraw = [this] { viewport()->update(); };
    model_.onLayoutChanged = [this] { layoutChanged(); };
    model_.onSelectionChanging = [this](CellId cell) { emit selectionChanging(cell.row, cell.col); };
    model_.onSelectionChanged = [this](CellId cell) { emit selectionChanged(cell.row, cell.col); };

    model_.SetRowCount(rows);
    model_.SetColumnCount(cols);
    model_.SetFixedRowCount(fixedRows);
    model_.SetFixedColumnCount(fixedCols);

    tip_ = new ZTitleTip(this);
    autoScrollTimer_.setInterval(model_.options().scrollTimerMs);
    connect(&autoScrollTimer_, &QTimer::timeout, this, &CGridCtrl::autoScroll);
}

CGridCtrl::~CGridCtrl()
{
    // Nothing may call back into a half-destroyed grid: not an editor losing its focus
    // as the children go, nor the model.
    if (editor_)
        disconnect(editor_, nullptr, this, nullptr);
    model_.onRedraw = nullptr;
    model_.onLayoutChanged = nullptr;
    model_.onSelectionChanging = nullptr;
    model_.onSelectionChanged = nullptr;
}

void CGridCtrl::SetImageList(const ImageList* images)
{
    images_ = images;
    // With no image list the image size is empty.
    model_.SetImageSize(images ? TextSize{images->size.width(), images->size.height()} : TextSize{});
    viewport()->update();
}

void CGridCtrl::ResetHotRow()
{
    model_.ResetHotRow();
}

const QFont& CGridCtrl::cellFont(int row, int col) const
{
    // Fonts are cached by face, height, weight and italic; std::map nodes never move, so the
    // returned reference stays valid while the grid lives.
    const FontDesc& desc = model_.GetItemFont(row, col);
    const FontKey key{desc.face, desc.height, desc.weight, desc.italic};
    auto it = fonts_.find(key);
    if (it == fonts_.end())
        it = fonts_.emplace(key, toQFont(desc)).first;
    return it->second;
}

// --- layout ---------------------------------------------------------------------------

void CGridCtrl::layoutChanged()
{
    // Filters change heights row by row, a million times in a loop: remember that the
    // layout moved and settle it once when the loop is over.
    layoutDirty_ = true;
    if (layoutQueued_)
        return;
    layoutQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before syncing, so a layout change made during the sync queues
            // another pass.
            layoutQueued_ = false;
            syncLayout();
            viewport()->update();
        },
        Qt::QueuedConnection);
}

void CGridCtrl::syncLayout()
{
    // layoutDirty_ starts true, so the first sync always sets the scroll bars.
    if (!layoutDirty_)
        return;
    layoutDirty_ = false;
    updateScrollBars();
    // An open editor follows its cell; when the cell is hidden or gone its rectangle is empty and
    // the edit ends.
    if (editor_) {
        const QRect rect = GetCellRect(editCell_.row, editCell_.col);
        if (rect.isEmpty())
            EndEditing();
        else
            editor_->move(rect.topLeft());
    }
}

void CGridCtrl::updateScrollBars()
{
    const QSize view = viewport()->size();
    QScrollBar* v = verticalScrollBar();
    // The range lets the last row's bottom reach the viewport's bottom. A total of 5000 with a
    // view of 400 gives 0..4600, and content shorter than the view gives 0..0.
    v->setRange(0, toInt(std::max(0LL, model_.totalHeight() - view.height())));
    // A page excludes the fixed rows, which do not scroll; the max keeps the step at least 1 when
    // they fill the view.
    v->setPageStep(std::max(1, view.height() - fixedHeight()));
    v->setSingleStep(std::max(1, model_.GetDefaultCell(false, false).height));
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, toInt(std::max(0LL, model_.totalWidth() - view.width())));
    h->setPageStep(std::max(1, view.width() - fixedWidth()));
    // A horizontal line step is a quarter of the default cell width.
    h->setSingleStep(std::max(1, model_.GetDefaultCell(false, false).width / 4));
}

void CGridCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void CGridCtrl::scrollContentsBy(int dx, int dy)
{
    // A scroll hides the tip. The editor is moved by the same delta so it stays over its cell.
    tip_->Hide();
    if (editor_)
        editor_->move(editor_->pos() + QPoint(dx, dy));
    viewport()->update();
}

// --- geometry -------------------------------------------------------------------------

int CGridCtrl::fixedHeight() const
{
    return toInt(model_.fixedRowsHeight());
}

int CGridCtrl::fixedWidth() const
{
    return toInt(model_.fixedColumnsWidth());
}

int CGridCtrl::rowY(int row) const
{
    const long long top = model_.rowTop(row);
    // Fixed rows ignore the scroll value; the others move up by it.
    return toInt(row < model_.GetFixedRowCount() ? top : top - verticalScrollBar()->value());
}

int CGridCtrl::colX(int col) const
{
    const long long left = model_.colLeft(col);
    return toInt(col < model_.GetFixedColumnCount() ? left : left - horizontalScrollBar()->value());
}

QRect CGridCtrl::dataArea() const
{
    const QRect view = viewport()->rect();
    // The data area runs from the corner below and right of the fixed rows and columns to the
    // viewport's bottom right.
    return QRect(QPoint(fixedWidth(), fixedHeight()), view.bottomRight());
}

CellId CGridCtrl::GetCellFromPt(const QPoint& point) const
{
    if (!viewport()->rect().contains(point))
        return {};
    const int fh = fixedHeight();
    const int fw = fixedWidth();
    const long long scrollY = verticalScrollBar()->value();
    const long long scrollX = horizontalScrollBar()->value();
    // Points in the fixed bands are looked up unscrolled, and points below or right of them in
    // scrolled content coordinates.
    const int row = model_.rowAtY(point.y() < fh ? point.y() : point.y() + scrollY);
    const int col = model_.colAtX(point.x() < fw ? point.x() : point.x() + scrollX);
    if (row < 0 || col < 0)
        return {};
    return {row, col};
}

QRect CGridCtrl::GetCellRect(int row, int col) const
{
    if (!model_.isValid(row, col))
        return {};
    const int height = model_.GetRowHeight(row);
    const int width = model_.GetColumnWidth(col);
    if (height <= 0 || width <= 0)
        return {};
    return QRect(colX(col), rowY(row), width, height);
}

QRect CGridCtrl::GetTextRect(int row, int col) const
{
    const QRect cell = GetCellRect(row, col);
    if (cell.isEmpty())
        return {};
    const int margin = static_cast<int>(model_.GetItemMargin(row, col));
    int left = cell.left() + margin;
    if (images_ && model_.GetItemImage(row, col) >= 0)
        left += images_->size.width();
    // QRect's right is inclusive, hence +1. For example, a cell at 10..109 with margin 2 and a 16
    // px image gives left 28 and width 109-2-28+1 = 80.
    return QRect(left, cell.top(), std::max(0, cell.right() - margin - left + 1), cell.height());
}

int CGridCtrl::topDataRow() const
{
    const int row = model_.rowAtY(fixedHeight() + static_cast<long long>(verticalScrollBar()->value()));
    // A fixed row at the top edge, or no row there, gives -1.
    return row >= model_.GetFixedRowCount() ? row : -1;
}

int CGridCtrl::firstDataRow() const
{
    // This returns the first visible row at or after the fixed rows, so hidden leading rows are
    // skipped.
    return model_.visibleRowAfter(model_.GetFixedRowCount() - 1);
}

int CGridCtrl::firstDataCol() const
{
    return model_.visibleColAfter(model_.GetFixedColumnCount() - 1);
}

CellId CGridCtrl::dataCellNear(const QPoint& point) const
{
    const QRect area = dataArea();
    // The point is clamped into the data area, so a drag outside still finds a cell; the max keeps
    // clamp's bounds ordered when the area is empty.
    const int x = std::clamp(point.x(), area.left(), std::max(area.left(), area.right()));
    const int y = std::clamp(point.y(), area.top(), std::max(area.top(), area.bottom()));
    int row = model_.rowAtY(y + static_cast<long long>(verticalScrollBar()->value()));
    // Below the last row, the last visible row is used.
    if (row < 0)
        row = model_.visibleRowBefore(model_.GetRowCount());
    int col = model_.colAtX(x + static_cast<long long>(horizontalScrollBar()->value()));
    if (col < 0)
        col = model_.visibleColBefore(model_.GetColumnCount());
    // A result in the fixed rows or columns, as on a grid without data cells, gives no cell.
    if (row < model_.GetFixedRowCount() || col < model_.GetFixedColumnCount())
        return {};
    return {row, col};
}

void CGridCtrl::EnsureVisible(int row, int col)
{
    // Pending layout is settled first, because setValue clamps to the scroll bar's range.
    syncLayout();
    if (model_.isValid(row, 0) && row >= model_.GetFixedRowCount() && model_.GetRowHeight(row) > 0) {
        // top is the scroll value that puts the row just under the fixed rows.
        const long long top = model_.rowTop(row) - fixedHeight();
        const long long bottom = top + model_.GetRowHeight(row);
        const long long view = viewport()->height() - fixedHeight();
        long long value = verticalScrollBar()->value();
        if (top < value)
            value = top;
        else if (bottom > value + view)
            value = std::min(top, bottom - view);
        verticalScrollBar()->setValue(toInt(value));
    }
    if (model_.isValid(0, col) && col >= model_.GetFixedColumnCount() && model_.GetColumnWidth(col) > 0) {
        const long long left = model_.colLeft(col) - fixedWidth();
        const long long right = left + model_.GetColumnWidth(col);
        const long long view = viewport()->width() - fixedWidth();
        long long value = horizontalScrollBar()->value();
        if (left < value)
            value = left;
        else if (right > value + view)
            value = std::min(left, right - view);
        horizontalScrollBar()->setValue(toInt(value));
    }
}

void CGridCtrl::scrollRows(int count)
{
    syncLayout();
    int row = topDataRow();
    // Nothing is done when no data row is at the top or the count is zero.
    if (row < 0 || count == 0)
        return;
    const long long offset = verticalScrollBar()->value() + static_cast<long long>(fixedHeight());
    // A row cut by the top edge is the first step up.
    if (count < 0 && model_.rowTop(row) < offset)
        ++count;
    for (; count > 0; --count) {
        const int next = model_.visibleRowAfter(row);
        if (next < 0)
            break;
        row = next;
    }
    for (; count < 0; ++count) {
        const int previous = model_.visibleRowBefore(row);
        // Scrolling up stops at the first data row and never enters the fixed rows.
        if (previous < model_.GetFixedRowCount())
            break;
        row = previous;
    }
    // The scroll ends with the chosen row's top aligned under the fixed rows.
    verticalScrollBar()->setValue(toInt(model_.rowTop(row) - fixedHeight()));
}

void CGridCtrl::scrollColumns(int count)
{
    syncLayout();
    // Columns scroll the same way as rows: from the left data column, counting a column cut by the
    // left edge as the first step back.
    const int col = model_.colAtX(fixedWidth() + static_cast<long long>(horizontalScrollBar()->value()));
    if (col < model_.GetFixedColumnCount())
        return;
    int target = col;
    if (count < 0 && model_.colLeft(col) < fixedWidth() + static_cast<long long>(horizontalScrollBar()->value()))
        ++count;
    for (; count > 0; --count) {
        const int next = model_.visibleColAfter(target);
        if (next < 0)
            break;
        target = next;
    }
    for (; count < 0; ++count) {
        const int previous = model_.visibleColBefore(target);
        if (previous < model_.GetFixedColumnCount())
            break;
        target = previous;
    }
    horizontalScrollBar()->setValue(toInt(model_.colLeft(target) - fixedWidth()));
}

void CGridCtrl::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        // Only vertical wheel turns are handled here; a purely horizontal turn goes to the base
        // class.
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    tip_->Hide();
    // Partial deltas from fine-grained wheels add up to whole notches of 120. For example, three
    // events of 40 make one notch with nothing left over, and -50 makes no notch and stays -50.
    wheelRemainder_ += delta;
    const int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRemainder_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
        scrollRows(-notches * model_.options().rowsPerWheelNotch);
    event->accept();
}

// --- events ---------------------------------------------------------------------------

bool CGridCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Ctrl or Alt with Tab is left alone.
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // With Tab handled it moves the focus cell; past the last cell, or when
            // not handled, the keyboard focus moves on as usual.
            if (model_.options().handleTabKey) {
                // The event is accepted before the key handler, so the handler can ignore it to
                // say the focus cell could not move.
                key->accept();
                keyPressEvent(key);
                if (key->isAccepted())
                    return true;
                // Tab without Shift goes to the next widget; Shift+Tab or Backtab goes to the
                // previous one.
                focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
    } else if (event->type() == QEvent::ShortcutOverride) {
        // Keep the clipboard keys for the grid while it has the focus, and Delete while
        // it has cells to clear; a read-only grid leaves Delete to the window's shortcut.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const int k = key->key();
        if ((ctrl && (k == Qt::Key_C || k == Qt::Key_X || k == Qt::Key_V || k == Qt::Key_A || k == Qt::Key_Insert)) ||
            ((key->modifiers() & Qt::ShiftModifier) && k == Qt::Key_Insert) ||
            (k == Qt::Key_Delete && model_.options().editable)) {
            // Accepting the override makes Qt deliver these keys to the grid as key presses
            // instead of firing a window shortcut.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool CGridCtrl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        // The tip over the cell takes the pointer from the viewport; that is not leaving.
        if (!tip_->isVisible() || !tip_->geometry().contains(QCursor::pos())) {
            tip_->Hide();
            tipCell_ = {};
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace lv::ui::grid
