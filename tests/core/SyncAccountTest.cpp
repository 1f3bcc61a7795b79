/*
 * Checks how sync settings become a CardDAV account and how the result of finding address books is
 * worded for the user. syncAccount trims the server and converts the GBK user and password to
 * UTF-8. discoveryMessage returns GBK text, which toUtf8 turns back for comparison.
 */
#include "exchange/SyncAccount.h"

#include "base/Gbk.h"

#include <vector>

#include <gtest/gtest.h>

namespace lv::exchange {
namespace {

using carddav::Failure;

TEST(SyncAccountTest, KeysMakeTheAccount)
{
    // The server has blanks on both sides for syncAccount to trim; the true becomes
    // allowPlainHttp.
    const book::SyncSettings sync{" https://dav.example.com/ ", gbk("张三"), "https://dav.example.com/ab/", true, 5};
    const carddav::Account account = syncAccount(sync, gbk("密码pw"));
    EXPECT_EQ(account.server, "https://dav.example.com/");
    EXPECT_EQ(account.user, "张三") << "UTF-8, as the server compares it";
    EXPECT_EQ(account.password, "密码pw");
    EXPECT_EQ(account.addressBook, "https://dav.example.com/ab/");
    EXPECT_TRUE(account.allowPlainHttp);
    EXPECT_TRUE(account.caFile.empty());
}

TEST(SyncAccountTest, DiscoveryMessageNamesTheBooksOrTheFailure)
{
    // Made field by field: GCC 12 at -O3 takes the nested braces of a table of
    // Discovery for strings that may be read uninitialised (-Wmaybe-uninitialized).
    const auto found = [](std::vector<carddav::AddressBookInfo> books, carddav::Outcome outcome = {}) {
        carddav::Discovery d;
        d.outcome = std::move(outcome);
        d.addressBooks = std::move(books);
        return d;
    };
    const struct Case {
        carddav::Discovery found;
        const char* message; // UTF-8
    } cases[] = {
        {found({{"https://d/ab/contacts/", gbk("联系人")}, {"https://d/ab/family/", gbk("家人")}}),
         "连接成功，找到 2 个通讯簿: 联系人, 家人"},
        {found({{"https://d/ab/x/", ""}}), "连接成功，找到 1 个通讯簿: https://d/ab/x/"},
        {found({{"https://d/ab/通讯/", ""}}), "连接成功，找到 1 个通讯簿: https://d/ab/通讯/"},
        {found({}), "连接成功，但服务器上没有通讯簿。"},
        {found({}, {Failure::Unauthorized, 401, ""}), "连接失败: 用户名或密码错误（HTTP 401）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(toUtf8(discoveryMessage(c.found)), c.message);
    }
    const carddav::Outcome network{Failure::Network, 0, "Connection refused"};
    // For a network failure the message is the fixed prefix followed by carddav::describe's text,
    // compared in GBK.
    EXPECT_EQ(discoveryMessage(found({}, network)), gbk("连接失败: ") + carddav::describe(network));
}

} // namespace
} // namespace lv::exchange
