// The record commands of the main window end to end, with the real record dialog.

#include "app/CAddressBookDlg.h"
#include "app/CRecordDlg.h"
#include "base/Gbk.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"
#include "ui/grid/CGridCtrl.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace lv::app {
namespace {

struct MainWindowRecordTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    std::unique_ptr<CAddressBookDlg> window;

    void open(const char* utf8Book)
    {
        dir.write("book.ctk", gbk(utf8Book));
        window = std::make_unique<CAddressBookDlg>(dir.path(), prompt, dir.file("registry.ini"));
        window->recordDialog = runRecordDialog;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    ui::grid::GridModel& model() { return window->findChild<ui::grid::CGridCtrl*>()->model(); }
    std::string names()
    {
        std::string out;
        for (int r = 1; r < model().GetRowCount(); ++r)
            out += model().GetCellText(r, 0) + ":" + toUtf8(model().GetCellText(r, 1)) + " ";
        return out;
    }
    QString pane(int i) { return window->findChild<QLabel*>(QStringLiteral("pane%1").arg(i))->text(); }
};

TEST_F(MainWindowRecordTest, AddAfterTheThirdOfFiveThroughTheRecordDialog)
{
    open("一,,,,,,,,,,,,\n二,,,,,,,,,,,,\n三,,,,,,,,,,,,\n四,,,,,,,,,,,,\n五,,,,,,,,,,,,\n");
    model().SetFocusCell(3, 1);
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<CRecordDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->grid()->model().SetCellText(0, 1, gbk("新人"));
        dlg->findChild<QPushButton*>("ok")->click();
    });
    window->findChild<QAction*>("tool32781")->trigger(); // 新 增
    EXPECT_EQ(names(), "1:一 2:二 3:三 4:新人 5:四 6:五 ");
    EXPECT_EQ(model().GetFocusCell().row, 0) << "no record is current after adding";
    EXPECT_EQ(pane(1), QStringLiteral(" 总共6条记录"));
    EXPECT_EQ(pane(0), QStringLiteral("  通讯录已修改，请保存"));
}

TEST_F(MainWindowRecordTest, MoveUpSkipsRowsAFilterHid)
{
    open("甲,,,,,,,,,,,朋友,\n乙,,,,,,,,,,,同学,\n丙,,,,,,,,,,,朋友,\n");
    model().SetRowHeight(2, 0);
    model().SetFocusCell(3, 1);
    window->findChild<QPushButton*>("moveUpButton")->click();
    EXPECT_EQ(names(), "1:丙 2:乙 3:甲 ");
    EXPECT_EQ(model().GetFocusCell().row, 1);
}

TEST_F(MainWindowRecordTest, DeletingTheLastContactLeavesThePlaceholder)
{
    open("唯一,,,,,,,,,,,,\n");
    model().SetFocusCell(1, 1);
    prompt.answers = {true};
    window->findChild<QAction*>("tool32783")->trigger(); // 删 除
    EXPECT_EQ(names(), "1: ");
    EXPECT_EQ(pane(1), QStringLiteral(" 总共0条记录"));
    EXPECT_TRUE(window->book().placeholder());
}

} // namespace
} // namespace lv::app
