// Times the main window itself on a book, as a user meets it: its start up to the
// end of the grid's first paint, the memory a pointer moved across many rows costs,
// the letter filter and the keyword search through their controls, and the save from
// the toolbar. The window is made over DIR (which holds book.ctk) on the offscreen
// platform, without login or splash, with a prompt that shows nothing.
//
//   lorvane-bench-window start DIR
//   lorvane-bench-window hover DIR ROWS
//   lorvane-bench-window filters DIR KEYWORD REPS   (KEYWORD in UTF-8)
//   lorvane-bench-window save DIR REPS
//   lorvane-bench-window undo DIR                   (the book replaced by itself as a
//                                                    backup import, then 撤销 and 重做)

#include "Measure.h"
#include "SilentPrompt.h"

#include "app/CAddressBookDlg.h"
#include "base/Gbk.h"
#include "book/EditHistory.h"
#include "exchange/Import.h"
#include "ui/Fonts.h"
#include "ui/grid/CGridCtrl.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace lv::bench {
namespace {

// Started before anything else in main, so a start is timed as the user waits for it
// (less the process's own start, which a book does not change).
const Stopwatch& sinceMain()
{
    static const Stopwatch watch;
    return watch;
}

int usage()
{
    std::fprintf(stderr, "usage: lorvane-bench-window start DIR | hover DIR ROWS | filters DIR KEYWORD REPS"
                         " | save DIR REPS | undo DIR\n");
    return 2;
}

int count(const char* text)
{
    const int n = std::atoi(text);
    return n > 0 ? n : 1;
}

// Waits until the grid has painted once: its first paint event, then whatever was
// queued behind it. Returns the milliseconds since main started.
double untilFirstPaint(app::CAddressBookDlg& window)
{
    struct Watcher : QObject {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !painted) {
                painted = true;
                // Runs once the paint event has been handled.
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            }
            return false;
        }
    } watcher;
    window.grid().viewport()->installEventFilter(&watcher);
    window.show();
    QApplication::exec();
    const double ms = sinceMain().ms();
    window.grid().viewport()->removeEventFilter(&watcher);
    return ms;
}

struct Window {
    SilentPrompt prompt;
    std::unique_ptr<app::CAddressBookDlg> dlg;

    explicit Window(const std::string& dir)
        : dlg(std::make_unique<app::CAddressBookDlg>(dir, prompt, dir + "/registry.ini"))
    {
    }

    template <typename T>
    T* child(const char* name) const
    {
        T* found = dlg->findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            std::fprintf(stderr, "the window has no %s\n", name);
            std::exit(1);
        }
        return found;
    }
};

int startCommand(const std::string& dir)
{
    Window window(dir);
    const double ms = untilFirstPaint(*window.dlg);
    report("start_ms", ms);
    report("rows", static_cast<long long>(window.dlg->book().dataRowCount()));
    report("messages", static_cast<long long>(window.prompt.messages));
    return 0;
}

// Moves the pointer down the middle of the name column, one row after the other,
// scrolling a page at a time, until it has crossed rows rows.
int hoverCommand(const std::string& dir, int rows)
{
    Window window(dir);
    (void)untilFirstPaint(*window.dlg);
    ui::grid::CGridCtrl& grid = window.dlg->grid();
    QWidget* viewport = grid.viewport();
    const ui::grid::GridModel& model = grid.model();
    const int x = static_cast<int>(model.colLeft(book::kColName) + model.GetColumnWidth(book::kColName) / 2);
    const auto moveTo = [&](int y) {
        const QPointF at(x, y);
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    };
    // Crosses the rows of one page; returns how many.
    const auto crossPage = [&] {
        const long long top = grid.verticalScrollBar()->value();
        const long long fixed = model.fixedRowsHeight();
        int crossed = 0;
        for (int r = grid.topDataRow(); r > 0; r = model.visibleRowAfter(r)) {
            const long long y = model.rowTop(r) - top + model.GetRowHeight(r) / 2;
            if (y < fixed)
                continue;
            if (y >= viewport->height())
                break;
            moveTo(static_cast<int>(y));
            ++crossed;
        }
        QApplication::processEvents(); // the repaint the hover asked for
        return crossed;
    };
    const auto nextPage = [&] {
        QScrollBar* bar = grid.verticalScrollBar();
        if (bar->value() >= bar->maximum())
            bar->setValue(0);
        else
            bar->setValue(bar->value() + bar->pageStep());
    };
    // One page first, for what a first hover makes once (the title tip's window).
    (void)crossPage();
    nextPage();
    const long before = rssKb();
    report("materialised_before", static_cast<long long>(model.materialisedRowCount()));
    int crossed = 0;
    const Stopwatch watch;
    while (crossed < rows) {
        crossed += crossPage();
        nextPage();
    }
    const double ms = watch.ms();
    const long after = rssKb();
    report("hover_kb", static_cast<long long>(after - before));
    report("hover_ms", ms);
    report("hover_rows", static_cast<long long>(crossed));
    report("materialised_after", static_cast<long long>(model.materialisedRowCount()));
    return 0;
}

// Clicks a control and waits until the window has done what it asked, repaint included.
template <typename Action>
double timed(Action&& action)
{
    const Stopwatch watch;
    action();
    QApplication::processEvents();
    return watch.ms();
}

int filtersCommand(const std::string& dir, const QString& keyword, int reps)
{
    Window window(dir);
    (void)untilFirstPaint(*window.dlg);
    auto* everyone = window.child<QAbstractButton>("letterAll");
    auto* letter = window.child<QAbstractButton>("letterZ");
    auto* searchEdit = window.child<QLineEdit>("searchEdit");
    auto* searchButton = window.child<QAbstractButton>("searchButton");
    const book::ContactBook& book = window.dlg->book();
    const auto shown = [&] {
        int n = 0;
        for (int r = 1; r <= book.dataRowCount(); ++r)
            n += book.isRowVisible(r) ? 1 : 0;
        return static_cast<long long>(n);
    };
    for (int i = 0; i < reps; ++i) {
        // Each filter starts from the whole list shown, as the core's does.
        (void)timed([&] { everyone->click(); });
        report("letter_ms", timed([&] { letter->click(); }));
        if (i == 0)
            report("letter_shown", shown());
        (void)timed([&] { everyone->click(); });
        // Typing the keyword is the user's time, not the search's.
        searchEdit->setText(keyword);
        QApplication::processEvents();
        report("keyword_ms", timed([&] { searchButton->click(); }));
        if (i == 0)
            report("keyword_shown", shown());
        searchEdit->clear();
        QApplication::processEvents();
    }
    report("messages", static_cast<long long>(window.prompt.messages));
    return 0;
}

int saveCommand(const std::string& dir, int reps)
{
    Window window(dir);
    (void)untilFirstPaint(*window.dlg);
    const std::string name = "tool" + std::to_string(app::kCmdSave);
    auto* save = window.child<QAction>(name.c_str());
    for (int i = 0; i < reps; ++i) {
        // As after an edit: the save command writes only a changed book.
        window.dlg->book().SetModified();
        QApplication::processEvents();
        report("save_ms", timed([&] { save->trigger(); }));
        if (window.dlg->book().isModified()) {
            std::fprintf(stderr, "the window did not save\n");
            return 1;
        }
    }
    return 0;
}

// Replaces the book by a backup of the same contacts as the import command does, then
// takes that back and makes it again through the menu: the step keeps the removed
// contacts once and the undo loads them back as a file is loaded.
int undoCommand(const std::string& dir)
{
    Window window(dir);
    (void)untilFirstPaint(*window.dlg);
    book::ContactBook& book = window.dlg->book();
    const std::size_t before = book.history().storedBytes();
    report("import_ms", timed([&] {
        const book::EditStep step(book.history(), gbk("从备份恢复通讯录"));
        (void)exchange::importBackup(book, dir + "/book.ctk");
        exchange::finishImport(book);
    }));
    report("kept_kb", static_cast<long long>((book.history().storedBytes() - before) / 1024));
    const std::string undoName = "menu" + std::to_string(app::kCmdUndo);
    const std::string redoName = "menu" + std::to_string(app::kCmdRedo);
    auto* undo = window.child<QAction>(undoName.c_str());
    auto* redo = window.child<QAction>(redoName.c_str());
    if (!undo->isEnabled()) {
        std::fprintf(stderr, "nothing to undo\n");
        return 1;
    }
    report("undo_ms", timed([&] { undo->trigger(); }));
    report("redo_ms", timed([&] { redo->trigger(); }));
    report("rows", static_cast<long long>(book.dataRowCount()));
    return 0;
}

} // namespace
} // namespace lv::bench

int main(int argc, char** argv)
{
    using namespace lv::bench;
    (void)sinceMain();
    if (argc < 3)
        return usage();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lv::ui::installFontSubstitutes();
    const std::string command = argv[1];
    const std::string dir = argv[2];
    if (command == "start" && argc == 3)
        return startCommand(dir);
    if (command == "hover" && argc == 4)
        return hoverCommand(dir, count(argv[3]));
    if (command == "filters" && argc == 5)
        return filtersCommand(dir, QString::fromUtf8(argv[3]), count(argv[4]));
    if (command == "save" && argc == 4)
        return saveCommand(dir, count(argv[3]));
    if (command == "undo" && argc == 3)
        return undoCommand(dir);
    return usage();
}
