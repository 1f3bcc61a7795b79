#include "ui/HoverWatch.h"

#include <QCursor>
#include <QWidget>

namespace lv::ui {

namespace {

// Often enough that a raised edge left behind goes before the eye settles on it.
constexpr int kLookIntervalMs = 100;

} // namespace

HoverWatch::HoverWatch(QWidget& button, std::function<void()> gone)
    : QObject(&button), button_(button), gone_(std::move(gone))
{
    timer_.setInterval(kLookIntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (pointerOver())
            return;
        timer_.stop();
        gone_();
    });
}

void HoverWatch::start() { timer_.start(); }

void HoverWatch::stop() { timer_.stop(); }

bool HoverWatch::pointerOver() const
{
    return button_.isVisible() && button_.rect().contains(button_.mapFromGlobal(QCursor::pos()));
}

} // namespace lv::ui
