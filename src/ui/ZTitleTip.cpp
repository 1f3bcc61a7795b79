/*
 * Shows the whole text of a clipped cell in a popup and passes any click on it through to the
 * window below. Show measures the text in the given font and hides the tip when the text fits.
 * Otherwise it places the popup so its text lands exactly over the cell's text. Pointer moves and
 * leaves outside the global hover rectangle hide it. Every press, release or double-click hides
 * the tip first and is resent to the widget under the pointer. A release goes to the widget that
 * took the press.
 */
#include "ui/ZTitleTip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace lv::ui {

ZTitleTip::ZTitleTip(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("titleTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

bool ZTitleTip::Show(const QRect& textRect, const QString& text, int textOffset, const QRect& hoverRect,
                     const QFont& font, const QColor& textColour, const QColor& backColour)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text);
    // A tip is shown only when the text would be clipped: text 120 px wide in a 100 px rectangle
    // shows it, while 100 px or less hides it.
    if (text.isEmpty() || width <= textRect.width()) {
        Hide();
        return false;
    }
    text_ = text;
    hover_ = hoverRect;
    offset_ = textOffset;
    setFont(font);
    textColour_ = textColour.isValid() ? textColour : palette().color(QPalette::ToolTipText);
    backColour_ = backColour.isValid() ? backColour : palette().color(QPalette::ToolTipBase);
    // The tip starts textOffset left of the text rectangle and adds that space on both sides.
    // paintEvent then draws the text offset_ in, so it lines up with the cell's own text. For
    // example, 120 px of text with offset 3 gives a tip 126 px wide.
    setGeometry(textRect.left() - textOffset, textRect.top(), width + 2 * textOffset, textRect.height());
    show();
    update();
    return true;
}

void ZTitleTip::Hide()
{
    if (isVisible())
        hide();
}

void ZTitleTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backColour_);
    painter.setPen(backColour_.darker(160));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(textColour_);
    painter.drawText(rect().adjusted(offset_, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text_);
}

void ZTitleTip::mouseMoveEvent(QMouseEvent* event)
{
    // hover_ is held in global coordinates, so the test uses the global pointer position rather
    // than the tip-local one.
    if (!hover_.contains(event->globalPosition().toPoint()))
        Hide();
}

void ZTitleTip::leaveEvent(QEvent*)
{
    // Leaving the tip for the cell it covers, still inside the hover rectangle, keeps the tip up.
    if (!hover_.contains(QCursor::pos()))
        Hide();
}

void ZTitleTip::mousePressEvent(QMouseEvent* event)
{
    // A press soon after the last one, near it, is the second half of a double-click:
    // the window below must see it as one.
    const QPoint global = event->globalPosition().toPoint();
    const bool second = lastPress_.isValid() && lastPress_.elapsed() < QApplication::doubleClickInterval() &&
                        (global - lastPressPos_).manhattanLength() <= QApplication::startDragDistance();
    lastPress_.start();
    lastPressPos_ = global;
    forward(event, second ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress);
}

void ZTitleTip::mouseDoubleClickEvent(QMouseEvent* event)
{
    forward(event, QEvent::MouseButtonDblClick);
}

void ZTitleTip::mouseReleaseEvent(QMouseEvent* event)
{
    forward(event, QEvent::MouseButtonRelease);
}

void ZTitleTip::forward(QMouseEvent* event, QEvent::Type type)
{
    // Hiding first lets widgetAt find the window beneath the point instead of the tip itself.
    Hide();
    const QPoint global = event->globalPosition().toPoint();
    // A release goes to the press's widget while it exists (the QPointer turns null once it is
    // destroyed), so press and release stay paired even if the pointer moved.
    QWidget* target = type == QEvent::MouseButtonRelease ? pressTarget_.data() : nullptr;
    if (!target)
        target = QApplication::widgetAt(global);
    // When nothing or only the tip is found, the owner's child under the point is used, or the
    // owner itself.
    if (!target || target == this) {
        QWidget* owner = parentWidget();
        if (!owner)
            return;
        QWidget* child = owner->childAt(owner->mapFromGlobal(global));
        target = child && child != this ? child : owner;
    }
    if (type != QEvent::MouseButtonRelease)
        pressTarget_ = target;
    const QPointF local = target->mapFromGlobal(event->globalPosition());
    const QPointF scene = target->window()->mapFromGlobal(event->globalPosition());
    // The copy keeps buttons, modifiers and device but has its positions mapped to the target and
    // the target's window.
    QMouseEvent copy(type, local, scene, event->globalPosition(), event->button(), event->buttons(),
                     event->modifiers(), event->pointingDevice());
    QApplication::sendEvent(target, &copy);
}

} // namespace lv::ui
