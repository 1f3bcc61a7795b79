#pragma once
// Input as a user gives it to widgets in GUI tests: typed characters of any script,
// and answers to a modal dialog from inside its own event loop.

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace lv::test {

// Types text the way an input method delivers it: one key event per character
// (QTest::keyClicks takes Latin-1 only).
inline void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Runs act on the next modal dialog of type T once it shows, from inside its exec().
template <typename T>
void onNextModal(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

} // namespace lv::test
