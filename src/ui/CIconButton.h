#pragma once
// A flat push button with an icon beside its text: the icon may change while the
// pointer is over the button, and background and text have a colour per state
// (resting, pointed at, pressed) that callers can shift lighter or darker.

#include "ui/HoverWatch.h"

#include <QPushButton>

#include <array>

namespace lv::ui {

class CIconButton : public QPushButton {
    Q_OBJECT
public:
    // The six colours, background and text for each of the three states.
    enum ColourIndex {
        BackgroundOut = 0,
        TextOut = 1,
        BackgroundIn = 2,
        TextIn = 3,
        BackgroundPressed = 4,
        TextPressed = 5,
    };
    static constexpr int kColourCount = 6;
    enum class ColourResult { Ok = 0, BadIndex = 1, BadAmount = 2 };
    // What to show while the pointer is away when only one icon is given.
    enum class SecondIcon { Same, GreyCopy };

    // Creates a button without text or icon.
    explicit CIconButton(QWidget* parent = nullptr);
    // Creates a button with a text and no icon yet.
    explicit CIconButton(const QString& text, QWidget* parent = nullptr);

    // Loads, each at its own size, the icon shown while the pointer is over the button
    // and, unless empty, the one shown while it is away; false when one cannot be read.
    bool setIcons(const QString& hoverIcon, const QString& restIcon = {});
    // Loads the icon shown while the pointer is over the button, with a grey copy of it
    // (or itself) while the pointer is away; false when it cannot be read.
    bool setIcons(const QString& hoverIcon, SecondIcon restIcon);
    // Sets the two pictures; a null resting picture means the hover one throughout.
    void setIconPixmaps(const QPixmap& hoverIcon, const QPixmap& restIcon = {});
    // Returns the picture drawn in the current state.
    QPixmap currentIcon() const;

    // Sets one of the six colours; refused for an index outside 0..5.
    ColourResult setColour(int index, const QColor& colour);
    // Returns one of the six colours, or an invalid colour for an index outside 0..5.
    QColor colour(int index) const;
    // Adds a signed amount to red, green and blue of one colour, cut so that no
    // channel leaves 0..255; refused for an index above 5 or an amount beyond ±255.
    [[nodiscard]] ColourResult changeColour(int index, int amount, bool repaint = true);

    // Returns a colour with the same amount added to each channel, cut by the channel nearest its limit.
    static QColor shifted(const QColor& colour, int amount);
    // Returns a grey copy of a picture, pixel by pixel, keeping its transparency.
    static QPixmap greyCopy(const QPixmap& picture);

    // Returns whether the pointer is over the button.
    bool isMouseOver() const { return mouseOver_; }

    // Returns the room for the icon and the text side by side, with padding.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int colourState() const;
    void endHover();

    QPixmap hoverIcon_;
    QPixmap restIcon_;
    std::array<QColor, kColourCount> colours_;
    bool mouseOver_ = false;
    HoverWatch* watch_ = nullptr;
};

} // namespace lv::ui
