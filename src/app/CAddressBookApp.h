#pragma once
// The application: passes the start-up gate, shows the splash and runs the main
// window; when the main window closes, the program ends.

namespace lv::app {

class CAddressBookApp {
public:
    // Runs the program; returns its exit code (-1 when the password store is unusable).
    int run();
};

} // namespace lv::app
