/*
 * Checks how the sync settings page judges a typed server address and how it saves an account.
 * `checkServerAddress` returns an empty string for a usable address, or a message. A `SyncPage`
 * over a temporary folder loads the saved account, and `Accept` writes the trimmed account to the
 * settings file. `Accept` also keeps, moves or forgets the account's password in the file-backed
 * secret store. Every fixture test calls `Load` before `Accept`. A second `SecretStore` over the
 * same folder reads what the page stored, so the assertions check the files rather than the page's
 * memory.
 */
#include "settings/SyncPage.h"

#include "base/Gbk.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lv::settings {
namespace {

using platform::SecretStore;

// Blank and empty addresses count as usable, an address with no scheme is accepted, and the scheme
// is matched regardless of case. The problems are a scheme other than https or http, any space or
// tab anywhere, and an empty host before a port or path.
TEST(SyncPageRulesTest, ServerAddressesThatCanBeUsed)
{
    struct Case {
        const char* address;
        const char* problem; // UTF-8, "" when usable
    } cases[] = {
        {"", ""},
        {"  ", ""},
        {"https://dav.example.com/", ""},
        {"HTTP://127.0.0.1:5232/", ""},
        {"dav.example.com", ""},
        {" dav.example.com:8443/dav/ ", ""},
        {"ftp://dav.example.com/", "服务器地址须以 https:// 或 http:// 开头。"},
        {"dav example.com", "服务器地址中不能有空格。"},
        {"https://dav.example.com/\tx", "服务器地址中不能有空格。"},
        {"https://", "服务器地址中缺少主机名。"},
        {"https:///path", "服务器地址中缺少主机名。"},
        {"http://:5232/", "服务器地址中缺少主机名。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // The result goes through `toUtf8` so it can be compared with the UTF-8 literals in the
        // table.
        EXPECT_EQ(toUtf8(checkServerAddress(c.address)), c.problem);
    }
}

struct SyncPageTest : ::testing::Test {
    test::TempDir dir;
    // The page and the store share the temporary folder, so the store sees exactly the passwords
    // the page saved.
    SyncPage page{dir.path(), SecretStore::Backend::File};
    SecretStore store{dir.path(), SecretStore::Backend::File};

    // Fixes every field but the server and user, so each test changes only what it checks.
    book::SyncSettings account(const char* server, const char* user) const
    {
        return {server, user, "https://dav.example.com/ab/", false, 15};
    }
};

TEST_F(SyncPageTest, AcceptWritesTheKeysAndKeepsTheTypedPasswordOutOfLorvIni)
{
    page.Load();
    EXPECT_EQ(page.loaded(), book::SyncSettings{});
    EXPECT_FALSE(page.passwordKept());

    // The server and user carry blanks at their ends and the password holds a tab. This shows that
    // trimming applies to the account but never to the password.
    const book::SyncSettings typed{" https://dav.example.com/ ", gbk("张三 "), "https://dav.example.com/ab/", true, 30};
    ASSERT_EQ(page.Accept(typed, std::string("pa\tss")), "");
    const book::SyncSettings written = book::Settings(dir.path()).syncSettings();
    EXPECT_EQ(written, (book::SyncSettings{"https://dav.example.com/", gbk("张三"), "https://dav.example.com/ab/",
                                           true, 30}))
        << "kept trimmed";
    EXPECT_EQ(store.load("https://dav.example.com/", gbk("张三")), "pa\tss");
    // No part of the password reaches `lorv.ini`: even its first two bytes are not found there.
    EXPECT_EQ(dir.read("lorv.ini").find("pa"), std::string::npos);

    SyncPage again(dir.path(), SecretStore::Backend::File);
    again.Load();
    EXPECT_TRUE(again.passwordKept());
    EXPECT_EQ(again.keptPassword(written), "pa\tss");
    // `keptPassword` answers only for the saved account; for any other server and user it gives
    // `nullopt`.
    EXPECT_EQ(again.keptPassword(account("https://other.example/", "x")), std::nullopt)
        << "not for an account being typed";
}

TEST_F(SyncPageTest, NothingTypedKeepsThePasswordAnEmptyOneForgetsIt)
{
    ASSERT_TRUE(store.save("https://dav.example.com/", "li", "pw"));
    book::Settings settings(dir.path());
    ASSERT_TRUE(settings.writeSyncSettings(account("https://dav.example.com/", "li")));
    page.Load();
    ASSERT_TRUE(page.passwordKept());

    auto sync = account("https://dav.example.com/", "li");
    sync.intervalMinutes = 60;
    // `nullopt` means the password field was left untouched: the stored password stays while the
    // other settings are rewritten.
    ASSERT_EQ(page.Accept(sync, std::nullopt), "");
    EXPECT_EQ(store.load("https://dav.example.com/", "li"), "pw");
    EXPECT_EQ(settings.syncSettings().intervalMinutes, 60);

    // An empty string, unlike `nullopt`, deletes the stored password.
    ASSERT_EQ(page.Accept(sync, std::string()), "");
    EXPECT_EQ(store.load("https://dav.example.com/", "li"), std::nullopt);
    EXPECT_FALSE(page.passwordKept());
}

TEST_F(SyncPageTest, KeptPasswordFollowsACorrectedAccount)
{
    // The saved host differs from the one accepted next by two swapped letters. Accepting with no
    // typed password moves the password to the new account and removes the old entry.
    ASSERT_TRUE(store.save("https://dav.exmaple.com/", "li", "pw"));
    ASSERT_TRUE(book::Settings(dir.path()).writeSyncSettings(account("https://dav.exmaple.com/", "li")));
    page.Load();
    ASSERT_EQ(page.Accept(account("https://dav.example.com/", "li"), std::nullopt), "");
    EXPECT_EQ(store.load("https://dav.example.com/", "li"), "pw");
    EXPECT_EQ(store.load("https://dav.exmaple.com/", "li"), std::nullopt) << "no copy left behind";
    EXPECT_TRUE(page.passwordKept());

    // A password typed with the change goes to the new account alone.
    ASSERT_EQ(page.Accept(account("https://dav.example.com/", "wang"), std::string("new")), "");
    // The typed password is stored under the new user alone, and the earlier user's entry is
    // removed rather than kept alongside.
    EXPECT_EQ(store.load("https://dav.example.com/", "wang"), "new");
    EXPECT_EQ(store.load("https://dav.example.com/", "li"), std::nullopt);
}

TEST_F(SyncPageTest, PasswordWithoutAServerIsNotKept)
{
    page.Load();
    // With an empty server the password is refused with a message, and the store's file is never
    // created.
    EXPECT_EQ(toUtf8(page.Accept(account("", "li"), std::string("pw"))), "没有服务器地址，密码未保存。");
    EXPECT_FALSE(std::filesystem::exists(store.filePath()));
}

TEST_F(SyncPageTest, UnwritableSettingsAreSaidAndNoPasswordIsKept)
{
    // A folder in the place of `lorv.ini` makes writing the settings fail. The password must then
    // not be stored either, so the store's file stays absent.
    std::filesystem::create_directory(dir.file("lorv.ini"));
    page.Load();
    const std::string problem = toUtf8(page.Accept(account("https://dav.example.com/", "li"), std::string("pw")));
    EXPECT_NE(problem.find("无法写入设置文件"), std::string::npos) << problem;
    EXPECT_FALSE(std::filesystem::exists(store.filePath()));
}

} // namespace
} // namespace lv::settings
