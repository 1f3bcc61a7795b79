/*
 * Draws a status lamp by cutting one 16 × 16 picture out of a strip rendered once from an SVG
 * resource; set stores a colour row offset, shade column and further row offset and repaints,
 * while flash shows the bright shade until a single-shot timer restores the dark one.
 */
#include "ui/CStatusLamp.h"

#include <QPainter>
#include <QSvgRenderer>

namespace lv::ui {

namespace {

QImage renderStrip()
{
    // The strip is drawn with transparency around each lamp, so no key colour is needed.
    QImage image(3 * CStatusLamp::kLampSize, 8 * CStatusLamp::kLampSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/controls/status-lamp.svg"));
    QPainter p(&image);
    renderer.render(&p, QRectF(image.rect()));
    return image;
}

} // namespace

CStatusLamp::CStatusLamp(QWidget* parent) : QWidget(parent)
{
    flashTimer_.setSingleShot(true);
    connect(&flashTimer_, &QTimer::timeout, this, [this] {
        flashing_ = false;
        set(colour_, kDark, further_);
    });
}

void CStatusLamp::set(int colourOffset, int shadeColumn, int furtherOffset)
{
    colour_ = colourOffset;
    shade_ = shadeColumn;
    further_ = furtherOffset;
    repaint();
}

void CStatusLamp::flash(int milliseconds)
{
    // Stopping first lets a second flash restart the full interval instead of ending early.
    flashTimer_.stop();
    flashing_ = true;
    set(colour_, kBright, further_);
    flashTimer_.start(milliseconds);
}

QImage CStatusLamp::strip()
{
    static const QImage image = renderStrip();
    return image;
}

void CStatusLamp::paintEvent(QPaintEvent*)
{
    // The shade picks the column, and the colour plus the further offset picks the row in pixels:
    // green (16), dark (1) and further 0 cut (16, 16).
    const QRect source(shade_ * kLampSize, colour_ + further_, kLampSize, kLampSize);
    const bool fits = width() >= kLampSize && height() >= kLampSize;
    // A lamp smaller than one picture draws from its corner and is cut.
    const QPoint at = fits ? QPoint((width() - kLampSize) / 2, (height() - kLampSize) / 2) : QPoint(0, 0);
    QPainter(this).drawImage(at, strip(), source);
}

} // namespace lv::ui
