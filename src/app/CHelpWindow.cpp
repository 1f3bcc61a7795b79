/*
 * Shows the program's help pages, kept as resources under :/help, in a text browser inside a
 * top-level window. One such window is shared by every caller through open. open moves the window
 * under the asking window, loads the topic's page and brings the window to the front.
 */
#include "app/CHelpWindow.h"

#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace lv::app {

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("helpWindow");
    setWindowTitle(QStringLiteral("Lorvane 帮助"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("helpBrowser");
    browser_->setOpenExternalLinks(false);
    browser_->setSearchPaths({QStringLiteral(":/help")});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(620, 520);
}

bool CHelpWindow::showTopic(int topic)
{
    // Topic 4 gives :/help/topic4.html and the source qrc:/help/topic4.html. A topic with no page
    // returns before setSource, so the page shown before stays.
    const QString page = QStringLiteral(":/help/topic%1.html").arg(topic);
    if (!QFile::exists(page))
        return false;
    browser_->setSource(QUrl(QStringLiteral("qrc") + page));
    setWindowTitle(QStringLiteral("Lorvane 帮助 - ") + pageTitle());
    return true;
}

QString CHelpWindow::pageTitle() const { return browser_->documentTitle(); }

void CHelpWindow::centreOn(const QWidget& other)
{
    QRect placed(QPoint(0, 0), size());
    placed.moveCenter(other.frameGeometry().center());
    // Kept on the asker's screen, its title bar first, when the asker is near an edge.
    if (const QScreen* screen = other.screen()) {
        const QRect area = screen->availableGeometry();
        // Clamps the window into the screen area. The outer max is applied last, so a window
        // bigger than the area sits at its left and top edges. Example: left 1500, width 620 and
        // area right 1919 give 1299.
        placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() - placed.width())));
        placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() - placed.height())));
    }
    move(placed.topLeft());
}

CHelpWindow* CHelpWindow::open(int topic, QWidget* asker)
{
    // The QPointer turns null once the window deletes itself on close, so the next call makes a
    // new window.
    static QPointer<CHelpWindow> window;
    QWidget* owner = asker ? asker->window() : nullptr;
    // A window of the asker's own stays in front of it, and a modal dialog that asks
    // does not block it.
    if (window && window->parentWidget() != owner) {
        window->hide();
        window->setParent(owner, Qt::Window);
    }
    if (!window) {
        window = new CHelpWindow(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->showTopic(topic);
    if (owner && !window->isVisible())
        window->centreOn(*owner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace lv::app
