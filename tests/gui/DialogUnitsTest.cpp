// Dialog units as a dialog template's controls are placed in them: a quarter of the
// font's average letter width, an eighth of its height, edges mapped one by one.

#include "ui/DialogUnits.h"
#include "ui/Fonts.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace lv::ui {
namespace {

TEST(DialogUnitsTest, EdgesAreMappedAndRoundedToNearest)
{
    const DialogUnits units(6, 12); // 宋体 of 9 points on a 96-dpi screen
    EXPECT_EQ(units.size(240, 134), QSize(360, 201));
    struct Case {
        QRect dialogUnits;
        QRect pixels;
    };
    const Case cases[] = {
        // 123 × 1.5 = 184.5 and 220 × 1.5 = 330: the half rounds up; the right edge is
        // the pixel before the mapped one.
        {{123, 5, 97, 24}, QRect(QPoint(185, 8), QPoint(329, 43))},
        {{1, 48, 37, 10}, QRect(QPoint(2, 72), QPoint(56, 86))},
        {{39, 63, 194, 8}, QRect(QPoint(59, 95), QPoint(349, 106))},
    };
    for (const Case& c : cases) {
        const QRect& d = c.dialogUnits;
        EXPECT_EQ(units.rect(d.x(), d.y(), d.width(), d.height()), c.pixels) << d.x() << "," << d.y();
    }
}

TEST(DialogUnitsTest, BaseUnitsFollowTheFont)
{
    QFont font(mapFaceName(QStringLiteral("宋体")));
    font.setPointSize(9);
    const DialogUnits units(font);
    const QFontMetrics metrics(font);
    EXPECT_EQ(units.baseHeight(), metrics.height());
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(units.baseWidth(), (letters / 26 + 1) / 2);
    // A larger font spreads the same template wider.
    font.setPointSize(18);
    EXPECT_GT(DialogUnits(font).x(240), units.x(240));
}

} // namespace
} // namespace lv::ui
