// The statistics dialog opened from the main window: the summary, the chart's slices
// and percentages as drawn, and turning the pie by dragging.

#include "app/CAddressBookDlg.h"
#include "base/Gbk.h"
#include "support/WindowFixture.h"
#include "tools/CPieChartCtrl.h"
#include "tools/CStatisticsDlg.h"
#include "ui/CLabelCtrl.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace lv::tools {
namespace {

struct StatisticsDlgTest : test::WindowFixture {
    // Runs the statistics command and hands the open dialog to look.
    void runStatistics(const std::function<void(CStatisticsDlg&)>& look)
    {
        inModal<CStatisticsDlg>([&] { window->OnCommand(app::kCmdStatistics); },
                                [&](CStatisticsDlg& dlg) {
                                    look(dlg);
                                    dlg.findChild<QPushButton*>("ok")->click();
                                });
    }
};

// Returns the colour at a point of the chart as drawn.
QColor colourAt(CPieChartCtrl& chart, PiePoint p) { return chart.grab().toImage().pixelColor(p.x, p.y); }

TEST_F(StatisticsDlgTest, ThreeClassmatesAndAFriendFillThreeQuartersAndAQuarter)
{
    open("甲,,,,,,,,,,,同学,\r\n乙,,,,,,,,,,,朋友,\r\n丙,,,,,,,,,,,同学,\r\n丁,,,,,,,,,,,同学,\r\n");
    runStatistics([](CStatisticsDlg& dlg) {
        EXPECT_EQ(dlg.findChild<ui::CLabelCtrl*>("summary")->text(), QStringLiteral("目前您的通讯录总共有4个联系人\n分成5组"));
        CPieChartCtrl& chart = *dlg.chart();
        // Five groups of the default list: the empty ones get no angle.
        ASSERT_EQ(chart.slices().size(), 5u);
        EXPECT_EQ(toUtf8(chart.slices()[0].label), "同学(3人)");
        EXPECT_EQ(chart.slices()[0].angle, 270);
        EXPECT_EQ(toUtf8(chart.slices()[1].label), "朋友(1人)");
        EXPECT_EQ(chart.slices()[1].angle, 90);

        const PieFrame plan = chart.plan();
        ASSERT_EQ(plan.percentages.size(), 2u);
        EXPECT_EQ(plan.percentages[0].text, "75%");
        EXPECT_EQ(plan.percentages[1].text, "25%");
        EXPECT_EQ(plan.legend.size(), 5u);
        // The drawn disc: the first slice's colour at half past nine of the clock,
        // the second's at half past ten.
        const PieRect pie = chart.pieRect();
        EXPECT_EQ(colourAt(chart, pointOnCircle(pie, 200, 0.8)), QColor(255, 0, 255));
        EXPECT_EQ(colourAt(chart, pointOnCircle(pie, 290, 0.8)), QColor(99, 50, 19));
        dlg.grab().save(QString::fromStdString(::testing::TempDir()) + "statistics.png");
    });
}

TEST_F(StatisticsDlgTest, DraggingNinetyPixelsRightTurnsAQuarterAndLeavesTheLegend)
{
    open("甲,,,,,,,,,,,同学,\r\n乙,,,,,,,,,,,朋友,\r\n丙,,,,,,,,,,,同学,\r\n丁,,,,,,,,,,,同学,\r\n");
    runStatistics([](CStatisticsDlg& dlg) {
        CPieChartCtrl& chart = *dlg.chart();
        const PieRect pie = chart.pieRect();
        const PieFrame before = chart.plan();
        const QImage legendBefore = chart.grab(QRect(chart.width() - 120, 0, 120, 80)).toImage();
        const QPoint from(pie.centre().x, pie.centre().y);
        QTest::mousePress(&chart, Qt::LeftButton, {}, from);
        for (int dx = 10; dx <= 90; dx += 10)
            QTest::mouseMove(&chart, from + QPoint(dx, 0));
        QTest::mouseRelease(&chart, Qt::LeftButton, {}, from + QPoint(90, 0));
        EXPECT_EQ(chart.startAngle(), 90);
        const PieFrame after = chart.plan();
        for (std::size_t i = 0; i < after.sectors.size(); ++i)
            EXPECT_EQ(after.sectors[i].start, before.sectors[i].start + 90);
        // The 90-degree slice now lies between twelve and three o'clock.
        EXPECT_EQ(colourAt(chart, pointOnCircle(pie, 20, 0.8)), QColor(99, 50, 19));
        EXPECT_EQ(chart.grab(QRect(chart.width() - 120, 0, 120, 80)).toImage(), legendBefore);
        // Moving without the button held turns nothing.
        QTest::mouseMove(&chart, from + QPoint(150, 0));
        EXPECT_EQ(chart.startAngle(), 90);
    });
}

TEST_F(StatisticsDlgTest, AnEmptyGroupBoxLeavesTheChartBlank)
{
    dir.write("lorv.ini", "[ctk]\r\nGroup List=\r\nGroup List Count=0\r\n");
    open("甲,,,,,,,,,,,同学,\r\n");
    runStatistics([](CStatisticsDlg& dlg) {
        EXPECT_TRUE(dlg.findChild<ui::CLabelCtrl*>("summary")->text().isEmpty());
        EXPECT_TRUE(dlg.chart()->slices().empty());
        EXPECT_TRUE(dlg.chart()->plan().legend.empty());
    });
}

} // namespace
} // namespace lv::tools
