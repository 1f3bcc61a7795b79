// 查找重复联系人 from the main window's menu: the sets shown side by side, the marks,
// keeping another contact, leaving one out, merging, skipping and the messages.

#include "app/CAddressBookDlg.h"
#include "base/Gbk.h"
#include "support/WindowFixture.h"
#include "tools/CDuplicatesDlg.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lv::tools {
namespace {

// Table rows 0 and 1 hold the keep and include boxes, so book column c sits in row kFirstFieldRow
// + c − 1 and the name (column 1) is row 2.
constexpr int kFirstFieldRow = 2;

struct DuplicatesDlgTest : test::WindowFixture {
    // Chooses the menu item and hands the open dialog to work, which must close it.
    void runDialog(const std::function<void(CDuplicatesDlg&)>& work)
    {
        inModal<CDuplicatesDlg>(
            [&] { window->findChild<QAction*>(QStringLiteral("menu%1").arg(app::kCmdFindDuplicates))->trigger(); },
            [&](CDuplicatesDlg& dlg) {
                work(dlg);
                // An ASSERT inside work returns from the lambda early, so a dialog still open is
                // rejected here to end its modal loop.
                if (dlg.isVisible())
                    dlg.reject();
            });
    }

    // Column 1 of the grid is the name, and rows are book rows counted from 1.
    std::string name(int row) const { return toUtf8(window->book().grid().GetCellText(row, 1)); }
    QString pane(int i) const { return window->findChild<QLabel*>(QStringLiteral("pane%1").arg(i))->text(); }
};

QTableWidget& table(CDuplicatesDlg& dlg) { return *dlg.findChild<QTableWidget*>("fields"); }
QString positionText(CDuplicatesDlg& dlg) { return dlg.findChild<QLabel*>("position")->text(); }
QColor background(CDuplicatesDlg& dlg, int column, int bookColumn)
{
    // Table columns are the contacts shown and rows are book fields. Colours are compared with
    // each other, never with fixed values.
    return table(dlg).item(kFirstFieldRow + bookColumn - 1, column)->background().color();
}

TEST_F(DuplicatesDlgTest, NoDuplicatesIsToldAndNothingOpens)
{
    // Names and numbers all differ, so the command only shows a message and leaves the book
    // unmodified.
    open("张三,139,,,,,,,,,,,\r\n李四,138,,,,,,,,,,,\r\n");
    window->OnCommand(app::kCmdFindDuplicates);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"没有找到重复的联系人。"});
    EXPECT_FALSE(window->book().isModified());
}

TEST_F(DuplicatesDlgTest, MergingKeepsTheChosenContactAndMovesOnToTheNextSet)
{
    // Two sets: 张三 and 老张 share one mobile number written two ways, and 李四 and 小李 share an e-mail
    // address in different case.
    open("张三,13900001111,,,,,,,,,,朋友,\r\n"
         "李四,,,,,,,li@x.cn,,,,,\r\n"
         "老张,+86 139-0000-1111,,甲公司,,,,,,,,同事,\r\n"
         "小李,,,,,,,LI@x.cn,,,,,\r\n");
    runDialog([&](CDuplicatesDlg& dlg) {
        EXPECT_EQ(positionText(dlg), QStringLiteral("第 1 组，共 2 组（2 个联系人）"));
        QTableWidget& t = table(dlg);
        ASSERT_EQ(t.columnCount(), 2);
        // Column 1 is the set's second contact, 老张, in book row 3.
        EXPECT_EQ(t.item(kFirstFieldRow, 1)->text(), QStringLiteral("老张"));
        // Kept 张三: 老张's name and group differ, his employer fills an empty field.
        EXPECT_NE(background(dlg, 1, 1), background(dlg, 1, 4));
        EXPECT_EQ(background(dlg, 1, 1), background(dlg, 1, 12));
        // One number written two ways joins the contacts, yet both texts are kept.
        EXPECT_EQ(background(dlg, 1, 2), background(dlg, 1, 1));

        // Keep 老张 instead.
        dlg.setKept(1);
        // With 老张 kept, 张三 in column 0 becomes the contact marked against him.
        EXPECT_EQ(background(dlg, 0, 1), background(dlg, 0, 12));
        if (const QByteArray shots = qgetenv("LORVANE_DUPLICATES_PNG_DIR"); !shots.isEmpty()) {
            EXPECT_TRUE(dlg.grab().save(QString::fromLocal8Bit(shots) + "/duplicates.png"));
        }
        // Merging deletes 张三's row. Each of his differing fields is noted in 老张's column 11 as
        // 合并:field:value, followed by a tab.
        dlg.findChild<QPushButton*>("merge")->click();

        EXPECT_EQ(name(1), "李四");
        EXPECT_EQ(name(2), "老张");
        EXPECT_EQ(toUtf8(window->book().grid().GetCellText(2, 11)),
                  "合并:姓名:张三\t合并:移动电话:13900001111\t合并:组别:朋友\t");
        EXPECT_EQ(pane(0), QStringLiteral("  通讯录已修改，请保存"));
        EXPECT_EQ(pane(1), QStringLiteral(" 总共3条记录"));

        // The second set's rows are numbered as the book now is.
        EXPECT_EQ(positionText(dlg), QStringLiteral("第 2 组，共 2 组（2 个联系人）"));
        // The first book rows were 张三 1, 李四 2, 老张 3 and 小李 4. With row 1 gone, 李四 and 小李 are rows
        // 1 and 3.
        EXPECT_EQ(dlg.shownRows(), (std::vector<int>{1, 3}));
        EXPECT_EQ(t.item(kFirstFieldRow, 1)->text(), QStringLiteral("小李"));
        // Skipping the last set closes the dialog, and the prompt then says every set has been
        // seen.
        dlg.findChild<QPushButton*>("skip")->click();
        EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"所有重复联系人都已看过。"});
    EXPECT_EQ(window->book().dataRowCount(), 3);
}

TEST_F(DuplicatesDlgTest, AnUntickedContactStaysAndOneLeftAloneCannotMerge)
{
    // Three contacts with the same name. The first has no number, the other two have 137 and 136.
    open("王伟,,,,,,,,,,,,\r\n王伟,137,,,,,,,,,,,\r\n王伟,136,,,,,,,,,,,\r\n");
    runDialog([&](CDuplicatesDlg& dlg) {
        QPushButton* merge = dlg.findChild<QPushButton*>("merge");
        // With both other contacts unticked, only the kept one is left, so merge is disabled.
        dlg.setIncluded(1, false);
        dlg.setIncluded(2, false);
        EXPECT_FALSE(merge->isEnabled());
        dlg.setIncluded(0, false); // the kept contact stays ticked
        EXPECT_EQ(table(dlg).item(1, 0)->checkState(), Qt::Checked);

        // Ticking the third contact again merges rows 1 and 3. The kept row 1 takes 136, and row 2
        // (137) stays.
        dlg.setIncluded(2, true);
        EXPECT_TRUE(merge->isEnabled());
        merge->click();
        EXPECT_FALSE(dlg.isVisible());
    });
    ASSERT_EQ(window->book().dataRowCount(), 2);
    EXPECT_EQ(toUtf8(window->book().grid().GetCellText(1, 2)), "136");
    EXPECT_EQ(toUtf8(window->book().grid().GetCellText(2, 2)), "137");
    EXPECT_EQ(pane(1), QStringLiteral(" 总共2条记录"));

    // 撤销 takes the whole merge back and the book is as saved again.
    window->OnCommand(app::kCmdUndo);
    ASSERT_EQ(window->book().dataRowCount(), 3);
    EXPECT_EQ(toUtf8(window->book().grid().GetCellText(1, 2)), "");
    EXPECT_EQ(toUtf8(window->book().grid().GetCellText(3, 2)), "136");
    EXPECT_FALSE(window->book().isModified());
}

TEST_F(DuplicatesDlgTest, ABigSetIsShownAPageAtATime)
{
    // The expected position text shows a first page of 1 to 40 out of 45, which matches five
    // contacts more than a page. The numbers run from 1000 to 1044.
    const std::size_t people = CDuplicatesDlg::kMaxShown + 5;
    std::string book;
    for (std::size_t i = 0; i < people; ++i)
        book += "王伟," + std::to_string(1000 + i) + ",,,,,,,,,,,\r\n";
    open(book);
    runDialog([&](CDuplicatesDlg& dlg) {
        EXPECT_EQ(table(dlg).columnCount(), static_cast<int>(CDuplicatesDlg::kMaxShown));
        EXPECT_EQ(positionText(dlg), QStringLiteral("第 1 组，共 1 组（45 个联系人，这里是第 1 至 40 个）"));
        // Merging the first 40 contacts leaves one row. The remaining five move up to rows 2 to 6,
        // and the first of them carries number 1040.
        dlg.findChild<QPushButton*>("merge")->click();
        // The rest of the set follows, numbered as the book now is.
        EXPECT_EQ(positionText(dlg), QStringLiteral("第 1 组，共 1 组（45 个联系人，这里是第 41 至 45 个）"));
        EXPECT_EQ(dlg.shownRows(), (std::vector<int>{2, 3, 4, 5, 6}));
        EXPECT_EQ(table(dlg).item(kFirstFieldRow + 1, 0)->text(), QStringLiteral("1040"));
        dlg.findChild<QPushButton*>("skip")->click();
        EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(window->book().dataRowCount(), 6);
}

TEST_F(DuplicatesDlgTest, TickingAnotherKeepBoxByMouseMovesTheKeep)
{
    open("王伟,137,,,,,,,,,,,\r\n王伟,136,,,,,,,,,,,\r\n");
    runDialog([&](CDuplicatesDlg& dlg) {
        QTableWidget& t = table(dlg);
        // Row 0 holds the keep boxes, so this is the second contact's box.
        QTableWidgetItem* keepSecond = t.item(0, 1);
        const QRect cell = t.visualItemRect(keepSecond);
        // The check box sits at the cell's left edge.
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
        EXPECT_EQ(keepSecond->checkState(), Qt::Checked);
        EXPECT_EQ(t.item(0, 0)->checkState(), Qt::Unchecked);
        dlg.findChild<QPushButton*>("merge")->click();
    });
    ASSERT_EQ(window->book().dataRowCount(), 1);
    // The second contact, number 136, was kept, so its number is the one left.
    EXPECT_EQ(toUtf8(window->book().grid().GetCellText(1, 2)), "136");
}

} // namespace
} // namespace lv::tools
