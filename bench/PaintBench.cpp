// Times one full repaint of the main grid on the offscreen platform: the contact
// table of a book with every other row hidden (as a filter leaves it), with the
// group icons in the name column, scrolled so that a given row is at the top
// (ROW 0 for the top of the list).
//
//   lorvane-bench-paint BOOK REPS ROW

#include "Measure.h"
#include "SilentPrompt.h"

#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "ui/Fonts.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/ImageList.h"

#include <QApplication>
#include <QColor>
#include <QPixmap>
#include <QScrollBar>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace lv::bench {
namespace {

// The size of the main window's grid on a common desktop.
constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kColumnWidth = 90;

ui::grid::ImageList groupIcons()
{
    ui::grid::ImageList icons;
    for (const QColor colour : {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow}) {
        QPixmap icon(icons.size);
        icon.fill(colour);
        icons.images.append(icon);
    }
    return icons;
}

int paint(const std::string& path, int reps, int row)
{
    SilentPrompt prompt;
    ui::grid::CGridCtrl grid;
    const ui::grid::ImageList icons = groupIcons();
    grid.SetImageList(&icons);
    grid.resize(kWidth, kHeight);
    book::ContactBook book(grid.model(), prompt, ".");
    book.Shape();
    if (!book.LoadBook(path)) {
        std::fprintf(stderr, "cannot load %s\n", path.c_str());
        return 1;
    }
    book.setGroupBox({{gbk("所有人"), 0}, {gbk("同学"), 1}, {gbk("朋友"), 2}, {gbk("同事"), 3},
                      {gbk("家庭"), 4}, {gbk("亲戚"), 5}});
    book.RefreshNameIcons();
    // Fixed widths instead of fitting them to a million cells: the repaint does not
    // depend on how the widths were chosen. The photo column is hidden by default.
    for (int c = book::kColName; c < book::kColPhoto; ++c)
        grid.model().SetColumnWidth(c, kColumnWidth);
    grid.model().SetColumnWidth(book::kColPhoto, 0);
    grid.model().options().editable = false;
    // Odd rows hidden, so that the even rows asked for are shown.
    for (int r = 1; r <= book.dataRowCount(); r += 2)
        book.hideRow(r);
    grid.show();
    QApplication::processEvents();
    if (row > 0) {
        // The vertical scroll bar counts pixels of the data rows.
        grid.verticalScrollBar()->setValue(static_cast<int>(grid.model().rowTop(row) - grid.model().fixedRowsHeight()));
        QApplication::processEvents();
    }
    const int top = grid.topDataRow();

    QPixmap canvas(grid.size());
    grid.render(&canvas); // fonts and glyph caches, as after the first paint of a session
    for (int i = 0; i < reps; ++i) {
        const Stopwatch watch;
        grid.render(&canvas);
        report("paint_ms", watch.ms());
    }
    report("top_row", static_cast<long long>(top));
    report("rows", static_cast<long long>(book.dataRowCount()));
    return 0;
}

} // namespace
} // namespace lv::bench

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: lorvane-bench-paint BOOK REPS ROW\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lv::ui::installFontSubstitutes();
    const int reps = std::atoi(argv[2]);
    return lv::bench::paint(argv[1], reps > 0 ? reps : 1, std::atoi(argv[3]));
}
