#pragma once
// Where the pie chart control draws what: the square of the disc, the sectors from
// the start angle on, the legend down the right edge and the percentages inside the
// larger slices. Pure arithmetic on pixels, so the rules can be checked without a
// display; the control paints exactly what this returns.
//
// Angles are whole degrees, 0 at twelve o'clock, growing clockwise.

#include "ui/grid/GridTypes.h"

#include <string>
#include <vector>

namespace lv::tools {

struct PiePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PiePoint&, const PiePoint&) = default;
};

// A rectangle whose right and bottom edges lie just outside it.
struct PieRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return width() <= 0 || height() <= 0; }
    PiePoint centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
    friend bool operator==(const PieRect&, const PieRect&) = default;
};

// One slice of the chart.
struct PieSlice {
    ui::grid::Colour fill = 0;
    ui::grid::Colour text = 0; // of its percentage
    int angle = 0;
    std::string label; // GBK
};

// The disc sits this far left of the centre, leaving room for the legend.
inline constexpr int kPieLegendRoom = 52;
// Percentages stand at this fraction of the radius.
inline constexpr double kPercentRadius = 0.6;

// Returns the disc's square in a client area of this size: below twice the title's
// height (none without a title), as large as fits, on the bottom edge, shifted left.
PieRect pieSquare(int clientWidth, int clientHeight, int titleHeight);

// Returns the point at an angle on the circle of the square, or at a fraction of its
// radius; any angle is first brought into 0 to 359.
PiePoint pointOnCircle(const PieRect& pie, int angle, double radiusFactor = 1.0);

// Everything one paint draws, in painting order.
struct PieFrame {
    struct Sector {
        int start = 0; // running angles: start + the slice's angle = end
        int end = 0;
        PiePoint from; // on the circle at start and end
        PiePoint to;
        bool filled = false;
        ui::grid::Colour fill = 0;
    };
    struct LegendRow {
        PieRect swatch;
        int labelRight = 0; // the label is right-aligned to end here
        ui::grid::Colour fill = 0;
        std::string label; // GBK
    };
    struct Percentage {
        PiePoint centre;
        std::string text;
        ui::grid::Colour colour = 0;
    };
    PieRect pie;
    std::vector<Sector> sectors;
    std::vector<LegendRow> legend;
    std::vector<Percentage> percentages;
};

// Returns what to draw for the slices from startAngle in a client area of this width
// whose disc square is pie, with legend rows of labelHeight pixels.
PieFrame planPie(const PieRect& pie, int clientWidth, int labelHeight, const std::vector<PieSlice>& slices,
                 int startAngle);

} // namespace lv::tools
