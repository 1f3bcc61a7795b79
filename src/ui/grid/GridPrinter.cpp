/*
 * Prints a grid model at the table's own scale. prepare makes a logical page as wide as the table
 * plus margins, with a height in the paper's proportion, and splits the data rows into pages.
 * printPage maps that page onto the printer and draws the header, the title rows again on every
 * page, that page's rows and the footer. print runs prepare and then each page in order. The page
 * queries and printPage need prepare first; without it they give zero, -1, empty metrics or false.
 * printColours chooses which screen colours of a cell are printed.
 */
#include "ui/grid/GridPrinter.h"

#include "ui/grid/CellFormat.h"

#include "ui/QtText.h"
#include "ui/Fonts.h"
#include "ui/grid/CViewPrintPreview.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>


namespace lv::ui::grid {

namespace {


// Upper and lower case, so the line height covers both ascenders and descenders.
const QString kSample = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ");
constexpr int kSampleLength = 52;
// Thin and thick lines in millimetres of paper, whatever the table's scale.
constexpr double kGridLineMm = 0.15;
constexpr double kRuleLineMm = 0.3;

QFont printFont()
{
    QFont font(mapFaceName(QStringLiteral("宋体")));
    font.setPixelSize(GridPrinter::kPrintFontHeight);
    font.setWeight(QFont::Normal);
    return font;
}


} // namespace

QString footerDateTime(const QDateTime& when)
{
    // Written out, not the locale's form: a Debian desktop often runs in C or English.
    return when.toString(QStringLiteral("yyyy年M月d日 hh:mm:ss"));
}

QString nearestCaption(const QWidget* widget)
{
    // The search goes from the widget up through its parents and returns the first non-empty
    // window title; a null widget, or none with a title, gives an empty string.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (!w->windowTitle().isEmpty())
            return w->windowTitle();
    return {};
}

PrintColours printColours(const GridModel& model, int row, int col)
{
    // Fixed cells print their effective colours, as on screen. A data cell keeps only colours set
    // apart from its default cell, so a plain cell prints black text with no fill.
    if (model.IsCellFixed(row, col))
        return {toQColor(model.effectiveBackColour(row, col)), toQColor(model.effectiveTextColour(row, col))};

    const CGridDefaultCell& def = model.defaultCellFor(row, col);
    const Colour back = model.GetItemBkColour(row, col);
    const Colour text = model.GetItemFgColour(row, col);
    // The hot row carries the hover colour as its own text colour; it is a screen effect.
    const bool hover = row == model.hotRow() && text == GridModel::kHoverColour;

    PrintColours out{std::nullopt, QColor(Qt::black)};
    if (back != kDefaultColour && back != def.backColour)
        out.fill = toQColor(back);
    if (text != kDefaultColour && text != def.textColour && !hover)
        out.text = toQColor(text);
    return out;
}

// Built by prepare and read by every printing method; layout_ stays empty until prepare runs.
struct GridPrinter::Layout {
    QFont font;
    QFont boldFont;
    PageMetrics metrics;
    std::vector<int> pageStarts; // the first data row of each page
    double gridLine = 1;         // line widths in logical units
    double ruleLine = 1;
};

GridPrinter::GridPrinter(PrintSource source) : source_(std::move(source)) {}
GridPrinter::~GridPrinter() = default;
GridPrinter::GridPrinter(GridPrinter&&) noexcept = default;
GridPrinter& GridPrinter::operator=(GridPrinter&&) noexcept = default;

void GridPrinter::prepare(QPrinter& printer)
{
    layout_ = std::make_unique<Layout>();
    Layout& l = *layout_;
    l.font = printFont();
    l.boldFont = l.font;
    l.boldFont.setWeight(QFont::Bold);

    const QFontMetrics fm(l.font, &printer);
    PageMetrics& m = l.metrics;
    m.lineHeight = fm.height();
    // The average character width, by integer division, is the unit of the left and right margins.
    m.charWidth = fm.horizontalAdvance(kSample) / kSampleLength;

    const GridModel* model = source_.model;
    const long long tableWidth = model ? model->totalWidth() : 0;
    // The page width is the table width plus the margins. The height keeps the paper's ratio: a
    // 1500-wide table with 100 of margins on 4960 x 7016 paper gives a page 1600 wide and 1600 *
    // 7016 / 4960 = 2263 high.
    m.pageWidth = static_cast<int>(tableWidth + (kLeftMarginChars + kRightMarginChars) * m.charWidth);
    // The floor of 1 keeps a printer that reports no size from dividing by zero.
    const int paperWidth = std::max(printer.width(), 1);
    const int paperHeight = std::max(printer.height(), 1);
    m.pageHeight = static_cast<int>(static_cast<long long>(m.pageWidth) * paperHeight / paperWidth);
    const long long titles = model ? model->fixedRowsHeight() : 0;
    // The title rows are subtracted because every page repeats them, along with the header, footer
    // and both gaps.
    m.availableHeight =
        m.pageHeight - titles - static_cast<long long>(kHeaderLines + kFooterLines + 2 * kGapLines) * m.lineHeight;

    const int firstData = model ? model->GetFixedRowCount() : 0;
    // pageStarts always has a first entry, so a table with no data rows still prints one page of
    // header, titles and footer.
    l.pageStarts = {firstData};
    long long used = 0;
    for (int row = firstData; model && row < model->GetRowCount(); ++row) {
        const int height = model->GetRowHeight(row);
        // A row taller than a whole page gets a page of its own rather than leaving an
        // empty page before it.
        if (used + height > m.availableHeight && used > 0) {
            // With 1000 available, rows of 600 and 500 give two pages; a 1200-high row goes onto
            // its own page because used is 0 when it comes.
            l.pageStarts.push_back(row);
            used = 0;
        }
        used += height;
    }

    // Printer dots per millimetre times logical units per dot keeps the line widths in fixed
    // millimetres however wide the table is.
    const double logicalPerMm = printer.resolution() / 25.4 * m.pageWidth / paperWidth;
    l.gridLine = kGridLineMm * logicalPerMm;
    l.ruleLine = kRuleLineMm * logicalPerMm;
}

int GridPrinter::pageCount() const
{
    return layout_ ? static_cast<int>(layout_->pageStarts.size()) : 0;
}

int GridPrinter::firstRowOfPage(int page) const
{
    if (!layout_ || page < 1 || page > pageCount())
        return -1;
    return layout_->pageStarts[static_cast<std::size_t>(page - 1)];
}

PageMetrics GridPrinter::metrics() const
{
    return layout_ ? layout_->metrics : PageMetrics{};
}

bool GridPrinter::printPage(QPainter& painter, QPrinter& printer, int page)
{
    if (!layout_ || !source_.model || !painter.isActive() || page < 1 || page > pageCount())
        return false;
    const Layout& l = *layout_;
    const PageMetrics& m = l.metrics;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The logical page fills the printer's whole area, and the translation by the left margin puts
    // x = 0 at the table's left edge.
    painter.setViewport(0, 0, printer.width(), printer.height());
    painter.setWindow(0, 0, m.pageWidth, m.pageHeight);
    painter.translate(kLeftMarginChars * m.charWidth, 0);

    drawHeader(painter);
    const double tableTop = (kHeaderLines + kGapLines) * m.lineHeight;
    double y = tableTop;
    const GridModel& model = *source_.model;
    // The fixed rows come first on every page, then that page's own rows.
    for (int row = 0; row < model.GetFixedRowCount(); ++row)
        y = drawRow(painter, row, y);
    // A page's rows run up to the next page's first row, or to the last row on the last page.
    const int end = page < pageCount() ? firstRowOfPage(page + 1) : model.GetRowCount();
    for (int row = firstRowOfPage(page); row < end; ++row)
        y = drawRow(painter, row, y);

    // The cells draw their right and bottom lines; the table's outer top and left close it.
    if (y > tableTop && model.totalWidth() > 0) {
        painter.setPen(QPen(Qt::black, l.gridLine));
        painter.drawLine(QLineF(0, tableTop, static_cast<double>(model.totalWidth()), tableTop));
        painter.drawLine(QLineF(0, tableTop, 0, y));
    }
    drawFooter(painter, y + kGapLines * m.lineHeight, page);
    painter.restore();
    // Success is read from the printer's state, since the drawing calls return nothing.
    return printer.printerState() != QPrinter::Error;
}

void GridPrinter::drawHeader(QPainter& painter) const
{
    const Layout& l = *layout_;
    const double width = static_cast<double>(source_.model->totalWidth());
    // The caption is centred in bold across the table width, with a thick rule under it.
    const QRectF band(0, 0, width, kHeaderLines * l.metrics.lineHeight);
    painter.setFont(l.boldFont);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, source_.caption);
    painter.setPen(QPen(Qt::black, l.ruleLine));
    painter.drawLine(QLineF(band.bottomLeft(), band.bottomRight()));
}

void GridPrinter::drawFooter(QPainter& painter, double top, int page) const
{
    const Layout& l = *layout_;
    const double width = static_cast<double>(source_.model->totalWidth());
    const QRectF band(0, top, width, kFooterLines * l.metrics.lineHeight);
    painter.setPen(QPen(Qt::black, l.ruleLine));
    painter.drawLine(QLineF(band.topLeft(), band.topRight()));
    painter.setFont(l.boldFont);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    // The page number and count go on the left and the current date and time on the right, both
    // below a thick rule.
    const QString pages = QString::asprintf("第 %d 页 , 共 %d 页", page, pageCount());
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pages);
    painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, footerDateTime(QDateTime::currentDateTime()));
}

double GridPrinter::drawRow(QPainter& painter, int row, double top) const
{
    const GridModel& model = *source_.model;
    const int height = model.GetRowHeight(row);
    // A row with no height is hidden: nothing is drawn and y does not advance. Zero-width columns
    // are skipped the same way.
    if (height <= 0)
        return top;
    double x = 0;
    for (int col = 0; col < model.GetColumnCount(); ++col) {
        const int width = model.GetColumnWidth(col);
        if (width <= 0)
            continue;
        drawCell(painter, row, col, QRectF(x, top, width, height));
        x += width;
    }
    return top + height;
}

void GridPrinter::drawCell(QPainter& painter, int row, int col, const QRectF& rect) const
{
    const GridModel& model = *source_.model;
    const Layout& l = *layout_;
    const bool shaded = model.options().shadedPrintOut;
    const bool title = model.IsCellFixed(row, col);
    // Without shadedPrintOut every cell prints black text with no fill, and title cells lose their
    // raised edge.
    const PrintColours colours = shaded ? printColours(model, row, col) : PrintColours{std::nullopt, Qt::black};

    painter.save();
    painter.setClipRect(rect);
    if (colours.fill)
        painter.fillRect(rect, *colours.fill);
    if (title && shaded) {
        // The raised edge sits just inside the grid lines.
        const double w = l.gridLine;
        // The edge is inset by one grid-line width so it does not cover the grid lines it sits
        // inside.
        const QRectF edge = rect.adjusted(w, w, -w, -w);
        const QPalette palette = QApplication::palette();
        painter.setPen(QPen(palette.color(QPalette::Light), w));
        painter.drawLine(QLineF(edge.topLeft(), edge.topRight()));
        painter.drawLine(QLineF(edge.topLeft(), edge.bottomLeft()));
        painter.setPen(QPen(palette.color(QPalette::Shadow), w));
        painter.drawLine(QLineF(edge.bottomLeft(), edge.bottomRight()));
        painter.drawLine(QLineF(edge.topRight(), edge.bottomRight()));
    }

    const double margin = model.GetItemMargin(row, col);
    double textLeft = rect.left() + margin;
    const int image = model.GetItemImage(row, col);
    // An image is drawn only when a list is given and the picture exists. It is centred
    // vertically, and the text then starts after its width.
    if (image >= 0 && source_.images) {
        const QPixmap picture = source_.images->at(image);
        if (!picture.isNull()) {
            const QSizeF size = source_.images->size;
            const QRectF target(textLeft, rect.top() + (rect.height() - size.height()) / 2, size.width(), size.height());
            painter.drawPixmap(target, picture, QRectF(picture.rect()));
            textLeft += size.width();
        }
    }

    QString text = gbkToQString(model.cellText(row, col));
    if (!text.isEmpty()) {
        const FontDesc& own = model.GetItemFont(row, col);
        QFont font = l.font;
        // Only the weight and italic come from the cell's font, so printed text keeps the face and
        // pixel size whose line height prepare measured. The weight is clamped to QFont's 100 to
        // 900 range.
        font.setWeight(static_cast<QFont::Weight>(std::clamp(own.weight, 100, 900)));
        font.setItalic(own.italic);
        const std::uint32_t format = model.GetItemFormat(row, col);
        const QRectF box(textLeft, rect.top(), rect.right() - margin - textLeft, rect.height());
        // Ellipsis is added only for single-line formats; word-break formats wrap instead.
        if ((format & grid::kFormatEndEllipsis) && !(format & grid::kFormatWordBreak))
            text = QFontMetricsF(font, painter.device()).elidedText(text, Qt::ElideRight, box.width());
        painter.setFont(font);
        painter.setPen(colours.text);
        painter.drawText(box, cellTextFlags(format), text);
    }
    painter.restore();

    // The grid lines are drawn after restore, outside the clip, so the half of their width that
    // lies past the cell is not cut away.
    painter.setPen(QPen(Qt::black, l.gridLine));
    painter.drawLine(QLineF(rect.topRight(), rect.bottomRight()));
    painter.drawLine(QLineF(rect.bottomLeft(), rect.bottomRight()));
}

bool GridPrinter::print(QPrinter& printer)
{
    if (!source_.model)
        return false;
    prepare(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    bool ok = true;
    // Each page after the first starts with newPage. The first failure stops the loop and aborts
    // the job.
    for (int page = 1; ok && page <= pageCount(); ++page) {
        if (page > 1 && !printer.newPage())
            ok = false;
        else
            ok = printPage(painter, printer, page);
    }
    if (!ok)
        printer.abort();
    painter.end();
    return ok;
}

bool GridPrinter::printToPdf(const QString& path)
{
    // Writes an A4 PDF at high resolution to the path, titled with the caption.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(source_.caption);
    return print(printer);
}

bool GridPrinter::askForPrinter(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    // The range options are turned off and all pages are set because prepare does the paging
    // itself.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    return dialog.exec() == QDialog::Accepted;
}

bool GridPrinter::printWithDialog(QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(source_.caption);
    if (!askForPrinter(printer, parent))
        return false;
    return print(printer);
}

void GridPrinter::preview(QWidget* mainWindow)
{
    // The preview gets the same source as printing.
    CViewPrintPreview::open(source_, mainWindow);
}

} // namespace lv::ui::grid
