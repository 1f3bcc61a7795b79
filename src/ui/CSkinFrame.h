#pragma once
// The skin of a top-level window: the window loses the system's frame, and this
// object, watching the window's events before the window sees them, paints the
// theme's title bar, edges and caption buttons in the window's margins, answers
// clicks, drags and double-clicks on them, and cuts the window's outline.

#include "ui/SkinRenderer.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QTimer>

#include <optional>
#include <string>

class QMenu;
class QMouseEvent;
class QWidget;

namespace lv::ui {

// Loads the theme of a window style (SkinStyle: 0 neostyle, 1 xpstyle) from the
// program directory into the window. The first load of the run that succeeds puts
// the skin on; when the first load fails the window stays plain for the whole run;
// later loads change only the pictures and colours. Style 2 and other numbers load
// nothing. Returns whether a theme was loaded.
bool loadSkinStyle(QWidget& window, const std::string& programDirectory, int style);

class CSkinFrame : public QObject {
    Q_OBJECT
public:
    // Returns the skin of a window, or null when no theme load was ever tried on it.
    static CSkinFrame* of(const QWidget& window);
    // Loads the theme file into the window as loadSkinStyle does. Returns whether it loaded.
    static bool loadTheme(QWidget& window, const std::string& themePath);

    // Returns whether the skin draws the window's frame.
    bool attached() const { return renderer_.has_value(); }
    // Returns the loaded theme; only while attached.
    const SkinRenderer& renderer() const { return *renderer_; }
    // Returns what a point of the window (window coordinates) is.
    FrameHit hitTest(const QPoint& pos) const;
    // Returns what the window had before the skin took its frame.
    const FrameAbilities& abilities() const { return abilities_; }
    // Returns the outline the window is cut to.
    const QRegion& outline() const { return outline_; }
    // Returns the frame's current look.
    const FrameState& state() const { return state_; }
    // Returns the system menu the icon opens, built on first use.
    QMenu* systemMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CSkinFrame(QWidget& window);
    void attach();
    void apply(SkinRenderer renderer);
    CaptionLook captionLook() const;
    void refreshOutline();
    void setHot(FrameHit hit);
    void setPressed(FrameHit hit);
    void updateTitleBar();
    void updateCursor(FrameHit hit);
    void toggleMaximized();
    void act(FrameHit button);
    bool mousePress(QMouseEvent* event);
    bool mouseMove(QMouseEvent* event);
    bool mouseRelease(QMouseEvent* event);

    QWidget& window_;
    std::optional<SkinRenderer> renderer_;
    bool refused_ = false; // the first load failed: plain for the rest of the run
    FrameAbilities abilities_;
    FrameState state_;
    QRegion outline_;
    // Where no window manager moves the window, a press on the caption moves it once
    // the pointer has gone past the drag distance, so a double-click stays one.
    std::optional<QPoint> dragFrom_;         // global position of the press
    std::optional<QPoint> manualMoveOffset_; // from the window's corner to the pointer
    FrameHit resizing_ = FrameHit::Nowhere;  // manual resizing by this edge or corner
    QRect resizeStart_;
    QPointer<QMenu> systemMenu_;
    // Looks for the pointer while a button is hot: going from the button straight
    // onto a child (the menu bar below it) brings the window no event at all.
    QTimer hotWatch_;
};

} // namespace lv::ui
