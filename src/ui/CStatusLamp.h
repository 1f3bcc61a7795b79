#pragma once
// The round lamp of the status bar: one 16 × 16 picture out of a strip with a row per
// colour and a column per shade; it can flash its bright shade for a moment.

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace lv::ui {

class CStatusLamp : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLampSize = 16;
    // Row offsets of the colours in the strip.
    static constexpr int kRed = 0;
    static constexpr int kGreen = 16;
    // Shade columns: lit, dark and dimmed.
    static constexpr int kBright = 0;
    static constexpr int kDark = 1;
    static constexpr int kDimmed = 2;

    // Creates a lamp showing red in the dark shade.
    explicit CStatusLamp(QWidget* parent = nullptr);

    // Chooses the picture by colour row offset, shade column and a further row offset, and repaints at once.
    void set(int colourOffset, int shadeColumn, int furtherOffset = 0);
    // Shows the bright shade for a number of milliseconds, then the dark one; a running
    // flash starts over.
    void flash(int milliseconds);

    // Returns the colour row offset.
    int colourOffset() const { return colour_; }
    // Returns the shade column.
    int shadeColumn() const { return shade_; }
    // Returns the further row offset.
    int furtherOffset() const { return further_; }
    // Returns whether a flash is showing.
    bool isFlashing() const { return flashing_; }

    // Returns the picture strip: 48 × 128, columns of shades, rows of colours.
    static QImage strip();

    // Returns the size of one lamp picture.
    QSize sizeHint() const override { return {kLampSize, kLampSize}; }
    // Returns the size of one lamp picture, below which the lamp is cut.
    QSize minimumSizeHint() const override { return {kLampSize, kLampSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int colour_ = kRed;
    int shade_ = kDark;
    int further_ = 0;
    bool flashing_ = false;
    QTimer flashTimer_;
};

} // namespace lv::ui
