// Two-way sync against a real CardDAV server (Radicale on loopback), with a second
// client of the test's own acting as a phone that edits the address book between
// the book's syncs.

#include "exchange/BookSync.h"

#include "base/Gbk.h"
#include "exchange/SyncCard.h"
#include "exchange/SyncState.h"
#include "support/BookFixture.h"
#include "support/PhoneClient.h"
#include "support/RadicaleServer.h"
#include "support/Shell.h"
#include "platform/SecretStore.h"

#include <gtest/gtest.h>

#include "book/Settings.h"

#include <csignal>
#include <chrono>
#include <fcntl.h>
#include "book/Settings.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <map>
#include <memory>
#include <sstream>

namespace lv::exchange {
namespace {

using book::kColEmail;
using book::kColMobile;
using book::kColName;
using book::kColRemark;

// Builds a minimal vCard 3.0 card. N carries the whole name in its first part, and the extra lines
// go just before END:VCARD.
std::string phoneCard(const std::string& uid, const std::string& name, const std::string& tel,
                      const std::string& email, const std::string& extra = {})
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\nN:" + name + ";;;;\r\nTEL;TYPE=CELL:" +
           tel + "\r\nEMAIL:" + email + "\r\n" + extra + "END:VCARD\r\n";
}

// Each test gets a server with user alice and a contacts address book, plus a PhoneClient with the
// same login that changes cards between the book's syncs.
struct BookSyncTest : test::BookFixture {
    test::RadicaleServer server;
    std::string url;
    carddav::Account account;
    std::unique_ptr<test::PhoneClient> phone;

    void SetUp() override
    {
        BookFixture::SetUp();
        // A server that failed to start stops the test with its error text, instead of failing
        // every request.
        ASSERT_TRUE(server.running()) << server.error();
        ASSERT_TRUE(server.makeAddressBook("alice", "wonderland", "contacts", &url));
        account.server = server.baseUrl();
        account.user = "alice";
        account.password = "wonderland";
        account.addressBook = url;
        phone = std::make_unique<test::PhoneClient>(url, "alice", "wonderland");
    }

    // Starts from a book.ctk of these lines (UTF-8, 13 fields each).
    void startWith(const std::vector<std::string>& lines)
    {
        std::string bytes;
        for (const std::string& l : lines)
            bytes += gbk(l) + "\r\n";
        dir.write("book.ctk", bytes);
        book.startupLoad();
    }

    SyncReport sync(const SyncOptions& options = {})
    {
        // Every sync through this helper must succeed; on failure the report's message is printed
        // in UTF-8.
        SyncReport r = syncBook(book, account, options);
        EXPECT_TRUE(r.ok()) << toUtf8(r.message());
        return r;
    }

    // Returns the server's cards by their name (UTF-8).
    std::map<std::string, SyncCard> serverCards() const
    {
        std::map<std::string, SyncCard> out;
        // Reads every card the phone can list; of two cards with the same name, the later one
        // replaces the earlier in the map.
        for (const auto& e : phone->list()) {
            SyncCard card;
            EXPECT_TRUE(readSyncCard(phone->get(e.href).body, card));
            out[toUtf8(card.fields[kColName])] = card;
        }
        return out;
    }

    // Returns the href of the server's card of a name.
    std::string hrefOf(const std::string& name) const
    {
        // Fetches each card in turn until a name matches; an empty href means no card has that
        // name.
        for (const auto& e : phone->list()) {
            SyncCard card;
            if (readSyncCard(phone->get(e.href).body, card) && toUtf8(card.fields[kColName]) == name)
                return e.href;
        }
        return {};
    }

    // Lets the phone change a card: edit gets its text and returns the new one.
    void phoneEdits(const std::string& name, const std::function<std::string(std::string)>& edit)
    {
        const std::string href = hrefOf(name);
        ASSERT_FALSE(href.empty()) << name;
        const test::PhoneClient::Reply card = phone->get(href);
        // The etag just read is passed with the put, and any status of 300 or more ends the test.
        ASSERT_LT(phone->put(href, edit(card.body), card.etag).status, 300);
    }

    int rowOf(const std::string& name) const
    {
        // Rows run from 1 to dataRowCount; a name that is not found gives 0, and cell passes that
        // row on unchanged.
        for (int r = 1; r <= book.dataRowCount(); ++r)
            if (toUtf8(grid.GetCellText(r, kColName)) == name)
                return r;
        return 0;
    }

    std::string cell(const std::string& name, int col) const { return toUtf8(grid.GetCellText(rowOf(name), col)); }

    void edit(const std::string& name, int col, const std::string& value)
    {
        ASSERT_NE(rowOf(name), 0) << name;
        grid.SetCellText(rowOf(name), col, gbk(value));
        // SetModified marks the book as changed, as a user's edit would, so the next sync sees the
        // row as edited on this side.
        book.SetModified();
    }

    std::string savedBook() const
    {
        // Opened in binary, so the GBK bytes and CRLFs are compared exactly as saved.
        std::ifstream in(dir.file("book.ctk"), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string replaced(std::string text, const std::string& from, const std::string& to)
    {
        // Replaces only the first occurrence; a missing text fails the check and returns the card
        // unchanged.
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    }

    // Two contacts in the book, two on the phone, synced once.
    void syncFourContacts()
    {
        startWith({"张三,13900000001,,,,,,zs@example.com,,,,朋友,", "李四,13900000002,,,,,,ls@example.com,,,,,"});
        // The phone adds two cards of its own, one with a BDAY line for which the book has no
        // column.
        ASSERT_LT(phone->put(url + "wangwu.vcf", phoneCard("ww", "王五", "13800000003", "ww@example.com",
                                                          "BDAY:1990-01-02\r\n"))
                      .status,
                  300);
        ASSERT_LT(phone->put(url + "zhaoliu.vcf", phoneCard("zl", "赵六", "13800000004", "zl@example.com")).status,
                  300);
        // The first sync downloads the phone's two cards and uploads the book's two, leaving four
        // contacts on each side.
        const SyncReport first = sync();
        ASSERT_EQ(first.downloaded, 2);
        ASSERT_EQ(first.uploaded, 2);
    }
};

TEST_F(BookSyncTest, AFirstSyncGoesBothWaysAndASecondFindsNothingToDo)
{
    syncFourContacts();
    EXPECT_EQ(book.dataRowCount(), 4);
    EXPECT_EQ(cell("王五", kColMobile), "13800000003");
    EXPECT_NE(savedBook().find(gbk("赵六,13800000004")), std::string::npos);
    EXPECT_FALSE(book.isModified());
    const auto cards = serverCards();
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(toUtf8(cards.at("张三").fields[book::kColGroup]), "朋友");
    // sync.ctk is created by the first successful sync.
    EXPECT_TRUE(std::filesystem::exists(dir.file("sync.ctk")));

    const std::string before = savedBook();
    // A second sync with nothing changed makes no puts and leaves the saved book's bytes equal.
    const SyncReport second = sync();
    EXPECT_EQ(second.puts, 0);
    EXPECT_EQ(second.downloaded + second.updatedHere + second.deletedHere + second.deletedThere, 0);
    EXPECT_NE(second.message().find(gbk("两边都没有变化")), std::string::npos);
    EXPECT_EQ(savedBook(), before);
}

TEST_F(BookSyncTest, EditsOnEachSideMeetFieldByField)
{
    syncFourContacts();
    edit("张三", kColMobile, "13911111111");
    // Both sides change 王五, in different fields.
    edit("王五", kColMobile, "13822222222");
    phoneEdits("王五", [&](std::string c) { return replaced(c, "ww@example.com", "wang@example.com"); });
    phoneEdits("赵六", [&](std::string c) { return replaced(c, "zl@example.com", "zhao@example.com"); });

    const SyncReport r = sync();
    EXPECT_EQ(r.conflicts, 0);
    EXPECT_EQ(cell("王五", kColEmail), "wang@example.com");
    EXPECT_EQ(cell("王五", kColMobile), "13822222222");
    EXPECT_EQ(cell("赵六", kColEmail), "zhao@example.com");
    const auto cards = serverCards();
    EXPECT_EQ(cards.at("张三").fields[kColMobile], "13911111111");
    EXPECT_EQ(cards.at("王五").fields[kColMobile], "13822222222");
    EXPECT_EQ(cards.at("王五").fields[kColEmail], "wang@example.com");
    // What the book has no column for stays on the card.
    EXPECT_NE(phone->get(hrefOf("王五")).body.find("BDAY:1990-01-02"), std::string::npos);
    // Once both sides are merged, a further sync has nothing left to send.
    EXPECT_EQ(sync().puts, 0);
}

TEST_F(BookSyncTest, AFieldChangedDifferentlyOnBothSidesKeepsThisSideAndNotesTheServers)
{
    syncFourContacts();
    edit("张三", kColMobile, "13911111111");
    phoneEdits("张三", [&](std::string c) {
        return replaced(replaced(c, "13900000001", "13700000000"), "zs@example.com", "z3@example.com");
    });
    // The mobile number differs on the two sides, so this side's value wins and the server's value
    // goes into the remark; the email changed only on the phone and is taken from there.
    const SyncReport r = sync();
    EXPECT_EQ(r.conflicts, 1);
    EXPECT_EQ(cell("张三", kColMobile), "13911111111");
    EXPECT_EQ(cell("张三", kColEmail), "z3@example.com");
    EXPECT_EQ(cell("张三", kColRemark), "同步冲突:移动电话:13700000000");
    const SyncCard card = serverCards().at("张三");
    EXPECT_EQ(card.fields[kColMobile], "13911111111");
    EXPECT_EQ(toUtf8(card.fields[kColRemark]), "同步冲突:移动电话:13700000000");
    // The remark holding the note has itself been synced, so the next sync makes no puts and the
    // note stays as it is.
    EXPECT_EQ(sync().puts, 0);
    EXPECT_EQ(cell("张三", kColRemark), "同步冲突:移动电话:13700000000");
}

TEST_F(BookSyncTest, DeletionsTravelBothWaysButNeverLoseAnEdit)
{
    syncFourContacts();
    grid.DeleteRow(rowOf("李四"));
    book.SetModified();
    ASSERT_LT(phone->remove(hrefOf("赵六")).status, 300);
    // Deleted there while changed here: kept, and sent again.
    edit("王五", kColEmail, "still@example.com");
    ASSERT_LT(phone->remove(hrefOf("王五")).status, 300);

    // 李四 was deleted here and 赵六 on the phone, one of each. 王五 was removed on the phone but edited
    // here, so it is sent back with its new email, leaving two contacts on each side.
    const SyncReport r = sync();
    EXPECT_EQ(r.deletedThere, 1);
    EXPECT_EQ(r.deletedHere, 1);
    EXPECT_EQ(rowOf("赵六"), 0);
    EXPECT_NE(rowOf("王五"), 0);
    const auto cards = serverCards();
    EXPECT_EQ(cards.count("李四"), 0u);
    ASSERT_EQ(cards.count("王五"), 1u);
    EXPECT_EQ(cards.at("王五").fields[kColEmail], "still@example.com");
    EXPECT_EQ(book.dataRowCount(), 2);
    EXPECT_EQ(cards.size(), 2u);
}

TEST_F(BookSyncTest, ACardChangedBetweenReadingAndWritingIsMergedNotOverwritten)
{
    syncFourContacts();
    edit("张三", kColMobile, "13911111111");
    bool phoneWent = false;
    SyncOptions options;
    // The first write is about to go: the phone changes the same card first.
    options.progress = [&](int, int) {
        if (!phoneWent) {
            phoneWent = true;
            phoneEdits("张三", [&](std::string c) { return replaced(c, "zs@example.com", "z3@example.com"); });
        }
        return true;
    };
    // The helper still expects success, so the card changed during the sync must not end it in an
    // error.
    sync(options);
    ASSERT_TRUE(phoneWent);
    const SyncCard card = serverCards().at("张三");
    EXPECT_EQ(card.fields[kColMobile], "13911111111");
    EXPECT_EQ(card.fields[kColEmail], "z3@example.com");
    EXPECT_EQ(cell("张三", kColEmail), "z3@example.com");
    EXPECT_NE(savedBook().find("z3@example.com"), std::string::npos);
}

TEST_F(BookSyncTest, ASyncBrokenOffIsCompletedByTheNext)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i)
        lines.push_back("人" + std::to_string(i) + ",139" + std::to_string(10000000 + i) + ",,,,,,,,,,,");
    startWith(lines);
    SyncOptions options;
    // Returning false stops the sync: with 30 contacts it cancels once 15 are done, so 15 cards
    // reach the server.
    options.progress = [](int done, int total) { return total != 30 || done < 15; };
    const SyncReport broken = syncBook(book, account, options);
    EXPECT_EQ(broken.outcome.failure, carddav::Failure::Cancelled);
    EXPECT_EQ(phone->list().size(), 15u);

    // The next sync uploads only the remaining 15, and the one after has nothing to put, so
    // nothing sent before is sent twice.
    const SyncReport rest = sync();
    EXPECT_EQ(rest.uploaded, 15);
    EXPECT_EQ(phone->list().size(), 30u);
    EXPECT_EQ(book.dataRowCount(), 30);
    EXPECT_EQ(sync().puts, 0);
}

TEST_F(BookSyncTest, AWrongPasswordIsSaidPlainlyAndChangesNothing)
{
    startWith({"张三,13900000001,,,,,,,,,,,"});
    account.password = "not the password";
    const SyncReport r = syncBook(book, account);
    EXPECT_EQ(r.outcome.failure, carddav::Failure::Unauthorized);
    EXPECT_NE(r.message().find(gbk("用户名或密码错误")), std::string::npos);
    // An unauthorized reply writes no sync state and leaves the server without cards.
    EXPECT_FALSE(std::filesystem::exists(dir.file("sync.ctk")));
    EXPECT_TRUE(phone->list().empty());
}

TEST_F(BookSyncTest, TheAddressBookIsFoundWhenNoneIsGiven)
{
    startWith({"张三,13900000001,,,,,,,,,,,"});
    // With no address book given, the sync must find one from the server's base URL and the user.
    account.addressBook.clear();
    const SyncReport r = sync();
    EXPECT_EQ(r.uploaded, 1);
    EXPECT_EQ(phone->list().size(), 1u);
}

TEST_F(BookSyncTest, TheCommandLineSyncsWithTheKeptAccountAndSaysWhatIsMissing)
{
    startWith({"张三,13900000001,,,,,,,,,,,"});
    // DBUS_SESSION_BUS_ADDRESS is removed from the environment, and stderr is joined to stdout so
    // the messages can be searched.
    const std::string cli = std::string("env -u DBUS_SESSION_BUS_ADDRESS '" LORVANE_CLI "' --dir '") + dir.path() +
                            "' sync 2>&1";
    test::ShellRun run = test::runShell(cli);
    // Without settings the command exits 1 and asks for the server address; with settings but no
    // stored password it still exits 1.
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("请先在“设置”的“同步”页中填写服务器地址"), std::string::npos) << run.out;

    book::SyncSettings settings;
    settings.server = server.baseUrl();
    settings.user = "alice";
    ASSERT_TRUE(book::Settings(dir.path()).writeSyncSettings(settings));
    run = test::runShell(cli);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("没有保存的密码"), std::string::npos) << run.out;

    // The password is stored with the file backend in the same folder, where the next run of the
    // command finds it.
    platform::SecretStore store(dir.path(), platform::SecretStore::Backend::File);
    ASSERT_TRUE(store.save(settings.server, settings.user, "wonderland"));
    run = test::runShell(cli);
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("上传新联系人: 1"), std::string::npos) << run.out;
    EXPECT_EQ(phone->list().size(), 1u);
}

TEST_F(BookSyncTest, AProgramKilledMidSyncLeavesWhatTheNextRunCompletes)
{
    // 600 contacts make a sync long enough to be killed part-way; kCount / 6 is 100 cards.
    constexpr int kCount = 600;
    std::vector<std::string> lines;
    for (int i = 0; i < kCount; ++i)
        lines.push_back("人" + std::to_string(i) + ",139" + std::to_string(10000000 + i) + ",,,,,,,,,,,");
    startWith(lines);
    book::SyncSettings settings;
    settings.server = server.baseUrl();
    settings.user = "alice";
    settings.addressBook = url;
    ASSERT_TRUE(book::Settings(dir.path()).writeSyncSettings(settings));
    const std::string password = dir.write("password", "wonderland\n");

    // Runs lorvane-cli sync with the password on its input; returns its process.
    const auto start = [&] {
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // The password file becomes standard input for --password-stdin, and both output streams
        // go to /dev/null.
        posix_spawn_file_actions_addopen(&files, 0, password.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        const std::string dirArg = dir.path();
        const char* argv[] = {LORVANE_CLI, "--dir", dirArg.c_str(), "sync", "--password-stdin", nullptr};
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, LORVANE_CLI, &files, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&files);
        return pid;
    };
    // A killed process did not exit, so finish returns -1 for it.
    const auto finish = [](pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Counts the card files in the server's own storage, skipping names that begin with a dot, so
    // progress can be watched without asking the server.
    const std::filesystem::path stored = std::filesystem::path(server.storageFolder()) / "collection-root/alice/contacts";
    const auto cardsStored = [&] {
        int n = 0;
        std::error_code ec;
        for (const auto& f : std::filesystem::directory_iterator(stored, ec))
            n += f.is_regular_file() && f.path().filename().string()[0] != '.';
        return n;
    };

    const pid_t first = start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Waits at most 120 seconds for at least 100 stored cards, then kills the process without
    // giving it a chance to finish.
    while (cardsStored() < kCount / 6 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(first, SIGKILL);
    EXPECT_EQ(finish(first), -1);
    const int before = cardsStored();
    EXPECT_GE(before, kCount / 6);
    EXPECT_LT(before, kCount);

    // The second run must finish with 600 cards on the server, 600 entries in sync.ctk and 600
    // lines in the book, none doubled.
    EXPECT_EQ(finish(start()), 0);
    EXPECT_EQ(phone->list().size(), static_cast<std::size_t>(kCount));
    SyncState state;
    ASSERT_TRUE(loadSyncState(dir.file("sync.ctk"), state).ok());
    EXPECT_EQ(state.entries.size(), static_cast<std::size_t>(kCount));
    const std::string saved = savedBook();
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), kCount);

    // Nothing is left to do, and nothing was doubled on either side.
    const std::uint64_t stamp = std::filesystem::last_write_time(dir.file("book.ctk")).time_since_epoch().count();
    EXPECT_EQ(finish(start()), 0);
    EXPECT_EQ(phone->list().size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(std::filesystem::last_write_time(dir.file("book.ctk")).time_since_epoch().count(), stamp);
}

} // namespace
} // namespace lv::exchange
