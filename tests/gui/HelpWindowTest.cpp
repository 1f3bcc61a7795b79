#include "app/CHelpWindow.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace lv::app {
namespace {

TEST(HelpWindowTest, TopicsThreeAndFourAreTheProgramsOwnPages)
{
    CHelpWindow help;
    ASSERT_TRUE(help.showTopic(3));
    EXPECT_EQ(help.pageTitle(), QStringLiteral("如何使用 Lorvane"));
    EXPECT_TRUE(help.findChild<QTextBrowser*>("helpBrowser")->toPlainText().contains(QStringLiteral("LXM")));
    ASSERT_TRUE(help.showTopic(4));
    EXPECT_EQ(help.pageTitle(), QStringLiteral("如何拨号"));
    EXPECT_TRUE(help.findChild<QTextBrowser*>("helpBrowser")->toPlainText().contains(QStringLiteral("没有Windows电话拨号程序错误")));
    EXPECT_FALSE(help.showTopic(9));
}

// The distance between the centres of two windows' frames; a few pixels come from
// rounding the centres of rectangles of odd and even sizes.
int centreDistance(const QWidget& a, const QWidget& b)
{
    return (a.frameGeometry().center() - b.frameGeometry().center()).manhattanLength();
}

// Shows a window at a place and size, as the window that asks for help.
bool showAt(QWidget& window, const QRect& geometry)
{
    window.setGeometry(geometry);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

TEST(HelpWindowTest, OpensCentredOnTheAskingWindowAsAWindowOfItsOwn)
{
    QWidget first;
    ASSERT_TRUE(showAt(first, {40, 30, 700, 540}));
    CHelpWindow* help = CHelpWindow::open(3, &first);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isWindow());
    EXPECT_EQ(help->parentWidget(), &first) << "kept in front of the window that asked";
    EXPECT_LE(centreDistance(*help, first), 4);

    // A modal dialog that asks gets the same window, moved over to it and not blocked by it.
    QDialog dialog;
    dialog.setGeometry(200, 200, 360, 200);
    CHelpWindow* again = nullptr;
    QTimer::singleShot(0, [&] {
        again = CHelpWindow::open(4, &dialog);
        dialog.reject();
    });
    dialog.exec();
    ASSERT_EQ(again, help);
    EXPECT_EQ(help->parentWidget(), &dialog);
    EXPECT_EQ(help->pageTitle(), QStringLiteral("如何拨号"));
    EXPECT_LE(centreDistance(*help, dialog), 4);
    help->close();
}

TEST(HelpWindowTest, StaysOnTheScreenBesideAnAskerAtItsEdge)
{
    QWidget corner;
    ASSERT_TRUE(showAt(corner, {0, 0, 120, 80}));
    CHelpWindow* help = CHelpWindow::open(3, &corner);
    const QRect area = corner.screen()->availableGeometry();
    EXPECT_GE(help->frameGeometry().left(), area.left());
    EXPECT_GE(help->frameGeometry().top(), area.top());
    help->close();
}

} // namespace
} // namespace lv::app
