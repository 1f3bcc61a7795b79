/*
 * Draws a pie chart widget whose geometry comes from planPie. layOut works out the disc's square
 * from the widget's size and the title's height. Each paint then asks plan() for sectors, legend
 * rows and percentage labels at the current start angle. Painting goes to an off-screen pixmap
 * sized for the device pixel ratio, which is copied to the widget with one drawPixmap. A
 * left-button drag adds its sideways pixel movement to the start angle and repaints only the
 * disc's area. SetTitle lays out again because the title's height changes the room left for the
 * disc.
 */
#include "tools/CPieChartCtrl.h"

#include "ui/Fonts.h"
#include "ui/QtText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <qdrawutil.h>

#include <new>

namespace lv::tools {

namespace {

constexpr int kTitleFontHeight = 15;
constexpr int kLabelFontHeight = 13;
const QColor kLineColour(0, 0, 0);
const QColor kDiscColour(0, 0, 255);

// The face name goes through ui::mapFaceName first; a pixel size keeps the text height the same
// whatever the screen's DPI.
QFont songFont(int pixelHeight)
{
    QFont font;
    font.setFamily(ui::mapFaceName(QStringLiteral("宋体")));
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Normal);
    return font;
}

QPoint toQt(PiePoint p) { return {p.x, p.y}; }

// QRect takes a width and height, so they come from PieRect's own methods, not from its right and
// bottom.
QRect toQt(const PieRect& r) { return {r.left, r.top, r.width(), r.height()}; }

// Qt counts sixteenths of a degree anticlockwise from three o'clock.
int qtAngle(int clockwiseFromTwelve) { return (90 - clockwiseFromTwelve) * 16; }

} // namespace

CPieChartCtrl::CPieChartCtrl(QWidget* parent)
    : QWidget(parent), titleFont_(songFont(kTitleFontHeight)), labelFont_(songFont(kLabelFontHeight))
{
    setObjectName("pieChart");
    setCursor(Qt::CrossCursor);
    // The buffer covers the whole rect, so Qt need not clear the background before paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(211, 211, 211));
    setPalette(pal);
}

CPieChartCtrl::~CPieChartCtrl() { RemoveAllSlices(); }

void CPieChartCtrl::SetTitle(const std::string& title)
{
    title_ = title;
    layOut();
    update();
}

bool CPieChartCtrl::AddSlice(ui::grid::Colour fill, ui::grid::Colour textColour, int angle, const std::string& label)
{
    // push_back may throw bad_alloc when the vector grows; that becomes false, and no repaint is
    // scheduled.
    try {
        slices_.push_back({fill, textColour, angle, label});
    } catch (const std::bad_alloc&) {
        return false;
    }
    update();
    return true;
}

// Unlike AddSlice, schedules no repaint.
void CPieChartCtrl::RemoveAllSlices() { slices_.clear(); }

PieFrame CPieChartCtrl::plan() const
{
    return planPie(pie_, width(), QFontMetrics(labelFont_).height(), slices_, startAngle_);
}

void CPieChartCtrl::layOut()
{
    // With an empty title no height is reserved, so the disc may use the full height.
    const int titleHeight = title_.empty() ? 0 : QFontMetrics(titleFont_).height();
    pie_ = pieSquare(width(), height(), titleHeight);
}

void CPieChartCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void CPieChartCtrl::paintEvent(QPaintEvent*)
{
    // A paint that comes before any resize finds pie_ empty and lays out first.
    if (pie_.isEmpty())
        layOut();
    const qreal ratio = devicePixelRatioF();
    // The pixmap is in device pixels and the ratio set next lets painting use logical ones: a
    // 460×300 widget at ratio 2 gets a 920×600 pixmap.
    QPixmap buffer(size() * ratio);
    buffer.setDevicePixelRatio(ratio);
    {
        // The painter is scoped so it has finished with the buffer before the buffer is drawn on
        // the widget.
        QPainter b(&buffer);
        paintChart(b);
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

void CPieChartCtrl::paintChart(QPainter& p) const
{
    p.fillRect(rect(), palette().color(QPalette::Button));
    const PieFrame f = plan();
    const QRect disc = toQt(f.pie);
    const QPoint centre = toQt(f.pie.centre());

    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The whole disc is filled first, so sectors that are not filled show the disc colour.
    p.setBrush(kDiscColour);
    p.drawEllipse(disc);
    for (const PieFrame::Sector& s : f.sectors) {
        if (s.filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(ui::toQColor(s.fill));
            // Qt's span is positive anticlockwise, so the clockwise sweep is negated: start 0 and
            // end 90 give qtAngle 1440 and span -1440, from twelve to three o'clock.
            p.drawPie(disc, qtAngle(s.start), -(s.end - s.start) * 16);
        }
        // Width 0 is a cosmetic one-pixel pen; both radii are drawn for every sector, filled or
        // not.
        p.setPen(QPen(kLineColour, 0));
        p.drawLine(toQt(s.from), centre);
        p.drawLine(centre, toQt(s.to));
    }

    p.setFont(labelFont_);
    for (const PieFrame::LegendRow& row : f.legend) {
        const QRect swatch = toQt(row.swatch);
        p.fillRect(swatch, ui::toQColor(row.fill));
        qDrawWinPanel(&p, swatch, palette(), true);
        p.setPen(palette().color(QPalette::WindowText));
        // The text box runs from the left edge to labelRight, so right alignment puts each label's
        // end at the planned x.
        const QRect text(0, swatch.top(), row.labelRight, swatch.height());
        p.drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, ui::gbkToQString(row.label));
    }
    for (const PieFrame::Percentage& pc : f.percentages) {
        p.setPen(ui::toQColor(pc.colour));
        const QString text = QString::fromStdString(pc.text);
        // Sized to the text and then centred on the planned point, so the percentage sits centred
        // there.
        QRect box = QFontMetrics(labelFont_).boundingRect(text);
        box.moveCenter(toQt(pc.centre));
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    }

    // The outline comes last so the sector fills do not cover it.
    p.setPen(kLineColour);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc);
    if (!title_.empty()) {
        p.setFont(titleFont_);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(1, 1, width() - 1, QFontMetrics(titleFont_).height()), Qt::AlignLeft | Qt::TextSingleLine,
                   ui::gbkToQString(title_));
    }
}

void CPieChartCtrl::mousePressEvent(QMouseEvent* event)
{
    // A pressed button keeps the pointer's events coming here until it is released.
    if (event->button() == Qt::LeftButton)
        dragFrom_ = event->position().toPoint();
}

void CPieChartCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragFrom_)
        return;
    const QPoint at = event->position().toPoint();
    // One pixel sideways is one degree: a move of 10 pixels to the right adds 10 to startAngle_.
    startAngle_ += at.x() - dragFrom_->x();
    // Moves the origin, so each event adds only the distance since the previous one.
    dragFrom_ = at;
    // Repaints only the disc's square, grown one pixel each way so the antialiased outline is
    // included.
    update(toQt(pie_).adjusted(-1, -1, 1, 1));
}

void CPieChartCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing the left button ends the drag; later moves are ignored until the next press.
    if (event->button() == Qt::LeftButton)
        dragFrom_.reset();
}

} // namespace lv::tools
