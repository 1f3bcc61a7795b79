/*
 * A loaded skin. load reads the theme file and hands loadTheme a decoding callback that stores
 * each picture in the renderer's own slot and reports its size, then keeps the layout and colours
 * loadTheme derives from those sizes. paintTitleBar renders the title bar into an image pre-filled
 * with the transparent colour; paintFrame draws that image and then the parts of the side and
 * bottom edges below it. outline turns a title bar image into the window's region by dropping
 * pixels of that same transparent colour. A renderer is only made by load, the default constructor
 * being private.
 */
#include "ui/SkinRenderer.h"

#include "ui/PictureFile.h"

#include <QPainter>
#include <QVector>

#include <algorithm>

namespace lv::ui {

namespace {

// A skin picture's file: far above any title bar, far below what memory would mind.
constexpr std::size_t kMaxSkinFileBytes = std::size_t{64} << 20;

// qRgb sets full alpha; this same conversion fills the title bar and keys the outline, so both
// compare the same colour.
QRgb toQRgb(grid::Colour c) { return qRgb(grid::redOf(c), grid::greenOf(c), grid::blueOf(c)); }

// Maps a caption action onto the FrameHit values that FrameState's hot and pressed hold, so
// paintButtons can compare them; a value outside the enum gives Nowhere.
FrameHit hitOf(CaptionAction action)
{
    switch (action) {
    case CaptionAction::Close:
        return FrameHit::Close;
    case CaptionAction::Maximize:
        return FrameHit::Maximize;
    case CaptionAction::Minimize:
        return FrameHit::Minimize;
    }
    return FrameHit::Nowhere;
}

} // namespace

std::optional<QImage> decodeSkinPicture(const std::string& path)
{
    return decodePictureFile(path, {"bmp", "jpeg", "gif"}, kMaxSkinPictureSide, kMaxSkinFileBytes);
}

std::optional<SkinRenderer> SkinRenderer::load(const std::string& themePath)
{
    const ThemeFile theme = readThemeFile(themePath);
    SkinRenderer skin;
    // loadTheme calls this once per picture; returning nothing fails the whole load, while the
    // returned size is what the layout is built from.
    const auto decode = [&skin](const PictureRequest& request) -> std::optional<PictureSize> {
        std::optional<QImage> picture = decodeSkinPicture(request.path);
        if (!picture)
            return std::nullopt;
        // The size is read before the picture is moved out into its slot.
        const PictureSize size{picture->width(), picture->height()};
        switch (request.kind) {
        case ThemePicture::Dialog:
            skin.dialog_ = std::move(*picture);
            break;
        case ThemePicture::Top:
        case ThemePicture::Left:
        case ThemePicture::Right:
        case ThemePicture::Bottom:
            // Subtracting Top requires the four edge kinds to follow one another in Edge order,
            // since edges_ is indexed by Edge.
            skin.edges_[static_cast<std::size_t>(request.kind) - static_cast<std::size_t>(ThemePicture::Top)] =
                std::move(*picture);
            break;
        case ThemePicture::Button:
            // A button of an unknown action still reports its size, so the load goes on, but its
            // picture is dropped.
            if (request.action >= 0 && request.action < kCaptionActionCount)
                skin.buttons_[static_cast<std::size_t>(request.action)] = std::move(*picture);
            break;
        case ThemePicture::Restore:
            skin.restore_ = std::move(*picture);
            break;
        }
        return size;
    };
    const std::optional<SkinLayout> layout = loadTheme(theme, decode);
    if (!layout)
        return std::nullopt;
    skin.layout_ = *layout;
    skin.colours_ = theme.colours;
    skin.usesTran_ = theme.usesTran;
    return skin;
}

void SkinRenderer::paintEdge(QPainter& painter, Edge edge, const QRect& area, bool active) const
{
    const QImage& picture = edges_[static_cast<std::size_t>(edge)];
    const bool across = edge == Edge::Top || edge == Edge::Bottom;
    // Top and bottom stack the active half over the inactive one; left and right put
    // them side by side.
    const int thickness = across ? picture.height() / 2 : picture.width() / 2;
    // A missing picture has width and height 0, so thickness 0 returns here, as does an empty area
    // such as a negative top span on a narrow window.
    if (thickness <= 0 || area.isEmpty())
        return;
    // Inactive reads the second half: a left picture 8 wide gives thickness 4 and source columns 4
    // to 7. Source and target runs have equal size, so nothing is scaled.
    const int half = active ? 0 : thickness;
    for (const TileCopy& copy : tileEdge(layout_.edge(edge), across ? area.width() : area.height())) {
        if (across)
            painter.drawImage(QRect(area.x() + copy.to, area.y(), copy.length, thickness), picture,
                              QRect(copy.from, half, copy.length, thickness));
        else
            painter.drawImage(QRect(area.x(), area.y() + copy.to, thickness, copy.length), picture,
                              QRect(half, copy.from, thickness, copy.length));
    }
}

void SkinRenderer::paintButtons(QPainter& painter, int windowWidth, const FrameState& state) const
{
    for (int a = 0; a < kCaptionActionCount; ++a) {
        const auto action = static_cast<CaptionAction>(a);
        const std::optional<CaptionButton>& button = layout_.button(action);
        if (!button)
            continue;
        const bool restore = action == CaptionAction::Maximize && state.maximized && button->hasRestore;
        const QImage& picture = restore ? restore_ : buttons_[static_cast<std::size_t>(a)];
        // The width comes from the picture itself, not the layout, so a restore picture of another
        // width still splits into its own states; buttonImageCount is at least 1 from loadTheme.
        const int stateWidth = picture.width() / layout_.buttonImageCount;
        const FrameHit code = hitOf(action);
        // 0 normal, 1 pressed, 2 hot: held down shows pressed only while the pointer is on it.
        int image = 0;
        if (state.pressed == code && state.hot == code)
            image = 1;
        else if (state.hot == code && state.pressed == FrameHit::Nowhere)
            image = 2;
        // Fewer than three states fall back: with two, hot shows the pressed picture; with one,
        // every state shows the normal one.
        image = std::min(image, layout_.buttonImageCount - 1);
        const SkinRect at = buttonRect(*button, windowWidth);
        painter.drawImage(QRect(at.x, at.y, stateWidth, picture.height()), picture,
                          QRect(image * stateWidth, 0, stateWidth, picture.height()));
    }
}

QImage SkinRenderer::paintTitleBar(QSize window, const FrameState& state, const CaptionLook& caption) const
{
    const int width = window.width();
    const int height = layout_.titleHeight;
    // A zero-width window or a theme with no title height gives a null image, which paintFrame
    // skips and outline turns into the plain rectangle.
    if (width <= 0 || height <= 0)
        return {};
    QImage bar(width, height, QImage::Format_RGB32);
    // Whatever no picture covers is cut away with the transparent colour.
    bar.fill(toQRgb(colours_.trans));
    QPainter painter(&bar);
    paintEdge(painter, Edge::Top, QRect(layout_.leftWidth, 0, width - layout_.leftWidth - layout_.rightWidth, height),
              state.active);
    // The side edges run the window's whole height; their tops are the title bar's ends.
    paintEdge(painter, Edge::Left, QRect(0, 0, layout_.leftWidth, window.height()), state.active);
    // The sides are tiled over the full window height here and again in paintFrame, so their
    // pieces line up where the title bar ends; the image's bounds cut them to the bar.
    paintEdge(painter, Edge::Right, QRect(width - layout_.rightWidth, 0, layout_.rightWidth, window.height()),
              state.active);
    // Buttons, icon and text come after the edges so they paint over them.
    paintButtons(painter, width, state);
    caption.icon.paint(&painter, QRect(layout_.leftWidth, kSmallIconTop, kSmallIconSize, kSmallIconSize));

    const SkinRect r = captionTextRect(layout_, width);
    const QRect textRect(r.x, r.y, r.width, r.height);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    painter.setFont(caption.font);
    // Engraved: a light copy one pixel down and right, the text itself in shadow. The
    // system's shadow grey all but vanishes on a light silver bar, so a theme that
    // names its title text colours has the text in them.
    const std::optional<grid::Colour>& themed = state.active ? colours_.titleText : colours_.inactiveTitleText;
    painter.setPen(caption.highlight);
    painter.drawText(textRect.translated(1, 1), flags, caption.text);
    painter.setPen(themed ? QColor(toQRgb(*themed)) : caption.shadow);
    painter.drawText(textRect, flags, caption.text);
    return bar;
}

void SkinRenderer::paintFrame(QPainter& painter, QSize window, const FrameState& state,
                              const CaptionLook& caption) const
{
    const QImage bar = paintTitleBar(window, state, caption);
    if (!bar.isNull())
        painter.drawImage(0, 0, bar);
    const int width = window.width();
    const int height = window.height();
    painter.save();
    // The clip keeps the side edges' title-bar parts from painting over the buttons, icon and text
    // already drawn in the bar; save and restore keep the clip from reaching the caller's painter.
    painter.setClipRect(0, layout_.titleHeight, width, height - layout_.titleHeight);
    paintEdge(painter, Edge::Left, QRect(0, 0, layout_.leftWidth, height), state.active);
    paintEdge(painter, Edge::Right, QRect(width - layout_.rightWidth, 0, layout_.rightWidth, height), state.active);
    paintEdge(painter, Edge::Bottom,
              QRect(layout_.leftWidth, height - layout_.bottomHeight, width - layout_.leftWidth - layout_.rightWidth,
                    layout_.bottomHeight),
              state.active);
    painter.restore();
}

QRegion SkinRenderer::outline(const QImage& titleBar, QSize window) const
{
    const QRect whole(QPoint(0, 0), window);
    if (!usesTran_ || titleBar.isNull())
        return QRegion(whole);
    QRegion below(QRect(0, layout_.titleHeight, window.width(), window.height() - layout_.titleHeight));
    // opaqueRuns reads 32-bit pixels with the alpha ignored, so any other format is converted
    // first; bytesPerLine over 4 is the stride in pixels, which covers row padding.
    const QImage bar = titleBar.format() == QImage::Format_RGB32 ? titleBar
                                                                   : titleBar.convertToFormat(QImage::Format_RGB32);
    const std::vector<SkinRect> runs =
        opaqueRuns(reinterpret_cast<const std::uint32_t*>(bar.constBits()), bar.width(), bar.height(),
                   static_cast<int>(bar.bytesPerLine() / 4), toQRgb(colours_.trans));
    QVector<QRect> rects;
    rects.reserve(static_cast<qsizetype>(runs.size()));
    for (const SkinRect& run : runs)
        rects.push_back(QRect(run.x, run.y, run.width, run.height));
    // Rows in order, runs left to right, none overlapping: the banded form setRects takes.
    QRegion top;
    top.setRects(rects.constData(), static_cast<int>(rects.size()));
    // Intersecting with the window trims a bar larger than the window.
    return below.united(top).intersected(whole);
}

} // namespace lv::ui
