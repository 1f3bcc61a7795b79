#pragma once
// The copy of a window as the screen shows it, kept as a device-independent bitmap in
// the display's depth: what a card saved as a picture holds.

#include "tools/DibImage.h"

#include <optional>

class QImage;
class QWidget;

namespace lv::tools {

// Returns the bits per pixel of a bitmap of the screen the widget is on: 32 for the
// usual 24-bit colour (kept in 32-bit pixels), 16 for 15 and 16 bits, 8 below.
int displayBitCount(const QWidget& widget);

// Returns the picture in a bitmap of that depth (8, 16, 24 or 32 bits), or nullopt for
// another depth or an empty picture.
std::optional<DibImage> toDib(const QImage& picture, int bitCount);

// Returns the window as shown, its frame included, in the display's depth.
std::optional<DibImage> captureWindow(QWidget& window);

} // namespace lv::tools
