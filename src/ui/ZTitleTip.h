#pragma once
// A frameless popup that shows the whole text of a clipped cell over the cell. It
// never takes the activation; it goes away when the pointer leaves the hover
// rectangle, on any key and on a click, which it hands on to the window below.

#include <QColor>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

namespace lv::ui {

class ZTitleTip : public QWidget {
    Q_OBJECT
public:
    // Makes a hidden tip for owner, the window whose cells it shows.
    explicit ZTitleTip(QWidget* owner);

    // Shows text over textRect (global coordinates) when it is wider than that
    // rectangle; textOffset is the space kept left of the text. Returns whether the tip
    // shows. Invalid colours stand for the tool-tip colours.
    bool Show(const QRect& textRect, const QString& text, int textOffset, const QRect& hoverRect, const QFont& font,
              const QColor& textColour, const QColor& backColour);
    // Hides the tip.
    void Hide();

    // Returns the global rectangle the pointer may move in while the tip shows.
    QRect hoverRect() const { return hover_; }
    // Returns the text shown.
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void forward(QMouseEvent* event, QEvent::Type type);

    QString text_;
    QRect hover_;
    int offset_ = 0;
    QColor textColour_;
    QColor backColour_;
    QPointer<QWidget> pressTarget_;
    QElapsedTimer lastPress_;
    QPoint lastPressPos_;
};

} // namespace lv::ui
