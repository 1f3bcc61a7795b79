#pragma once
// The splash picture shown while the main window starts: it goes after 1500 ms, or at
// once on a key or mouse-button press, which it consumes.

#include <QSplashScreen>

namespace lv::app {

class CSplashWnd : public QSplashScreen {
    Q_OBJECT
public:
    static constexpr int kShowMs = 1500;

    explicit CSplashWnd(int showMs = kShowMs);
    ~CSplashWnd() override;

    // Shows a splash that deletes itself when it goes.
    static CSplashWnd* showSplash(int showMs = kShowMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace lv::app
