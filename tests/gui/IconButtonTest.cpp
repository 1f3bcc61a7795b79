/*
 * Tests CIconButton's colour slots and icons, mostly without showing a window. changeColour moves
 * all three channels of one slot by one common step, cut short so that no channel leaves 0 to 255.
 * It reports a bad index or amount through ColourResult and leaves every slot unchanged. The icon
 * and background tests send enter and leave events, or press the button, and then read pixels from
 * currentIcon or grab to see which icon and colour each state picks.
 */
#include "ui/CIconButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>

#include <gtest/gtest.h>

namespace lv::ui {
namespace {

using Result = CIconButton::ColourResult;

struct ShiftCase {
    QColor from;
    int amount;
    QColor to;
};

TEST(CIconButtonTest, ChangeColourMovesEveryChannelAsFarAsTheNearestLimitAllows)
{
    // The step is cut to the least room any channel has in that direction. For +10 from
    // (100,100,250), blue has only 5 left, so all three channels rise by 5. A channel already at
    // its limit blocks the whole shift, as (255,10,10) + 1 shows.
    const ShiftCase cases[] = {
        {{100, 100, 250}, 10, {105, 105, 255}}, // blue is 5 from 255, so every channel gets 5
        {{100, 100, 250}, -10, {90, 90, 240}},
        {{5, 200, 30}, -10, {0, 195, 25}},      // red is 5 from 0
        {{0, 0, 0}, -1, {0, 0, 0}},
        {{255, 10, 10}, 1, {255, 10, 10}},
        {{0, 0, 0}, 255, {255, 255, 255}},
        {{255, 255, 255}, -255, {0, 0, 0}},
        {{10, 20, 30}, 0, {10, 20, 30}},
    };
    for (const auto& c : cases) {
        CIconButton button;
        ASSERT_EQ(button.setColour(CIconButton::TextIn, c.from), Result::Ok);
        EXPECT_EQ(button.changeColour(CIconButton::TextIn, c.amount, false), Result::Ok);
        EXPECT_EQ(button.colour(CIconButton::TextIn), c.to) << c.from.name().toStdString() << " + " << c.amount;
    }
}

TEST(CIconButtonTest, ChangeColourRefusesABadIndexOrAmountAndKeepsTheColour)
{
    struct Case {
        int index;
        int amount;
        Result expected;
    };
    // Valid indexes run from 0 to kColourCount − 1, so 5 is accepted while 6 and −1 are not.
    // Amounts run from −255 to 255, ends included. Every slot is set to the same grey first, so
    // any slot that changed can be spotted.
    const Case cases[] = {
        {6, 10, Result::BadIndex},   {-1, 10, Result::BadIndex}, {0, 256, Result::BadAmount},
        {0, -256, Result::BadAmount}, {5, 255, Result::Ok},       {0, -255, Result::Ok},
    };
    for (const auto& c : cases) {
        CIconButton button;
        for (int i = 0; i < CIconButton::kColourCount; ++i)
            ASSERT_EQ(button.setColour(i, QColor(120, 120, 120)), Result::Ok);
        EXPECT_EQ(button.changeColour(c.index, c.amount, false), c.expected) << c.index << ", " << c.amount;
        // After a refusal every slot must still hold the grey, not only the one that was named.
        if (c.expected != Result::Ok) {
            for (int i = 0; i < CIconButton::kColourCount; ++i)
                EXPECT_EQ(button.colour(i), QColor(120, 120, 120));
        }
    }
}

TEST(CIconButtonTest, RestingIconIsAGreyCopyAndPointingShowsTheColouredOne)
{
    CIconButton button(QStringLiteral("添加"));
    button.setObjectName(QStringLiteral("addButton"));
    // GreyCopy makes the button derive its resting icon from the same file with the colour
    // removed. That is why equal red, green and blue at the sampled pixel mean grey.
    ASSERT_TRUE(button.setIcons(QStringLiteral(":/controls/add-16.svg"), CIconButton::SecondIcon::GreyCopy));
    // The centre of the add icon is the green disc just beside the white bar.
    const auto pixel = [&] { return QColor(button.currentIcon().toImage().pixel(4, 11)); };
    EXPECT_EQ(pixel().red(), pixel().green());
    EXPECT_EQ(pixel().green(), pixel().blue());

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isMouseOver());
    // While hovered, the coloured icon is shown: at the same pixel, green must lead red by more
    // than 50.
    EXPECT_GT(pixel().green(), pixel().red() + 50);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(pixel().red(), pixel().green());
}

TEST(CIconButtonTest, MissingIconFileIsReported)
{
    CIconButton button;
    EXPECT_FALSE(button.setIcons(QStringLiteral(":/controls/no-such-icon.png")));
    // A missing second file also fails the call, and neither failed call leaves any icon set.
    EXPECT_FALSE(button.setIcons(QStringLiteral(":/controls/add-16.svg"), QStringLiteral(":/controls/none.png")));
    EXPECT_TRUE(button.currentIcon().isNull());
}

TEST(CIconButtonTest, BackgroundFollowsTheStateColours)
{
    CIconButton button(QStringLiteral("查找"));
    button.resize(80, 28);
    ASSERT_EQ(button.setColour(CIconButton::BackgroundOut, QColor(10, 200, 30)), Result::Ok);
    ASSERT_EQ(button.setColour(CIconButton::BackgroundIn, QColor(200, 10, 30)), Result::Ok);
    ASSERT_EQ(button.setColour(CIconButton::BackgroundPressed, QColor(30, 10, 200)), Result::Ok);
    // Pixel (4,4) lies inside the 80×28 button and away from its text, so it shows only the
    // background fill for the current state.
    const auto background = [&] { return QColor(button.grab().toImage().pixel(4, 4)); };
    EXPECT_EQ(background(), QColor(10, 200, 30));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(background(), QColor(200, 10, 30));
    // Pressed wins over hover: the button still has the pointer in it when setDown makes it
    // pressed.
    button.setDown(true);
    EXPECT_EQ(background(), QColor(30, 10, 200));
}

} // namespace
} // namespace lv::ui
