/*
 * Checks how CFlatButton paints by grabbing it to an image and comparing pixels with its palette
 * colours. At rest it has no edge, and while the pointer rests over it the edge is raised. When
 * pressed, the edge is sunken and the text moves one pixel right and down. When disabled the text
 * is cut into the face, and with focus a dotted rectangle runs three pixels inside. The helpers
 * turn the text's pixels into sets of points, so the pressed and disabled looks can be compared as
 * shifts of the resting one.
 */
#include "ui/CFlatButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace lv::ui {
namespace {

// Colours are matched exactly, so only unsmoothed text gives a usable set; antialiased edge pixels
// would fall outside it.
QSet<QPair<int, int>> pointsOf(const QImage& image, const QColor& colour)
{
    QSet<QPair<int, int>> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour.rgb())
                out.insert({x, y});
    return out;
}

QSet<QPair<int, int>> shifted(const QSet<QPair<int, int>>& points, int dx, int dy)
{
    QSet<QPair<int, int>> out;
    for (const auto& [x, y] : points)
        out.insert({x + dx, y + dy});
    return out;
}

// A letter button with unsmoothed text, so its pixels are exactly the palette colours.
struct LetterButton {
    CFlatButton button{QStringLiteral("W")};
    QPalette pal;

    LetterButton()
    {
        QFont f = button.font();
        f.setStyleStrategy(QFont::NoAntialias);
        f.setPixelSize(14);
        button.setFont(f);
        // At 24 by 24 the far corner is pixel (23, 23), which the pressed test checks.
        button.resize(24, 24);
        // The palette is taken while the button is enabled; the disabled test reads the greyed
        // palette afresh.
        pal = button.palette();
    }
    QImage image() { return button.grab().toImage(); }
};

TEST(CFlatButtonTest, PointerRestingOverTheButtonEtchesItsEdgeUntilItLeaves)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* button = new CFlatButton(QStringLiteral("A"));
    button->setObjectName(QStringLiteral("letterA"));
    layout->addWidget(button);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPalette pal = button->palette();
    EXPECT_EQ(button->grab().toImage().pixel(0, 0), pal.color(QPalette::Button).rgb()) << "no edge at rest";

    QTest::mouseMove(button, button->rect().center());
    // Hover state follows a real pointer event, so the window must be exposed and the test waits
    // until the button reports the pointer over it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isMouseOver(); }));
    EXPECT_TRUE(button->isTracking());
    const QImage hot = button->grab().toImage();
    // The raised edge is Dark on the outer corner and Light one pixel in and at the far corner.
    EXPECT_EQ(hot.pixel(0, 0), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(hot.pixel(1, 1), pal.color(QPalette::Light).rgb());
    EXPECT_EQ(hot.pixel(hot.width() - 1, hot.height() - 1), pal.color(QPalette::Light).rgb());

    QTest::mouseMove(&window, QPoint(1, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isMouseOver(); }));
    EXPECT_FALSE(button->isTracking());
    EXPECT_EQ(button->grab().toImage().pixel(0, 0), pal.color(QPalette::Button).rgb());
}

TEST(CFlatButtonTest, PressedTextMovesOneRightAndDownInASunkenEdge)
{
    LetterButton letter;
    const auto ink = pointsOf(letter.image(), letter.pal.color(QPalette::ButtonText));
    // Guards against a near-empty set, which would let the shift comparison pass trivially.
    ASSERT_GT(ink.size(), 10);
    letter.button.setDown(true);
    const QImage pressed = letter.image();
    EXPECT_EQ(pointsOf(pressed, letter.pal.color(QPalette::ButtonText)), shifted(ink, 1, 1));
    EXPECT_EQ(pressed.pixel(0, 0), letter.pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(pressed.pixel(1, 1), letter.pal.color(QPalette::Shadow).rgb());
    EXPECT_EQ(pressed.pixel(23, 23), letter.pal.color(QPalette::Light).rgb());
}

TEST(CFlatButtonTest, DisabledTextIsCutIntoTheFace)
{
    LetterButton letter;
    const auto ink = pointsOf(letter.image(), letter.pal.color(QPalette::ButtonText));
    letter.button.setEnabled(false);
    const QImage disabled = letter.image();
    const QPalette greyed = letter.button.palette();
    EXPECT_TRUE(pointsOf(disabled, letter.pal.color(QPalette::ButtonText)).isEmpty());
    EXPECT_EQ(pointsOf(disabled, greyed.color(QPalette::Dark)), ink);
    // Light shows at the shifted text except where it overlaps the unshifted Dark text, which is
    // drawn on top.
    EXPECT_EQ(pointsOf(disabled, greyed.color(QPalette::Light)), shifted(ink, 1, 1) - ink);
}

TEST(CFlatButtonTest, FocusRectangleRunsThreePixelsInside)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* button = new CFlatButton(QStringLiteral("B"));
    button->setFixedSize(30, 30);
    layout->addWidget(button);
    window.show();
    // Focus is only given to a widget in the active window, hence the wait before setFocus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->hasFocus(); }));
    const QImage image = button->grab().toImage();
    const QColor ink = button->palette().color(QPalette::ButtonText);
    // Dotted: every other pixel along the top side, three in from the edge.
    EXPECT_EQ(image.pixel(3, 3), ink.rgb());
    EXPECT_EQ(image.pixel(5, 3), ink.rgb());
    EXPECT_NE(image.pixel(4, 3), ink.rgb());
    EXPECT_NE(image.pixel(2, 3), ink.rgb());
    EXPECT_NE(image.pixel(3, 2), ink.rgb());
}

} // namespace
} // namespace lv::ui
