/*
 * Tests CRegistryStore, which keeps registry-style keys and string values in an INI-like text
 * file, and the free functions around it. A store gets a file path, or builds one from
 * XDG_CONFIG_HOME or HOME, and is opened on a root and a key path. load then reads or creates the
 * file, getString and setString work on the loaded values, and save writes them back. Key paths
 * and value names compare without regard to letter case, other sections survive a save byte for
 * byte, and queryRegistryString reads one value without creating anything.
 */
#include "settings/RegistryStore.h"
#include "support/TempDir.h"

#include "base/Gbk.h"
#include "support/FakePrompt.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace lv {
namespace {


// path_ lies two folders below the temporary folder, and neither folder exists at first, so load
// must create them.
class RegistryStoreTest : public testing::Test {
protected:
    std::string fileBytes() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void put(const std::string& bytes) const
    {
        // put creates the folders and writes raw bytes, to set up a file before a store reads it.
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
        std::ofstream(path_, std::ios::binary) << bytes;
    }

    test::TempDir tmp_;
    std::filesystem::path dir_{tmp_.path()};
    std::string path_{(dir_ / "config" / "Rizodaz" / "registry.ini").string()};
};

// XDG_CONFIG_HOME is used only when it is set, non-empty and absolute; otherwise the path falls
// back to HOME/.config. The free function and a default-built store must give the same path.
TEST_F(RegistryStoreTest, DefaultPathFollowsXdgConfigHome)
{
    const test::ScopedEnv home("HOME", "/home/someone");
    struct Case {
        const char* xdg;
        const char* expected;
    } cases[] = {
        {"/tmp/cfg", "/tmp/cfg/Rizodaz/registry.ini"},
        {nullptr, "/home/someone/.config/Rizodaz/registry.ini"},
        {"", "/home/someone/.config/Rizodaz/registry.ini"},
        {"relative/cfg", "/home/someone/.config/Rizodaz/registry.ini"},
    };
    for (const auto& c : cases) {
        const test::ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(settings::defaultRegistryPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
        EXPECT_EQ(settings::CRegistryStore().filePath(), c.expected);
    }
}

TEST_F(RegistryStoreTest, LoadCreatesTheKeyAndValuesRoundTrip)
{
    settings::CRegistryStore store(path_);
    store.open(settings::RegistryRoot::LocalMachine, "software\\Rizodaz");
    ASSERT_TRUE(store.load());
    // Loading a missing file writes the key's section header with CR LF, and the new folder gets
    // owner-only permissions.
    EXPECT_EQ(fileBytes(), "[HKEY_LOCAL_MACHINE\\software\\Rizodaz]\r\n");
    EXPECT_EQ(std::filesystem::status(std::filesystem::path(path_).parent_path()).permissions()
                  & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(store.getString("pwd"), "");

    store.setString("pwd", gbk("密码"));
    store.setString("other", "x");
    // "PWD" replaces the earlier "pwd" because value names fold case. Reopening with the key path
    // in other letter case and reading "Pwd" gives that last value.
    store.setString("PWD", gbk("新密码"));
    ASSERT_TRUE(store.save());

    settings::CRegistryStore again(path_);
    again.open(settings::RegistryRoot::LocalMachine, "SOFTWARE\\rizodaz");
    ASSERT_TRUE(again.load());
    EXPECT_EQ(toUtf8(again.getString("Pwd")), "新密码");
    EXPECT_EQ(again.getString("other"), "x");
    EXPECT_EQ(again.getString("none"), "");
}

TEST_F(RegistryStoreTest, SaveKeepsOtherKeysAndValues)
{
    const std::string otherKeys = "[HKEY_CURRENT_USER\\software\\Rizodaz]\r\n"
                                  "pwd=user hive\r\n"
                                  "\r\n";
    // Both sections share one key path under different roots, so they are distinct keys, and the
    // other root's section must survive untouched.
    put(otherKeys + "[HKEY_LOCAL_MACHINE\\software\\Rizodaz]\r\n"
                    "written by another copy=kept\r\n"
                    "pwd=old\r\n");
    settings::CRegistryStore store(path_);
    store.open(settings::RegistryRoot::LocalMachine, "software\\Rizodaz");
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.getString("pwd"), "old");
    store.setString("pwd", "new");
    ASSERT_TRUE(store.save());
    // Order is kept, the unknown value stays, and pwd is replaced in place.
    EXPECT_EQ(fileBytes(), otherKeys + "[HKEY_LOCAL_MACHINE\\software\\Rizodaz]\r\n"
                                       "written by another copy=kept\r\n"
                                       "pwd=new\r\n");
}

TEST_F(RegistryStoreTest, UnusableLocationFailsAndReportsOnce)
{
    // A file where the folder should be: nothing can be created below it, even as root.
    put("");
    // path_ is now a plain file, so the folder below it cannot be made, and both load and save
    // fail.
    const std::string blocked = (std::filesystem::path(path_) / "Rizodaz" / "registry.ini").string();
    settings::CRegistryStore store(blocked);
    store.open(settings::RegistryRoot::LocalMachine, "software\\Rizodaz");
    EXPECT_FALSE(store.load());
    store.setString("pwd", "x");
    EXPECT_FALSE(store.save());

    test::FakePrompt prompt;
    // reportRegistryFailure returns -1 and shows a single English message with an empty title.
    EXPECT_EQ(settings::reportRegistryFailure(prompt), -1);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "Error! Cannot create registry key!");
    EXPECT_EQ(prompt.shown[0].title, "");
}

TEST_F(RegistryStoreTest, QueriesReadOnlyKeysWithoutCreatingThem)
{
    // A query against a missing file gives an empty string and must not create the file.
    EXPECT_EQ(settings::queryRegistryString(settings::RegistryRoot::LocalMachine, gbk("Software\\腾讯QQ"), "install", path_), "");
    EXPECT_FALSE(std::filesystem::exists(path_));

    put(gbk("[HKEY_LOCAL_MACHINE\\Software\\腾讯QQ]\r\ninstall=C:\\Program Files\\QQ\r\n"));
    // Key path and value name match without regard to ASCII letter case, even when the path also
    // holds GBK characters.
    EXPECT_EQ(settings::queryRegistryString(settings::RegistryRoot::LocalMachine, gbk("software\\腾讯qq"), "Install", path_),
              "C:\\Program Files\\QQ");
    // The same key path under the other root is a different key, so nothing is found.
    EXPECT_EQ(settings::queryRegistryString(settings::RegistryRoot::CurrentUser, gbk("Software\\腾讯QQ"), "install", path_), "");
}

} // namespace
} // namespace lv
