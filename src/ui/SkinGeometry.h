#pragma once
// The geometry of a skinned window frame, in window coordinates: the border sizes
// a theme's pictures give, how an edge picture is laid along an edge, where the
// caption buttons and the caption text are, what a point of the frame is for, and
// the outline cut from the title bar's transparent colour. No drawing here.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace lv::ui {

// A rectangle: left, top, width, height.
struct SkinRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // Returns whether the point lies inside (right and bottom edges excluded).
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    friend bool operator==(const SkinRect&, const SkinRect&) = default;
};

// Theme numbers (coordinates, shifts, picture sizes) are cut to within this of zero:
// far off any screen, and sums of a few of them stay far from overflowing an int.
inline constexpr int kMaxSkinCoordinate = 1 << 16;

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The four edges, in the order theme files name them.
enum class Edge { Top, Left, Right, Bottom };
inline constexpr int kEdgeCount = 4;

// What a caption button does: theme files give these numbers.
enum class CaptionAction { Close = 0, Maximize = 1, Minimize = 2 };
inline constexpr int kCaptionActionCount = 3;

// An edge picture cut along the edge: [0, start) is drawn once at the edge's start,
// [start, middleEnd) is repeated, [middleEnd, length) is drawn once at its end.
struct EdgePieces {
    int length = 0; // the picture's length along the edge (one half of it)
    int start = 0;
    int middleEnd = 0;
};

// Returns the pieces of a picture of that length: the middle runs from the fixed
// start to (length - fixed end), and is one pixel long when that is not past the start.
// Fixed lengths are cut to the picture.
EdgePieces edgePieces(int length, int fixedStart, int fixedEnd);

// One copy of a picture run onto an edge: source offset, destination offset, length.
struct TileCopy {
    int from = 0;
    int to = 0;
    int length = 0;
    friend bool operator==(const TileCopy&, const TileCopy&) = default;
};

// Returns the copies that paint an edge of edgeLength: the start once at 0, the
// middle repeated (the last copy cut to fit), the end piece once ending exactly at
// edgeLength, each cut to the edge and to the picture. Later copies paint over
// earlier ones.
std::vector<TileCopy> tileEdge(const EdgePieces& pieces, int edgeLength);

// A caption button of the theme.
struct CaptionButton {
    int x = 0;          // from the window's right edge to the button's left edge
    int y = 0;
    int stateWidth = 0; // one state picture's width
    int height = 0;
    bool hasRestore = false; // the maximise button has a picture for the maximised window
};

// A loaded theme's frame: border sizes, edge pieces and caption buttons.
struct SkinLayout {
    int titleHeight = 0;
    int leftWidth = 0;
    int rightWidth = 0;
    int bottomHeight = 0;
    std::array<EdgePieces, kEdgeCount> edges; // indexed by Edge
    int buttonImageCount = 3;
    // Indexed by CaptionAction; a theme may leave any of them out.
    std::array<std::optional<CaptionButton>, kCaptionActionCount> buttons;
    int textShift = 0;
    int textShiftVert = 0;

    const EdgePieces& edge(Edge e) const { return edges[static_cast<int>(e)]; }
    const std::optional<CaptionButton>& button(CaptionAction a) const { return buttons[static_cast<int>(a)]; }
};

// Returns a button's rectangle on a window of that width.
SkinRect buttonRect(const CaptionButton& button, int windowWidth);

// Returns the client area of a window of that size: the window inset by the borders.
SkinRect clientRect(const SkinLayout& layout, int windowWidth, int windowHeight);

// Returns the rectangle the caption text is centred in: from (text shift, text shift
// vertical) to (window width less the top picture's end piece, title height).
SkinRect captionTextRect(const SkinLayout& layout, int windowWidth);

// What the window had before the skin took its frame.
struct FrameAbilities {
    bool resizable = true;
    bool minimizeBox = true;
    bool maximizeBox = true;
};

// What a point of the window is.
enum class FrameHit {
    Nowhere, // outside the window
    Client,
    Caption,
    SystemMenu,
    Close,
    Minimize,
    Maximize,
    Border, // a border of a window that cannot be resized
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// The small icon's square side and its place in the title bar.
inline constexpr int kSmallIconSize = 16;
inline constexpr int kSmallIconTop = 5;
// The band at the window's top edge that resizes: the title bar is the top border
// but must stay a place to drag the window by.
inline constexpr int kTopSizingBand = 4;

// Returns what the point (window coordinates) is, the first match winning: close,
// minimise and maximise buttons (the last two only when the window had the box),
// the system-menu icon, the corners and borders when the window is resizable,
// the rest of the title bar, the client area.
FrameHit hitTest(const SkinLayout& layout, const FrameAbilities& abilities, int windowWidth, int windowHeight,
                 int x, int y);

// Returns the rectangles, one pixel high, of the runs of a picture's pixels whose
// colour is not the transparent one, row by row. Pixels are 0xAARRGGBB with the
// alpha ignored; stride counts pixels.
std::vector<SkinRect> opaqueRuns(const std::uint32_t* pixels, int width, int height, int stride,
                                 std::uint32_t transparentRgb);

} // namespace lv::ui
