/*
 * Turns a window's on-screen image into a device-independent bitmap in the depth of its screen.
 * captureWindow grabs the widget, and displayBitCount picks 8, 16 or 32 bits from the screen
 * depth. toDib converts the image to a Qt format whose bytes already match that bitmap layout,
 * then copies it row by row. At 8 bits the palette is also copied into the bitmap's colour table.
 */
#include "tools/CardCapture.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstring>

namespace lv::tools {

int displayBitCount(const QWidget& widget)
{
    const QScreen* screen = widget.screen();
    // Without a screen, 32-bit colour is assumed.
    const int depth = screen ? screen->depth() : 32;
    // Depth 24 gives 32, 15 or 16 gives 16, and 8 or less gives 8.
    if (depth > 16)
        return 32;
    return depth > 8 ? 16 : 8;
}

std::optional<DibImage> toDib(const QImage& picture, int bitCount)
{
    // Qt's formats whose bytes are already a bitmap's: 0xAARRGGBB words are blue, green,
    // red, alpha in memory; BGR888 is blue, green, red; RGB555 is the 5-5-5 word.
    QImage source;
    switch (bitCount) {
    case 32: source = picture.convertToFormat(QImage::Format_RGB32); break;
    case 24: source = picture.convertToFormat(QImage::Format_BGR888); break;
    case 16: source = picture.convertToFormat(QImage::Format_RGB555); break;
    case 8: source = picture.convertToFormat(QImage::Format_Indexed8); break;
    default: return std::nullopt;
    }
    if (source.isNull())
        return std::nullopt;
    std::optional<DibImage> dib = makeDib(source.width(), source.height(), bitCount);
    if (!dib)
        return std::nullopt;
    // Only Indexed8 has a colour table; entries past 256 are ignored, and each entry's fourth byte
    // is left as makeDib made it.
    if (bitCount == 8) {
        const QList<QRgb> colours = source.colorTable();
        std::uint8_t* table = dibColourTable(*dib);
        for (qsizetype i = 0; i < colours.size() && i < 256; ++i) {
            table[4 * i] = static_cast<std::uint8_t>(qBlue(colours[i]));
            table[4 * i + 1] = static_cast<std::uint8_t>(qGreen(colours[i]));
            table[4 * i + 2] = static_cast<std::uint8_t>(qRed(colours[i]));
        }
    }
    // The pixel bytes of one row: width 100 at 16 bits gives 200. Only these are copied, so any
    // row padding is untouched.
    const std::size_t rowBytes = static_cast<std::size_t>(source.width()) * static_cast<std::size_t>(bitCount) / 8;
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(dibRowFromTop(*dib, y), source.constScanLine(y), rowBytes);
    return dib;
}

std::optional<DibImage> captureWindow(QWidget& window)
{
    return toDib(window.grab().toImage(), displayBitCount(window));
}

} // namespace lv::tools
