#pragma once
// Printing and print preview of a grid: every shown column and every shown data row,
// the title rows repeated on each page, a header with the window's caption and a
// footer with "第 %d 页 , 共 %d 页" and the date and time.
//
// A page is laid out in logical units that are the grid's own screen pixels: the
// logical page is the table's width plus the side margins, as high as the paper's
// proportions make it, and is stretched onto the paper's printable width. The print
// font is 9 of those units high, so text and cells keep their on-screen proportions
// on any printer resolution.

#include "ui/grid/GridModel.h"
#include "ui/grid/ImageList.h"

#include <QColor>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QDateTime;
class QPainter;
class QPrinter;
class QWidget;

namespace lv::ui::grid {

// What a print job reads: the grid's cells, its pictures and the caption it prints under.
struct PrintSource {
    const GridModel* model = nullptr;
    const ImageList* images = nullptr;
    QString caption;
};

// Returns a date and time as the footer prints it, "2026年12月13日 04:25:23".
QString footerDateTime(const QDateTime& when);

// Returns the caption of the nearest window, from widget up, whose caption is not empty.
QString nearestCaption(const QWidget* widget);

// How one cell is coloured on paper: a fill (none leaves the paper white) and a text colour.
struct PrintColours {
    std::optional<QColor> fill;
    QColor text;
    friend bool operator==(const PrintColours&, const PrintColours&) = default;
};

// Returns the colours a cell prints in: title cells in their own-or-default colours,
// data cells only with own colours that differ from the default cell's, and neither the
// colour scheme nor the hover colour of the hot row.
PrintColours printColours(const GridModel& model, int row, int col);

// The measured page, in logical units.
struct PageMetrics {
    int lineHeight = 0;
    int charWidth = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    // The height left for data rows once titles, header, footer and gaps are placed.
    long long availableHeight = 0;
};

class GridPrinter {
public:
    // Lines and characters of the page margins, in units of the print font.
    static constexpr int kHeaderLines = 2;
    static constexpr int kFooterLines = 2;
    static constexpr int kGapLines = 1;
    static constexpr int kLeftMarginChars = 4;
    static constexpr int kRightMarginChars = 4;
    // The character height of the print font, in logical units.
    static constexpr int kPrintFontHeight = 9;

    // Holds the source; nothing is measured until prepare().
    explicit GridPrinter(PrintSource source);
    // Releases the layout.
    ~GridPrinter();
    // Moves the job with its layout.
    GridPrinter(GridPrinter&&) noexcept;
    // Moves the job with its layout.
    GridPrinter& operator=(GridPrinter&&) noexcept;

    // Measures the print font on printer and breaks the rows into pages.
    void prepare(QPrinter& printer);
    // Returns the number of pages found by prepare().
    int pageCount() const;
    // Returns the first data row of a page (1-based page number).
    int firstRowOfPage(int page) const;
    // Returns the measurements prepare() made.
    PageMetrics metrics() const;
    // Draws one page (1-based) onto a painter active on the prepared printer; false when
    // the printer refuses it.
    bool printPage(QPainter& painter, QPrinter& printer, int page);
    // Prints every page on an already configured printer; false when a page fails.
    bool print(QPrinter& printer);

    // Prints to a PDF file on A4 paper without any dialog.
    bool printToPdf(const QString& path);
    // Shows the print dialog and prints; false when cancelled or failed.
    bool printWithDialog(QWidget* parent);
    // Shows the print preview in place of mainWindow until the preview is closed.
    void preview(QWidget* mainWindow);

    // Shows the print dialog with the options printing allows; false when cancelled.
    static bool askForPrinter(QPrinter& printer, QWidget* parent);

private:
    struct Layout;
    void drawHeader(QPainter& painter) const;
    void drawFooter(QPainter& painter, double top, int page) const;
    double drawRow(QPainter& painter, int row, double top) const;
    void drawCell(QPainter& painter, int row, int col, const QRectF& rect) const;

    PrintSource source_;
    std::unique_ptr<Layout> layout_;
};

} // namespace lv::ui::grid
