#pragma once
// The system page: a shortcut to the program on the desktop and in the menu, made at
// once by its button.

#include "settings/CPropertyPage.h"
#include "settings/Shortcuts.h"

#include <string>

namespace lv {
class Prompt;
}

namespace lv::settings {

class CPageSystemSet : public CPropertyPage {
    Q_OBJECT
public:
    // executable is the program's full path, which the shortcuts start.
    CPageSystemSet(std::string executable, Prompt& prompt, QWidget* parent = nullptr);

    // Where the shortcuts go; the process's environment unless a test changes it.
    XdgEnvironment environment = XdgEnvironment::fromProcess();

protected:
    void OnInitPage() override {}

private:
    std::string executable_;
    Prompt& prompt_;
};

} // namespace lv::settings
