#pragma once
// The browser view of the photo and calendar windows: it shows a local file, a JPEG
// or GIF picture (animated ones move) or an HTML page with its scripts, as the
// browser engine renders it.

#include <QWebEngineView>

#include <string>

namespace lv::app {

class CPhotoView : public QWebEngineView {
    Q_OBJECT
public:
    explicit CPhotoView(QWidget* parent = nullptr);

    // Shows the file at a file-system path.
    void Navigate(const std::string& path);
    // Returns the file-system path last navigated to.
    const std::string& location() const { return location_; }

    // Readies the process for the browser engine; call before the application object
    // is made. As root the engine's sandbox cannot start, and without a display
    // (offscreen) or as root there is no GPU process to rely on: both are switched off
    // then, keeping whatever the user's environment already asks for.
    static void prepareProcess();

private:
    std::string location_;
};

} // namespace lv::app
