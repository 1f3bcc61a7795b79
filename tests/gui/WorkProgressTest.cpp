// The progress of long work: nothing before the first report, the wait cursor from
// then on, the dialog only once the work has taken longer than a moment, and a cancel
// that sticks.

#include "ui/WorkProgress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace lv::ui {
namespace {

QProgressDialog* progressDialog(QWidget& parent) { return parent.findChild<QProgressDialog*>("workProgress"); }

// Under the default show delay, two quick reports create the dialog but keep it hidden, while the
// wait cursor is set. Leaving the scope takes away both the cursor and the dialog.
TEST(WorkProgressTest, ShortWorkShowsOnlyTheWaitCursor)
{
    QWidget parent;
    {
        WorkProgress progress(QStringLiteral("正在导出……"), &parent);
        EXPECT_EQ(progressDialog(parent), nullptr) << "nothing before the first report";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(progress.report(0, 10));
        EXPECT_TRUE(progress.report(10, 10));
        ASSERT_NE(progressDialog(parent), nullptr);
        EXPECT_FALSE(progressDialog(parent)->isVisible());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(progressDialog(parent), nullptr);
}

TEST(WorkProgressTest, ACancelStaysThroughTheLastReport)
{
    QWidget parent;
    // The show delay is static and shared by every test, so it is put back to kShowAfterMs right
    // after the reports that needed a delay of zero.
    WorkProgress::setShowAfter(0);
    WorkProgress progress(QStringLiteral("正在导入……"), &parent);
    const auto report = progress.callback();
    EXPECT_TRUE(report(0, 4'000'000'000));
    EXPECT_TRUE(report(1'000'000'000, 4'000'000'000));
    WorkProgress::setShowAfter(WorkProgress::kShowAfterMs);
    EXPECT_TRUE(progressDialog(parent)->isVisible());
    // A billion of four billion is a quarter, and the dialog shows 250, so 64-bit sizes are scaled
    // down before they reach the dialog.
    EXPECT_EQ(progressDialog(parent)->value(), 250) << "sizes beyond an int are fine";
    // The cancel fires while the next report processes events, so that report already returns
    // false.
    QTimer::singleShot(0, [&] { progressDialog(parent)->cancel(); });
    EXPECT_FALSE(report(2'000'000'000, 4'000'000'000));
    EXPECT_FALSE(report(4'000'000'000, 4'000'000'000)) << "reaching the end does not forget the cancel";
    EXPECT_TRUE(progress.cancelled());
}

} // namespace
} // namespace lv::ui
