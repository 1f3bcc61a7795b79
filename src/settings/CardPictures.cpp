/*
 * Draws each business-card style as a pixmap: a diagonal two-colour gradient with a darker
 * one-pixel border. The background and the thumbnail share one drawing routine and differ only in
 * size. Unknown style numbers fall back to kFallbackCardStyle.
 */
#include "settings/CardPictures.h"

#include "settings/CardStylePage.h"

#include <QLinearGradient>
#include <QPainter>

namespace lv::settings {

namespace {

// Two colours per style for a soft diagonal wash.
constexpr QRgb kWash[kCardStyleCount][2] = {
    {0xfdf6e3, 0xe8d8b0}, {0xeef6ff, 0xb9d4f0}, {0xf0fff0, 0xb8e0b8}, {0xfff0f5, 0xe8b8c8}, {0xf8f8f8, 0xc8c8c8},
    {0xfffbe6, 0xf0d890}, {0xf3efff, 0xc8bce8}, {0xe9fbfb, 0xa8dcdc}, {0xfff3e8, 0xf0c0a0}, {0xf4f1ec, 0xb0a490},
};

// Maps any number outside 0..kCardStyleCount-1 to the fallback style, so the table index below
// stays in bounds.
int knownStyle(int style) { return style >= 0 && style < kCardStyleCount ? style : kFallbackCardStyle; }

QPixmap drawCard(int style, QSize size)
{
    style = knownStyle(style);
    QPixmap picture(size);
    QPainter p(&picture);
    // The gradient runs from the top-left to the bottom-right corner of the picture.
    QLinearGradient wash(0, 0, size.width(), size.height());
    wash.setColorAt(0, QColor(kWash[style][0]));
    wash.setColorAt(1, QColor(kWash[style][1]));
    p.fillRect(picture.rect(), wash);
    p.setPen(QColor(kWash[style][1]).darker(150));
    // The rectangle is shrunk by one pixel because drawRect draws its right and bottom edges one
    // pixel outside rect(), which would fall off the pixmap.
    p.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

} // namespace

QPixmap cardBackground(int style) { return drawCard(style, kCardBackgroundSize); }

QPixmap cardThumbnail(int style) { return drawCard(style, kCardThumbnailSize); }

} // namespace lv::settings
