#pragma once
// Fonts: the program names Windows faces ("宋体", "隶书"); here they map once at start
// to the CJK faces installed on the desktop, and grid font descriptions become QFonts.

#include "ui/grid/GridTypes.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace lv::ui {

// Registers the installed CJK faces as substitutes for the Windows face names, and
// makes the application font one that draws Chinese. Call once after QApplication.
void installFontSubstitutes();

// Returns the installed face that stands for a Windows face name.
QString mapFaceName(const QString& windowsFace);

// Returns the QFont for a grid font description; an empty face is the application's
// message font, and the height is a character height in pixels.
QFont toQFont(const grid::FontDesc& font);

// Returns the QColor of a grid colour (0x00BBGGRR).
inline QColor toQColor(grid::Colour c) { return QColor(grid::redOf(c), grid::greenOf(c), grid::blueOf(c)); }
// Returns the grid colour of a QColor.
inline grid::Colour fromQColor(const QColor& c) { return grid::rgb(c.red(), c.green(), c.blue()); }

} // namespace lv::ui
