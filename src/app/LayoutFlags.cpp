/*
 * Shifts and resizes a control's rectangle by its layout flag as the client area changes; with dx
 * 7, kMoveRightHalf | kWiden moves it right by 3 and widens it by 7.
 */
#include "app/LayoutFlags.h"

namespace lv::app {

LayoutRect applyLayoutFlag(const LayoutRect& rect, int flag, int dx, int dy)
{
    if (flag == kLayoutFixed)
        return rect;
    LayoutRect out = rect;
    if (flag == 0) {
        out.x += dx / 2;
        out.y += dy / 2;
        return out;
    }
    if (flag & kMoveRight)
        out.x += dx;
    if (flag & kMoveDown)
        out.y += dy;
    if (flag & kMoveRightHalf)
        out.x += dx / 2;
    if (flag & kMoveDownHalf)
        out.y += dy / 2;
    if (flag & kWiden)
        out.width += dx;
    if (flag & kHeighten)
        out.height += dy;
    return out;
}

} // namespace lv::app
