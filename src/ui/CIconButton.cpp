/*
 * Draws a flat button itself. A background and a text colour are picked from six stored colours by
 * the state colourState reports, the icon comes from currentIcon, and the icon and text are
 * centred side by side, shifted one pixel when pressed. enterEvent sets mouseOver_, which both the
 * icon choice and the colour state read. leaveEvent and the HoverWatch callback both clear it
 * through endHover.
 */
#include "ui/CIconButton.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace lv::ui {

namespace {

// Pixels between the icon and the text; sizeHint and paintEvent add them only when both are
// present.
constexpr int kIconTextGap = 5;
// Room added on every side of the content by sizeHint.
constexpr int kPadding = 6;

// Draws a one-pixel bevel: light top and left with dark bottom and right when raised, and the
// reverse when sunk. The bottom and right lines lie on the rectangle's last pixel, inside it.
void drawThinEdge(QPainter& p, const QRect& r, const QPalette& pal, bool raised)
{
    const QColor topLeft = raised ? pal.color(QPalette::Light) : pal.color(QPalette::Dark);
    const QColor bottomRight = raised ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

} // namespace

CIconButton::CIconButton(QWidget* parent) : CIconButton(QString(), parent) {}

// The resting state uses the palette's button colours. The pointed-at background is 4% lighter and
// the pressed one darker by a factor of 1.08, both with dark blue text.
CIconButton::CIconButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    const QColor face = palette().color(QPalette::Button);
    colours_[BackgroundOut] = face;
    colours_[TextOut] = palette().color(QPalette::ButtonText);
    colours_[BackgroundIn] = face.lighter(104);
    colours_[TextIn] = QColor(0, 0, 160);
    colours_[BackgroundPressed] = face.darker(108);
    colours_[TextPressed] = QColor(0, 0, 160);
    setFlat(true);
    // The watch gets endHover as its callback, so when it fires it clears the hover state just as
    // leaving the button does.
    watch_ = new HoverWatch(*this, [this] { endHover(); });
}

// Both pictures are read before setIconPixmaps is called, so a failed load leaves the current
// icons unchanged.
bool CIconButton::setIcons(const QString& hoverIcon, const QString& restIcon)
{
    const QPixmap hover(hoverIcon);
    const QPixmap rest = restIcon.isEmpty() ? QPixmap() : QPixmap(restIcon);
    if (hover.isNull() || (!restIcon.isEmpty() && rest.isNull()))
        return false;
    setIconPixmaps(hover, rest);
    return true;
}

bool CIconButton::setIcons(const QString& hoverIcon, SecondIcon restIcon)
{
    const QPixmap hover(hoverIcon);
    if (hover.isNull())
        return false;
    // Same passes a null resting picture, which currentIcon answers with the hover picture.
    setIconPixmaps(hover, restIcon == SecondIcon::GreyCopy ? greyCopy(hover) : QPixmap());
    return true;
}

void CIconButton::setIconPixmaps(const QPixmap& hoverIcon, const QPixmap& restIcon)
{
    hoverIcon_ = hoverIcon;
    restIcon_ = restIcon;
    // The size hint is built from the hover picture, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QPixmap CIconButton::currentIcon() const
{
    // A null resting picture means the hover picture is shown in every state.
    if (mouseOver_ || restIcon_.isNull())
        return hoverIcon_;
    return restIcon_;
}

CIconButton::ColourResult CIconButton::setColour(int index, const QColor& colour)
{
    if (index < 0 || index >= kColourCount)
        return ColourResult::BadIndex;
    colours_[static_cast<std::size_t>(index)] = colour;
    update();
    return ColourResult::Ok;
}

QColor CIconButton::colour(int index) const
{
    if (index < 0 || index >= kColourCount)
        return {};
    return colours_[static_cast<std::size_t>(index)];
}

// The range check applies to the amount asked for; shifted may cut it further so that no channel
// leaves 0..255.
CIconButton::ColourResult CIconButton::changeColour(int index, int amount, bool repaint)
{
    if (index < 0 || index >= kColourCount)
        return ColourResult::BadIndex;
    if (amount < -255 || amount > 255)
        return ColourResult::BadAmount;
    auto& target = colours_[static_cast<std::size_t>(index)];
    target = shifted(target, amount);
    if (repaint)
        update();
    return ColourResult::Ok;
}

// One cut is shared by all channels. For example, (250, 100, 10) with +20 is cut to +5 by red,
// giving (255, 105, 15). With -30 it is cut to -10 by blue, giving (240, 90, 0).
QColor CIconButton::shifted(const QColor& colour, int amount)
{
    const int r = colour.red();
    const int g = colour.green();
    const int b = colour.blue();
    if (amount > 0)
        amount = std::min(amount, 255 - std::max({r, g, b}));
    else
        amount = std::max(amount, -std::min({r, g, b}));
    return QColor(r + amount, g + amount, b + amount, colour.alpha());
}

QPixmap CIconButton::greyCopy(const QPixmap& picture)
{
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The common luma weights, which sum to 1000. For example, pure red (255, 0, 0) gives
            // 255*299/1000 = 76.
            const int grey = (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000;
            image.setPixel(x, y, qRgba(grey, grey, grey, qAlpha(p)));
        }
    }
    return QPixmap::fromImage(image);
}

QSize CIconButton::sizeHint() const
{
    // QSize() is invalid with a width of -1, hence the max with 0 below. For example, a 16x16 icon
    // with 40x14 text gives 16+5+40+12 = 73 wide and 16+12 = 28 high.
    const QSize iconSize = hoverIcon_.isNull() ? QSize() : hoverIcon_.deviceIndependentSize().toSize();
    const QSize textSize = text().isEmpty() ? QSize() : fontMetrics().size(Qt::TextShowMnemonic, text());
    const int gap = iconSize.isValid() && textSize.isValid() ? kIconTextGap : 0;
    const int width = std::max(iconSize.width(), 0) + std::max(textSize.width(), 0) + gap;
    const int height = std::max(iconSize.height(), textSize.height());
    return {width + 2 * kPadding, height + 2 * kPadding};
}

void CIconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // colourState gives 0, 1 or 2, so 2*state indexes the background and 2*state+1 the text of
    // each ColourIndex pair.
    const int state = colourState();
    const QRect r = rect();
    const bool pressed = isDown() || isChecked();
    p.fillRect(r, colours_[static_cast<std::size_t>(2 * state)]);
    if (pressed)
        drawThinEdge(p, r, palette(), false);
    else if (mouseOver_ && isEnabled())
        drawThinEdge(p, r, palette(), true);

    QPixmap icon = currentIcon();
    // A disabled button greys its icon afresh on every paint instead of keeping a grey copy.
    if (!isEnabled() && !icon.isNull())
        icon = greyCopy(icon);
    const QSize iconSize = icon.isNull() ? QSize(0, 0) : icon.deviceIndependentSize().toSize();
    const QString label = text();
    // Ampersands are removed before measuring because TextShowMnemonic turns them into underlines
    // rather than drawing them.
    const int textWidth = label.isEmpty() ? 0 : fontMetrics().horizontalAdvance(QString(label).remove(u'&'));
    const int gap = iconSize.width() > 0 && textWidth > 0 ? kIconTextGap : 0;
    const int shift = pressed ? 1 : 0;
    // Centres icon, gap and text as one block. For example, a width of 73 with 61 of content
    // starts at x = 6, or at 7 when pressed.
    int x = (r.width() - (iconSize.width() + gap + textWidth)) / 2 + shift;
    if (!icon.isNull()) {
        p.drawPixmap(x, (r.height() - iconSize.height()) / 2 + shift, icon);
        x += iconSize.width() + gap;
    }
    if (!label.isEmpty()) {
        p.setPen(isEnabled() ? colours_[static_cast<std::size_t>(2 * state + 1)]
                             : palette().color(QPalette::Disabled, QPalette::ButtonText));
        // The text box starts where the icon ended and spans the full height for vertical
        // centring, moved by the same pressed shift as the icon.
        p.drawText(QRect(x, shift, textWidth + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                   label);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame sits 3 pixels inside the edge, clear of the one-pixel bevel.
        focus.rect = r.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void CIconButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    mouseOver_ = true;
    watch_->start();
    update();
}

void CIconButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    endHover();
}

void CIconButton::endHover()
{
    watch_->stop();
    mouseOver_ = false;
    update();
}

// Pressed or checked wins over hover, so a checked button keeps the pressed colours even while
// pointed at.
int CIconButton::colourState() const
{
    if (isDown() || isChecked())
        return 2;
    return mouseOver_ ? 1 : 0;
}

} // namespace lv::ui
