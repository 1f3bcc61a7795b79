// The sync page of the settings sheet, the command "立即同步" and the timed sync, driven
// through the main window as a user would, against closed ports and a real server.

#include "app/CAddressBookDlg.h"
#include "base/Gbk.h"
#include "book/EditHistory.h"
#include "book/Settings.h"
#include "exchange/CardDav.h"
#include "platform/SecretStore.h"
#include "settings/CPageSync.h"
#include "settings/CPropertySet.h"
#include "support/GuiInput.h"
#include "support/LoopbackPort.h"
#include "support/RadicaleServer.h"
#include "support/WindowFixture.h"
#include "ui/grid/CGridCtrl.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::app {
namespace {

using platform::SecretStore;
using test::FakePrompt;

// One contact as a CSV row ending in CRLF, enough for the window to open a book before the sync
// tests run.
constexpr const char* kBook = "张三,13900001111,,,,,,,,,,同学,\r\n";


// Builds a base URL with a trailing slash on a loopback port taken from unusedLoopbackPort, so
// connections there are expected to fail at the network level rather than with an HTTP error.
std::string closedServer() { return "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/"; }

struct SyncUiTest : test::WindowFixture {
    // Opens the settings sheet on its sync page and hands both to work; a sheet work
    // leaves open is cancelled.
    void onSyncPage(const std::function<void(settings::CPropertySet&, settings::CPageSync&)>& work)
    {
        // The command opens the sheet modally, so the checks run inside the second callback while
        // the dialog's loop is still running.
        inModal<settings::CPropertySet>([this] { window->OnCommand(kCmdSettings); },
                                        [&](settings::CPropertySet& sheet) {
                                            auto* page = sheet.findChild<settings::CPageSync*>("CPageSync");
                                            ASSERT_NE(page, nullptr);
                                            sheet.findChild<QTabWidget*>("tabs")->setCurrentWidget(page);
                                            work(sheet, *page);
                                            // Clicking OK already closes an accepted sheet, so
                                            // reject is only needed when work left it open, for
                                            // example after a failed check; otherwise the modal
                                            // loop would never return.
                                            if (sheet.isVisible())
                                                sheet.reject();
                                        });
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. A missing child is reported with its name and null is returned to the
    // caller.
    template <typename T>
    static T* field(QWidget& page, const char* name)
    {
        auto* widget = page.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Reads the status bar label named paneN, for example pane0 for index 0.
    QString pane(int i) const { return window->findChild<QLabel*>(QStringLiteral("pane%1").arg(i))->text(); }

    // Keeps only prompts of kind Message, so the counts in the tests ignore every other kind of
    // prompt the window shows.
    std::vector<FakePrompt::Shown> messages() const
    {
        std::vector<FakePrompt::Shown> out;
        for (const auto& s : prompt.shown)
            if (s.kind == FakePrompt::Kind::Message)
                out.push_back(s);
        return out;
    }

    // Writes the sync keys and keeps a password for the account, as the page would.
    void configure(const book::SyncSettings& sync, const std::string& password) const
    {
        // Writes the settings and the password the same way the page does, so the timer and
        // command tests can start from a configured account without going through the sheet.
        ASSERT_TRUE(book::Settings(dir.path()).writeSyncSettings(sync));
        SecretStore store(dir.path(), SecretStore::Backend::File);
        ASSERT_TRUE(store.save(sync.server, sync.user, password)) << toUtf8(store.error());
    }
};

TEST_F(SyncUiTest, PageKeepsTheKeysInLorvIniAndThePasswordOnlyInTheStore)
{
    open(kBook);
    onSyncPage([](settings::CPropertySet& sheet, settings::CPageSync& page) {
        EXPECT_EQ(sheet.findChild<QTabWidget*>("tabs")->tabText(6), QStringLiteral("同步"));
        // The spaces around the address are there to show, at the settings check below, that the
        // page trims them before saving.
        field<QLineEdit>(page, "server")->setText(QStringLiteral(" https://dav.example.com/ "));
        field<QLineEdit>(page, "user")->setText(QStringLiteral("张三"));
        auto* password = field<QLineEdit>(page, "password");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        test::typeText(password, QStringLiteral("秘密s3cret"));
        field<QComboBox>(page, "addressBook")->setEditText(QStringLiteral("https://dav.example.com/ab/zhang/"));
        field<QCheckBox>(page, "allowPlain")->setChecked(true);
        field<QSpinBox>(page, "interval")->setValue(30);
        sheet.findChild<QPushButton*>("ok")->click();
    });
    EXPECT_TRUE(messages().empty());

    // The expected settings are, in order: the trimmed server, the user in GBK, the address book
    // URL, plain HTTP allowed and a 30-minute interval.
    EXPECT_EQ(book::Settings(dir.path()).syncSettings(),
              (book::SyncSettings{"https://dav.example.com/", gbk("张三"), "https://dav.example.com/ab/zhang/", true,
                                  30}));
    EXPECT_EQ(SecretStore(dir.path(), SecretStore::Backend::File).load("https://dav.example.com/", gbk("张三")),
              gbk("秘密s3cret"));
    const std::string ini = dir.read("lorv.ini");
    // The ini is searched for both the ASCII tail and the GBK bytes of the Chinese head, so no
    // part of the password may appear there.
    EXPECT_EQ(ini.find("s3cret"), std::string::npos);
    EXPECT_EQ(ini.find(gbk("秘密")), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("sync.key").c_str(), &st), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits; the store file must
    // be readable and writable by its owner alone.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(window->syncTimer().isActive()) << "the timer follows the accepted sheet";
    // 30 minutes is 30 × 60 × 1000 = 1,800,000 ms.
    EXPECT_EQ(window->syncTimer().interval(), 30 * 60 * 1000);

    // Opened again, the page shows that a password is kept, and nothing of it.
    onSyncPage([](settings::CPropertySet& sheet, settings::CPageSync& page) {
        EXPECT_EQ(field<QLineEdit>(page, "server")->text(), QStringLiteral("https://dav.example.com/"));
        auto* password = field<QLineEdit>(page, "password");
        EXPECT_TRUE(password->text().isEmpty());
        // The empty field with a placeholder signals that a password is kept without putting its
        // text back into the editor.
        EXPECT_EQ(password->placeholderText(), QStringLiteral("••••"));
        // OK without touching the password keeps it; the timer goes off with the interval.
        field<QSpinBox>(page, "interval")->setValue(0);
        sheet.findChild<QPushButton*>("ok")->click();
    });
    EXPECT_EQ(SecretStore(dir.path(), SecretStore::Backend::File).load("https://dav.example.com/", gbk("张三")),
              gbk("秘密s3cret"));
    EXPECT_FALSE(window->syncTimer().isActive());
}

TEST_F(SyncUiTest, UnusableServerAddressKeepsTheSheetOpenOnThePage)
{
    open(kBook);
    onSyncPage([this](settings::CPropertySet& sheet, settings::CPageSync& page) {
        field<QLineEdit>(page, "server")->setText(QStringLiteral("ftp://dav.example.com/"));
        // Moving to the first tab first lets the check after the click prove that the sheet
        // switches back to the sync page to show the problem.
        sheet.findChild<QTabWidget*>("tabs")->setCurrentIndex(0);
        sheet.findChild<QPushButton*>("ok")->click();
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.findChild<QTabWidget*>("tabs")->currentWidget(), &page);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, "服务器地址须以 https:// 或 http:// 开头。");
        EXPECT_EQ(messages()[0].title, "提醒");
    });
    // An empty server shows that the rejected sheet wrote no sync settings.
    EXPECT_EQ(book::Settings(dir.path()).syncSettings().server, "") << "nothing written";
}

TEST_F(SyncUiTest, TestingAClosedPortSaysWhyTheConnectionFailed)
{
    open(kBook);
    onSyncPage([this](settings::CPropertySet&, settings::CPageSync& page) {
        field<QLineEdit>(page, "server")->setText(QString::fromStdString(closedServer()));
        field<QLineEdit>(page, "user")->setText(QStringLiteral("li"));
        QTest::keyClicks(field<QLineEdit>(page, "password"), QStringLiteral("pw"));
        field<QPushButton>(page, "testConnection")->click();
        ASSERT_EQ(messages().size(), 1u);
        // The expected reason comes from the same describe call for a Network failure with code 0,
        // so the test does not depend on its wording. The rfind at position 0 below checks that
        // the message starts with that text.
        const std::string refused =
            toUtf8(exchange::carddav::describe({exchange::carddav::Failure::Network, 0, {}}));
        EXPECT_EQ(messages()[0].text.rfind("连接失败: " + refused, 0), 0u) << messages()[0].text;
        EXPECT_EQ(messages()[0].title, "测试连接");
        EXPECT_EQ(messages()[0].icon, PromptIcon::Warning);
        // A failed test leaves the address book list empty.
        EXPECT_EQ(field<QComboBox>(page, "addressBook")->count(), 0);
    });
    // Testing the connection must not save the typed password, so the store file is never created.
    EXPECT_FALSE(std::filesystem::exists(dir.file("sync.key"))) << "a test keeps nothing";
}

TEST_F(SyncUiTest, SyncWithoutAServerSaysWhereToSetOne)
{
    open(kBook);
    // The menu item and the toolbar button share the command number in their object names.
    ASSERT_NE(window->findChild<QAction*>("menu32831"), nullptr);
    EXPECT_EQ(window->findChild<QAction*>("tool32831")->toolTip(), QStringLiteral("与 CardDAV 服务器同步"));
    window->findChild<QAction*>("tool32831")->trigger();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "请先在“设置”的“同步”页中填写服务器地址");
    EXPECT_EQ(messages()[0].title, "提醒");
}

TEST_F(SyncUiTest, TimedSyncTellsItsFailureInTheStatusBarOnceAndWaitsForDialogs)
{
    open(kBook);
    // Fields follow the order checked above: a closed server, user li, no address book, no plain
    // HTTP and a 5-minute interval, with pw kept in the store.
    configure({closedServer(), "li", "", false, 5}, "pw");
    const QString before = pane(0);

    // A turn while a dialog is open is skipped.
    onSyncPage([&](settings::CPropertySet&, settings::CPageSync&) {
        // With the sheet open as a modal dialog, the timer's turn is skipped and pane0 stays
        // unchanged.
        window->OnSyncTimer();
        EXPECT_EQ(pane(0), before);
    });

    window->OnSyncTimer();
    // A timed sync reports failure only in the status bar and never through a message box.
    EXPECT_TRUE(messages().empty());
    const std::string shown = pane(0).toStdString();
    EXPECT_NE(shown.find("自动同步失败"), std::string::npos) << shown;
    EXPECT_NE(shown.find(toUtf8(exchange::carddav::describe({exchange::carddav::Failure::Network, 0, {}}))),
              std::string::npos)
        << shown;

    // The same failure again is not shown again over the book's own status.
    window->findChild<QLabel*>(QStringLiteral("pane0"))->setText(before);
    window->OnSyncTimer();
    EXPECT_EQ(pane(0), before);
    EXPECT_TRUE(messages().empty());
}

TEST_F(SyncUiTest, PasswordDialogAsksAndKeepsNothingUnlessTold)
{
    open(kBook);
    const std::string server = closedServer();
    // No password is kept for this account, so the sync command has to ask for one.
    ASSERT_TRUE(book::Settings(dir.path()).writeSyncSettings({server, "li", "", false, 0}));
    inModal<CSyncPasswordDlg>([this] { window->OnCommand(kCmdSync); },
                              [](CSyncPasswordDlg& dialog) {
                                  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("同步"));
                                  auto* ok = dialog.findChild<QPushButton*>("ok");
                                  // OK is disabled while the password field is empty.
                                  EXPECT_FALSE(ok->isEnabled()) << "no password yet";
                                  test::typeText(dialog.findChild<QLineEdit*>("password"), QStringLiteral("pw"));
                                  EXPECT_TRUE(ok->isEnabled());
                                  auto* keep = dialog.findChild<QCheckBox*>("keepPassword");
                                  EXPECT_TRUE(keep->isChecked());
                                  // Keeping is on by default; turning it off means the password is
                                  // used for this sync only.
                                  keep->setChecked(false);
                                  ok->click();
                              });
    // The sync ran with the password typed and failed at the closed port.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "同步");
    EXPECT_EQ(messages()[0].icon, PromptIcon::Warning);
    EXPECT_NE(messages()[0].text.find("同步没有完成"), std::string::npos) << messages()[0].text;
    // Nothing is stored for the account, and the store file does not even exist.
    EXPECT_EQ(SecretStore(dir.path(), SecretStore::Backend::File).load(server, "li"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(dir.file("sync.key")));
}

TEST_F(SyncUiTest, SyncCommandAsksForTheMissingPasswordAndBringsTheServersCards)
{
    // A password beyond ASCII: the server compares its UTF-8 bytes, the window types GBK.
    test::RadicaleServer server(std::vector<std::pair<std::string, std::string>>{{"alice", "仙境land"}});
    ASSERT_TRUE(server.running()) << server.error();
    std::string bookUrl;
    ASSERT_TRUE(server.makeAddressBook("alice", "仙境land", "contacts", &bookUrl, "联系人")) << server.error();
    exchange::carddav::Account phone;
    phone.server = server.baseUrl();
    phone.user = "alice";
    phone.password = "仙境land";
    phone.addressBook = bookUrl;
    exchange::carddav::Client client(phone);
    std::string etag;
    // A card is uploaded straight through the client, acting as another device, so the window's
    // sync has something to bring down.
    const auto put = client.put(client.hrefForNewCard("wang-fang"),
                                "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:wang-fang\r\nFN:王芳\r\nN:王;芳;;;\r\n"
                                "TEL;TYPE=CELL:13800002222\r\nEND:VCARD\r\n",
                                {}, etag);
    ASSERT_TRUE(put.ok()) << toUtf8(exchange::carddav::describe(put));

    open(kBook);
    ASSERT_TRUE(book::Settings(dir.path()).writeSyncSettings({server.baseUrl(), "alice", bookUrl, false, 0}));
    int asked = 0;
    // Replaces the password dialog with a stub that counts calls, checks the server and user it is
    // given, and answers with the GBK password and keeping turned on.
    window->syncPasswordDialog = [&](const std::string& on, const std::string& user) {
        ++asked;
        EXPECT_EQ(on, server.baseUrl());
        EXPECT_EQ(user, "alice");
        return std::optional<SyncPasswordAnswer>({gbk("仙境land"), true});
    };
    window->findChild<QAction*>("menu32831")->trigger();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "同步");
    EXPECT_EQ(messages()[0].icon, PromptIcon::Information);
    // One card came from the server and the local contact went up, so each count is 1.
    EXPECT_NE(messages()[0].text.find("从服务器新增联系人: 1"), std::string::npos) << messages()[0].text;
    EXPECT_NE(messages()[0].text.find("上传新联系人: 1"), std::string::npos) << messages()[0].text;

    book::ContactBook& book = window->book();
    ASSERT_EQ(book.dataRowCount(), 2);
    std::vector<std::string> names;
    // Data rows are numbered from 1, and column 0 must hold each row's number after the merge.
    for (int row = 1; row <= book.dataRowCount(); ++row) {
        names.push_back(toUtf8(book.cell(row, book::kColName)));
        EXPECT_EQ(book.cell(row, 0), std::to_string(row)) << "renumbered";
    }
    EXPECT_EQ(names, (std::vector<std::string>{"张三", "王芳"}));
    EXPECT_EQ(SecretStore(dir.path(), SecretStore::Backend::File).load(server.baseUrl(), "alice"), gbk("仙境land"))
        << "kept as asked";
    EXPECT_FALSE(book.isModified()) << "the sync saved the book";
    // The whole sync is recorded as a single undo step.
    EXPECT_EQ(toUtf8(book.history().undoDescription()), "同步") << "one step for the whole sync";

    // The next sync uses the kept password and finds nothing new.
    window->OnCommand(kCmdSync);
    // The kept password is used, so the stub is not called again.
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_NE(messages()[1].text.find("两边都没有变化"), std::string::npos) << messages()[1].text;

    // A timed sync that works says so in the status bar only.
    window->OnSyncTimer();
    EXPECT_EQ(messages().size(), 2u);
    // A successful timed sync adds no message box and only writes its result to pane0.
    EXPECT_EQ(pane(0), QStringLiteral("  已同步"));
}

TEST_F(SyncUiTest, TestingTheConnectionListsTheAddressBooksAndOkKeepsTheChosensUrl)
{
    test::RadicaleServer server;
    ASSERT_TRUE(server.running()) << server.error();
    std::string contacts;
    std::string family;
    ASSERT_TRUE(server.makeAddressBook("alice", "wonderland", "contacts", &contacts, "联系人")) << server.error();
    ASSERT_TRUE(server.makeAddressBook("alice", "wonderland", "family", &family, "家人")) << server.error();

    open(kBook);
    onSyncPage([&](settings::CPropertySet& sheet, settings::CPageSync& page) {
        field<QLineEdit>(page, "server")->setText(QString::fromStdString(server.baseUrl()));
        field<QLineEdit>(page, "user")->setText(QStringLiteral("alice"));
        test::typeText(field<QLineEdit>(page, "password"), QStringLiteral("wonderland"));
        field<QPushButton>(page, "testConnection")->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, "测试连接");
        EXPECT_EQ(messages()[0].icon, PromptIcon::Information);
        // The starts-with check uses rfind at position 0, since the books listed after the colon
        // may come back in any order.
        EXPECT_EQ(messages()[0].text.rfind("连接成功，找到 2 个通讯簿: ", 0), 0u) << messages()[0].text;
        auto* books = field<QComboBox>(page, "addressBook");
        QStringList names;
        for (int i = 0; i < books->count(); ++i)
            names << books->itemText(i);
        // Sorting makes the comparison independent of the order in which the server lists the
        // books.
        names.sort();
        EXPECT_EQ(names, (QStringList{"家人", "联系人"}));
        books->setCurrentIndex(books->findText(QStringLiteral("家人")));
        sheet.findChild<QPushButton*>("ok")->click();
    });
    const book::SyncSettings kept = book::Settings(dir.path()).syncSettings();
    // The settings keep the chosen book's URL returned when it was created, not its display name.
    EXPECT_EQ(kept.addressBook, family) << "the URL, not the name shown";
    EXPECT_EQ(SecretStore(dir.path(), SecretStore::Backend::File).load(server.baseUrl(), "alice"), "wonderland");
}

} // namespace
} // namespace lv::app
