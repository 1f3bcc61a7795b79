#include "settings/Shortcuts.h"

#include "base/AtomicFile.h"
#include "base/FileIo.h"
#include "base/Gbk.h"
#include "base/Prompt.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace lv::settings {

namespace {

std::string environmentValue(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Returns an XDG base directory: the variable's value when it is an absolute path,
// else the fallback under home ("a relative path should be ignored").
std::optional<std::string> baseDirectory(const std::string& value, const std::string& home, std::string_view fallback)
{
    if (!value.empty() && value.front() == '/')
        return value;
    if (home.empty())
        return std::nullopt;
    return joinPath(home, fallback);
}

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Escapes a value of a desktop entry: a backslash and the control characters a line
// cannot hold, and a leading blank that readers would trim.
std::string escapeValue(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case ' ': out += i == 0 ? "\\s" : " "; break;
        default: out += c;
        }
    }
    return out;
}

// Returns one argument of an Exec line. A path such as "/home/李 明/Lorvane (2)/lorvane"
// must be quoted, and inside quotes ", `, $ and \ take a backslash; a literal % is
// doubled everywhere, as % starts a field code.
std::string execArgument(std::string_view arg)
{
    constexpr const char* kReserved = " \t\n\"'\\><~|&;$*?#()`";
    bool quote = arg.empty();
    for (const char c : arg)
        quote = quote || std::strchr(kReserved, c) != nullptr;
    std::string out;
    for (const char c : arg) {
        if (c == '%')
            out += "%%";
        else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += {'\\', c};
        else
            out += c;
    }
    return quote ? '"' + out + '"' : out;
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

struct PlaceTexts {
    const char* done;   // UTF-8
    const char* failed; // UTF-8
};

PlaceTexts textsOf(ShortcutPlace place)
{
    if (place == ShortcutPlace::Desktop)
        return {"设置成功!已经在桌面上建立快捷方式!", "设置失败,无法在桌面上建立快捷方式!"};
    return {"设置成功!已经在开始-程序组中建立菜单!", "设置失败!无法在开始-程序组中建立菜单!"};
}

// Returns the folder the entry goes into, made when it is the menu's; nullopt when
// there is none.
std::optional<std::string> entryFolder(ShortcutPlace place, const XdgEnvironment& env)
{
    std::error_code ec;
    if (place == ShortcutPlace::Desktop) {
        // The desktop is the desktop's to make: an entry in a folder of our own making
        // would show nowhere.
        auto dir = desktopDirectory(env);
        if (!dir || !std::filesystem::is_directory(*dir, ec))
            return std::nullopt;
        return dir;
    }
    auto dir = menuDirectory(env);
    if (!dir)
        return std::nullopt;
    std::filesystem::create_directories(*dir, ec);
    if (!std::filesystem::is_directory(*dir, ec))
        return std::nullopt;
    return dir;
}

bool writeEntry(const std::string& path, const std::string& text)
{
    AtomicFile file(path);
    if (!file.open().ok())
        return false;
    file.write(text);
    if (!file.commit().ok())
        return false;
    // Desktops start only entries marked executable from the desktop folder.
    return ::chmod(file.targetPath().c_str(), 0755) == 0;
}

} // namespace

XdgEnvironment XdgEnvironment::fromProcess()
{
    return {environmentValue("HOME"), environmentValue("XDG_CONFIG_HOME"), environmentValue("XDG_DATA_HOME")};
}

// The file's lines read as the desktop's own libraries read them:
//   XDG_DESKTOP_DIR="$HOME/桌面"
//   XDG_DESKTOP_DIR="/srv/desk top"
// Anything else is skipped, and the last valid line wins.
std::optional<std::string> parseUserDirsDesktop(std::string_view text, const std::string& home)
{
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR";
    constexpr std::string_view kHome = "$HOME";
    std::optional<std::string> found;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;

        const auto skipBlanks = [&line] {
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
                line.remove_prefix(1);
        };
        skipBlanks();
        if (line.substr(0, kKey.size()) != kKey)
            continue;
        line.remove_prefix(kKey.size());
        skipBlanks();
        if (line.empty() || line.front() != '=')
            continue;
        line.remove_prefix(1);
        skipBlanks();
        if (line.empty() || line.front() != '"')
            continue;
        line.remove_prefix(1);
        bool relative = false;
        if (line.substr(0, kHome.size()) == kHome) {
            relative = true;
            line.remove_prefix(kHome.size());
            if (!line.empty() && line.front() == '/')
                line.remove_prefix(1);
        } else if (line.empty() || line.front() != '/') {
            continue;
        }
        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') {
                closed = true;
                break;
            }
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            value += line[i];
        }
        if (!closed)
            continue;
        if (relative) {
            if (home.empty())
                continue;
            value = value.empty() ? home : joinPath(home, value);
        }
        found = withoutTrailingSlashes(std::move(value));
    }
    return found;
}

std::optional<std::string> desktopDirectory(const XdgEnvironment& env)
{
    if (const auto config = baseDirectory(env.configHome, env.home, ".config")) {
        FileBuffer buffer;
        // The file is a few hundred bytes; anything far larger is not one.
        if (readWholeFile(joinPath(*config, "user-dirs.dirs"), buffer, 1 << 20).ok())
            if (auto dir = parseUserDirsDesktop(buffer.view(), env.home))
                return dir;
    }
    if (env.home.empty())
        return std::nullopt;
    return joinPath(env.home, "Desktop");
}

std::optional<std::string> menuDirectory(const XdgEnvironment& env)
{
    const auto data = baseDirectory(env.dataHome, env.home, ".local/share");
    if (!data)
        return std::nullopt;
    return joinPath(joinPath(*data, "applications"), kMenuFolderName);
}

std::string desktopEntryText(const std::string& executable)
{
    const std::string folder = directoryOf(executable);
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    text += "Name=Lorvane\n";
    text += "Comment=个人通讯录\n";
    text += "Exec=" + escapeValue(execArgument(executable)) + "\n";
    text += "Path=" + escapeValue(folder) + "\n";
    text += "Icon=" + escapeValue(joinPath(folder, kProgramIconName)) + "\n";
    text += "Terminal=false\n";
    text += "Categories=Office;ContactManagement;\n";
    return text;
}

bool makeShortcut(ShortcutPlace place, const std::string& executable, const XdgEnvironment& env, Prompt& prompt)
{
    const PlaceTexts texts = textsOf(place);
    const auto folder = entryFolder(place, env);
    const bool made = folder && writeEntry(joinPath(*folder, kDesktopEntryName), desktopEntryText(executable));
    prompt.message(gbk(made ? texts.done : texts.failed), gbk("提醒"), PromptIcon::Information);
    return made;
}

} // namespace lv::settings
