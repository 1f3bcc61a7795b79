/*
 * Tests a balloon-shaped tip window that shows help text for controls of its owner window. Its
 * shape and colours are checked on a grab, and its text rectangle is checked against the ellipse.
 * Its tool table is checked too: adding the same control again replaces the entry, and negative
 * times fall back to defaults. The remaining tests drive a real active window. Resting the pointer
 * on a control starts a delay, after which the balloon appears at the pointer; a key, a button
 * press, leaving the control or the hide time ending each hide it, and near the screen's corner it
 * is pushed back onto the screen.
 */
#include "ui/CBalloonTip.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace lv::ui {
namespace {

// An owner window with one search box that has help and one plain label.
struct SearchWindow {
    // Members are built in order, so window exists before tip takes it as owner. They are
    // destroyed in reverse, so tip goes before window.
    QWidget window;
    // The layout reparents both widgets to window, and window then deletes them.
    QLineEdit* box = new QLineEdit;
    QLabel* plain = new QLabel(QStringLiteral("姓名"));
    CBalloonTip tip{&window};

    SearchWindow()
    {
        box->setObjectName(QStringLiteral("nameBox"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(plain);
        layout->addWidget(box);
        window.resize(240, 120);
        window.move(20, 20);
    }

    // Shows the window active, as the balloon only reacts while the program has the focus,
    // with the pointer on the label: Qt drops a move to where the pointer already is.
    bool showActive()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        QTest::mouseMove(plain, plain->rect().center());
        return true;
    }
};

// The default tip is 160 by 120, and its mask equals balloonRegion. That region is the ellipse
// plus the left pointer, so the tip's corners stay outside it.
TEST(CBalloonTipTest, ShapeIsTheEllipseAndTheLeftPointer)
{
    QWidget owner;
    CBalloonTip tip(&owner);
    EXPECT_EQ(tip.size(), QSize(160, 120));
    const QRegion shape = tip.balloonRegion();
    EXPECT_EQ(tip.mask(), shape);
    // The pointer: corners (0, 50), (15, 55), (15, 65); (5, 54) lies inside it only.
    EXPECT_TRUE(shape.contains(QPoint(5, 54)));
    // (85, 60) lies inside the ellipse, and (85, 0) lies on its top edge, where one pixel of edge
    // colour is drawn.
    EXPECT_TRUE(shape.contains(QPoint(85, 60)));
    for (const QPoint outside : {QPoint(158, 2), QPoint(1, 1), QPoint(12, 2), QPoint(2, 60), QPoint(158, 118)})
        EXPECT_FALSE(shape.contains(outside)) << outside.x() << "," << outside.y();

    const QImage image = tip.grab().toImage();
    const QColor fill(249, 254, 188);
    const QColor edge(0, 0, 255);
    EXPECT_EQ(QColor(image.pixel(85, 60)), fill);
    const QColor tipPixel(image.pixel(5, 54));
    EXPECT_TRUE(tipPixel == fill || tipPixel == edge);
    EXPECT_EQ(QColor(image.pixel(85, 0)), edge) << "one pixel of edge at the top";
    EXPECT_EQ(QColor(image.pixel(85, 1)), fill);
    EXPECT_NE(QColor(image.pixel(158, 2)), fill) << "the corner is left unpainted";
    EXPECT_NE(QColor(image.pixel(158, 2)), edge);
}

// The rectangle's corners lie on the ellipse at 45 degrees, so each half-side is the half-axis
// times about 0.7071. Left is 105 − 67.17 = 37.83 and top is 60 − 42.43 = 17.57.
TEST(CBalloonTipTest, TextSitsInTheRectangleInscribedInTheEllipse)
{
    QWidget owner;
    CBalloonTip tip(&owner);
    tip.setBalloonWidth(200);
    const QRectF r = tip.textRect();
    // Ellipse from x 10 to 200: centre (105, 60), half-axes 95 and 60.
    EXPECT_NEAR(r.left(), 105 - 95 * 0.7071, 0.01);
    EXPECT_NEAR(r.right(), 105 + 95 * 0.7071, 0.01);
    EXPECT_NEAR(r.top(), 60 - 60 * 0.7071, 0.01);
    EXPECT_NEAR(r.bottom(), 60 + 60 * 0.7071, 0.01);
}

// The second addTool for the same control replaces its text and colour. The hide time of −1
// becomes 5 seconds and the delay of −5 becomes 1000 ms. A control never added, such as the owner,
// has no entry.
TEST(CBalloonTipTest, AddingAToolAgainReplacesItAndNegativeTimesTakeTheDefaults)
{
    QWidget owner;
    QLineEdit box(&owner);
    CBalloonTip tip(&owner);
    tip.addTool(&box, QStringLiteral("输入姓名"), Qt::red, 2, 300);
    tip.addTool(&box, QStringLiteral("输入电话号码"), Qt::blue, -1, -5);
    const CBalloonTip::Tool* help = tip.tool(&box);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text, QStringLiteral("输入电话号码"));
    EXPECT_EQ(help->textColour, QColor(Qt::blue));
    EXPECT_EQ(help->hideSeconds, 5);
    EXPECT_EQ(help->showDelayMs, 1000);
    EXPECT_EQ(tip.tool(&owner), nullptr);
}

// With a 150 ms delay, the tip records the control and its text at once but stays hidden until the
// delay ends. It then appears with its top-left at the pointer's global position.
TEST(CBalloonTipTest, ShowsAfterTheDelayAtThePointerAndHidesOnAKey)
{
    SearchWindow w;
    w.tip.addTool(w.box, QStringLiteral("输入姓名的一部分查找联系人"), QColor(255, 0, 0), 5, 150);
    ASSERT_TRUE(w.showActive());

    const QPoint at = w.box->rect().center();
    QTest::mouseMove(w.box, at);
    EXPECT_EQ(w.tip.currentControl(), w.box);
    EXPECT_EQ(w.tip.currentText(), QStringLiteral("输入姓名的一部分查找联系人"));
    EXPECT_FALSE(w.tip.isVisible()) << "not before the delay";
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.tip.isVisible(); }, 2000));
    EXPECT_EQ(w.tip.pos(), w.box->mapToGlobal(at));

    QTest::keyClick(w.box, Qt::Key_A);
    EXPECT_FALSE(w.tip.isVisible());
    // Waiting well past the 150 ms delay shows that no show was left pending after the key.
    QTest::qWait(300);
    EXPECT_FALSE(w.tip.isVisible()) << "the key stopped the show timer too";
}

TEST(CBalloonTipTest, HidesWhenThePointerLeavesTheControlOrAButtonIsPressed)
{
    SearchWindow w;
    w.tip.addTool(w.box, QStringLiteral("输入电话号码"), {}, 5, 50);
    ASSERT_TRUE(w.showActive());

    QTest::mouseMove(w.box, w.box->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.tip.isVisible(); }, 2000));
    // Moving onto the label hides the tip and clears the current control.
    QTest::mouseMove(w.plain, w.plain->rect().center());
    EXPECT_FALSE(w.tip.isVisible());
    EXPECT_EQ(w.tip.currentControl(), nullptr);

    QTest::mouseMove(w.box, w.box->rect().center() + QPoint(5, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.tip.isVisible(); }, 2000));
    // A button press over the control hides the tip straight away. The release only restores the
    // mouse state.
    QTest::mousePress(w.box, Qt::LeftButton);
    EXPECT_FALSE(w.tip.isVisible());
    QTest::mouseRelease(w.box, Qt::LeftButton);
}

TEST(CBalloonTipTest, HidesOnItsOwnWhenTheHideTimeRunsOut)
{
    SearchWindow w;
    // A hide time of 1 second makes the tip hide on its own once it has been shown.
    w.tip.addTool(w.box, QStringLiteral("输入邮编"), {}, 1, 50);
    ASSERT_TRUE(w.showActive());
    QTest::mouseMove(w.box, w.box->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.tip.isVisible(); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.tip.isVisible(); }, 3000));
    EXPECT_EQ(w.tip.currentControl(), w.box) << "it stays hidden while the pointer is still there";
}

// The window sits near the screen's bottom-right, and the pointer rests near the box's right edge,
// so a tip at the pointer would spill off the screen. The tip is moved until its right and bottom
// edges meet the screen's, one past right() and bottom().
TEST(CBalloonTipTest, StaysOnTheScreenNearItsEdges)
{
    SearchWindow w;
    w.tip.addTool(w.box, QStringLiteral("输入地址"), {}, 5, 50);
    const QRect screen = w.window.screen()->geometry();
    w.window.move(screen.right() - 250, screen.bottom() - 130);
    ASSERT_TRUE(w.showActive());
    QTest::mouseMove(w.box, QPoint(w.box->width() - 3, w.box->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.tip.isVisible(); }, 2000));
    EXPECT_EQ(w.tip.x() + w.tip.width(), screen.x() + screen.width());
    EXPECT_EQ(w.tip.y() + w.tip.height(), screen.y() + screen.height());
}

} // namespace
} // namespace lv::ui
