/*
 * Tests password hashing and checking, and the store functions that keep the password under pwd in
 * a CRegistryStore ini file. Hashes are argon2id strings made through libsodium. checkPassword
 * accepts a hash only with the program's own cost fields, and compares any other stored value as
 * clear text, byte for byte. cutPassword limits typed text to 15 bytes without splitting a
 * character. The fixture writes raw ini text to plant stored values and reads them back through a
 * fresh read-only store, so tests can see whether a check or a set rewrote the file.
 */
#include "settings/PasswordStore.h"
#include "support/TempDir.h"

#include "base/Gbk.h"

#include <gtest/gtest.h>

#include <sodium.h>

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
        // Written in binary, so CRLF and the value's bytes reach the file exactly as given. The
        // value is written with no escaping.
        std::ofstream(path_, std::ios::binary) << "[HKEY_LOCAL_MACHINE\\software\\Rizodaz]\r\npwd=" << value << "\r\n";
    }
    std::string stored() const
    {
        // A new store for each read, so the result is what is on disk.
        settings::CRegistryStore store(path_);
        store.open(settings::RegistryRoot::LocalMachine, "software\\Rizodaz");
        EXPECT_TRUE(store.loadReadOnly());
        return store.getString("pwd");
    }

    // Members are initialised in declaration order: tmp_ must exist before dir_ takes its path,
    // and path_ is built from dir_.
    test::TempDir tmp_;
    std::filesystem::path dir_{tmp_.path()};
    std::string path_{(dir_ / "registry.ini").string()};
};

TEST(PasswordHashTest, HashesAreSaltedAndMatchOnlyTheExactText)
{
    const auto first = settings::hashPassword("Secret7");
    const auto second = settings::hashPassword("Secret7");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, "Secret7");
    // Each hash carries its own random salt, so two hashes of the same text differ while both
    // verify.
    EXPECT_NE(*first, *second);
    EXPECT_EQ(first->rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(settings::isPasswordHash(*first));

    const auto chinese = settings::hashPassword(gbk("密码"));
    ASSERT_TRUE(chinese);
    struct Case {
        // References into first, second and chinese, which outlive the array.
        const std::string& stored;
        std::string typed;
        bool matches;
    } cases[] = {
        {*first, "Secret7", true},   {*second, "Secret7", true}, {*first, "secret7", false},
        {*first, "Secret7x", false}, {*first, "", false},        {*chinese, gbk("密码"), true},
        {*chinese, gbk("密吗"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings::checkPassword(c.stored, c.typed), c.matches) << toUtf8(c.typed);
}

TEST(PasswordHashTest, ClearTextValuesCompareByteWiseWithCase)
{
    // Values that are not taken for hashes, including the empty string, match only identical
    // bytes. A value with the full argon2id head but a broken body is taken as a hash, and no
    // typed text matches it.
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
        EXPECT_EQ(settings::checkPassword(c.stored, c.typed), c.matches) << toUtf8(c.stored) << " / " << toUtf8(c.typed);
}

// Returns the hash of password made with other costs than the program's own.
std::string hashWithCosts(const std::string& password, unsigned long long ops, std::size_t mem)
{
    // crypto_pwhash_STRBYTES is the largest encoded hash libsodium writes, counting its
    // terminating zero. Returning the array copies the text up to that zero.
    char hash[crypto_pwhash_STRBYTES];
    // sodium_init returns 0 when it first succeeds and 1 when already initialised, so any value of
    // 0 or more lets hashing go ahead.
    EXPECT_EQ(sodium_init() >= 0, true);
    EXPECT_EQ(crypto_pwhash_str(hash, password.data(), password.size(), ops, mem), 0);
    return hash;
}

// Returns the hash text with its head "$argon2id$v=19$m=65536,t=2,p=1$" replaced.
std::string withHead(const std::string& hash, const std::string& head)
{
    // The salt starts after the first '$' that follows p=, which ends the cost fields. For
    // example, "$argon2id$v=19$m=65536,t=2,p=1$SALT$HASH" becomes head + "SALT$HASH".
    const auto salt = hash.find('$', hash.find("p="));
    return head + hash.substr(salt + 1);
}

TEST(PasswordHashTest, HashesWithOtherCostsAreRefusedWithoutBeingRun)
{
    const auto ours = settings::hashPassword("Secret7");
    ASSERT_TRUE(ours);
    ASSERT_TRUE(settings::checkPassword(*ours, "Secret7"));
    // Right password, genuine hash, but costs the program never writes: refused as a
    // wrong password would be, since honouring them lets the file set the login's cost.
    const std::string cheaper = hashWithCosts("Secret7", crypto_pwhash_OPSLIMIT_MIN, 8 * 1024);
    // Checking straight through libsodium shows that the cheaper hash is genuine and the password
    // right; 7 is the byte length of Secret7.
    ASSERT_EQ(crypto_pwhash_str_verify(cheaper.c_str(), "Secret7", 7), 0);
    EXPECT_FALSE(settings::checkPassword(cheaper, "Secret7"));

    struct Case {
        std::string head;
        const char* why;
    } cases[] = {
        {"$argon2id$v=19$m=65536,t=4294967295,p=1$", "hours of hashing"},
        {"$argon2id$v=19$m=4194304,t=2,p=1$", "four gigabytes of memory"},
        {"$argon2id$v=19$m=65536,t=2,p=255$", "lanes the library does not compare"},
        {"$argon2id$v=16$m=65536,t=2,p=1$", "an older version"},
        {"$argon2id$v=19$m=065536,t=2,p=1$", "a number written otherwise"},
        {"$argon2id$v=19$t=2,m=65536,p=1$", "fields out of order"},
    };
    // Each head keeps our salt and hash, so only the cost fields differ from a hash that checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(settings::checkPassword(withHead(*ours, c.head), "Secret7"));
    }
    // Appending 200 bytes makes the stored string longer than any hash; it is refused.
    EXPECT_FALSE(settings::checkPassword(*ours + std::string(200, 'A'), "Secret7")) << "longer than any hash";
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
    // The limit counts bytes. Eight double-byte characters are 16 bytes, so the eighth is dropped,
    // leaving 14. Thirteen letters plus one double-byte character make exactly 15 and are kept.
    // Twelve letters plus the four-byte character would make 16, so the whole character goes,
    // leaving 12.
    for (const auto& c : cases)
        EXPECT_EQ(settings::cutPassword(c.typed), c.expected) << toUtf8(c.typed);
}

TEST_F(PasswordStoreTest, SetStoresAHashAndEmptyRemovesIt)
{
    settings::CRegistryStore store(path_);
    // With nothing written yet the state is None, not StoreFailed.
    EXPECT_EQ(settings::hasPassword(store), settings::PasswordState::None);

    ASSERT_TRUE(settings::setPassword(store, "Secret7"));
    const std::string hash = stored();
    EXPECT_TRUE(settings::isPasswordHash(hash));
    EXPECT_EQ(settings::hasPassword(store), settings::PasswordState::Set);
    EXPECT_EQ(settings::checkStoredPassword(store, "Secret7"), settings::PasswordCheck::Accepted);
    EXPECT_EQ(settings::checkStoredPassword(store, "SECRET7"), settings::PasswordCheck::Refused);
    // Checking against an existing hash never rewrites it.
    EXPECT_EQ(stored(), hash);

    // Setting an empty text clears the stored value, which means no password.
    ASSERT_TRUE(settings::setPassword(store, ""));
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(settings::hasPassword(store), settings::PasswordState::None);
}

TEST_F(PasswordStoreTest, ClearTextPasswordIsHashedOnlyAfterASuccessfulCheck)
{
    putStored(gbk("旧Pass"));
    settings::CRegistryStore store(path_);
    EXPECT_EQ(settings::checkStoredPassword(store, gbk("旧pass")), settings::PasswordCheck::Refused);
    // A refused check leaves the clear-text value unchanged.
    EXPECT_EQ(stored(), gbk("旧Pass"));

    EXPECT_EQ(settings::checkStoredPassword(store, gbk("旧Pass")), settings::PasswordCheck::Accepted);
    // Only after an accepted check is the clear text replaced by a hash, and the same text is
    // accepted against that hash.
    const std::string upgraded = stored();
    EXPECT_TRUE(settings::isPasswordHash(upgraded));
    EXPECT_EQ(settings::checkStoredPassword(store, gbk("旧Pass")), settings::PasswordCheck::Accepted);
    EXPECT_EQ(settings::checkStoredPassword(store, gbk("旧pass")), settings::PasswordCheck::Refused);
    EXPECT_EQ(stored(), upgraded);
}

TEST_F(PasswordStoreTest, AStoredHashWithExtremeCostsIsAnOrdinaryRefusal)
{
    const auto ours = settings::hashPassword("Secret7");
    ASSERT_TRUE(ours);
    const std::string extreme = withHead(*ours, "$argon2id$v=19$m=4194304,t=4294967295,p=1$");
    putStored(extreme);
    settings::CRegistryStore store(path_);
    // The planted costs make the check a plain Refused, and the stored value is not rewritten.
    EXPECT_EQ(settings::checkStoredPassword(store, "Secret7"), settings::PasswordCheck::Refused);
    EXPECT_EQ(stored(), extreme);
}

TEST_F(PasswordStoreTest, NoPasswordIsNeverUpgraded)
{
    putStored("");
    settings::CRegistryStore store(path_);
    // An empty stored value accepts empty text and stays empty; it is not turned into a hash.
    EXPECT_EQ(settings::checkStoredPassword(store, ""), settings::PasswordCheck::Accepted);
    EXPECT_EQ(stored(), "");
}

TEST_F(PasswordStoreTest, UnusableStoreIsReportedByEveryOperation)
{
    // A regular file named file means no store can be created beneath it. Each operation then
    // reports a store failure instead of None or Refused.
    std::ofstream((dir_ / "file").string()) << "x";
    settings::CRegistryStore store((dir_ / "file" / "registry.ini").string());
    EXPECT_EQ(settings::hasPassword(store), settings::PasswordState::StoreFailed);
    EXPECT_EQ(settings::checkStoredPassword(store, "x"), settings::PasswordCheck::StoreFailed);
    EXPECT_FALSE(settings::setPassword(store, "x"));
}

} // namespace
} // namespace lv
