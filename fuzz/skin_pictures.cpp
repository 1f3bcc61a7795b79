// A skin picture, any bytes: the first two bytes are the edges' fixed start and end,
// the rest is the picture file, used for every edge and caption button of a theme.
// A picture is decoded only as BMP, JPEG or GIF, no larger than the limit, in the
// screen's form; a theme whose pictures fail leaves nothing loaded; a loaded theme
// paints title bars and frames of windows of several sizes, active and not,
// maximised and not, with every button hot and pressed, and cuts outlines that keep
// the window below the title bar whole and nothing outside the window.
// Needs QtGui, on the offscreen platform.

#include "FuzzSupport.h"

#include "ui/SkinRenderer.h"

#include <QGuiApplication>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> app(new QGuiApplication(*argc, *argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace lv::ui;
    if (size < 2)
        return 0;
    const int fixedStart = data[0] % 64;
    const int fixedEnd = data[1] % 64;
    const std::string picturePath = lv::fuzz::writeScratch("picture.bmp", lv::fuzz::asText(data + 2, size - 2));

    const std::optional<QImage> picture = decodeSkinPicture(picturePath);
    if (picture) {
        FUZZ_CHECK(!picture->isNull());
        FUZZ_CHECK(picture->width() <= kMaxSkinPictureSide && picture->height() <= kMaxSkinPictureSide);
        FUZZ_CHECK(picture->format() == QImage::Format_RGB32);
    }

    std::string ini = "[Personality]\r\nTop=picture.bmp\r\nLeft=picture.bmp\r\nRight=picture.bmp\r\n"
                      "Bottom=picture.bmp\r\nButtonCount=4\r\nUsesTran=1\r\nTextShift=20\r\n";
    for (const char* edge : {"Top", "Left", "Right", "Bottom"})
        ini += std::string(edge) + "TopHeight=" + std::to_string(fixedStart) + "\r\n" + edge +
               "BotHeight=" + std::to_string(fixedEnd) + "\r\n";
    const int actions[] = {0, 1, 1, 2};
    for (int i = 0; i < 4; ++i)
        ini += "[Button" + std::to_string(i) + "]\r\nButtonImage=picture.bmp\r\nAction=" +
               std::to_string(actions[i]) + "\r\nXCoord=" + std::to_string(20 * (i + 1)) + "\r\nYCoord=2\r\n";
    const std::optional<SkinRenderer> skin = SkinRenderer::load(lv::fuzz::writeScratch("theme.ini", ini));
    FUZZ_CHECK(skin.has_value() == picture.has_value());
    if (!skin)
        return 0;
    FUZZ_CHECK(skin->layout().titleHeight == picture->height() / 2);

    CaptionLook caption;
    caption.text = QStringLiteral("LorvaneV3.2");
    for (const QSize window : {QSize(1, 1), QSize(37, 23), QSize(160, 120)})
        for (const FrameHit hit : {FrameHit::Nowhere, FrameHit::Close, FrameHit::Maximize, FrameHit::Minimize}) {
            FrameState state;
            state.active = hit != FrameHit::Minimize;
            state.maximized = hit == FrameHit::Maximize;
            state.hot = hit;
            state.pressed = hit == FrameHit::Close ? hit : FrameHit::Nowhere;
            const QImage bar = skin->paintTitleBar(window, state, caption);
            if (skin->layout().titleHeight > 0)
                FUZZ_CHECK(bar.size() == QSize(window.width(), skin->layout().titleHeight));
            QImage whole(window, QImage::Format_RGB32);
            {
                QPainter painter(&whole);
                skin->paintFrame(painter, window, state, caption);
            }
            const QRegion outline = skin->outline(bar, window);
            // QRegion::contains(QRect) only asks for an overlap: compare by subtraction.
            FUZZ_CHECK(outline.subtracted(QRegion(QRect(QPoint(0, 0), window))).isEmpty());
            const int title = skin->layout().titleHeight;
            FUZZ_CHECK(QRegion(0, title, window.width(), window.height() - title).subtracted(outline).isEmpty());
        }
    return 0;
}
