#pragma once
// The application: passes the start-up gate, shows the splash and runs the main
// window; when the main window closes, the program ends.

namespace lv::app {

class CAddressBookDlg;

// Makes the program end once the window has closed for good, whichever way it was
// closed (the close button, the menu, the tray menu).
void endProgramWithWindow(CAddressBookDlg& window);

class CAddressBookApp {
public:
    // Runs the program; returns its exit code (-1 when the password store is unusable).
    int run();
};

} // namespace lv::app
