#pragma once
// Watches the pointer while a button shows its hover look. The window system may keep
// the leave from the button: on X11 a menu's pointer grab swallows it, so a button a
// menu opened over stayed raised after the menu closed with the pointer elsewhere.
// The look therefore ends whenever the pointer is found off the button.

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace lv::ui {

class HoverWatch : public QObject {
public:
    // Watches button; gone is called once the pointer is found elsewhere.
    HoverWatch(QWidget& button, std::function<void()> gone);

    // Starts looking, for as long as the hover look lasts.
    void start();
    // Stops looking: the look ended the ordinary way.
    void stop();
    // Returns whether the button is shown with the pointer over it.
    bool pointerOver() const;

private:
    QWidget& button_;
    std::function<void()> gone_;
    QTimer timer_;
};

} // namespace lv::ui
