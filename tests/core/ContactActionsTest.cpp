/*
 * Tests the contact actions that dial, write mail, open home pages and start an external program.
 * A contact book loaded from a temporary folder drives them, and fakes record what reaches the
 * prompt and the telephony. The fixture's members are built in declaration order, so the book can
 * take the grid, prompt and folder, and the actions can take the book and phone. The tests without
 * the fixture cover the dial string, the tel: address, the error texts and how desktop telephony
 * maps shell outcomes to codes.
 */
#include "app/ContactActions.h"
#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "settings/RegistryStore.h"
#include "support/FakePrompt.h"
#include "support/FixedMeasurer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace lv::app {
namespace {

// Records what the dial dialog hands over and answers with a chosen result.
struct RecordingTelephony : Telephony {
    // Every destination is kept in call order, while the other three fields hold only the last
    // call's values.
    std::vector<std::string> destinations;
    std::string calledParty, appName, comment;
    int result = kCallOk;
    int requestMakeCall(const std::string& d, const std::string& a, const std::string& c,
                        const std::string& m) override
    {
        destinations.push_back(d);
        appName = a;
        calledParty = c;
        comment = m;
        return result;
    }
};

struct ContactActionsTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    test::FixedMeasurer measurer;
    ui::grid::GridModel grid{0, 0, 0, 0, &measurer};
    book::ContactBook book{grid, prompt, dir.path()};
    RecordingTelephony phone;
    ContactActions actions{book, phone};

    // Takes UTF-8 lines and writes them GBK-encoded as book.ctk. Shape runs before the file is
    // written, and groups are loaded from settings before startupLoad reads the book.
    void load(const std::string& utf8Lines)
    {
        book.Shape();
        dir.write("book.ctk", gbk(utf8Lines));
        book.loadGroupsFromSettings();
        book.startupLoad();
    }
};

// With the card flag off, the card string is ignored. With it on, the card comes first, then a
// comma, then the number without dashes, so even an empty card leaves the leading comma.
TEST(DialSequenceTest, CardAndCommaBeforeTheNumberWithoutDashes)
{
    EXPECT_EQ(dialSequence(false, "576,,8", "138-0000-0000"), "13800000000");
    EXPECT_EQ(dialSequence(true, "576,,8,09889947#,,4277", "010-5556666"), "576,,8,09889947#,,4277,0105556666");
    EXPECT_EQ(dialSequence(true, "", "138-0000-0000"), ",13800000000");
}

TEST(DialSequenceTest, TelAddressKeepsPausesAndEncodesTheRest)
{
    // A '#' is percent-encoded as %23 while commas stay as they are. GBK text is escaped by its
    // UTF-8 bytes, and a blank becomes %20.
    EXPECT_EQ(telUrl("576,,8,099#,,42,13800000000"), "tel:576,,8,099%23,,42,13800000000");
    EXPECT_EQ(telUrl(gbk("转 8")), "tel:%E8%BD%AC%208");
}

TEST(DialSequenceTest, ErrorTexts)
{
    EXPECT_EQ(toUtf8(dialErrorMessage(-2)), "拨叫号码出错！\n没有Windows电话拨号程序错误");
    EXPECT_EQ(toUtf8(dialErrorMessage(-3)), "拨叫号码出错！\n拨号队列已满");
    EXPECT_EQ(toUtf8(dialErrorMessage(-4)), "拨叫号码出错！\n电话号码无效");
    EXPECT_EQ(toUtf8(dialErrorMessage(-7)), "拨叫号码出错！\n其他未知错误");
}

TEST(DialSequenceTest, DesktopTelephonyMapsTheShellOutcome)
{
    test::FakePrompt prompt;
    DesktopTelephony phone(prompt);
    // Each call uses the next queued shell result: Ok maps to 0, NoHandler to -2 and Failed to -1.
    // An empty number returns -4 without showing an address, so only three are shown.
    prompt.shellResults = {ShellResult::Ok, ShellResult::NoHandler, ShellResult::Failed};
    EXPECT_EQ(phone.requestMakeCall("123", "", "", ""), 0);
    EXPECT_EQ(phone.requestMakeCall("123", "", "", ""), -2);
    EXPECT_EQ(phone.requestMakeCall("123", "", "", ""), -1);
    EXPECT_EQ(phone.requestMakeCall("", "", "", ""), -4);
    EXPECT_EQ(prompt.shown.size(), 3u);
    EXPECT_EQ(prompt.shown[0].text, "tel:123");
}

TEST_F(ContactActionsTest, DialReadsTheCardFromTheSettingsAndReportsFailures)
{
    load("张三,138-0000-0000,,,,,,,,,,,\n");
    EXPECT_EQ(actions.Dial(true, gbk("张三"), "138-0000-0000"), 0);
    EXPECT_EQ(phone.destinations.back(), "576,,8,09889947#,,4277,13800000000");
    EXPECT_EQ(toUtf8(phone.calledParty), "张三");
    EXPECT_EQ(toUtf8(phone.appName), "拨号");
    EXPECT_EQ(phone.comment, " ");
    EXPECT_TRUE(prompt.shown.empty());

    // Rewriting the settings with an empty card leaves the dial string starting with a bare comma.
    // A failing result then surfaces as exactly one message.
    dir.write("lorv.ini", "[ctk]\r\nCurentCard=\r\n");
    phone.result = kCallNoRecipient;
    actions.Dial(true, gbk("张三"), "138-0000-0000");
    EXPECT_EQ(phone.destinations.back(), ",13800000000");
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].title, "提醒:拨叫错误");
    EXPECT_EQ(prompt.shown[0].text, "拨叫号码出错！\n没有Windows电话拨号程序错误");
}

TEST_F(ContactActionsTest, MailAndHomePageOpenOnlyWhatTheFieldsHold)
{
    load("甲,,,,,,,a@b.cn,,www.example.cn,,,\n乙,,,,,,,,,file:///etc/passwd,,,\n丙,,,,,,,,,HTTPS://x.cn/a,,,\n丁,,,,,,,,,,,,\n");
    actions.Email(1);
    actions.Email(4);
    actions.HomePage(1);
    actions.HomePage(2);
    actions.HomePage(3);
    actions.HomePage(4);
    std::vector<std::string> urls;
    for (const auto& s : prompt.shown)
        urls.push_back(s.text);
    EXPECT_EQ(urls, (std::vector<std::string>{"mailto:a@b.cn", "http://www.example.cn", "http://file:///etc/passwd",
                                              "HTTPS://x.cn/a"}));
}

TEST_F(ContactActionsTest, MailAndHomePageSayWhenTheDesktopCannotOpenThem)
{
    load("甲,,,,,,,a@b.cn,,www.example.cn,,朋友,\n");
    const std::string noMailer = "无法写电子邮件！\n系统中没有设置处理电子邮件的程序，请安装或设置后再试。";
    const std::string noBrowser = "无法打开个人主页！\n系统中没有设置浏览网页的程序，请安装或设置后再试。";
    struct Case {
        void (*act)(ContactActions&);
        ShellResult result;
        std::string said; // empty: nothing but the address
    };
    // Each case queues one shell result. The address is always shown first, and any failure adds a
    // second, information message titled 提醒 with the case's text.
    const Case cases[] = {
        {[](ContactActions& a) { a.Email(1); }, ShellResult::Ok, ""},
        {[](ContactActions& a) { a.Email(1); }, ShellResult::NoHandler, noMailer},
        {[](ContactActions& a) { a.Email(1); }, ShellResult::Failed, "无法写电子邮件！\n系统没能打开电子邮件程序，请核查！"},
        {[](ContactActions& a) { a.GroupEmail(); }, ShellResult::NoHandler, noMailer},
        {[](ContactActions& a) { a.HomePage(1); }, ShellResult::Ok, ""},
        {[](ContactActions& a) { a.HomePage(1); }, ShellResult::NoHandler, noBrowser},
        {[](ContactActions& a) { a.HomePage(1); }, ShellResult::NotFound, "无法打开个人主页！\n系统没能打开这个网址，请核查！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        prompt.shown.clear();
        prompt.shellResults = {c.result};
        c.act(actions);
        ASSERT_FALSE(prompt.shown.empty());
        EXPECT_EQ(prompt.shown[0].kind, test::FakePrompt::Kind::Url);
        if (c.said.empty()) {
            EXPECT_EQ(prompt.shown.size(), 1u);
            continue;
        }
        ASSERT_EQ(prompt.shown.size(), 2u);
        EXPECT_EQ(prompt.shown[1].kind, test::FakePrompt::Kind::Message);
        EXPECT_EQ(prompt.shown[1].text, c.said);
        EXPECT_EQ(prompt.shown[1].title, "提醒");
        EXPECT_EQ(prompt.shown[1].icon, PromptIcon::Information);
    }
}

TEST_F(ContactActionsTest, GroupEmailTakesExactMembersAndEveryoneForItemZero)
{
    // 甲's mail has blanks around it yet is taken trimmed, while 乙's group has a trailing blank and
    // does not match 朋友. 丁 has no mail, so selection 0 gives three addresses.
    load("甲,,,,,,, a@x.cn ,,,,朋友,\n乙,,,,,,,b@x.cn,,,,朋友 ,\n丙,,,,,,,c@x.cn,,,,同学,\n丁,,,,,,,,,,,朋友,\n");
    actions.GroupEmail();
    book.setGroupSelection(2); // 朋友: the member with a trailing blank is left out
    actions.GroupEmail();
    book.setGroupSelection(3); // 同事 has no members
    actions.GroupEmail();
    ASSERT_EQ(prompt.shown.size(), 3u);
    EXPECT_EQ(prompt.shown[0].text, "mailto:a@x.cn,b@x.cn,c@x.cn");
    EXPECT_EQ(prompt.shown[1].text, "mailto:a@x.cn");
    EXPECT_EQ(prompt.shown[2].text, "同事 组没有任何email信息，不能发送群组email!");
}

TEST_F(ContactActionsTest, QQStartsTheFirstQQExecutableOrSaysItIsMissing)
{
    load("甲,,,,,,,,,,,,\n");
    const std::string registry = dir.file("registry.ini");
    const std::string install = dir.file("qq");
    // Only QQProtect and qq are made executable, the text file is not, and each start that finds
    // the install folder shows the QQProtect path.
    std::filesystem::create_directories(install);
    dir.write("qq/qqdata.txt", "not a program");
    dir.write("qq/QQProtect", "#!/bin/sh\n");
    dir.write("qq/qq", "#!/bin/sh\n");
    ::chmod((install + "/QQProtect").c_str(), 0755);
    ::chmod((install + "/qq").c_str(), 0755);

    actions.StartQQ(registry); // no registry value yet
    settings::CRegistryStore store(registry);
    store.open(settings::RegistryRoot::LocalMachine, gbk("Software\\腾讯QQ"));
    ASSERT_TRUE(store.load());
    store.setString("install", install);
    ASSERT_TRUE(store.save());
    actions.StartQQ(registry);
    // A failed launch still shows the path first, then the same missing-program message as with no
    // registry value.
    prompt.shellResults = {ShellResult::Failed};
    actions.StartQQ(registry);

    ASSERT_EQ(prompt.shown.size(), 4u);
    const std::string missing = "通讯录无法运行QQ!,系统检测到你的计算机上还没有安装QQ,请核查!";
    EXPECT_EQ(prompt.shown[0].text, missing);
    EXPECT_EQ(prompt.shown[1].text, install + "/QQProtect");
    EXPECT_EQ(prompt.shown[2].text, install + "/QQProtect");
    EXPECT_EQ(prompt.shown[3].text, missing);
}

} // namespace
} // namespace lv::app
