#pragma once
// A speech-balloon help window: an ellipse with a small pointer at its left, showing a
// registered control's help sentence a moment after the pointer comes to rest over the
// control, and hiding again after a while, when the pointer leaves, or on any click or key.

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace lv::ui {

class CBalloonTip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 160;
    static constexpr int kDefaultHeight = 120;
    static constexpr int kDefaultHideSeconds = 5;
    static constexpr int kDefaultShowDelayMs = 1000;

    // The help of one registered control.
    struct Tool {
        QString text;
        QColor textColour;
        int hideSeconds = kDefaultHideSeconds;
        int showDelayMs = kDefaultShowDelayMs;
    };

    // Creates the hidden balloon for the controls of an owner window.
    explicit CBalloonTip(QWidget* owner);
    // Stops watching the application's events.
    ~CBalloonTip() override;

    // Sets the width of the balloon window.
    void setBalloonWidth(int width);
    // Sets the height of the balloon window.
    void setBalloonHeight(int height);
    // Sets the fill colour.
    void setBackgroundColour(const QColor& colour);
    // Sets the colour of the edge.
    void setBorderColour(const QColor& colour);
    // Sets the text colour of tools registered without one.
    void setTextColour(const QColor& colour);
    // Sets the character height in pixels and the face, a Windows face name such as "宋体".
    void setTextFont(int height, const QString& face = {});

    // Registers a control's help, replacing an earlier registration; a negative hide
    // time or show delay takes the default, an invalid colour the balloon's text colour.
    void addTool(QWidget* control, const QString& text, const QColor& textColour = {}, int hideSeconds = -1,
                 int showDelayMs = -1);
    // Returns the help registered for a control, or null.
    const Tool* tool(QWidget* control) const;

    // Returns the control the balloon is placed for, or null.
    QWidget* currentControl() const { return current_; }
    // Returns the help sentence the balloon shows.
    QString currentText() const { return text_; }
    // Returns the area the balloon covers, in its own coordinates.
    QRegion balloonRegion() const { return region_; }
    // Returns the rectangle inscribed in the ellipse that holds the text.
    QRectF textRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool belongsToOwner(const QWidget* widget) const;
    QWidget* registeredControlFor(QWidget* widget) const;
    void pointerMoved(QWidget* underPointer, const QPoint& globalPos);
    void placeAt(const QPoint& globalPos);
    void restartTimers(const Tool& tool);
    void forgetControl();
    void dismiss();
    void showIfOverOwner();
    void rebuildShape();

    QPointer<QWidget> owner_;
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    QColor background_{249, 254, 188};
    QColor border_{0, 0, 255};
    QColor textColour_{0, 0, 0};
    QColor currentTextColour_{0, 0, 0};
    QString text_;
    QRegion region_;
    QPointer<QWidget> current_;
    QPointer<QWidget> underPointer_;
    QHash<QWidget*, Tool> tools_;
    QTimer hideTimer_;
    QTimer showTimer_;
};

} // namespace lv::ui
