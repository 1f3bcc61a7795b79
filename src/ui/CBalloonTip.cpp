/*
 * Shows a help balloon for the registered controls of one owner window. The constructor installs
 * an application-wide event filter, and eventFilter passes pointer moves over the owner's widgets
 * to pointerMoved. pointerMoved finds the nearest registered ancestor, loads its text and colour,
 * places the balloon at the pointer and starts two single-shot timers. The show timer reveals the
 * balloon only while the pointer is still over the owner, and the hide timer hides it. Presses and
 * keys dismiss it, leaving the current control forgets it, and the masked shape is rebuilt
 * whenever the size changes.
 */
#include "ui/CBalloonTip.h"

#include "ui/Fonts.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace lv::ui {

namespace {

// The inscribed rectangle of an ellipse spans its half-axes times cos 45°.
constexpr double kInscribed = 0.7071;
// Where the ellipse starts, leaving room for the pointer at the left.
constexpr int kEllipseLeft = 10;

} // namespace

CBalloonTip::CBalloonTip(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                         Qt::WindowDoesNotAcceptFocus),
      owner_(owner)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("balloonTip"));
    // Characters are 15 pixels high by default, in the application's face.
    setTextFont(15);
    hideTimer_.setSingleShot(true);
    showTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, [this] {
        showTimer_.stop();
        hide();
    });
    connect(&showTimer_, &QTimer::timeout, this, &CBalloonTip::showIfOverOwner);
    // paintEvent clips to region_ and the mask is taken from it, so the shape must exist before
    // the first show.
    rebuildShape();
    // Qt delivers each event to the widget under the pointer, not to the window, so the
    // balloon watches them all and keeps those meant for the owner's controls.
    qApp->installEventFilter(this);
}

CBalloonTip::~CBalloonTip()
{
    qApp->removeEventFilter(this);
}

void CBalloonTip::setBalloonWidth(int width)
{
    // The width never drops below 20, twice the ellipse's start, so the ellipse keeps a positive
    // width: setBalloonWidth(5) gives 20 and an ellipse 10 wide.
    width_ = std::max(width, 2 * kEllipseLeft);
    rebuildShape();
}

void CBalloonTip::setBalloonHeight(int height)
{
    height_ = std::max(height, 2 * kEllipseLeft);
    rebuildShape();
}

void CBalloonTip::setBackgroundColour(const QColor& colour)
{
    background_ = colour;
    update();
}

void CBalloonTip::setBorderColour(const QColor& colour)
{
    border_ = colour;
    update();
}

void CBalloonTip::setTextColour(const QColor& colour)
{
    textColour_ = colour;
    update();
}

void CBalloonTip::setTextFont(int height, const QString& face)
{
    QFont f = QApplication::font();
    if (!face.isEmpty())
        f.setFamily(mapFaceName(face));
    // A zero or negative height becomes 1 pixel, since a font's pixel size must be positive.
    f.setPixelSize(std::max(height, 1));
    setFont(f);
    update();
}

void CBalloonTip::addTool(QWidget* control, const QString& text, const QColor& textColour, int hideSeconds,
                          int showDelayMs)
{
    if (!control)
        return;
    // The destroyed connection is made only once per control, so registering again adds no second
    // one, and the removal keeps no dead widget as a key.
    if (!tools_.contains(control))
        connect(control, &QObject::destroyed, this, [this, control] { tools_.remove(control); });
    // Only negative values take the defaults and zero is kept: addTool(btn, "Save", {}, -1, 0)
    // stores a 5-second hide time and no show delay.
    tools_.insert(control, Tool{text, textColour, hideSeconds < 0 ? kDefaultHideSeconds : hideSeconds,
                                showDelayMs < 0 ? kDefaultShowDelayMs : showDelayMs});
    // Qt reports a pointer moving without a button only to widgets that track it.
    control->setMouseTracking(true);
    // Moves go to the widget under the pointer, so the control's existing children track too.
    for (auto* child : control->findChildren<QWidget*>())
        child->setMouseTracking(true);
}

const CBalloonTip::Tool* CBalloonTip::tool(QWidget* control) const
{
    const auto it = tools_.constFind(control);
    return it == tools_.cend() ? nullptr : &it.value();
}

QRectF CBalloonTip::textRect() const
{
    // With the default 160 × 120 the half-axes are 75 and 60 around the centre (85, 60), giving a
    // text rectangle from about (32, 17.6) to (138, 102.4).
    const double halfWidth = (width_ - kEllipseLeft) / 2.0;
    const double halfHeight = height_ / 2.0;
    const QPointF centre(kEllipseLeft + halfWidth, halfHeight);
    const QPointF reach(halfWidth * kInscribed, halfHeight * kInscribed);
    return {centre - reach, centre + reach};
}

bool CBalloonTip::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool move = type == QEvent::MouseMove || type == QEvent::NonClientAreaMouseMove;
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                       type == QEvent::NonClientAreaMouseButtonPress || type == QEvent::KeyPress;
    if ((!move && !press && type != QEvent::Leave) || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // The balloon's own events, and those of widgets outside the owner, are ignored.
    if (widget == this || !belongsToOwner(widget))
        return false;
    if (press) {
        dismiss();
    } else if (type == QEvent::Leave) {
        if (widget == current_)
            forgetControl();
    } else {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // A move a child left unhandled comes again to each parent: only the widget
        // directly under the pointer counts.
        if (!widget->childAt(widget->mapFromGlobal(global)))
            pointerMoved(widget, global);
    }
    // Every event still reaches its target; the balloon only watches.
    return false;
}

void CBalloonTip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setClipRegion(region_);
    p.fillRect(rect(), background_);
    // The edge is two pixels wide on the sides and one high at top and bottom: the
    // pixels of the balloon with a neighbour that far outside it.
    const QRegion inner = region_.intersected(region_.translated(2, 0))
                              .intersected(region_.translated(-2, 0))
                              .intersected(region_.translated(0, 1))
                              .intersected(region_.translated(0, -1));
    // A pixel is edge when the pixel two to the left or right, or one above or below, lies outside
    // the balloon.
    for (const QRect& r : region_.subtracted(inner))
        p.fillRect(r, border_);
    p.setPen(currentTextColour_);
    p.setFont(font());
    p.drawText(textRect(), Qt::AlignCenter | Qt::TextWordWrap, text_);
}

bool CBalloonTip::belongsToOwner(const QWidget* widget) const
{
    // owner_ is a QPointer, so once the owner is destroyed no widget belongs to it.
    return owner_ && (widget == owner_ || owner_->isAncestorOf(widget));
}

QWidget* CBalloonTip::registeredControlFor(QWidget* widget) const
{
    // The walk stops at the owner's boundary, so a label inside a registered panel shows the
    // panel's help.
    for (QWidget* w = widget; w && belongsToOwner(w); w = w->parentWidget())
        if (tools_.contains(w))
            return w;
    return nullptr;
}

void CBalloonTip::pointerMoved(QWidget* underPointer, const QPoint& globalPos)
{
    underPointer_ = underPointer;
    // The widget under the pointer is still recorded, since showIfOverOwner checks it later.
    if (!QApplication::activeWindow())
        return;
    if (current_) {
        // While the pointer stays inside the current control, a visible balloon follows it with
        // fresh timers; a balloon still waiting keeps its first show delay running.
        if (current_->rect().contains(current_->mapFromGlobal(globalPos))) {
            if (isVisible()) {
                placeAt(globalPos);
                restartTimers(tools_.value(current_));
            }
            return;
        }
        forgetControl();
    }
    QWidget* control = registeredControlFor(underPointer);
    if (!control)
        return;
    const Tool& help = tools_[control];
    text_ = help.text;
    // An invalid tool colour takes the balloon's text colour as it is at this moment.
    currentTextColour_ = help.textColour.isValid() ? help.textColour : textColour_;
    placeAt(globalPos);
    current_ = control;
    restartTimers(help);
    update();
}

void CBalloonTip::placeAt(const QPoint& globalPos)
{
    const QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    int x = globalPos.x();
    int y = globalPos.y();
    if (screen) {
        const QRect area = screen->geometry();
        // On a 1920 × 1080 screen at the origin, a pointer at (1900, 1000) puts the default
        // balloon at (1760, 960), so it stays on the screen.
        x = std::min(x, area.x() + area.width() - width_);
        y = std::min(y, area.y() + area.height() - height_);
    }
    move(std::max(x, 0), std::max(y, 0));
}

void CBalloonTip::restartTimers(const Tool& help)
{
    // Both timers start together, so with the defaults the balloon appears at 1 s and hides at 5
    // s, four seconds in view.
    hideTimer_.start(help.hideSeconds * 1000);
    showTimer_.start(help.showDelayMs);
}

void CBalloonTip::forgetControl()
{
    hideTimer_.stop();
    showTimer_.stop();
    hide();
    current_ = nullptr;
}

// current_ is kept, so moving within the same control does not bring the balloon back until the
// pointer leaves it.
void CBalloonTip::dismiss()
{
    hideTimer_.stop();
    showTimer_.stop();
    hide();
}

void CBalloonTip::showIfOverOwner()
{
    if (current_ && underPointer_ && belongsToOwner(underPointer_)) {
        show();
        raise();
    }
}

void CBalloonTip::rebuildShape()
{
    const int w = width_;
    const int h = height_;
    // The ellipse spans from x 10 to the full width; the triangle reaches x 15 and overlaps it, so
    // the two regions join: at height 120 its corners are (0, 50), (15, 55) and (15, 65).
    const QRegion ellipse(QRect(kEllipseLeft, 0, w - kEllipseLeft, h), QRegion::Ellipse);
    const QPolygon pointer({QPoint(0, h / 2 - 10), QPoint(15, h / 2 - 5), QPoint(15, h / 2 + 5)});
    // Qt unites regions without failing, so there is no error to report here.
    region_ = ellipse.united(QRegion(pointer));
    // The window is fixed to the shape's size before the mask is set.
    setFixedSize(w, h);
    setMask(region_);
    update();
}

} // namespace lv::ui
