/*
 * Tests how the program makes launcher entries on a Linux desktop. It resolves the desktop folder
 * from the user-dirs file, resolves the applications-menu folder from XdgEnvironment (home, config
 * home, data home), and builds the desktop-entry text. makeShortcut writes that text as an
 * executable file and shows a success or failure message through a prompt. The fixture installs a
 * shell script as the program, in a folder whose name needs quoting. The last tests hand the
 * written entries to desktop-file-validate, to gio launch and to the Gio Python bindings, and skip
 * when those tools are not installed.
 */
#include "settings/Shortcuts.h"

#include "support/FakePrompt.h"
#include "support/Shell.h"
#include "support/SystemPython.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using lv::settings::desktopDirectory;
using lv::settings::desktopEntryText;
using lv::settings::makeShortcut;
using lv::settings::menuDirectory;
using lv::settings::parseUserDirsDesktop;
using lv::settings::ShortcutPlace;
using lv::settings::XdgEnvironment;
using lv::test::FakePrompt;
using lv::test::runShell;
using lv::test::TempDir;
namespace fs = std::filesystem;

// Wraps a path in single quotes, because the temporary paths used here contain spaces and
// parentheses that the shell would otherwise split.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

TEST(UserDirsTest, DesktopDirectoryLines)
{
    const struct {
        const char* why;
        const char* text;
        std::optional<std::string> desktop;
    } cases[] = {
        {"relative to home", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n", "/home/li/桌面"},
        {"absolute, blanks around =", "  XDG_DESKTOP_DIR = \"/srv/desk top/\"\n", "/srv/desk top"},
        {"$HOME alone is the home folder", "XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/li"},
        {"backslash escapes a quote", "XDG_DESKTOP_DIR=\"$HOME/a\\\"b\"\n", "/home/li/a\"b"},
        {"last valid line wins", "XDG_DESKTOP_DIR=\"$HOME/one\"\nXDG_DESKTOP_DIR=\"$HOME/two\"\n", "/home/li/two"},
        {"comments and other keys skipped", "# XDG_DESKTOP_DIR=\"/x\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
        {"a relative path is no path", "XDG_DESKTOP_DIR=\"Desktop\"\n", std::nullopt},
        {"unquoted", "XDG_DESKTOP_DIR=$HOME/Desktop\n", std::nullopt},
        {"unclosed quote", "XDG_DESKTOP_DIR=\"$HOME/Desktop\n", std::nullopt},
        {"invalid line keeps the earlier one", "XDG_DESKTOP_DIR=\"/a\"\nXDG_DESKTOP_DIR=\"b\"\n", "/a"},
        {"CR LF lines", "XDG_DESKTOP_DIR=\"$HOME/D\"\r\n", "/home/li/D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Only a double-quoted value that starts with "$HOME" or with "/" counts. A trailing slash
        // is dropped, and a later valid line replaces an earlier one. A bad line leaves the last
        // good value in place, and nothing valid gives nullopt.
        EXPECT_EQ(parseUserDirsDesktop(c.text, "/home/li"), c.desktop);
    }
}

TEST(UserDirsTest, DesktopFromConfigHomeOrDefault)
{
    TempDir dir;
    const std::string home = dir.path();
    fs::create_directories(dir.file("cfg"));
    dir.write("cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
    // An absolute config home is searched for user-dirs.dirs first.
    EXPECT_EQ(desktopDirectory({home, dir.file("cfg"), ""}), home + "/桌面");

    // A relative XDG_CONFIG_HOME is ignored: ~/.config holds no file here.
    EXPECT_EQ(desktopDirectory({home, "cfg", ""}), home + "/Desktop");
    fs::create_directories(dir.file(".config"));
    dir.write(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/elsewhere\"\n");
    // With no config home given, home/.config/user-dirs.dirs is read. Without that file,
    // home/Desktop is used, and without a home there is no answer.
    EXPECT_EQ(desktopDirectory({home, "", ""}), "/elsewhere");
    EXPECT_EQ(desktopDirectory({"", "", ""}), std::nullopt);
}

TEST(UserDirsTest, MenuDirectory)
{
    // An absolute data home is used as it is. An empty or relative one falls back to
    // home/.local/share, and an empty home gives nullopt.
    EXPECT_EQ(menuDirectory({"/home/li", "", "/data"}), "/data/applications/Lorvane");
    EXPECT_EQ(menuDirectory({"/home/li", "", "rel"}), "/home/li/.local/share/applications/Lorvane");
    EXPECT_EQ(menuDirectory({"/home/li", "", ""}), "/home/li/.local/share/applications/Lorvane");
    EXPECT_EQ(menuDirectory({"", "", ""}), std::nullopt);
}

TEST(DesktopEntryTest, KeysAndQuotedExec)
{
    const std::string text = desktopEntryText("/opt/李 明/50% (new)/lorvane");
    // Exec is quoted because the path has spaces, and only Exec doubles the "%" sign. Path and
    // Icon are written plainly and come from the program's folder.
    EXPECT_EQ(text, "[Desktop Entry]\n"
                    "Type=Application\n"
                    "Version=1.0\n"
                    "Name=Lorvane\n"
                    "Comment=个人通讯录\n"
                    "Exec=\"/opt/李 明/50%% (new)/lorvane\"\n"
                    "Path=/opt/李 明/50% (new)\n"
                    "Icon=/opt/李 明/50% (new)/lorvane.svg\n"
                    "Terminal=false\n"
                    "Categories=Office;ContactManagement;\n");
    // A plain path needs no quotes; a backslash is escaped once for the quotes and
    // once more for the value.
    EXPECT_NE(desktopEntryText("/opt/lv/lorvane").find("Exec=/opt/lv/lorvane\n"), std::string::npos);
    // One backslash in the path becomes four in the file: it is doubled for the quoted argument
    // and doubled again for the key's value.
    EXPECT_NE(desktopEntryText("/opt/a\\b/lorvane").find("Exec=\"/opt/a\\\\\\\\b/lorvane\"\n"), std::string::npos);
}

// The program as the entries start it: a folder whose name needs quoting.
struct ShortcutTest : ::testing::Test {
    TempDir dir;
    FakePrompt prompt;
    // The fields are home, config home and data home. Leaving config home empty makes the desktop
    // fall back to home/Desktop.
    XdgEnvironment env{dir.file("home"), "", dir.file("data")};
    // The space and parentheses in this folder name force Exec to be quoted.
    std::string programDir = dir.file("程序 (1)");
    std::string executable = programDir + "/lorvane";

    void SetUp() override
    {
        fs::create_directories(env.home);
        fs::create_directories(programDir);
        // Notes the folder it was started in and its arguments.
        dir.write("程序 (1)/lorvane", "#!/bin/sh\npwd > \"" + dir.file("started") + "\"\necho \"$#\" >> \"" +
                                           dir.file("started") + "\"\n");
        ::chmod(executable.c_str(), 0755);
    }
    // Returns an empty string when no prompt has been shown, so a check can't index into an empty
    // list.
    std::string lastMessage() const { return prompt.shown.empty() ? std::string() : prompt.shown.back().text; }
    std::string desktopEntry() const { return env.home + "/Desktop/Lorvane.desktop"; }
    std::string menuEntry() const { return dir.file("data") + "/applications/Lorvane/Lorvane.desktop"; }
};

bool isExecutableFile(const std::string& path)
{
    struct stat st{};
    // Passes only for a regular file with the execute bit set for owner, group and others.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) == 0111;
}

TEST_F(ShortcutTest, DesktopEntryWrittenExecutableAndOverwritten)
{
    fs::create_directories(env.home + "/Desktop");
    dir.write("home/Desktop/Lorvane.desktop", "old");
    // Running twice shows that an existing entry, first the "old" file and then the previous run's
    // entry, is replaced each time.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(makeShortcut(ShortcutPlace::Desktop, executable, env, prompt));
        EXPECT_EQ(lastMessage(), "设置成功!已经在桌面上建立快捷方式!");
        EXPECT_EQ(prompt.shown.back().title, "提醒");
        EXPECT_EQ(prompt.shown.back().icon, lv::PromptIcon::Information);
        EXPECT_EQ(TempDir::contents(desktopEntry()), desktopEntryText(executable));
        EXPECT_TRUE(isExecutableFile(desktopEntry()));
    }
}

TEST_F(ShortcutTest, DesktopFailures)
{
    // No desktop folder: nothing is made.
    EXPECT_FALSE(makeShortcut(ShortcutPlace::Desktop, executable, env, prompt));
    EXPECT_EQ(lastMessage(), "设置失败,无法在桌面上建立快捷方式!");
    EXPECT_FALSE(fs::exists(desktopEntry()));

    // A desktop that cannot be written to.
    if (::geteuid() != 0) {
        fs::create_directories(env.home + "/Desktop");
        fs::permissions(env.home + "/Desktop", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(makeShortcut(ShortcutPlace::Desktop, executable, env, prompt));
        EXPECT_EQ(lastMessage(), "设置失败,无法在桌面上建立快捷方式!");
        // Restores write permission so the rest of the test and the cleanup can reach the folder.
        fs::permissions(env.home + "/Desktop", fs::perms::owner_all);
    }
    // Without a home there is no desktop.
    EXPECT_FALSE(makeShortcut(ShortcutPlace::Desktop, executable, {"", "", ""}, prompt));
    EXPECT_EQ(lastMessage(), "设置失败,无法在桌面上建立快捷方式!");
}

TEST_F(ShortcutTest, MenuEntryMakesItsFolder)
{
    // The menu subfolder under the data home does not exist yet, so makeShortcut has to create it.
    EXPECT_TRUE(makeShortcut(ShortcutPlace::ProgramsMenu, executable, env, prompt));
    EXPECT_EQ(lastMessage(), "设置成功!已经在开始-程序组中建立菜单!");
    EXPECT_EQ(TempDir::contents(menuEntry()), desktopEntryText(executable));
    EXPECT_TRUE(isExecutableFile(menuEntry()));

    // A file where the data folder should be.
    dir.write("blocked", "");
    // A plain file stands where the data folder should be, so the subfolder can't be created and
    // the failure message is shown.
    EXPECT_FALSE(makeShortcut(ShortcutPlace::ProgramsMenu, executable, {env.home, "", dir.file("blocked")}, prompt));
    EXPECT_EQ(lastMessage(), "设置失败!无法在开始-程序组中建立菜单!");
}

TEST_F(ShortcutTest, EntriesPassTheValidator)
{
    if (runShell("command -v desktop-file-validate >/dev/null").code != 0)
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    fs::create_directories(env.home + "/Desktop");
    ASSERT_TRUE(makeShortcut(ShortcutPlace::Desktop, executable, env, prompt));
    ASSERT_TRUE(makeShortcut(ShortcutPlace::ProgramsMenu, executable, env, prompt));
    for (const std::string& path : {desktopEntry(), menuEntry()}) {
        const auto run = runShell("desktop-file-validate " + quoted(path) + " 2>&1");
        EXPECT_EQ(run.code, 0) << run.out;
        // Warnings also count as failure, so the validator must exit with 0 and print nothing.
        EXPECT_EQ(run.out, "") << path;
    }
}

TEST_F(ShortcutTest, DesktopLaunchesTheEntryInTheProgramFolder)
{
    if (runShell("command -v gio >/dev/null").code != 0)
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    fs::create_directories(env.home + "/Desktop");
    ASSERT_TRUE(makeShortcut(ShortcutPlace::Desktop, executable, env, prompt));
    const auto run = runShell("gio launch " + quoted(desktopEntry()) + " 2>&1");
    ASSERT_EQ(run.code, 0) << run.out;
    // The script runs detached: wait for what it writes.
    for (int i = 0; i < 200 && TempDir::contents(dir.file("started")).find('\n') == std::string::npos; ++i)
        ::usleep(20000);
    ::usleep(50000);
    // The entry's Path makes the program start in its own folder, and Exec passes it no arguments.
    EXPECT_EQ(TempDir::contents(dir.file("started")), programDir + "\n0\n");
}

TEST_F(ShortcutTest, MenuFindsTheEntryByItsId)
{
    LV_REQUIRE_PYTHON_MODULE("gi");
    ASSERT_TRUE(makeShortcut(ShortcutPlace::ProgramsMenu, executable, env, prompt));
    // The menu names an entry in a subfolder by the folder and the file: Lorvane-Lorvane.desktop.
    dir.write("lookup.py", "import gi\n"
                           "gi.require_version('Gio', '2.0')\n"
                           "from gi.repository import Gio, GLib\n"
                           "ids = [a.get_id() for a in Gio.AppInfo.get_all()]\n"
                           "info = Gio.DesktopAppInfo.new('Lorvane-Lorvane.desktop')\n"
                           "argv = GLib.shell_parse_argv(info.get_commandline())[1]\n"
                           "print(info.get_name(), argv, info.get_filename(), info.should_show(),\n"
                           "      'Lorvane-Lorvane.desktop' in ids, sep='|')\n");
    // XDG_DATA_DIRS points to a folder that does not exist, so Gio finds only the entry in the
    // test's data home.
    const auto run = runShell("XDG_DATA_HOME=" + quoted(dir.file("data")) + " XDG_DATA_DIRS=/nonexistent " +
                              lv::test::kSystemPython + " " + quoted(dir.file("lookup.py")) + " 2>&1");
    ASSERT_EQ(run.code, 0) << run.out;
    // Expects the name, Exec parsed back into the single executable path, the file's location,
    // that it may be shown, and that its id is in Gio's list of applications.
    EXPECT_EQ(run.out, "Lorvane|['" + executable + "']|" + menuEntry() + "|True|True\n");
}

} // namespace
