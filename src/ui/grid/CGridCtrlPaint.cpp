// Drawing of the grid: only the cells inside the update region, found by position,
// so hidden rows and the rows scrolled away cost nothing.

#include "ui/QtText.h"
#include "ui/Fonts.h"
#include "ui/grid/CGridCtrl.h"

#include "ui/grid/CellFormat.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <vector>

namespace lv::ui::grid {

namespace {

// Returns the cell bytes as a QString. If any byte is 0x80 or above, the whole view goes to
// gbkToQString. Otherwise it is read as Latin-1, which for pure ASCII gives the same characters
// without running the decoder. For example, "12.5" takes the Latin-1 path, while any text with a
// high byte is decoded in full.
QString displayText(std::string_view gbk)
{
    // Numbers and most addresses are ASCII and need no decoding.
    for (unsigned char c : gbk)
        if (c >= 0x80)
            return gbkToQString(gbk);
    return QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size()));
}


} // namespace

// syncLayout runs before anything is measured, so that colX, rowY and the fixed sizes match the
// current model. The dirty rectangle is filled with the grid background first, so space past the
// last row or column shows that colour. The four blocks clip to rectangles that do not overlap,
// each covering only its part of the dirty area.
void CGridCtrl::paintEvent(QPaintEvent* event)
{
    syncLayout();
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, toQColor(model_.gridBkColour()));

    const QRect view = viewport()->rect();
    // Both fixed sizes are clamped to the viewport, so no band gets a negative size. For example,
    // with fixed columns 300 wide in a 200-wide viewport, fw is 200, and the data block and top
    // band come out empty, so paintBlock returns at once for them.
    const int fw = std::min(fixedWidth(), view.width());
    const int fh = std::min(fixedHeight(), view.height());
    // Data cells first, then the title bands that do not scroll over them.
    paintBlock(painter, dirty & QRect(QPoint(fw, fh), view.bottomRight()), false, false);
    paintBlock(painter, dirty & QRect(fw, 0, view.width() - fw, fh), true, false);
    paintBlock(painter, dirty & QRect(0, fh, fw, view.height() - fh), false, true);
    paintBlock(painter, dirty & QRect(0, 0, fw, fh), true, true);

    // The sizing line is drawn last, with XOR against white, so it inverts whatever the cells drew
    // and stays visible over any colour.
    if ((mouseMode_ == MouseMode::SizeColumn || mouseMode_ == MouseMode::SizeRow) && sizingLine_ >= 0) {
        // Clipping is turned off because the last paintBlock call left the painter clipped to its
        // own block, and the line must cross every block.
        painter.setClipping(false);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(Qt::white);
        if (mouseMode_ == MouseMode::SizeColumn)
            painter.drawLine(sizingLine_, 0, sizingLine_, view.bottom());
        else
            painter.drawLine(0, sizingLine_, view.right(), sizingLine_);
    }
}

// Collects the columns of one block that meet clip, with their x and width. It then walks the
// visible rows from the one at the clip's top, fetching each row's texts for the whole column span
// in one cellTexts call. titleRows and titleCols choose the fixed or the scrolling rows and
// columns.
void CGridCtrl::paintBlock(QPainter& painter, const QRect& clip, bool titleRows, bool titleCols)
{
    if (clip.isEmpty())
        return;
    painter.setClipRect(clip);

    struct Column {
        int col;
        int x;
        int width;
    };
    std::vector<Column> columns;
    const int fixedCols = model_.GetFixedColumnCount();
    const int colEnd = titleCols ? fixedCols : model_.GetColumnCount();
    for (int c = titleCols ? 0 : fixedCols; c < colEnd; ++c) {
        const int width = model_.GetColumnWidth(c);
        // A column of zero or negative width is hidden and is skipped before its position is
        // looked up.
        if (width <= 0)
            continue;
        const int x = colX(c);
        // Columns are visited in increasing x, so the first one that starts past the clip's right
        // edge ends the search.
        if (x > clip.right())
            break;
        // A column is kept if its right edge reaches past clip.left(). For example, x 100, width
        // 50 and clip.left() 149 gives 150 > 149, so it is drawn.
        if (x + width > clip.left())
            columns.push_back({c, x, width});
    }
    if (columns.empty())
        return;

    const int first = columns.front().col;
    // One slot is made for every column from the first to the last kept one, hidden ones included,
    // because cellTexts fills a contiguous range. For example, kept columns 3 and 7 give five
    // slots.
    std::vector<std::string_view> texts(static_cast<std::size_t>(columns.back().col - first + 1));
    const int rowEnd = titleRows ? model_.GetFixedRowCount() : model_.GetRowCount();
    // Title rows do not scroll, so their y is the clip's top as it stands. Data rows add the
    // vertical scroll value to reach content coordinates, and the sum is widened to long long
    // before the addition.
    const long long top = titleRows ? clip.top() : clip.top() + static_cast<long long>(verticalScrollBar()->value());
    // visibleRowAfter skips hidden rows. The walk stops on a negative row, at rowEnd (the fixed
    // row count for title rows), or once a row starts below the clip.
    for (int row = model_.rowAtY(top); row >= 0 && row < rowEnd; row = model_.visibleRowAfter(row)) {
        const int y = rowY(row);
        if (y > clip.bottom())
            break;
        const int height = model_.GetRowHeight(row);
        model_.cellTexts(row, first, static_cast<int>(texts.size()), texts.data());
        for (const Column& c : columns) {
            // The slot for a column is its offset from the first kept column.
            const std::string_view text = texts[static_cast<std::size_t>(c.col - first)];
            drawCell(painter, row, c.col, QRect(c.x, y, c.width, height), text);
        }
    }
}

// Draws a bevel on a title cell. A raised cell gets light top and left edges, dark bottom and
// right edges, and an inner shade line. A pressed cell swaps light and dark and leaves the shade
// out, so it looks sunk. The three tones are 125% lighter, 125% darker and 175% darker than the
// background.
void CGridCtrl::drawTitleEdge(QPainter& painter, const QRect& r, const QColor& back, bool pressed)
{
    const QColor light = back.lighter(125);
    const QColor shade = back.darker(125);
    const QColor dark = back.darker(175);
    painter.setPen(pressed ? dark : light);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(pressed ? light : dark);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    // The inner shade line needs at least three pixels each way, or it would land on the outer
    // edges.
    if (!pressed && r.width() > 2 && r.height() > 2) {
        painter.setPen(shade);
        painter.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        painter.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    }
}

// Paints one cell in a fixed order: background, then title bevel or grid lines, then image, then
// text, then the focus frame. Selection colours replace the cell's own colours only for non-fixed
// cells, and only when selection is enabled.
void CGridCtrl::drawCell(QPainter& painter, int row, int col, const QRect& rect, std::string_view text)
{
    const GridOptions& options = model_.options();
    const CellId focus = model_.GetFocusCell();
    const bool fixed = model_.IsCellFixed(row, col);
    const bool focused = focus.row == row && focus.col == col;
    const bool editing = editor_ && editCell_.row == row && editCell_.col == col;
    const bool selected = !fixed && options.enableSelection && model_.IsCellSelected(row, col);

    QColor back = toQColor(model_.effectiveBackColour(row, col));
    QColor fore = toQColor(model_.effectiveTextColour(row, col));
    if (selected) {
        back = palette().color(QPalette::Active, QPalette::Highlight);
        fore = palette().color(QPalette::Active, QPalette::HighlightedText);
    }
    painter.fillRect(rect, back);

    bool pressed = false;
    if (fixed) {
        const int fixedRows = model_.GetFixedRowCount();
        const int fixedCols = model_.GetFixedColumnCount();
        // A title cell looks pressed when it heads the focus cell's column (in a fixed row) or its
        // row (in a fixed column). For example, with one fixed row and column and focus (5,3),
        // cells (0,3) and (5,0) are pressed. The corner cell (0,0) never is.
        pressed = options.trackFocusCell && focus.isValid() &&
                  ((row < fixedRows && col >= fixedCols && col == focus.col) ||
                   (col < fixedCols && row >= fixedRows && row == focus.row));
        drawTitleEdge(painter, rect, back, pressed);
    } else if (options.gridLines != GridLines::None) {
        painter.setPen(toQColor(model_.gridLineColour()));
        if (options.gridLines != GridLines::Vertical)
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        if (options.gridLines != GridLines::Horizontal)
            painter.drawLine(rect.topRight(), rect.bottomRight());
    }

    const int margin = static_cast<int>(model_.GetItemMargin(row, col));
    int textLeft = rect.left() + margin;
    const int image = model_.GetItemImage(row, col);
    // The image is centred vertically and indented by half the margin, at least one pixel. It
    // moves one pixel with a pressed title. The text start moves by the list's image width
    // whenever an index is set, even if that pixmap is null.
    if (images_ && image >= 0) {
        const QPixmap picture = images_->at(image);
        if (!picture.isNull()) {
            const int y = rect.top() + (rect.height() - images_->size.height()) / 2;
            painter.drawPixmap(rect.left() + std::max(1, margin / 2) + (pressed ? 1 : 0), y + (pressed ? 1 : 0),
                               picture);
        }
        textLeft += images_->size.width();
    }

    // No text is drawn under an open editor, which shows the text itself.
    if (!text.empty() && !editing) {
        // The text box runs from textLeft to rect.right() - margin inclusive. For example, with
        // left 0, right 99, margin 4 and no image, it spans x 4 to 95, a width of 92.
        QRect textRect(textLeft, rect.top(), rect.right() - margin - textLeft + 1, rect.height());
        if (pressed)
            textRect.translate(1, 1);
        const std::uint32_t format = model_.GetItemFormat(row, col);
        painter.setFont(cellFont(row, col));
        painter.setPen(fore);
        QString shown = displayText(text);
        // Columns are fitted to their texts, so most texts fit: the measurer's sum, never
        // narrower than the shaped text, spares shaping them once more to elide nothing.
        if ((format & grid::kFormatEndEllipsis) && (format & grid::kFormatSingleLine) &&
            measurer_.measure(text, model_.GetItemFont(row, col)).width > textRect.width())
            shown = painter.fontMetrics().elidedText(shown, Qt::ElideRight, std::max(0, textRect.width()));
        painter.drawText(textRect, cellTextFlags(format), shown);
    }

    // The focus frame is two nested one-pixel rectangles inside the cell. The -1 adjustment keeps
    // the outer rectangle within rect. On a selected cell, whose background is already the
    // highlight, the frame uses a darker shade of it instead.
    if (focused && !fixed && !editing && options.frameFocus) {
        const QColor frame = selected ? back.darker(160) : palette().color(QPalette::Active, QPalette::Highlight);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
}

} // namespace lv::ui::grid
