/*
 * Checks the lamp's picture strip and the widget that shows it. The strip is a 48×128 image of
 * round 16-pixel lamps, with one row per colour and one column per shade. The widget shows one
 * picture centred, chosen by colour row and shade, and can flash the bright shade for a given time
 * before going back to dark. A second flash during a flash starts the timing over.
 */
#include "ui/CStatusLamp.h"

#include <QTest>

#include <gtest/gtest.h>

namespace lv::ui {
namespace {

// Weighs red, green and blue by 299, 587 and 114 thousandths, so pure white gives 255 and pure red
// gives 76.
int luma(const QColor& c)
{
    return (c.red() * 299 + c.green() * 587 + c.blue() * 114) / 1000;
}

// Returns the colour at the middle of the picture of a colour row and shade column.
QColor stripCentre(int colourOffset, int shade)
{
    // A picture's top-left corner sits at x = shade × 16 and y = colour offset, so shade 2 at
    // offset 16 is sampled at (40, 24).
    return QColor(CStatusLamp::strip().pixel(shade * 16 + 8, colourOffset + 8));
}

TEST(CStatusLampTest, StripHoldsARoundLampPerColourAndShade)
{
    const QImage strip = CStatusLamp::strip();
    ASSERT_EQ(strip.size(), QSize(48, 128));
    for (int row = 0; row < 128; row += 16) {
        for (int shade = 0; shade < 3; ++shade) {
            EXPECT_EQ(qAlpha(strip.pixel(shade * 16 + 8, row + 8)), 255) << row << "/" << shade;
            EXPECT_EQ(qAlpha(strip.pixel(shade * 16, row)), 0) << "corners are clear, " << row << "/" << shade;
        }
        EXPECT_GT(luma(stripCentre(row, CStatusLamp::kBright)), luma(stripCentre(row, CStatusLamp::kDimmed)));
        EXPECT_GT(luma(stripCentre(row, CStatusLamp::kDimmed)), luma(stripCentre(row, CStatusLamp::kDark)));
    }
    for (const int shade : {0, 1, 2}) {
        const QColor red = stripCentre(CStatusLamp::kRed, shade);
        const QColor green = stripCentre(CStatusLamp::kGreen, shade);
        EXPECT_GT(red.red(), red.green() + 40);
        EXPECT_GT(green.green(), green.red() + 40);
    }
}

TEST(CStatusLampTest, SetShowsTheChosenPictureCentred)
{
    CStatusLamp lamp;
    lamp.resize(30, 20);
    // A 16-pixel picture centred in 30×20 starts at (7, 2), so its middle is sampled at (15, 10).
    const auto centre = [&] { return QColor(lamp.grab().toImage().pixel(7 + 8, 2 + 8)); };
    lamp.set(CStatusLamp::kRed, CStatusLamp::kBright);
    EXPECT_EQ(centre(), stripCentre(CStatusLamp::kRed, CStatusLamp::kBright));
    lamp.set(CStatusLamp::kGreen, CStatusLamp::kDark);
    EXPECT_EQ(centre(), stripCentre(CStatusLamp::kGreen, CStatusLamp::kDark));
    // The further offset moves down the strip as the colour offset does.
    lamp.set(CStatusLamp::kRed, CStatusLamp::kBright, 16);
    // The test expects red's offset plus 16 to land on the green row of the strip.
    EXPECT_EQ(centre(), stripCentre(CStatusLamp::kGreen, CStatusLamp::kBright));
}

TEST(CStatusLampTest, FlashShowsTheBrightShadeForItsDurationThenTheDarkOne)
{
    CStatusLamp lamp;
    lamp.resize(16, 16);
    lamp.set(CStatusLamp::kGreen, CStatusLamp::kDark);
    const auto centre = [&] { return QColor(lamp.grab().toImage().pixel(8, 8)); };

    lamp.flash(200);
    EXPECT_TRUE(lamp.isFlashing());
    EXPECT_EQ(lamp.shadeColumn(), CStatusLamp::kBright);
    EXPECT_EQ(centre(), stripCentre(CStatusLamp::kGreen, CStatusLamp::kBright));
    QTest::qWait(100);
    EXPECT_TRUE(lamp.isFlashing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lamp.isFlashing(); }, 1000));
    EXPECT_EQ(lamp.shadeColumn(), CStatusLamp::kDark);
    EXPECT_EQ(lamp.colourOffset(), CStatusLamp::kGreen);
    EXPECT_EQ(centre(), stripCentre(CStatusLamp::kGreen, CStatusLamp::kDark));
    EXPECT_GT(luma(stripCentre(CStatusLamp::kGreen, CStatusLamp::kBright)),
              luma(stripCentre(CStatusLamp::kGreen, CStatusLamp::kDark)) + 40);
}

TEST(CStatusLampTest, FlashDuringAFlashStartsOver)
{
    CStatusLamp lamp;
    lamp.set(CStatusLamp::kRed, CStatusLamp::kDark);
    lamp.flash(300);
    QTest::qWait(200);
    // Restarting at 200 ms moves the end from 300 ms to about 500 ms, so at 400 ms the lamp must
    // still be flashing.
    lamp.flash(300);
    QTest::qWait(200);
    EXPECT_TRUE(lamp.isFlashing()) << "the first flash would have ended by now";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lamp.isFlashing(); }, 1000));
    EXPECT_EQ(lamp.shadeColumn(), CStatusLamp::kDark);
}

} // namespace
} // namespace lv::ui
