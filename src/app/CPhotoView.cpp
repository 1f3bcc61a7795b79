/*
 * Loads local files into a browser-engine view, and sets up the process environment that the
 * engine reads when it starts.
 */
#include "app/CPhotoView.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include <unistd.h>

namespace lv::app {

CPhotoView::CPhotoView(QWidget* parent) : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("photoView"));
}

void CPhotoView::Navigate(const std::string& path)
{
    location_ = path;
    // The path is decoded with the platform's file-name encoding before it becomes a file URL.
    load(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
}

void CPhotoView::prepareProcess()
{
    // The engine shares its GL context with the widgets only when asked before start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const bool root = ::geteuid() == 0;
    if (root && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (root || qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        // The flag is appended to any flags already set, separated by a space: "--x" becomes "--x
        // --disable-gpu".
        if (!flags.contains("--disable-gpu"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags.isEmpty() ? flags : flags + ' ') + "--disable-gpu");
    }
}

} // namespace lv::app
