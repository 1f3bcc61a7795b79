#pragma once
// A loaded skin theme: the pictures theme.ini names, decoded, and how they paint a
// window's frame and cut its outline. Needs QtGui only, no widgets and no display.

#include "ui/SkinGeometry.h"
#include "ui/SkinTheme.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QRegion>
#include <QString>

#include <array>
#include <optional>
#include <string>

class QPainter;

namespace lv::ui {

// The largest skin picture decoded; a bigger one fails the load like a broken file.
inline constexpr int kMaxSkinPictureSide = 4096;

// Returns the picture in a file of BMP, JPEG or GIF bytes (the first frame of a GIF),
// recognised by its content, or nothing for any other file.
std::optional<QImage> decodeSkinPicture(const std::string& path);

// How the frame is drawn at one moment.
struct FrameState {
    bool active = true;
    bool maximized = false;
    FrameHit hot = FrameHit::Nowhere;     // the caption button under the pointer
    FrameHit pressed = FrameHit::Nowhere; // the caption button held down
};

// What the title bar shows besides the pictures.
struct CaptionLook {
    QString text;
    QIcon icon;
    QFont font;
    QColor highlight; // the engraved text's light offset copy
    QColor shadow;    // the text itself, unless the theme names its title text colours
};

class SkinRenderer {
public:
    // Loads the theme file and its pictures; nothing when a required picture is
    // missing or broken.
    static std::optional<SkinRenderer> load(const std::string& themePath);

    const SkinLayout& layout() const { return layout_; }
    const ThemeColours& colours() const { return colours_; }
    bool usesTran() const { return usesTran_; }
    // Returns the dialog body's picture, null when the theme has none.
    const QImage& dialogPicture() const { return dialog_; }

    // Returns the title bar of a window of that size, window width × title height.
    QImage paintTitleBar(QSize window, const FrameState& state, const CaptionLook& caption) const;
    // Paints the whole frame: the title bar, the left and right edges and the bottom.
    void paintFrame(QPainter& painter, QSize window, const FrameState& state, const CaptionLook& caption) const;
    // Returns the window's outline: the plain rectangle, or with UsesTran the part
    // below the title bar and the title bar's pixels that are not the transparent colour.
    QRegion outline(const QImage& titleBar, QSize window) const;

private:
    SkinRenderer() = default;
    void paintEdge(QPainter& painter, Edge edge, const QRect& area, bool active) const;
    void paintButtons(QPainter& painter, int windowWidth, const FrameState& state) const;

    SkinLayout layout_;
    ThemeColours colours_;
    bool usesTran_ = false;
    QImage dialog_;
    std::array<QImage, kEdgeCount> edges_;
    std::array<QImage, kCaptionActionCount> buttons_;
    QImage restore_;
};

} // namespace lv::ui
