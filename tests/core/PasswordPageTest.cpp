#include "settings/PasswordPage.h"

#include "base/Gbk.h"
#include "settings/PasswordStore.h"
#include "settings/RegistryStore.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using lv::gbk;
using lv::settings::CRegistryStore;
using lv::settings::PasswordEntry;
using lv::settings::PasswordPage;

struct PasswordPageTest : ::testing::Test {
    lv::test::TempDir dir;
    lv::test::FakePrompt prompt;
    CRegistryStore store{dir.file("registry.ini")};
    PasswordPage page{store, prompt};
    std::vector<bool> modes; // the dialog's change mode, each time it opened

    // A dialog answering with the three texts (UTF-8), or cancelling.
    PasswordPage::PasswordDialog dialog(std::optional<std::vector<const char*>> texts)
    {
        // The lambda copies texts and captures this, so it must not outlive the fixture. It
        // appends to modes before answering, so a cancelled dialog still counts as opened.
        return [this, texts](bool changeMode) -> std::optional<PasswordEntry> {
            modes.push_back(changeMode);
            if (!texts)
                return std::nullopt;
            return PasswordEntry{gbk((*texts)[0]), gbk((*texts)[1]), gbk((*texts)[2])};
        };
    }
    std::string stored()
    {
        // A fresh store on the same file sees only what reached the disk, not what the page holds
        // in memory.
        CRegistryStore fresh(dir.file("registry.ini"));
        fresh.open(lv::settings::RegistryRoot::LocalMachine, "software\\Rizodaz");
        EXPECT_TRUE(fresh.loadReadOnly());
        return fresh.getString("pwd");
    }
    // Returns an empty string when nothing was shown, so a test can tell no notice apart from any
    // message.
    std::string lastMessage() const { return prompt.shown.empty() ? std::string() : prompt.shown.back().text; }
};

TEST_F(PasswordPageTest, SettingTheFirstPasswordStoresOnlyItsHash)
{
    ASSERT_TRUE(page.Load());
    EXPECT_EQ(lv::toUtf8(page.statusText()), "当前没有任何密码保护!");
    // With no stored password the dialog opens in set mode (false), and its old-password text goes
    // unused.
    ASSERT_TRUE(page.Set(dialog({{"", "密码ab", "密码ab"}})));
    EXPECT_EQ(modes, std::vector<bool>{false});
    EXPECT_EQ(lastMessage(), "设置密码成功!");
    EXPECT_EQ(prompt.shown.back().title, "提醒");
    EXPECT_EQ(prompt.shown.back().icon, lv::PromptIcon::Information);
    EXPECT_EQ(lv::toUtf8(page.statusText()), "当前有密码保护!");

    const std::string value = stored();
    EXPECT_TRUE(lv::settings::isPasswordHash(value)) << value;
    // The stored value must not contain the GBK bytes of the password anywhere.
    EXPECT_EQ(value.find(gbk("密码ab")), std::string::npos);
    EXPECT_TRUE(lv::settings::checkPassword(value, gbk("密码ab")));
}

TEST_F(PasswordPageTest, RefusalsKeepTheStoredPasswordAndNameTheSuffixWhenChanging)
{
    const struct {
        const char* why;
        std::vector<const char*> texts; // old, new, confirmed
        const char* message;
    } cases[] = {
        {"wrong old password", {"Old", "new", "new"}, "旧密码输入错误,设置新密码失败!"},
        {"new empty", {"old", "", "new"}, "密码不能为空,设置密码失败!"},
        {"confirmed empty", {"old", "new", ""}, "密码不能为空,设置密码失败!"},
        {"texts differ", {"old", "new", "New"}, "您两次输入的密码不一致,设置密码失败!"},
    };
    // The password is seeded straight through the store, so every case opens the dialog in change
    // mode.
    ASSERT_TRUE(lv::settings::setPassword(store, "old"));
    const std::string before = stored();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case reloads the page. Comparing with before shows that a refusal never rewrites
        // the stored hash.
        ASSERT_TRUE(page.Load());
        ASSERT_TRUE(page.Set(dialog(c.texts)));
        EXPECT_TRUE(modes.back());
        // In change mode every refusal message gets the keep-the-old-password suffix.
        EXPECT_EQ(lastMessage(), std::string(c.message) + "继续使用旧密码!");
        EXPECT_EQ(stored(), before);
    }
    // Setting the first password has no old one to keep, so no suffix.
    ASSERT_TRUE(page.Remove());
    ASSERT_TRUE(page.Set(dialog({{"", "a", "b"}})));
    EXPECT_EQ(lastMessage(), "您两次输入的密码不一致,设置密码失败!");
    EXPECT_EQ(stored(), "");
}

TEST_F(PasswordPageTest, ChangingNeedsTheOldPasswordAndReplacesIt)
{
    ASSERT_TRUE(lv::settings::setPassword(store, "old"));
    ASSERT_TRUE(page.Load());
    ASSERT_TRUE(page.Set(dialog({{"old", "新的", "新的"}})));
    EXPECT_EQ(modes, std::vector<bool>{true});
    EXPECT_EQ(lastMessage(), "设置密码成功!");
    EXPECT_TRUE(lv::settings::checkPassword(stored(), gbk("新的")));
    EXPECT_FALSE(lv::settings::checkPassword(stored(), "old"));

    // The page holds the new password: changing again asks for it, not the first.
    ASSERT_TRUE(page.Set(dialog({{"old", "x", "x"}})));
    EXPECT_EQ(lastMessage(), "旧密码输入错误,设置新密码失败!继续使用旧密码!");
    // Only the current password is accepted, and the stored hash then checks against x.
    ASSERT_TRUE(page.Set(dialog({{"新的", "x", "x"}})));
    EXPECT_TRUE(lv::settings::checkPassword(stored(), "x"));
}

// An older version kept the password in the clear; the page still knows it.
TEST_F(PasswordPageTest, AClearTextPasswordIsCheckedAndReplacedByAHash)
{
    // Writes a clear-text pwd value straight into the ini file, in the section layout the store
    // reads.
    dir.write("registry.ini", "[HKEY_LOCAL_MACHINE\\software\\Rizodaz]\r\npwd=plain\r\n");
    ASSERT_TRUE(page.Load());
    // The clear text is compared as typed; on success the value is replaced by a hash of the new
    // password.
    ASSERT_TRUE(page.Set(dialog({{"plain", "next", "next"}})));
    EXPECT_EQ(lastMessage(), "设置密码成功!");
    EXPECT_TRUE(lv::settings::isPasswordHash(stored()));
}

TEST_F(PasswordPageTest, CancelAndRemove)
{
    ASSERT_TRUE(page.Load());
    ASSERT_TRUE(page.Remove()); // nothing to remove: nothing said
    // A cancelled dialog shows nothing and stores nothing.
    ASSERT_TRUE(page.Set(dialog(std::nullopt)));
    EXPECT_TRUE(prompt.shown.empty());

    ASSERT_TRUE(page.Set(dialog({{"", "pw", "pw"}})));
    // Removing a set password shows a success notice, empties the stored value and sets the status
    // back to no protection.
    ASSERT_TRUE(page.Remove());
    EXPECT_EQ(lastMessage(), "取消密码成功!");
    EXPECT_EQ(lv::toUtf8(page.statusText()), "当前没有任何密码保护!");
    EXPECT_EQ(stored(), "");
}

TEST_F(PasswordPageTest, AStoreThatCannotBeCreatedFails)
{
    // blocked is a regular file, so a store path beneath it can never be created, and Load returns
    // false.
    dir.write("blocked", "");
    CRegistryStore broken(dir.file("blocked") + "/registry.ini");
    PasswordPage brokenPage(broken, prompt);
    EXPECT_FALSE(brokenPage.Load());

    ASSERT_TRUE(page.Load());
    ASSERT_TRUE(page.Set(dialog({{"", "pw", "pw"}})));
    // The store goes away while the page is open.
    std::filesystem::remove(dir.file("registry.ini"));
    // Replacing the ini file with a directory of the same name makes the store unusable while the
    // page stays loaded.
    std::filesystem::create_directory(dir.file("registry.ini"));
    EXPECT_FALSE(page.Remove());
    // Both calls return false and add no notice, so the last message is still the earlier success.
    EXPECT_FALSE(page.Set(dialog({{"pw", "a", "a"}})));
    EXPECT_EQ(lastMessage(), "设置密码成功!"); // nothing said after the failures
}

} // namespace
