/*
 * Paints a label entirely by itself. paintEvent fills the background unless the label is
 * transparent, then draws the text, and finally the QFrame edge. Most chained setters only store a
 * value and ask for a repaint. The font setters instead edit fontDesc_ and call applyFont, which
 * rebuilds the widget's QFont. A 500 ms timer flips phaseOff_, which paintBackground and paintText
 * read to hide the text or swap in the highlight colour. A left click on a link either emits
 * linkNotified or opens an address through the prompt.
 */
#include "ui/CLabelCtrl.h"

#include "base/Prompt.h"
#include "platform/QtPrompt.h"
#include "ui/Fonts.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lv::ui {

namespace {

// Length of each half of a flash: 500 ms shown, then 500 ms in the off phase.
constexpr int kFlashPhaseMs = 500;
// Limits the strips of a gradient, so even a wide label is filled in at most 100 steps.
constexpr int kMaxGradientBands = 100;

} // namespace

CLabelCtrl::CLabelCtrl(QWidget* parent) : CLabelCtrl(nullptr, parent) {}

CLabelCtrl::CLabelCtrl(Prompt* prompt, QWidget* parent) : QFrame(parent), prompt_(prompt)
{
    const QFont current = font();
    // The font may be sized in pixels or in points. Points become pixels at the screen's vertical
    // resolution: 9 points at 96 dpi is 12 pixels, stored as -12, a character height.
    const int pixels = current.pixelSize() > 0
                           ? current.pixelSize()
                           : static_cast<int>(std::lround(current.pointSizeF() * logicalDpiY() / 72.0));
    fontDesc_.height = -pixels;
    fontDesc_.weight = current.weight();
    fontDesc_.face = current.family();
    flashTimer_.setInterval(kFlashPhaseMs);
    // Each tick flips the phase and repaints; updateFlashTimer keeps the timer running only while
    // a flash is on.
    connect(&flashTimer_, &QTimer::timeout, this, [this] {
        phaseOff_ = !phaseOff_;
        update();
    });
}

CLabelCtrl& CLabelCtrl::setBackgroundColour(const QColor& colour, const QColor& gradientEnd, bool gradient)
{
    background_ = colour;
    // An invalid end colour is replaced by the start colour, which makes a gradient flat.
    gradientEnd_ = gradientEnd.isValid() ? gradientEnd : colour;
    gradient_ = gradient;
    update();
    return *this;
}

CLabelCtrl& CLabelCtrl::setTextColour(const QColor& colour)
{
    textColour_ = colour;
    update();
    return *this;
}

CLabelCtrl& CLabelCtrl::setText(const QString& text)
{
    text_ = text;
    updateGeometry();
    update();
    return *this;
}

CLabelCtrl& CLabelCtrl::setFontBold(bool bold)
{
    // 700 and 400 are on the same 1..1000 scale that applyFont clamps to.
    fontDesc_.weight = bold ? 700 : 400;
    applyFont();
    return *this;
}

CLabelCtrl& CLabelCtrl::setFontName(const QString& face, int charSet)
{
    fontDesc_.face = face;
    fontDesc_.charSet = charSet;
    applyFont();
    return *this;
}

CLabelCtrl& CLabelCtrl::setFontUnderline(bool underline)
{
    fontDesc_.underline = underline;
    applyFont();
    return *this;
}

CLabelCtrl& CLabelCtrl::setFontItalic(bool italic)
{
    fontDesc_.italic = italic;
    applyFont();
    return *this;
}

CLabelCtrl& CLabelCtrl::setFontSize(int points)
{
    // For example, 10 points at 96 dpi is lround(13.33) = 13, stored as -13.
    fontDesc_.height = -static_cast<int>(std::lround(points * logicalDpiY() / 72.0));
    applyFont();
    return *this;
}

CLabelCtrl& CLabelCtrl::setSunken(bool sunken)
{
    sunken_ = sunken;
    updateFrame();
    return *this;
}

CLabelCtrl& CLabelCtrl::setBorder(bool border)
{
    border_ = border;
    updateFrame();
    return *this;
}

CLabelCtrl& CLabelCtrl::setTransparent(bool transparent)
{
    transparent_ = transparent;
    update();
    return *this;
}

CLabelCtrl& CLabelCtrl::flashText(bool on)
{
    // Only one flash runs at a time. Turning one on replaces the other, and turning one off does
    // nothing while the other kind is running.
    if (on)
        flash_ = Flash::Text;
    else if (flash_ == Flash::Text)
        flash_ = Flash::None;
    updateFlashTimer();
    return *this;
}

CLabelCtrl& CLabelCtrl::flashBackground(bool on)
{
    if (on)
        flash_ = Flash::Background;
    else if (flash_ == Flash::Background)
        flash_ = Flash::None;
    updateFlashTimer();
    return *this;
}

CLabelCtrl& CLabelCtrl::setWebLink(bool on, bool notifyParent)
{
    // Works like the flashes, with only one link kind at a time; notifyParent_ is set either way
    // and is shared by both kinds.
    if (on)
        link_ = Link::Web;
    else if (link_ == Link::Web)
        link_ = Link::None;
    notifyParent_ = notifyParent;
    updateLinkCursor();
    return *this;
}

CLabelCtrl& CLabelCtrl::setLinkCursor(const QCursor& cursor)
{
    linkCursor_ = cursor;
    updateLinkCursor();
    return *this;
}

CLabelCtrl& CLabelCtrl::setRaisedText(bool on, int direction)
{
    raised_ = on;
    raisedDirection_ = direction;
    update();
    return *this;
}

CLabelCtrl& CLabelCtrl::setRotationAngle(int degrees, bool on)
{
    rotationAngle_ = degrees;
    rotation_ = on;
    // The description keeps the angle in tenths of a degree, so 45 degrees is stored as 450 and
    // off as 0. Painting reads rotation_ and rotationAngle_, not these fields.
    fontDesc_.escapement = on ? degrees * 10 : 0;
    fontDesc_.orientation = fontDesc_.escapement;
    update();
    return *this;
}

CLabelCtrl& CLabelCtrl::setHighlightColour(const QColor& colour)
{
    highlightColour_ = colour;
    update();
    return *this;
}

CLabelCtrl& CLabelCtrl::setFontDescription(const LabelFont& font)
{
    fontDesc_ = font;
    // The inverse of setRotationAngle. Integer division drops any fraction of a degree, so 455
    // becomes 45.
    rotation_ = font.escapement != 0;
    rotationAngle_ = font.escapement / 10;
    applyFont();
    return *this;
}

CLabelCtrl& CLabelCtrl::setMailLink(bool on, bool notifyParent)
{
    if (on)
        link_ = Link::Mail;
    else if (link_ == Link::Mail)
        link_ = Link::None;
    notifyParent_ = notifyParent;
    updateLinkCursor();
    return *this;
}

CLabelCtrl& CLabelCtrl::setLinkAddress(const QString& address)
{
    linkAddress_ = address;
    return *this;
}

CLabelCtrl& CLabelCtrl::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
    return *this;
}

QColor CLabelCtrl::backgroundColour() const
{
    // A background never set is an invalid colour, so it falls back to the button colour taken
    // from the palette at construction.
    return background_.isValid() ? background_ : defaultBackground_;
}

QSize CLabelCtrl::sizeHint() const
{
    // The text is measured wrapped inside a 400-pixel-wide box, so a long text grows in height
    // rather than width. Two pixels and both frame edges are then added.
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, 400, 2000), Qt::TextWordWrap | Qt::TextExpandTabs, text_);
    const int frame = 2 * frameWidth();
    return {text.width() + frame + 2, text.height() + frame + 2};
}

void CLabelCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A transparent label paints only its text, so whatever lies behind it shows through.
    if (transparent_) {
        paintText(p, contentsRect());
    } else {
        // Drawn off screen first so the background and the text reach the window together.
        const qreal ratio = devicePixelRatioF();
        QImage buffer(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        buffer.setDevicePixelRatio(ratio);
        {
            QPainter b(&buffer);
            paintBackground(b, rect());
            paintText(b, contentsRect());
        }
        p.drawImage(0, 0, buffer);
    }
    // The frame goes on last, over both the background and the text.
    drawFrame(&p);
}

void CLabelCtrl::paintBackground(QPainter& p, const QRect& r) const
{
    // During the off half of a background flash, the highlight colour replaces the whole
    // background, gradient included.
    if (flash_ == Flash::Background && phaseOff_) {
        p.fillRect(r, highlightColour_);
        return;
    }
    if (!gradient_) {
        p.fillRect(r, backgroundColour());
        return;
    }
    const QColor from = backgroundColour();
    // One strip per pixel of width, up to 100 strips. A 50-pixel label gets 50 strips; a 250-pixel
    // one gets 100 strips of 2 or 3 pixels each.
    const int bands = std::clamp(r.width(), 1, kMaxGradientBands);
    for (int i = 0; i < bands; ++i) {
        const int left = r.left() + r.width() * i / bands;
        const int right = r.left() + r.width() * (i + 1) / bands;
        // t runs from 0 at the first strip to 1 at the last, so the last strip is exactly
        // gradientEnd_; a single strip uses the start colour.
        const double t = bands > 1 ? static_cast<double>(i) / (bands - 1) : 0.0;
        const auto channel = [t](int a, int b) { return a + static_cast<int>(std::lround((b - a) * t)); };
        p.fillRect(QRect(left, r.top(), right - left, r.height()),
                   QColor(channel(from.red(), gradientEnd_.red()), channel(from.green(), gradientEnd_.green()),
                          channel(from.blue(), gradientEnd_.blue())));
    }
}

void CLabelCtrl::paintText(QPainter& p, const QRect& r) const
{
    // Text in the off phase is drawn in the background colour rather than skipped.
    const bool hidden = flash_ == Flash::Text && phaseOff_;
    p.setFont(font());
    // Only the horizontal part of the alignment is kept here; the branches below choose the
    // vertical flags.
    int flags = static_cast<int>(alignment_ & Qt::AlignHorizontal_Mask);
    if (text_.contains(u'\t'))
        flags |= Qt::TextExpandTabs;
    QRect area = r;
    if (rotation_) {
        // Turned text is one line centred on the control's centre.
        p.translate(QRectF(r).center());
        // Negative because Qt turns clockwise for positive angles, so a positive angle turns the
        // text anticlockwise.
        p.rotate(-rotationAngle_);
        const QSize extent = fontMetrics().size(flags, text_);
        area = QRect(QPoint(-extent.width() / 2, -extent.height() / 2), extent);
        flags = Qt::AlignCenter | (flags & Qt::TextExpandTabs);
    } else if ((alignment_ & Qt::AlignVCenter) && !text_.contains(u'\n')) {
        flags |= Qt::AlignVCenter | Qt::TextSingleLine;
    } else {
        flags |= Qt::AlignTop | Qt::TextWordWrap;
    }
    p.setPen(hidden ? backgroundColour() : textColour_);
    p.drawText(area, flags, text_);
    if (raised_ && !hidden) {
        // Direction 0 moves the highlight copy one pixel up and left, any other value one pixel
        // down and right. The copy is drawn after the text, so it lies on top of it.
        const int shift = raisedDirection_ == 0 ? -1 : 1;
        p.setPen(highlightColour_);
        p.drawText(area.translated(shift, shift), flags, text_);
    }
}

void CLabelCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // Only a left-button release still inside the control counts, so a press dragged off the label
    // opens nothing.
    if (link_ == Link::None || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // With notifyParent the parent alone handles the click, and nothing is opened here.
    if (notifyParent_) {
        emit linkNotified(kLinkClickedCode);
        return;
    }
    if (!prompt_)
        return;
    // A mail link builds its address from the shown text; a web link uses the set address, or the
    // text when none is set.
    const QString target = link_ == Link::Mail ? QStringLiteral("mailto:") + text_
                                               : (linkAddress_.isEmpty() ? text_ : linkAddress_);
    // A label leaves failures to the desktop's own reporting: the result is not examined.
    static_cast<void>(prompt_->openUrl(target.toStdString()));
}

void CLabelCtrl::applyFont()
{
    QFont f = font();
    if (!fontDesc_.face.isEmpty())
        f.setFamily(mapFaceName(fontDesc_.face));
    if (fontDesc_.height != 0)
        f.setPixelSize(std::abs(fontDesc_.height));
    // A weight of zero or less means normal (400), and the result is held to 1..1000.
    f.setWeight(static_cast<QFont::Weight>(std::clamp(fontDesc_.weight > 0 ? fontDesc_.weight : 400, 1, 1000)));
    f.setItalic(fontDesc_.italic);
    f.setUnderline(fontDesc_.underline);
    f.setStrikeOut(fontDesc_.strikeOut);
    // The stretch is reset first so that the natural width below is measured unstretched.
    f.setStretch(QFont::AnyStretch);
    if (fontDesc_.width > 0) {
        const int natural = QFontMetrics(f).averageCharWidth();
        if (natural > 0)
            f.setStretch(std::clamp(fontDesc_.width * 100 / natural, 1, 4000));
    }
    QFrame::setFont(f);
    updateGeometry();
    update();
}

void CLabelCtrl::updateLinkCursor()
{
    if (link_ == Link::None)
        unsetCursor();
    else
        setCursor(linkCursor_);
}

void CLabelCtrl::updateFlashTimer()
{
    phaseOff_ = false;
    if (flash_ == Flash::None)
        flashTimer_.stop();
    else
        flashTimer_.start();
    update();
}

void CLabelCtrl::updateFrame()
{
    if (sunken_)
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else if (border_)
        setFrameStyle(QFrame::Box | QFrame::Plain);
    else
        setFrameStyle(QFrame::NoFrame);
    // Sunken alone decides the style, but the line width is 2 only when sunken and border are both
    // set.
    setLineWidth(sunken_ && border_ ? 2 : 1);
    update();
}

} // namespace lv::ui
