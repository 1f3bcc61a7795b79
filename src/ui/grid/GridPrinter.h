#pragma once
// Printing and print preview of a grid: every shown column and every shown data row,
// the title rows repeated on each page, a header with the window's caption and a
// footer with "第 %d 页 , 共 %d 页" and the date and time.

#include "ui/grid/GridModel.h"
#include "ui/grid/ImageList.h"

#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace lv::ui {

// What a print job reads: the grid's cells, its pictures and the caption it prints under.
struct PrintSource {
    const grid::GridModel* model = nullptr;
    const ImageList* images = nullptr;
    QString caption;
};

// Returns the caption of the nearest window, from widget up, whose caption is not empty.
QString nearestCaption(const QWidget* widget);

class GridPrinter {
public:
    explicit GridPrinter(PrintSource source);
    ~GridPrinter();

    // Measures the print font on printer and breaks the rows into pages.
    void prepare(QPrinter& printer);
    // Returns the number of pages found by prepare().
    int pageCount() const;
    // Returns the first data row of a page (1-based page number).
    int firstRowOfPage(int page) const;
    // Draws one page (1-based) onto a painter that is active on the prepared printer.
    void printPage(QPainter& painter, QPrinter& printer, int page);
    // Prints every page on an already configured printer; false when a page fails.
    bool print(QPrinter& printer);

    // Prints to a PDF file without any dialog.
    bool printToPdf(const QString& path);
    // Shows the print dialog and prints; false when cancelled or failed.
    bool printWithDialog(QWidget* parent);
    // Shows the print preview in place of mainWindow until the preview is closed.
    void preview(QWidget* mainWindow);

private:
    struct Layout;
    PrintSource source_;
    Layout* layout_ = nullptr;
};

} // namespace lv::ui
