/*
 * Draws a flat push button into an off-screen pixmap and tracks the pointer in two stages. The
 * first mouse move starts a 1 ms single-shot timer; when it fires the button counts as hovered,
 * starts its HoverWatch and repaints with an etched edge. endHover, called on leave or by the
 * watch, clears both stages and repaints. A press draws a sunken double edge and shifts the text
 * by one pixel, and pressing outranks hovering.
 */
#include "ui/CFlatButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace lv::ui {

namespace {

// The pointer counts as resting after this long, as the hover request asks of Windows.
constexpr int kHoverTimeMs = 1;

// Draws a one-pixel border with one colour on the top and left, another on the bottom and right.
void drawBorder(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // The bottom and right lines come last, so the top-right and bottom-left corners take the
    // bottom-right colour.
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

// Draws the dotted focus frame: every other pixel along the inside of the rectangle.
void drawFocusRect(QPainter& p, const QRect& r, const QColor& colour)
{
    // Pixels are set in steps of two from the left and top: across x 3 to 12 that is 3, 5, 7, 9
    // and 11.
    for (int x = r.left(); x <= r.right(); x += 2) {
        p.fillRect(QRect(x, r.top(), 1, 1), colour);
        p.fillRect(QRect(x, r.bottom(), 1, 1), colour);
    }
    for (int y = r.top(); y <= r.bottom(); y += 2) {
        p.fillRect(QRect(r.left(), y, 1, 1), colour);
        p.fillRect(QRect(r.right(), y, 1, 1), colour);
    }
}

} // namespace

CFlatButton::CFlatButton(QWidget* parent) : CFlatButton(QString(), parent) {}

CFlatButton::CFlatButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setMouseTracking(true);
    hoverTimer_.setSingleShot(true);
    hoverTimer_.setInterval(kHoverTimeMs);
    watch_ = new HoverWatch(*this, [this] { endHover(); });
    connect(&hoverTimer_, &QTimer::timeout, this, [this] {
        mouseOver_ = true;
        watch_->start();
        update();
    });
}

QSize CFlatButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, QPushButton::text());
    // A 7 × 14 text gives 17 × 22, raised to 20 × 22.
    return {std::max(text.width() + 10, 20), std::max(text.height() + 8, 20)};
}

void CFlatButton::mouseMoveEvent(QMouseEvent* event)
{
    QPushButton::mouseMoveEvent(event);
    // Only the first move starts the timer; later ones do not restart it until endHover clears
    // tracking_.
    if (!tracking_) {
        tracking_ = true;
        hoverTimer_.start();
    }
}

void CFlatButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    endHover();
}

void CFlatButton::endHover()
{
    hoverTimer_.stop();
    watch_->stop();
    tracking_ = false;
    mouseOver_ = false;
    update();
}

void CFlatButton::paintEvent(QPaintEvent*)
{
    const QPalette& pal = palette();
    const qreal ratio = devicePixelRatioF();
    // The buffer is sized in device pixels with the matching ratio, so it stays sharp on
    // high-density screens and reaches the widget in one draw.
    QPixmap buffer(size() * ratio);
    buffer.setDevicePixelRatio(ratio);
    {
        QPainter p(&buffer);
        const QRect r = rect();
        p.fillRect(r, pal.color(QPalette::Button));
        QRect textRect = r;
        if (isDown()) {
            textRect.translate(1, 1);
            drawBorder(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
            drawBorder(p, r.adjusted(1, 1, -1, -1), pal.color(QPalette::Shadow), pal.color(QPalette::Midlight));
        } else if (mouseOver_) {
            drawBorder(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
            // The outer and inner lines use opposite colours, which gives the etched look; the
            // pressed look darkens both top-left lines instead.
            drawBorder(p, r.adjusted(1, 1, -1, -1), pal.color(QPalette::Light), pal.color(QPalette::Dark));
        }

        const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
        p.setFont(font());
        if (isEnabled()) {
            p.setPen(pal.color(QPalette::ButtonText));
            p.drawText(textRect, flags, text());
        } else {
            // The disabled look: text cut into the face, its light copy below-right.
            p.setPen(pal.color(QPalette::Light));
            // The light copy is drawn first, so the dark text lies over it.
            p.drawText(textRect.translated(1, 1), flags, text());
            p.setPen(pal.color(QPalette::Dark));
            p.drawText(textRect, flags, text());
        }
        if (hasFocus())
            drawFocusRect(p, r.adjusted(3, 3, -3, -3), pal.color(QPalette::ButtonText));
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

} // namespace lv::ui
