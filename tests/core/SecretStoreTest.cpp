/*
 * Tests SecretStore, which keeps one password for each server and user pair, either in a file
 * named sync.key in a given folder or in a desktop secret store reached over the D-Bus session
 * bus. The file backend writes one tab-separated line per account, encodes tabs, line breaks and
 * backslashes so that every value comes back as saved, and keeps the file at mode 0600. It refuses
 * to read a file others can read, and deletes the file when the last account is erased.
 * parseSecretFile and formatSecretFile are tested directly. The automatic choice is tested with no
 * bus, with a dead address and with a private dbus-daemon, to show it falls back to the file
 * within three seconds.
 */
#include "platform/SecretStore.h"

#include "base/Gbk.h"
#include "support/TempDir.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lv::platform {
namespace {

// The fixture forces the file backend, so these tests never touch a bus.
struct SecretStoreTest : ::testing::Test {
    test::TempDir dir;
    SecretStore store{dir.path(), SecretStore::Backend::File};

    unsigned fileMode() const
    {
        struct stat st {};
        EXPECT_EQ(::stat(store.filePath().c_str(), &st), 0);
        // Masking with 07777 keeps the permission bits together with the setuid, setgid and sticky
        // bits, so any extra bit makes the comparison with 0600 fail.
        return st.st_mode & 07777;
    }
};

TEST_F(SecretStoreTest, SavesLoadsAndErasesThroughTheFile)
{
    // A missing file simply means no password, not an error.
    EXPECT_EQ(store.load("https://dav.example.com/", "zhang"), std::nullopt);
    EXPECT_EQ(store.error(), "") << "no file is no error";
    ASSERT_TRUE(store.save("https://dav.example.com/", "zhang", "s3cret")) << toUtf8(store.error());
    // The exact format is server, user and password joined by tabs, then LF.
    EXPECT_EQ(dir.read("sync.key"), "https://dav.example.com/\tzhang\ts3cret\n");
    EXPECT_EQ(store.load("https://dav.example.com/", "zhang"), "s3cret");
    EXPECT_EQ(SecretStore(dir.path(), SecretStore::Backend::File).load("https://dav.example.com/", "zhang"), "s3cret")
        << "a fresh store reads the same file";

    ASSERT_TRUE(store.save("https://dav.example.com/", "zhang", "changed"));
    EXPECT_EQ(store.load("https://dav.example.com/", "zhang"), "changed");

    ASSERT_TRUE(store.erase("https://dav.example.com/", "zhang"));
    EXPECT_EQ(store.load("https://dav.example.com/", "zhang"), std::nullopt);
    // Erasing the last account removes the file, and erasing an account that is not there still
    // returns true.
    EXPECT_FALSE(std::filesystem::exists(store.filePath())) << "no account left, no file left";
    EXPECT_TRUE(store.erase("https://dav.example.com/", "zhang")) << "erasing what is not there";
    EXPECT_FALSE(store.usesDesktopStore());
}

TEST_F(SecretStoreTest, FileIsOnlyEverTheOwnersWhateverTheUmask)
{
    // With umask 0, a plain create would grant whatever mode the call asks for, so the store must
    // set 0600 itself. The old mask is restored at once so the rest of the process keeps it.
    const mode_t old = ::umask(0);
    const bool saved = store.save("s", "u", "p");
    ::umask(old);
    ASSERT_TRUE(saved);
    EXPECT_EQ(fileMode(), 0600u);
    ::umask(0);
    // Replacing the file with a second account must also end at 0600 and keep the first account.
    const bool replaced = store.save("s", "u2", "p2");
    ::umask(old);
    ASSERT_TRUE(replaced) << toUtf8(store.error());
    EXPECT_EQ(fileMode(), 0600u);
    EXPECT_EQ(store.load("s", "u"), "p");
}

TEST_F(SecretStoreTest, AccountsAreKeptApart)
{
    ASSERT_TRUE(store.save("https://a.example/", "li", "one"));
    ASSERT_TRUE(store.save("https://a.example/", "wang", "two"));
    ASSERT_TRUE(store.save("https://b.example/", "li", "three"));
    ASSERT_TRUE(store.save("https://a.example/", "wang", "four"));
    EXPECT_EQ(store.load("https://a.example/", "li"), "one");
    EXPECT_EQ(store.load("https://a.example/", "wang"), "four");
    EXPECT_EQ(store.load("https://b.example/", "li"), "three");
    EXPECT_EQ(store.load("https://b.example/", "wang"), std::nullopt);
    // The server string is compared as written, so a missing final slash finds nothing.
    EXPECT_EQ(store.load("https://a.example", "li"), std::nullopt) << "the server as written";

    ASSERT_TRUE(store.erase("https://a.example/", "li"));
    EXPECT_EQ(store.load("https://a.example/", "li"), std::nullopt);
    EXPECT_EQ(store.load("https://a.example/", "wang"), "four");
    EXPECT_EQ(store.load("https://b.example/", "li"), "three");
}

TEST_F(SecretStoreTest, FileOthersCanReadIsNotUsed)
{
    struct Case {
        unsigned mode;
        bool used;
    } cases[] = {{0600, true}, {0400, true}, {0644, false}, {0640, false}, {0604, false}, {0660, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        dir.write("sync.key", "https://dav.example.com/\tzhang\tpw\n");
        ASSERT_EQ(::chmod(store.filePath().c_str(), c.mode), 0);
        const auto password = store.load("https://dav.example.com/", "zhang");
        if (c.used) {
            EXPECT_EQ(password, "pw");
            EXPECT_EQ(store.error(), "");
        } else {
            EXPECT_EQ(password, std::nullopt);
            // The error names the reason and the file's path.
            EXPECT_NE(toUtf8(store.error()).find("可被其他用户读取"), std::string::npos) << toUtf8(store.error());
            EXPECT_NE(store.error().find(store.filePath()), std::string::npos);
        }
    }

    // A new password replaces the open file with a private one holding it alone.
    dir.write("sync.key", "https://old.example/\tli\told\n");
    ASSERT_EQ(::chmod(store.filePath().c_str(), 0644), 0);
    ASSERT_TRUE(store.save("https://dav.example.com/", "zhang", "new"));
    EXPECT_EQ(fileMode(), 0600u);
    EXPECT_EQ(dir.read("sync.key"), "https://dav.example.com/\tzhang\tnew\n");
}

TEST_F(SecretStoreTest, PasswordsWithTabsLineBreaksAndBackslashesComeBackAsTyped)
{
    struct Case {
        std::string password;
        const char* why;
    } cases[] = {
        {"a\tb", "a tab would end the field"},
        {"line\nbreak", "a line break would end the entry"},
        {"cr\r", "a CR at the end would be taken for a CR LF file's"},
        {"\\t", "a backslash and a t, not a tab"},
        {"ends\\", "a last backslash"},
        {gbk("密码") + "\x95\x5C" + "t", "a GBK character whose trail byte is a backslash, then t"},
        {"\\\\\t\\n", "everything at once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The user name holds a tab too. Each password must come back byte for byte, and the file
        // must stay one LF-ended line with no CR.
        ASSERT_TRUE(store.save("https://dav.example.com/", "user\tname", c.password));
        EXPECT_EQ(store.load("https://dav.example.com/", "user\tname"), c.password);
        const std::string bytes = dir.read("sync.key");
        EXPECT_EQ(bytes.find('\n'), bytes.size() - 1) << "one line";
        EXPECT_EQ(bytes.find('\r'), std::string::npos);
    }
}

TEST_F(SecretStoreTest, EmptyPasswordIsRefused)
{
    // An empty password is refused with a message, and no file is created.
    EXPECT_FALSE(store.save("s", "u", ""));
    EXPECT_EQ(toUtf8(store.error()), "密码为空。");
    EXPECT_FALSE(std::filesystem::exists(store.filePath()));
}

TEST_F(SecretStoreTest, UnreadableFileIsLeftAsItIs)
{
    // A folder where the file should be makes load report an error and save and erase fail, while
    // the folder is left in place.
    std::filesystem::create_directory(store.filePath());
    EXPECT_EQ(store.load("s", "u"), std::nullopt);
    EXPECT_NE(store.error(), "");
    EXPECT_FALSE(store.save("s", "u", "p"));
    EXPECT_FALSE(store.erase("s", "u"));
    EXPECT_TRUE(std::filesystem::is_directory(store.filePath()));
}

TEST(SecretFileTest, ReadsOnlyLinesOfThreeFields)
{
    // Cases for parsing: a missing final line break is fine, CR LF endings are stripped, lines
    // without exactly three fields are dropped, empty fields are allowed, and a backslash before
    // an unknown character stays as it is.
    struct Case {
        std::string bytes;
        std::vector<SecretEntry> entries;
        const char* why;
    } cases[] = {
        {"", {}, "empty"},
        {"s\tu\tp", {{"s", "u", "p"}}, "no line break after the last line"},
        {"s\tu\tp\r\nt\tv\tq\r\n", {{"s", "u", "p"}, {"t", "v", "q"}}, "CR LF lines"},
        {"s\tu\n\ns\tu\tp\tx\nnothing\n", {}, "too few or too many fields"},
        {"\t\tp\n", {{"", "", "p"}}, "empty server and user"},
        {"s\tu\ta\\qb\\\n", {{"s", "u", "a\\qb\\"}}, "backslashes before nothing known stay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(parseSecretFile(c.bytes), c.entries);
    }
    const std::vector<SecretEntry> written{{"s\\", "\t", "\r\n"}, {gbk("服务器"), "u", "p"}};
    // Formatting and then parsing awkward fields must give back the same entries.
    EXPECT_EQ(parseSecretFile(formatSecretFile(written)), written);
}


// Checks that Auto chose the file at once and keeps passwords in it.
void expectFileChosenQuickly(const std::string& folder)
{
    // The store is built without a backend, so it chooses one itself. usesDesktopStore must answer
    // within three seconds, and a file-backed store on the same folder must then read the
    // password, showing that it went to the file.
    SecretStore automatic(folder);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(automatic.usesDesktopStore());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    ASSERT_TRUE(automatic.save("s", "u", "p")) << toUtf8(automatic.error());
    EXPECT_EQ(SecretStore(folder, SecretStore::Backend::File).load("s", "u"), "p");
}

TEST(SecretStoreAutoTest, WithoutASessionBusTheFileServes)
{
    const test::TempDir dir;
    // Unsetting the bus address leaves no bus to try.
    const test::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    expectFileChosenQuickly(dir.path());
}

TEST(SecretStoreAutoTest, AddressWithNoBusBehindItLeavesTheFile)
{
    const test::TempDir dir;
    // The address names a socket path that does not exist.
    const test::ScopedEnv deadBus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.file("no-bus")).c_str());
    expectFileChosenQuickly(dir.path());
}

// A bus daemon of its own for one test, with no services it could start (the
// desktop's could start a keyring) and the policy given.
class PrivateBus {
public:
    // Writes a session-bus config that listens in the temporary folder and uses the given policy,
    // then starts dbus-daemon with its address printed on a pipe. The parent reads up to the first
    // newline. If the pipe cannot be made or the exec fails, the address stays empty, which the
    // tests assert against.
    PrivateBus(const test::TempDir& dir, const std::string& policy)
    {
        dir.write("bus.conf", "<busconfig><type>session</type><listen>unix:dir=" + dir.path()
                                  + "</listen><auth>EXTERNAL</auth><policy context=\"default\">" + policy
                                  + "</policy></busconfig>");
        int out[2];
        if (::pipe(out) != 0)
            return;
        const std::string config = "--config-file=" + dir.file("bus.conf");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::execl("/usr/bin/dbus-daemon", "dbus-daemon", config.c_str(), "--print-address=1", "--nofork",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char c = 0;
        while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
            address_ += c;
        ::close(out[0]);
    }
    // Stops and reaps the daemon so that it does not outlive the test.
    ~PrivateBus()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return address_; }

private:
    // -1 means that no child was started, so the destructor sends no signal.
    pid_t pid_ = -1;
    std::string address_;
};

TEST(SecretStoreAutoTest, BusWithoutASecretServiceLeavesTheFile)
{
    // The test is skipped where the daemon binary is missing.
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0)
        GTEST_SKIP() << "no dbus-daemon";
    const test::TempDir dir;
    // Anything may be sent and any name owned, but nothing owns the secret-service name, so the
    // automatic choice must fall back to the file.
    const PrivateBus bus(dir, "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                              "<allow own=\"*\"/>");
    ASSERT_FALSE(bus.address().empty());
    const test::ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str());
    expectFileChosenQuickly(dir.path());
}

TEST(SecretStoreAutoTest, BusThatTakesCallsAndNeverAnswersLeavesTheFile)
{
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0)
        GTEST_SKIP() << "no dbus-daemon";
    const test::TempDir dir;
    // Without a rule to receive, every answer of the bus is dropped: the first call
    // of a connection then waits for the bus's 25 s timeout.
    const PrivateBus bus(dir, "<allow send_destination=\"*\"/><allow own=\"*\"/>");
    // An empty address means that the daemon did not start or did not print its address.
    ASSERT_FALSE(bus.address().empty());
    const test::ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str());
    expectFileChosenQuickly(dir.path());
}

} // namespace
} // namespace lv::platform
