#pragma once
// The print preview: a window that takes the main window's place, shows the grid's
// printed pages as the printer will get them, and prints them with the same job.

#include "ui/grid/GridPrinter.h"

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QPrinter>

class QPrintPreviewWidget;

namespace lv::ui::grid {

class CViewPrintPreview : public QMainWindow {
    Q_OBJECT
public:
    // Opens the preview of source in place of mainWindow, or focuses the one already open.
    static CViewPrintPreview* open(PrintSource source, QWidget* mainWindow);
    // Returns the preview that is open, or null.
    static CViewPrintPreview* current();

    // Returns the widget that shows the pages.
    QPrintPreviewWidget* view() const { return view_; }
    // Returns the printer the pages are laid out for.
    QPrinter& printer() { return printer_; }
    // Shows the print dialog and prints the previewed pages.
    void printPages();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CViewPrintPreview(PrintSource source, QWidget* mainWindow);
    void buildToolBar();
    void restoreMainWindow();

    GridPrinter job_;
    QPrinter printer_{QPrinter::HighResolution};
    QPrintPreviewWidget* view_ = nullptr;
    QPointer<QWidget> mainWindow_;
    QByteArray mainGeometry_;
    QPoint mainFramePosition_;
};

} // namespace lv::ui::grid
