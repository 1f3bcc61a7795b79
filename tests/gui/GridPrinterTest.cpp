/*
 * Tests the grid printer end to end. ContactGrid builds a small table model, GridPrinter lays it
 * out as pages and writes a PDF, and the helpers run the poppler tools pdfinfo and pdftotext to
 * count the pages and read each page's text back. The layout tests call prepare on an A4 PDF
 * printer and then read metrics, pageCount or firstRowOfPage, so they check page breaks without
 * printing anything. Other tests check the colour chosen for each cell, the options the print
 * dialog offers, the caption lookup, and the preview window that stands in for its main window
 * until it is closed.
 */
#include "base/Gbk.h"
#include "support/TempDir.h"
#include "ui/Fonts.h"
#include "ui/grid/CViewPrintPreview.h"
#include "ui/grid/GridPrinter.h"
#include "ui/grid/QtTextMeasurer.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lv::ui {
namespace {

using ui::grid::GridModel;
using ui::grid::rgb;

// Every job built by ContactGrid::printer gets this caption, and the tests expect it at the head
// of each page and as the preview printer's document name.
const QString kCaption = QStringLiteral("我的通讯录");

// Runs a poppler tool and returns what it wrote.
QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    // A program that does not start, runs longer than 30 seconds or exits non-zero gives an empty
    // string, so callers see -1 pages or text that lacks every expected piece, not a hang.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const std::string& path)
{
    const QString info = run(QStringLiteral("pdfinfo"), {QString::fromStdString(path)});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Takes the number after the "Pages:" label that pdfinfo prints; with no match, for example
    // after a failed run, it returns -1, which no expected page count equals.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Returns the text of one page, laid out as printed.
QString pdfPageText(const std::string& path, int page)
{
    const QString p = QString::number(page);
    // -f and -l with the same number limit the output to one page, "-" sends the text to standard
    // output for run to capture, and -layout keeps text in its printed position, so the indexOf
    // ordering checks follow the page from top to bottom.
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), p, QStringLiteral("-l"), p,
                QString::fromStdString(path), QStringLiteral("-")});
}

// The main window's table: titles in row 0, running numbers in column 0, fields beside.
struct ContactGrid {
    ui::grid::QtTextMeasurer measurer;
    // measurer is declared first, so it is built before the model that receives its address;
    // members are initialised in declaration order.
    ui::grid::GridModel model{1, 4, 1, 1, &measurer};

    explicit ContactGrid(int rows)
    {
        const char* titles[] = {"序号", "姓名", "移动电话", "住宅电话"};
        for (int c = 0; c < 4; ++c)
            model.SetCellText(0, c, gbk(titles[c]));
        for (int i = 1; i <= rows; ++i) {
            // InsertRow takes the text for the number column and returns the index of the new row;
            // data rows begin at 1 because row 0 holds the titles.
            const int row = model.InsertRow(std::to_string(i));
            model.SetCellText(row, 1, name(i));
            // For i = 2 this gives 13900001002 and the home field HOME1002; the first test looks
            // for that phone number on its page.
            model.SetCellText(row, 2, "1390000" + std::to_string(1000 + i));
            model.SetCellText(row, 3, "HOME" + std::to_string(1000 + i));
        }
        // Runs after all text is in place so the widths fit the longest cell;
        // PageSizeFollowsTheTableAndThePaper sums these widths.
        model.FitColumnsToText();
    }
    static std::string name(int i) { return gbk("联系人") + std::to_string(100 + i); }
    // Must yield the same text as name(i), because the PDF text is searched for it; i = 1 gives
    // the suffix 101.
    static QString qname(int i) { return QStringLiteral("联系人%1").arg(100 + i); }
    // Builds a new job over the model with a null second field each time it is called, so tests
    // that call it twice get two separate jobs.
    ui::grid::GridPrinter printer() const { return ui::grid::GridPrinter({&model, nullptr, kCaption}); }
};

// An A4 PDF printer, as printToPdf sets one up, for measuring without printing.
std::unique_ptr<QPrinter> a4Printer()
{
    // HighResolution and A4 match the setup printToPdf uses, so metrics measured here agree with
    // the pages it writes.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

TEST(GridPrinterTest, ShortTablePrintsOnePageWithCaptionTitlesAndFooter)
{
    test::TempDir dir;
    ContactGrid grid(3);
    ui::grid::GridPrinter job = grid.printer();
    ASSERT_TRUE(job.printToPdf(QString::fromStdString(dir.file("one.pdf"))));
    EXPECT_EQ(job.pageCount(), 1);
    ASSERT_EQ(pdfPages(dir.file("one.pdf")), 1);

    const QString text = pdfPageText(dir.file("one.pdf"), 1);
    for (const QString& expected : {kCaption, QStringLiteral("姓名"), QStringLiteral("移动电话"),
                                    QStringLiteral("住宅电话"), ContactGrid::qname(1), ContactGrid::qname(3),
                                    QStringLiteral("13900001002"), QStringLiteral("第 1 页 , 共 1 页"),
                                    QDate::currentDate().toString(QStringLiteral("yyyy年M月d日"))})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " missing from:\n" << text.toStdString();
    // The caption heads the page and the page text closes it.
    EXPECT_LT(text.indexOf(kCaption), text.indexOf(QStringLiteral("姓名")));
    EXPECT_LT(text.indexOf(ContactGrid::qname(3)), text.indexOf(QStringLiteral("第 1 页")));
}

TEST(GridPrinterTest, TheFooterDateIsWrittenTheChineseWay)
{
    struct Case {
        QDateTime when;
        QString text;
    };
    // The month and day have no leading zeros but the hours, minutes and seconds do, as the second
    // case shows: 5 January gives 1月5日 and nine seconds gives 09.
    const Case cases[] = {
        {QDateTime(QDate(2026, 12, 13), QTime(4, 25, 23)), QStringLiteral("2026年12月13日 04:25:23")},
        {QDateTime(QDate(2027, 1, 5), QTime(23, 0, 9)), QStringLiteral("2027年1月5日 23:00:09")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::grid::footerDateTime(c.when), c.text);
}

TEST(GridPrinterTest, AllRowsHiddenPrintsOnePageOfTitles)
{
    test::TempDir dir;
    ContactGrid grid(40);
    // Starts at 1 so the title row stays visible; a height of 0 hides a data row, and all 40
    // hidden rows still give one page.
    for (int row = 1; row < grid.model.GetRowCount(); ++row)
        grid.model.SetRowHeight(row, 0);
    ui::grid::GridPrinter job = grid.printer();
    ASSERT_TRUE(job.printToPdf(QString::fromStdString(dir.file("hidden.pdf"))));
    ASSERT_EQ(pdfPages(dir.file("hidden.pdf")), 1);

    const QString text = pdfPageText(dir.file("hidden.pdf"), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("移动电话")));
    EXPECT_TRUE(text.contains(QStringLiteral("第 1 页 , 共 1 页")));
    EXPECT_FALSE(text.contains(QStringLiteral("联系人"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1390000")));
}

TEST(GridPrinterTest, LongTableRepeatsTitlesOnTheSecondPage)
{
    test::TempDir dir;
    ContactGrid probe(1);
    auto printer = a4Printer();
    ui::grid::GridPrinter measure = probe.printer();
    measure.prepare(*printer);
    // Rows per page is the available height divided by row 1's height, rounded down: 1000 and 30
    // give 33. perPage + 5 rows then leave 5 rows for page 2, which begins at data row 1 +
    // perPage.
    const int perPage = static_cast<int>(measure.metrics().availableHeight / probe.model.GetRowHeight(1));

    ContactGrid grid(perPage + 5);
    ui::grid::GridPrinter job = grid.printer();
    ASSERT_TRUE(job.printToPdf(QString::fromStdString(dir.file("two.pdf"))));
    ASSERT_EQ(job.pageCount(), 2);
    ASSERT_EQ(pdfPages(dir.file("two.pdf")), 2);
    EXPECT_EQ(job.firstRowOfPage(2), 1 + perPage);

    const QString first = pdfPageText(dir.file("two.pdf"), 1);
    const QString second = pdfPageText(dir.file("two.pdf"), 2);
    EXPECT_TRUE(first.contains(QStringLiteral("第 1 页 , 共 2 页")));
    EXPECT_TRUE(first.contains(ContactGrid::qname(perPage)));
    EXPECT_FALSE(first.contains(ContactGrid::qname(perPage + 1)));
    for (const QString& expected : {kCaption, QStringLiteral("姓名"), QStringLiteral("住宅电话"),
                                    ContactGrid::qname(perPage + 1), ContactGrid::qname(perPage + 5),
                                    QStringLiteral("第 2 页 , 共 2 页")})
        EXPECT_TRUE(second.contains(expected)) << expected.toStdString() << " missing from:\n"
                                               << second.toStdString();
    EXPECT_FALSE(second.contains(ContactGrid::qname(perPage)));
}

TEST(GridPrinterTest, HiddenColumnIsLeftOut)
{
    test::TempDir dir;
    ContactGrid grid(3);
    grid.model.SetColumnWidth(3, 0);
    ui::grid::GridPrinter job = grid.printer();
    ASSERT_TRUE(job.printToPdf(QString::fromStdString(dir.file("cols.pdf"))));

    const QString text = pdfPageText(dir.file("cols.pdf"), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("移动电话")));
    EXPECT_TRUE(text.contains(QStringLiteral("13900001001")));
    EXPECT_FALSE(text.contains(QStringLiteral("住宅电话"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("HOME")));
}

TEST(GridPrinterTest, PageSizeFollowsTheTableAndThePaper)
{
    ContactGrid grid(2);
    grid.model.SetColumnWidth(2, 0);
    auto printer = a4Printer();
    ui::grid::GridPrinter job = grid.printer();
    job.prepare(*printer);
    const ui::grid::PageMetrics m = job.metrics();

    // Measured from a 9-unit font: a line a little taller than the font, letters narrower.
    EXPECT_GE(m.lineHeight, 9);
    EXPECT_LE(m.lineHeight, 14);
    EXPECT_GE(m.charWidth, 3);
    EXPECT_LE(m.charWidth, 7);

    const int columns = grid.model.GetColumnWidth(0) + grid.model.GetColumnWidth(1) + grid.model.GetColumnWidth(3);
    // The page is as wide as the visible columns plus eight character widths: columns totalling
    // 400 with charWidth 5 give 440.
    EXPECT_EQ(m.pageWidth, columns + 8 * m.charWidth);
    // The height keeps the paper's proportions, with the product taken in long long before the
    // integer division: width 440 on a 1000 by 1414 page gives 622160 / 1000 = 622.
    EXPECT_EQ(m.pageHeight, static_cast<long long>(m.pageWidth) * printer->height() / printer->width());
    EXPECT_EQ(m.availableHeight, m.pageHeight - grid.model.GetRowHeight(0) - 6 * m.lineHeight);
}

TEST(GridPrinterTest, PageBreaksFollowTheRowHeights)
{
    // Starts with only the title row; the same job is prepared again in each case after the data
    // rows are replaced.
    ContactGrid grid(0);
    auto printer = a4Printer();
    ui::grid::GridPrinter job = grid.printer();
    job.prepare(*printer);
    const int avail = static_cast<int>(job.metrics().availableHeight);
    ASSERT_GT(avail, 20);

    struct Case {
        const char* what;
        std::vector<int> heights; // of data rows 1, 2, ...
        std::vector<int> starts;  // first data row of each page
    };
    // Tracing "exactly full pages": rows 1 and 2 (avail - 10 and 10) fill page 1 exactly, and
    // hidden row 3 stays with them. Row 4 (1) and row 5 (avail - 1) fill page 2, so row 6 starts
    // page 3, giving {1, 4, 6}.
    const Case cases[] = {
        {"no data rows", {}, {1}},
        {"all rows hidden", {0, 0, 0}, {1}},
        {"exactly full pages do not break",
         {avail - 10, 10, 0, 1, avail - 1, 1},
         {1, 4, 6}},
        {"a hidden row at a break stays on the earlier page", {avail, 0, 1}, {1, 3}},
        {"a row taller than a page gets a page of its own", {avail + 5, 3}, {1, 2}},
        {"hidden rows before an overlong row leave no empty page", {0, avail + 5}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.model.DeleteDataRows();
        for (int h : c.heights)
            grid.model.SetRowHeight(grid.model.InsertRow("x"), h);
        job.prepare(*printer);
        ASSERT_EQ(job.pageCount(), static_cast<int>(c.starts.size()));
        for (int page = 1; page <= job.pageCount(); ++page)
            EXPECT_EQ(job.firstRowOfPage(page), c.starts[static_cast<std::size_t>(page - 1)]) << "page " << page;
        // Page numbers start at 1, and any page outside 1 to pageCount gives -1.
        EXPECT_EQ(job.firstRowOfPage(0), -1);
        EXPECT_EQ(job.firstRowOfPage(job.pageCount() + 1), -1);
    }
}

TEST(GridPrinterTest, OnlyTitleAndOwnCellColoursReachPaper)
{
    ContactGrid grid(3);
    ui::grid::GridModel& m = grid.model;
    m.ApplyColourScheme(0); // data text (0,0,196) on (227,227,227); titles (116,58,58) on (211,209,218)
    m.SetItemBkColour(0, 2, rgb(10, 20, 30));
    m.SetItemBkColour(1, 1, rgb(227, 227, 227));
    m.SetItemFgColour(1, 1, rgb(0, 0, 196));
    m.SetItemBkColour(1, 2, rgb(255, 255, 0));
    m.SetItemFgColour(1, 3, rgb(200, 0, 0));
    // Two hovers: the first only records the row, the second paints row 3.
    m.HoverCell({2, 1});
    m.HoverCell({3, 1});
    // Hovering paints row 3's text in the hover colour in the model; the last case shows that this
    // colour never reaches the printed page.
    ASSERT_EQ(m.GetItemFgColour(3, 2), ui::grid::GridModel::kHoverColour);

    const QColor black(Qt::black);
    struct Case {
        const char* what;
        int row, col;
        ui::grid::PrintColours expected;
    };
    // Row 0 and column 0 take the scheme's title colours unless a cell has its own background.
    // Data cells print with no fill and black text unless their own colours differ from the
    // scheme's default data colours, as cell (1,1) shows.
    const Case cases[] = {
        {"title with the scheme's colours", 0, 1, {QColor(211, 209, 218), QColor(116, 58, 58)}},
        {"title with its own background", 0, 2, {QColor(10, 20, 30), QColor(116, 58, 58)}},
        {"number column is a title too", 2, 0, {QColor(211, 209, 218), QColor(116, 58, 58)}},
        {"plain data cell", 2, 2, {std::nullopt, black}},
        {"own colours equal to the default cell's", 1, 1, {std::nullopt, black}},
        {"own background", 1, 2, {QColor(255, 255, 0), black}},
        {"own text colour", 1, 3, {std::nullopt, QColor(200, 0, 0)}},
        {"hover colour of the hot row", 3, 2, {std::nullopt, black}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ui::grid::PrintColours got = ui::grid::printColours(m, c.row, c.col);
        // Fills are compared first by whether they are present and then by name, which QColor
        // gives as #rrggbb, so alpha plays no part in the comparison.
        EXPECT_EQ(got.fill.has_value(), c.expected.fill.has_value());
        if (got.fill && c.expected.fill) {
            EXPECT_EQ(got.fill->name(), c.expected.fill->name());
        }
        EXPECT_EQ(got.text.name(), c.expected.text.name());
    }
}

TEST(GridPrinterTest, PrintDialogOffersOnlyAllPagesAndCancels)
{
    ContactGrid grid(1);
    bool seen = false;
    QAbstractPrintDialog::PrintDialogOptions options;
    // A zero-time shot runs once printWithDialog's dialog is executing its event loop; it reads
    // the options, then rejects the dialog so the call returns false.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        options = dialog->options();
        EXPECT_EQ(dialog->printRange(), QAbstractPrintDialog::AllPages);
        dialog->reject();
    });
    EXPECT_FALSE(grid.printer().printWithDialog(nullptr));
    ASSERT_TRUE(seen);
    for (auto option : {QAbstractPrintDialog::PrintToFile, QAbstractPrintDialog::PrintSelection,
                        QAbstractPrintDialog::PrintPageRange, QAbstractPrintDialog::PrintCurrentPage})
        EXPECT_FALSE(options.testFlag(option)) << option;
}

TEST(GridPrinterTest, UnwritableFileFailsThePrint)
{
    ContactGrid grid(1);
    // The folder at the root does not exist, so the PDF cannot be written and printToPdf must
    // return false.
    EXPECT_FALSE(grid.printer().printToPdf(QStringLiteral("/nonexistent-dir/out.pdf")));
}

TEST(GridPrinterTest, CaptionComesFromTheNearestTitledWindow)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Lorvane通讯录"));
    // panel and grid are parented to window, which deletes them when it goes out of scope.
    auto* panel = new QWidget(&window);
    auto* grid = new QWidget(panel);
    EXPECT_EQ(ui::grid::nearestCaption(grid), QStringLiteral("Lorvane通讯录"));
    panel->setWindowTitle(QStringLiteral("内层"));
    // A title set later on the nearer ancestor takes priority over the outer window's title; an
    // untitled widget without ancestors, or nullptr, gives an empty string.
    EXPECT_EQ(ui::grid::nearestCaption(grid), QStringLiteral("内层"));
    QWidget untitled;
    EXPECT_EQ(ui::grid::nearestCaption(&untitled), QString());
    EXPECT_EQ(ui::grid::nearestCaption(nullptr), QString());
}

TEST(GridPrinterTest, PreviewTakesTheMainWindowsPlaceUntilClosed)
{
    ContactGrid grid(3);
    QWidget main;
    main.setWindowTitle(kCaption);
    main.show();

    grid.printer().preview(&main);
    ui::grid::CViewPrintPreview* preview = ui::grid::CViewPrintPreview::current();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(preview->isMaximized());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Lorvane－打印预览"));
    // Polls for up to five seconds until the preview shows the one page that three rows fill.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->view()->pageCount() == 1; }, 5000));
    EXPECT_EQ(preview->printer().docName(), kCaption);

    // Its print command prints the same pages through the same job.
    test::TempDir dir;
    // Sends the preview's own printer to a PDF file, so its print command writes pages this test
    // can read back.
    preview->printer().setOutputFormat(QPrinter::PdfFormat);
    preview->printer().setOutputFileName(QString::fromStdString(dir.file("preview.pdf")));
    preview->view()->print();
    EXPECT_EQ(pdfPages(dir.file("preview.pdf")), 1);
    EXPECT_TRUE(pdfPageText(dir.file("preview.pdf"), 1).contains(QStringLiteral("第 1 页 , 共 1 页")));

    // A second request while it is open brings back the same preview.
    grid.printer().preview(&main);
    EXPECT_EQ(ui::grid::CViewPrintPreview::current(), preview);
    // A second preview request reuses the open preview rather than adding another child to main.
    EXPECT_EQ(main.findChildren<ui::grid::CViewPrintPreview*>().size(), 1);

    QPointer<ui::grid::CViewPrintPreview> watch(preview);
    preview->close();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(ui::grid::CViewPrintPreview::current(), nullptr);
    // The QPointer turns null once the closed preview is destroyed, which the wait here allows up
    // to five seconds for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 5000));
}

TEST(GridPrinterTest, PreviewKeepsAModalMainWindowRunning)
{
    ContactGrid grid(3);
    QDialog main;
    main.setWindowTitle(kCaption);
    bool hiddenDuringPreview = false, shownAfterPreview = false, finishedInsideExec = false;

    // Both timers are parented to main and fire inside main.exec()'s event loop: the first opens
    // the preview and the second, 50 ms later, checks the windows and closes it.
    QTimer::singleShot(0, &main, [&] { grid.printer().preview(&main); });
    QTimer::singleShot(50, &main, [&] {
        hiddenDuringPreview = !main.isVisible() && ui::grid::CViewPrintPreview::current();
        if (ui::grid::CViewPrintPreview::current())
            ui::grid::CViewPrintPreview::current()->close();
        shownAfterPreview = main.isVisible();
        finishedInsideExec = true;
        // done(42) ends exec with 42, so the result, together with finishedInsideExec, shows the
        // checks ran while the modal loop was still running.
        main.done(42);
    });
    const int result = main.exec();
    EXPECT_TRUE(finishedInsideExec);
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(hiddenDuringPreview);
    EXPECT_TRUE(shownAfterPreview);
}

} // namespace
} // namespace lv::ui
