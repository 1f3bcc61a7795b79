#include "app/CAddressBookApp.h"

#include "app/CAboutDlg.h"
#include "app/CAddressBookDlg.h"
#include "app/CHelpWindow.h"
#include "app/CRecordDlg.h"
#include "app/CSplashWnd.h"
#include "app/StartupCleanup.h"
#include "base/FileIo.h"
#include "platform/QtPrompt.h"
#include "settings/CLoginDlg.h"
#include "settings/RegistryStore.h"
#include "settings/StartupGate.h"
#include "ui/Fonts.h"
#include "ui/QtTranslations.h"

#include <QApplication>
#include <QIcon>

#include <ctime>

namespace lv::app {

void endProgramWithWindow(CAddressBookDlg& window)
{
    // Other windows (help, preview) must not keep the program alive, and the window
    // hiding is no sign: the exit questions may still be open over it.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&window, &CAddressBookDlg::finished, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

int CAddressBookApp::run()
{
    std::timespec started{};
    std::timespec_get(&started, TIME_UTC);
    QApplication::setApplicationName(QStringLiteral("Lorvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/lorvane.svg")));
    ui::installFontSubstitutes();
    // Without them Qt's buttons read Yes and Cancel in a Chinese program; the program
    // still runs when they are not installed.
    const std::unique_ptr<QTranslator> qtChinese = ui::loadQtChinese();
    if (qtChinese)
        QApplication::installTranslator(qtChinese.get());

    platform::QtPrompt prompt;
    const std::string programDir = executableDirectory();
    const std::string registryFile = settings::defaultRegistryPath();
    removeInterruptedSaves(programDir, registryFile, started);

    settings::CRegistryStore store(registryFile);
    bool loginStoreFailed = false;
    const settings::GateResult gate = settings::passStartupGate(store, [&] {
        settings::CLoginDlg login(store);
        loginStoreFailed = login.storeFailed();
        return !loginStoreFailed && login.exec() == QDialog::Accepted;
    });
    if (gate == settings::GateResult::StoreFailed || loginStoreFailed)
        return settings::reportRegistryFailure(prompt);
    if (gate == settings::GateResult::Refused)
        return 0;

    CSplashWnd::showSplash();
    CRecordDlg::setHelpHandler([](int topic, QWidget* asker) { CHelpWindow::open(topic, asker); });
    CAddressBookDlg window(programDir, prompt, registryFile);
    prompt.setParent(&window);
    window.recordDialog = runRecordDialog;
    window.aboutDialog = [](QWidget* parent) {
        CAboutDlg about(parent);
        about.exec();
    };
    endProgramWithWindow(window);
    window.showAsLastClosed();
    const int code = QApplication::exec();
    return window.endCode().value_or(code);
}

} // namespace lv::app
