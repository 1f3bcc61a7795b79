/*
 * Shows a splash picture centred on the primary screen that closes itself after a delay, or on the
 * first key or mouse press anywhere in the application. showSplash makes it delete itself on
 * close, and the destructor then removes the application-wide filter.
 */
#include "app/CSplashWnd.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QScreen>
#include <QTimer>

namespace lv::app {

CSplashWnd::CSplashWnd(int showMs)
    : QSplashScreen(QIcon(QStringLiteral(":/app/splash.svg")).pixmap(QSize(520, 300)))
{
    setObjectName("splash");
    // Every key and button press of the program is offered to the splash first.
    qApp->installEventFilter(this);
    // With the splash as context, the timer is dropped if the splash is deleted first.
    QTimer::singleShot(showMs, this, &QWidget::close);
}

CSplashWnd::~CSplashWnd() { qApp->removeEventFilter(this); }

CSplashWnd* CSplashWnd::showSplash(int showMs)
{
    auto* splash = new CSplashWnd(showMs);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        splash->move(screen->geometry().center() - splash->rect().center());
    splash->show();
    return splash;
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (isVisible()) {
            close();
            // Returning true swallows the press, so it only dismisses the splash and reaches no
            // other widget; once hidden, presses pass through.
            return true;
        }
        break;
    default:
        break;
    }
    return QSplashScreen::eventFilter(watched, event);
}

} // namespace lv::app
