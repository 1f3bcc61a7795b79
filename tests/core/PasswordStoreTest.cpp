#include "settings/PasswordStore.h"
#include "support/TempDir.h"

#include "base/Gbk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace lv {
namespace {

class PasswordStoreTest : public testing::Test {
protected:
    // Stores pwd as an older version did: in the clear.
    void putStored(const std::string& value) const
    {
        std::ofstream(path_, std::ios::binary) << "[HKEY_LOCAL_MACHINE\\software\\Rizodaz]\r\npwd=" << value << "\r\n";
    }
    std::string stored() const
    {
        CRegistryStore store(path_);
        store.open(RegistryRoot::LocalMachine, "software\\Rizodaz");
        EXPECT_TRUE(store.loadReadOnly());
        return store.getString("pwd");
    }

    test::TempDir tmp_;
    std::filesystem::path dir_{tmp_.path()};
    std::string path_{(dir_ / "registry.ini").string()};
};

TEST(PasswordHashTest, HashesAreSaltedAndMatchOnlyTheExactText)
{
    const auto first = hashPassword("Secret7");
    const auto second = hashPassword("Secret7");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, "Secret7");
    EXPECT_NE(*first, *second);
    EXPECT_EQ(first->rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(isPasswordHash(*first));

    const auto chinese = hashPassword(gbk("密码"));
    ASSERT_TRUE(chinese);
    struct Case {
        const std::string& stored;
        std::string typed;
        bool matches;
    } cases[] = {
        {*first, "Secret7", true},   {*second, "Secret7", true}, {*first, "secret7", false},
        {*first, "Secret7x", false}, {*first, "", false},        {*chinese, gbk("密码"), true},
        {*chinese, gbk("密吗"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkPassword(c.stored, c.typed), c.matches) << toUtf8(c.typed);
}

TEST(PasswordHashTest, ClearTextValuesCompareByteWiseWithCase)
{
    struct Case {
        std::string stored;
        std::string typed;
        bool matches;
    } cases[] = {
        {"abc", "abc", true},
        {"abc", "ABC", false},
        {"abc", "abc ", false},
        {gbk("李四"), gbk("李四"), true},
        {"", "", true},
        // Looks like a hash but is short enough to be a password an older version kept.
        {"$argon2id$abcde", "$argon2id$abcde", true},
        {"$argon2id$v=19$m=65536,t=2,p=1$broken", "anything", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkPassword(c.stored, c.typed), c.matches) << toUtf8(c.stored) << " / " << toUtf8(c.typed);
}

TEST(PasswordHashTest, CutsTypedTextToFifteenBytesOnCharacterBounds)
{
    const std::string gb18030Four = "\x81\x30\x81\x30"; // one character outside GBK
    struct Case {
        std::string typed;
        std::string expected;
    } cases[] = {
        {"abcdefghijklmno", "abcdefghijklmno"},
        {"abcdefghijklmnop", "abcdefghijklmno"},
        {gbk("一二三四五六七八"), gbk("一二三四五六七")},
        {"a" + gbk("一二三四五六七八"), "a" + gbk("一二三四五六七")},
        {"abcdefghijklm" + gbk("一"), "abcdefghijklm" + gbk("一")},
        {"abcdefghijklmn" + gbk("一"), "abcdefghijklmn"},
        {"abcdefghijk" + gb18030Four + "z", "abcdefghijk" + gb18030Four},
        {"abcdefghijkl" + gb18030Four, "abcdefghijkl"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutPassword(c.typed), c.expected) << toUtf8(c.typed);
}

TEST_F(PasswordStoreTest, SetStoresAHashAndEmptyRemovesIt)
{
    CRegistryStore store(path_);
    EXPECT_EQ(hasPassword(store), PasswordState::None);

    ASSERT_TRUE(setPassword(store, "Secret7"));
    const std::string hash = stored();
    EXPECT_TRUE(isPasswordHash(hash));
    EXPECT_EQ(hasPassword(store), PasswordState::Set);
    EXPECT_EQ(checkStoredPassword(store, "Secret7"), PasswordCheck::Accepted);
    EXPECT_EQ(checkStoredPassword(store, "SECRET7"), PasswordCheck::Refused);
    EXPECT_EQ(stored(), hash);

    ASSERT_TRUE(setPassword(store, ""));
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(hasPassword(store), PasswordState::None);
}

TEST_F(PasswordStoreTest, ClearTextPasswordIsHashedOnlyAfterASuccessfulCheck)
{
    putStored(gbk("旧Pass"));
    CRegistryStore store(path_);
    EXPECT_EQ(checkStoredPassword(store, gbk("旧pass")), PasswordCheck::Refused);
    EXPECT_EQ(stored(), gbk("旧Pass"));

    EXPECT_EQ(checkStoredPassword(store, gbk("旧Pass")), PasswordCheck::Accepted);
    const std::string upgraded = stored();
    EXPECT_TRUE(isPasswordHash(upgraded));
    EXPECT_EQ(checkStoredPassword(store, gbk("旧Pass")), PasswordCheck::Accepted);
    EXPECT_EQ(checkStoredPassword(store, gbk("旧pass")), PasswordCheck::Refused);
    EXPECT_EQ(stored(), upgraded);
}

TEST_F(PasswordStoreTest, NoPasswordIsNeverUpgraded)
{
    putStored("");
    CRegistryStore store(path_);
    EXPECT_EQ(checkStoredPassword(store, ""), PasswordCheck::Accepted);
    EXPECT_EQ(stored(), "");
}

TEST_F(PasswordStoreTest, UnusableStoreIsReportedByEveryOperation)
{
    std::ofstream((dir_ / "file").string()) << "x";
    CRegistryStore store((dir_ / "file" / "registry.ini").string());
    EXPECT_EQ(hasPassword(store), PasswordState::StoreFailed);
    EXPECT_EQ(checkStoredPassword(store, "x"), PasswordCheck::StoreFailed);
    EXPECT_FALSE(setPassword(store, "x"));
}

} // namespace
} // namespace lv
