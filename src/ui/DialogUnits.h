#pragma once
// Dialog units, in which dialog templates place their controls: a quarter of the
// dialog font's average letter width across and an eighth of its height down. The
// pixels they come to follow the font installed today, so a template laid out for one
// face keeps its proportions in another.

#include <QFont>
#include <QRect>
#include <QSize>

namespace lv::ui {

class DialogUnits {
public:
    // Measures the font: the average width of the 52 ASCII letters, rounded as the
    // dialog manager rounds it, and the line height.
    explicit DialogUnits(const QFont& dialogFont);
    DialogUnits(int baseWidth, int baseHeight) : baseX_(baseWidth), baseY_(baseHeight) {}

    int baseWidth() const { return baseX_; }
    int baseHeight() const { return baseY_; }

    // Returns pixels for horizontal and vertical dialog units, rounded to nearest.
    int x(int units) const;
    int y(int units) const;
    // Returns the pixel rectangle of a template's (left, top, width, height): its edges
    // mapped one by one.
    QRect rect(int left, int top, int width, int height) const;
    QSize size(int width, int height) const { return {x(width), y(height)}; }

private:
    int baseX_;
    int baseY_;
};

} // namespace lv::ui
