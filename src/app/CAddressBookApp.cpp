#include "app/CAddressBookApp.h"

#include "app/CAboutDlg.h"
#include "app/CAddressBookDlg.h"
#include "app/CHelpWindow.h"
#include "app/CRecordDlg.h"
#include "app/CSplashWnd.h"
#include "base/FileIo.h"
#include "platform/QtPrompt.h"
#include "settings/CLoginDlg.h"
#include "settings/RegistryStore.h"
#include "settings/StartupGate.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>

namespace lv::app {

namespace {

// Ends the program when the main window has really closed: its close may be refused by
// the exit dialogue, and other windows (help, preview) must not keep the program alive.
class QuitWhenClosed : public QObject {
public:
    explicit QuitWhenClosed(QWidget* window) : window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Close)
            QTimer::singleShot(0, this, [this] {
                if (!window_->isVisible())
                    QApplication::quit();
            });
        return false;
    }

private:
    QWidget* window_;
};

} // namespace

int CAddressBookApp::run()
{
    QApplication::setApplicationName(QStringLiteral("Lorvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/lorvane.svg")));
    ui::installFontSubstitutes();

    QtPrompt prompt;
    const std::string programDir = executableDirectory();
    const std::string registryFile = defaultRegistryPath();

    CRegistryStore store(registryFile);
    bool loginStoreFailed = false;
    const GateResult gate = passStartupGate(store, [&] {
        CLoginDlg login(store);
        loginStoreFailed = login.storeFailed();
        return !loginStoreFailed && login.exec() == QDialog::Accepted;
    });
    if (gate == GateResult::StoreFailed || loginStoreFailed)
        return reportRegistryFailure(prompt);
    if (gate == GateResult::Refused)
        return 0;

    CSplashWnd::showSplash();
    CRecordDlg::setHelpHandler([](int topic) { CHelpWindow::open(topic); });
    CAddressBookDlg window(programDir, prompt, registryFile);
    prompt.setParent(&window);
    window.recordDialog = runRecordDialog;
    window.aboutDialog = [](QWidget* parent) {
        CAboutDlg about(parent);
        about.exec();
    };
    QApplication::setQuitOnLastWindowClosed(false);
    QuitWhenClosed quitWhenClosed(&window);
    window.show();
    return QApplication::exec();
}

} // namespace lv::app
