/*
 * Converts dialog units to pixels from a font's average letter width and line height, rounding as
 * the dialog manager does.
 */
#include "ui/DialogUnits.h"

#include <QFontMetrics>
#include <QString>

namespace lv::ui {

namespace {

// Computes value × times / by rounded half away from zero: mulDiv(5, 7, 4) = 74 / 8 = 9,
// mulDiv(-5, 7, 4) = -9.
int mulDiv(int value, int times, int by) { return (2 * value * times + (value >= 0 ? by : -by)) / (2 * by); }

} // namespace

DialogUnits::DialogUnits(const QFont& dialogFont)
{
    const QFontMetrics metrics(dialogFont);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters / 26 is twice the average of 52 letters, so adding one and halving rounds: 364 gives
    // 14, then 7.
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

int DialogUnits::x(int units) const { return mulDiv(units, baseX_, 4); }

int DialogUnits::y(int units) const { return mulDiv(units, baseY_, 8); }

QRect DialogUnits::rect(int left, int top, int width, int height) const
{
    // The edges are mapped, not the size, as the dialog manager maps them.
    return QRect(QPoint(x(left), y(top)), QPoint(x(left + width) - 1, y(top + height) - 1));
}

} // namespace lv::ui
