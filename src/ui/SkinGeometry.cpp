/*
 * Pure frame geometry with no drawing and no state kept between calls. Picture sizes and fixed
 * lengths from a theme become EdgePieces once at load, and tileEdge turns them into copy runs for
 * each edge length at paint time. The SkinLayout, together with the current window size, yields
 * the button, client and caption rectangles and the meaning of a pointer position. opaqueRuns
 * scans a rendered title bar row by row for the pixels that stay in the window's outline.
 */
#include "ui/SkinGeometry.h"

#include <algorithm>

namespace lv::ui {

EdgePieces edgePieces(int length, int fixedStart, int fixedEnd)
{
    EdgePieces pieces;
    pieces.length = std::max(0, length);
    // Theme files are typed by hand: a negative length would reach past the picture,
    // and one longer than the picture draws nothing more than the whole picture.
    pieces.start = std::clamp(fixedStart, 0, pieces.length);
    pieces.middleEnd = pieces.length - std::clamp(fixedEnd, 0, pieces.length);
    // Fixed pieces that meet or overlap leave a one-pixel middle at start: length 10, start 6, end
    // 6 gives middleEnd 4, raised to 7. With start equal to length the middle lies one past the
    // picture, which tileEdge allows for.
    if (pieces.middleEnd <= pieces.start)
        pieces.middleEnd = pieces.start + 1;
    return pieces;
}

std::vector<TileCopy> tileEdge(const EdgePieces& pieces, int edgeLength)
{
    std::vector<TileCopy> copies;
    if (edgeLength <= 0 || pieces.length <= 0)
        return copies;
    const auto add = [&](int from, int to, int length) {
        // A negative destination means the end piece is longer than the edge: the source start
        // moves forward by the overhang so the piece's last pixels still end at edgeLength. Edge 5
        // with an end piece of 8 starting at source 2: to -3 becomes from 5, length 5, to 0.
        if (to < 0) {
            from -= to;
            length += to;
            to = 0;
        }
        length = std::min({length, edgeLength - to, pieces.length - from});
        if (length > 0 && from >= 0)
            copies.push_back({from, to, length});
    };

    add(0, 0, pieces.start);
    // A fixed start longer than the picture leaves no middle to repeat.
    const int endLength = std::max(0, pieces.length - pieces.middleEnd);
    const int middleLength = std::min(pieces.middleEnd, pieces.length) - pieces.start;
    if (middleLength > 0) {
        const int middleStop = edgeLength - endLength;
        // Edge 20 with start 3, middle [3,6) and end 4: middle copies land at 3, 6, 9, 12 and 15,
        // the last cut to one pixel by middleStop 16; the end piece then goes at 16.
        for (int to = pieces.start; to < middleStop; to += middleLength)
            add(pieces.start, to, std::min(middleLength, middleStop - to));
    }
    add(pieces.middleEnd, edgeLength - endLength, endLength);
    return copies;
}

SkinRect buttonRect(const CaptionButton& button, int windowWidth)
{
    // x counts back from the window's right edge: button x 50 on a 300-wide window starts at 250.
    return {windowWidth - button.x, button.y, button.stateWidth, button.height};
}

SkinRect clientRect(const SkinLayout& layout, int windowWidth, int windowHeight)
{
    return {layout.leftWidth, layout.titleHeight,
            std::max(0, windowWidth - layout.leftWidth - layout.rightWidth),
            std::max(0, windowHeight - layout.titleHeight - layout.bottomHeight)};
}

SkinRect captionTextRect(const SkinLayout& layout, int windowWidth)
{
    const EdgePieces& top = layout.edge(Edge::Top);
    const int right = windowWidth - std::max(0, top.length - top.middleEnd);
    return {layout.textShift, layout.textShiftVert, std::max(0, right - layout.textShift),
            std::max(0, layout.titleHeight - layout.textShiftVert)};
}

FrameHit hitTest(const SkinLayout& layout, const FrameAbilities& abilities, int windowWidth, int windowHeight,
                 int x, int y)
{
    if (!SkinRect{0, 0, windowWidth, windowHeight}.contains(x, y))
        return FrameHit::Nowhere;
    const auto onButton = [&](CaptionAction action) {
        const auto& button = layout.button(action);
        return button && buttonRect(*button, windowWidth).contains(x, y);
    };
    if (onButton(CaptionAction::Close))
        return FrameHit::Close;
    if (abilities.minimizeBox && onButton(CaptionAction::Minimize))
        return FrameHit::Minimize;
    if (abilities.maximizeBox && onButton(CaptionAction::Maximize))
        return FrameHit::Maximize;
    if (SkinRect{layout.leftWidth, kSmallIconTop, kSmallIconSize, kSmallIconSize}.contains(x, y))
        return FrameHit::SystemMenu;

    const bool left = x < layout.leftWidth;
    const bool right = x >= windowWidth - layout.rightWidth;
    const bool bottom = y >= windowHeight - layout.bottomHeight;
    if (abilities.resizable) {
        const bool topCorner = y < layout.titleHeight;
        if (topCorner && left)
            return FrameHit::TopLeft;
        if (topCorner && right)
            return FrameHit::TopRight;
        if (bottom && left)
            return FrameHit::BottomLeft;
        if (bottom && right)
            return FrameHit::BottomRight;
        if (left)
            return FrameHit::Left;
        if (right)
            return FrameHit::Right;
        if (bottom)
            return FrameHit::Bottom;
        // The top border resizes only in its first few rows, so the rest of the title bar falls
        // through to Caption: with title height 30, y 2 is Top and y 10 is Caption.
        if (y < std::min(kTopSizingBand, layout.titleHeight))
            return FrameHit::Top;
    }
    if (y < layout.titleHeight)
        return FrameHit::Caption;
    if (left || right || bottom)
        return FrameHit::Border;
    return FrameHit::Client;
}

std::vector<SkinRect> opaqueRuns(const std::uint32_t* pixels, int width, int height, int stride,
                                 std::uint32_t transparentRgb)
{
    std::vector<SkinRect> runs;
    const std::uint32_t key = transparentRgb & 0xFFFFFFu;
    for (int y = 0; y < height; ++y) {
        // The row offset is computed in ptrdiff_t so y times stride cannot overflow an int.
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        int x = 0;
        while (x < width) {
            // Alpha is masked off on both sides. A row T T A A T A (T transparent) gives runs at x
            // 2 width 2 and at x 5 width 1.
            while (x < width && (row[x] & 0xFFFFFFu) == key)
                ++x;
            const int begin = x;
            while (x < width && (row[x] & 0xFFFFFFu) != key)
                ++x;
            if (x > begin)
                runs.push_back({begin, y, x - begin, 1});
        }
    }
    return runs;
}

} // namespace lv::ui
