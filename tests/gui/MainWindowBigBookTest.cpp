// The main window over a book of thousands of contacts: what it does to every row
// (group icons, hover colours, filters, a colour scheme) must leave each row pointing
// into the book's bytes, or moving the pointer over a big book slowly copies it
// into the heap.

#include "app/CAddressBookDlg.h"
#include "base/Gbk.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"
#include "ui/grid/CGridCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace lv::app {
namespace {

constexpr int kContacts = 3000;

// Contacts of every group of the default list and of one unknown group, surnames
// under Z and L, a remark on every third.
std::string bigBook()
{
    const char* const groups[] = {"同学", "朋友", "同事", "家庭", "亲戚", "球友"};
    std::string book;
    for (int i = 0; i < kContacts; ++i) {
        const std::string n = std::to_string(i);
        book += gbk((i % 2 ? "张" : "李") + n + ",139" + n + ",,北京大学,,北京市海淀区,100871,u" + n +
                    "@example.com,,," + (i % 3 ? "" : "老同学") + "," + groups[i % 6] + ",") +
                "\r\n";
    }
    return book;
}

void moveOver(QWidget* viewport, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

// Whether every data row still reads its fields from the loaded bytes.
::testing::AssertionResult everyRowInTheBuffer(const book::ContactBook& book)
{
    for (int r = 1; r <= book.dataRowCount(); ++r)
        if (book.grid().loadedRecord(r).data() == nullptr)
            return ::testing::AssertionFailure() << "row " << r << " was copied out of the book";
    return ::testing::AssertionSuccess();
}

TEST(MainWindowBigBookTest, HoverIconsAndFiltersLeaveEveryRowInTheBooksBytes)
{
    test::TempDir dir;
    test::FakePrompt prompt;
    dir.write("book.ctk", bigBook());
    CAddressBookDlg window(dir.path(), prompt, dir.file("registry.ini"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    book::ContactBook& book = window.book();
    ui::grid::CGridCtrl& grid = window.grid();
    const ui::grid::GridModel& model = grid.model();
    ASSERT_EQ(book.dataRowCount(), kContacts);
    // Every name cell carries its group's icon, yet only the title row has texts of its own.
    EXPECT_EQ(model.GetItemImage(kContacts, book::kColName), book.iconForGroup(book.cell(kContacts, book::kColGroup)));
    const int titleRowsOnly = model.materialisedRowCount();
    EXPECT_LE(titleRowsOnly, 1);
    EXPECT_TRUE(everyRowInTheBuffer(book));

    // The pointer down the name column over every row, a page at a time.
    QWidget* viewport = grid.viewport();
    QScrollBar* bar = grid.verticalScrollBar();
    const int x = grid.GetCellRect(1, book::kColName).center().x();
    int crossed = 0;
    for (;;) {
        for (int r = grid.topDataRow(); r > 0; r = model.visibleRowAfter(r)) {
            const QRect cell = grid.GetCellRect(r, book::kColName);
            if (cell.center().y() >= viewport->height())
                break;
            if (cell.center().y() >= 0) {
                moveOver(viewport, QPoint(x, cell.center().y()));
                ++crossed;
            }
        }
        if (bar->value() == bar->maximum())
            break;
        bar->setValue(bar->value() + bar->pageStep());
    }
    EXPECT_GE(crossed, kContacts);
    EXPECT_EQ(model.hotRow(), kContacts);
    EXPECT_EQ(model.GetItemFgColour(kContacts, book::kColMobile), ui::grid::GridModel::kHoverColour);
    EXPECT_EQ(model.GetItemFgColour(kContacts - 1, book::kColMobile), ui::grid::kDefaultColour);

    // The filters through their controls, and a colour scheme.
    window.findChild<QAbstractButton*>("letterZ")->click();
    EXPECT_FALSE(book.isRowVisible(kContacts - 1));
    window.findChild<QLineEdit*>("searchEdit")->setText(QStringLiteral("老同学"));
    window.findChild<QAbstractButton*>("searchButton")->click();
    EXPECT_TRUE(book.isRowVisible(1));
    EXPECT_FALSE(book.isRowVisible(2));
    window.findChild<QAbstractButton*>("letterAll")->click();
    grid.model().ApplyColourScheme(2);
    QApplication::processEvents();

    EXPECT_EQ(model.materialisedRowCount(), titleRowsOnly);
    EXPECT_TRUE(everyRowInTheBuffer(book));
    EXPECT_EQ(prompt.shown.size(), 0u);
}

} // namespace
} // namespace lv::app
