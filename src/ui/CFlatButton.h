#pragma once
// A flat text button, as the main window's letter buttons: no edge at rest, an etched
// edge while the pointer is over it, a sunken edge and shifted text while pressed.

#include "ui/HoverWatch.h"

#include <QPushButton>
#include <QTimer>

namespace lv::ui {

class CFlatButton : public QPushButton {
    Q_OBJECT
public:
    // Creates a button without text.
    explicit CFlatButton(QWidget* parent = nullptr);
    // Creates a button showing a text, such as one letter.
    explicit CFlatButton(const QString& text, QWidget* parent = nullptr);

    // Returns whether the pointer has come to rest over the button.
    bool isMouseOver() const { return mouseOver_; }
    // Returns whether the button is waiting for the pointer to rest or leave.
    bool isTracking() const { return tracking_; }

    // Returns the text's size with a small margin, at least 20 × 20.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void endHover();

    bool mouseOver_ = false;
    bool tracking_ = false;
    QTimer hoverTimer_;
    HoverWatch* watch_ = nullptr;
};

} // namespace lv::ui
