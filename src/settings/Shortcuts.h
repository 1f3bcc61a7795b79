#pragma once
// Shortcuts to the program as the freedesktop desktop sees them: a desktop entry
// "Lorvane.desktop" on the user's desktop, or in a "Lorvane" folder of the
// applications menu. The desktop folder comes from the XDG user directories file,
// the menu folder from XDG_DATA_HOME.

#include <optional>
#include <string>
#include <string_view>

namespace lv {
class Prompt;
}

namespace lv::settings {

inline constexpr std::string_view kDesktopEntryName = "Lorvane.desktop";
// The menu's folder for the program, as a Start menu's program group.
inline constexpr std::string_view kMenuFolderName = "Lorvane";
// The picture the entry names, laid into the program folder by the build.
inline constexpr std::string_view kProgramIconName = "lorvane.svg";

// The parts of the environment the places depend on; empty means unset.
struct XdgEnvironment {
    std::string home;
    std::string configHome; // XDG_CONFIG_HOME
    std::string dataHome;   // XDG_DATA_HOME

    // Returns the values of the running process.
    static XdgEnvironment fromProcess();
};

// Returns the value of XDG_DESKTOP_DIR in the text of a user-dirs.dirs file, with a
// leading $HOME replaced by home; nullopt when the key is missing or not in the form
// the file allows ("$HOME/..." or an absolute path, in double quotes).
std::optional<std::string> parseUserDirsDesktop(std::string_view text, const std::string& home);

// Returns the user's desktop folder: XDG_DESKTOP_DIR of user-dirs.dirs, else
// ~/Desktop; nullopt without a home.
std::optional<std::string> desktopDirectory(const XdgEnvironment& env);

// Returns the menu folder the entry goes into: $XDG_DATA_HOME/applications/Lorvane,
// with ~/.local/share standing for a missing or relative XDG_DATA_HOME; nullopt
// without either.
std::optional<std::string> menuDirectory(const XdgEnvironment& env);

// Returns the UTF-8 text of the desktop entry that starts executable in its folder.
std::string desktopEntryText(const std::string& executable);

enum class ShortcutPlace { Desktop, ProgramsMenu };

// Writes the entry for executable into the place, replacing one that is there, and
// marks it executable; the menu's folder is made when missing, the desktop must
// exist. Says the outcome through prompt and returns it.
bool makeShortcut(ShortcutPlace place, const std::string& executable, const XdgEnvironment& env, Prompt& prompt);

} // namespace lv::settings
