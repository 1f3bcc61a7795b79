#include "app/CHelpWindow.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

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
    const QString page = QStringLiteral(":/help/topic%1.html").arg(topic);
    if (!QFile::exists(page))
        return false;
    browser_->setSource(QUrl(QStringLiteral("qrc") + page));
    setWindowTitle(QStringLiteral("Lorvane 帮助 - ") + pageTitle());
    return true;
}

QString CHelpWindow::pageTitle() const { return browser_->documentTitle(); }

CHelpWindow* CHelpWindow::open(int topic)
{
    static QPointer<CHelpWindow> window;
    if (!window) {
        window = new CHelpWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->showTopic(topic);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace lv::app
