#pragma once
// A pie chart with a title and a legend: slices of whole degrees drawn clockwise from
// a start angle, the percentage inside each slice over 25 degrees, the legend down
// the right edge. Dragging the mouse sideways turns the pie, one degree a pixel.
// Painted off screen and shown in one step; where things go is PieChartPlan's.

#include "tools/PieChartPlan.h"

#include <QFont>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace lv::tools {

class CPieChartCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CPieChartCtrl(QWidget* parent = nullptr);
    ~CPieChartCtrl() override;

    // Sets the title (GBK), lays the chart out again and repaints it.
    void SetTitle(const std::string& title);
    // Appends a slice and repaints; false when it could not be stored.
    bool AddSlice(ui::grid::Colour fill, ui::grid::Colour textColour, int angle, const std::string& label);
    // Removes every slice.
    void RemoveAllSlices();

    // Returns the slices in drawing order.
    const std::vector<PieSlice>& slices() const { return slices_; }
    // Returns the angle the first slice starts at.
    int startAngle() const { return startAngle_; }
    // Returns the disc's square, laid out on the first paint or size change.
    PieRect pieRect() const { return pie_; }
    // Returns what the next paint draws.
    PieFrame plan() const;

    // The fonts of the title and of the legend and percentages.
    const QFont& titleFont() const { return titleFont_; }
    const QFont& labelFont() const { return labelFont_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layOut();
    void paintChart(QPainter& p) const;

    std::vector<PieSlice> slices_;
    std::string title_;
    int startAngle_ = 0;
    PieRect pie_;
    QFont titleFont_;
    QFont labelFont_;
    std::optional<QPoint> dragFrom_;
};

} // namespace lv::tools
