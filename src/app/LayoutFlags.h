#pragma once
// How the main window's controls follow a change of its client size. Each control
// carries one flag: -1 keeps it where it is, 0 moves it by half the change, and any
// other value is a sum of the bits below. Kept free of widgets so it can be checked
// by itself.

namespace lv::app {

// The flag of a control that keeps its place and size.
inline constexpr int kLayoutFixed = -1;

// The bits of a layout flag; a flag of 0 (no bit) moves by half the change both ways.
enum LayoutBit : int {
    kMoveRight = 1,      // moves right by dx
    kMoveDown = 2,       // moves down by dy
    kMoveRightHalf = 4,  // moves right by dx / 2
    kMoveDownHalf = 8,   // moves down by dy / 2
    kWiden = 16,         // widens by dx
    kHeighten = 32,      // heightens by dy
};

// A control's rectangle in client coordinates.
struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

// Returns where a control goes when the client area changes by dx and dy. Halves are
// truncated towards zero.
LayoutRect applyLayoutFlag(const LayoutRect& rect, int flag, int dx, int dy);

} // namespace lv::app
