// The CardDAV client against a real server (Radicale on 127.0.0.1), with a second
// client of the tests' own acting as a phone that edits between two syncs.

#include "base/Gbk.h"
#include "exchange/CardDav.h"
#include "support/PhoneClient.h"
#include "support/RadicaleServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>

namespace lv::exchange::carddav {
namespace {

using test::PhoneClient;
using test::RadicaleServer;

// The one account every test signs in as; the same pair goes to makeAddressBook, into each Account
// and to the phone client, so a different password is what the Unauthorized test swaps in.
constexpr const char* kUser = "alice";
constexpr const char* kPassword = "wonderland";

// Cards in the order Radicale writes properties back (UID first, then by name), so
// what it stores is byte for byte what was sent.
std::string card(const std::string& uid, const std::string& name)
{
    // Lines end in CRLF and uid and name are pasted in unescaped, so a test can compare a stored
    // or fetched body against this exact string.
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\nEND:VCARD\r\n";
}

// Each test gets its own RadicaleServer member, so every test starts from a server whose only
// address book is the one SetUp creates.
class CardDavTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before its body runs, so no test talks to a server that
        // failed to start.
        ASSERT_TRUE(server.running()) << server.error();
        // The book's URL is written into bookUrl. Its display name in UTF-8 is what the discovery
        // test later expects back as gbk("联系人").
        ASSERT_TRUE(server.makeAddressBook(kUser, kPassword, "contacts", &bookUrl, "联系人")) << server.error();
    }

    // Names both the server and the book, so tests that must exercise discovery clear addressBook
    // again.
    Account account() const
    {
        Account a;
        a.server = server.baseUrl();
        a.user = kUser;
        a.password = kPassword;
        a.addressBook = bookUrl;
        // The timeout is in seconds; 20 leaves room for a slow local server, while the unreachable
        // cases below use 2.
        a.timeoutSeconds = 20;
        return a;
    }
    // A second, independent client on the same book. It lets tests read or change what the server
    // holds behind the Client's back.
    PhoneClient phone() const { return PhoneClient(bookUrl, kUser, kPassword); }

    // Writes cards through the client, returning href -> ETag.
    std::map<std::string, std::string> putCards(Client& client, int count)
    {
        // For i = 2 the uid is "card-2", the name "Name 2" and the key
        // "/alice/contacts/card-2.vcf". The empty expected ETag means create only, as the 412 in
        // the put test shows.
        std::map<std::string, std::string> etags;
        for (int i = 0; i < count; ++i) {
            const std::string uid = "card-" + std::to_string(i);
            std::string etag;
            const Outcome o = client.put(client.hrefForNewCard(uid), card(uid, "Name " + std::to_string(i)), {}, etag);
            // EXPECT rather than ASSERT, so one failed write still lets the remaining cards be
            // tried and reported.
            EXPECT_TRUE(o.ok()) << describe(o);
            etags[client.hrefForNewCard(uid)] = etag;
        }
        return etags;
    }

    RadicaleServer server;
    std::string bookUrl;
};

// Four different starting addresses must all lead to the same principal, home and single book.
TEST_F(CardDavTest, DiscoveryFindsTheAddressBookFromEveryStartingPoint)
{
    const std::string base = server.baseUrl();
    struct Case {
        std::string server;
        const char* why;
    };
    const Case cases[] = {
        {base, "the server's root: /.well-known/carddav redirects there"},
        {base.substr(0, base.size() - 1), "the root without its slash"},
        {base + "alice/", "the principal itself"},
        {bookUrl, "the address book's own URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Account a = account();
        a.server = c.server;
        a.addressBook.clear();
        Client client(a);
        const Discovery d = client.discover();
        ASSERT_TRUE(d.outcome.ok()) << describe(d.outcome);
        // On Radicale the principal and the address book home are the same collection, so both
        // expectations are the same URL.
        EXPECT_EQ(d.principal, base + "alice/");
        EXPECT_EQ(d.home, base + "alice/");
        ASSERT_EQ(d.addressBooks.size(), 1u);
        EXPECT_EQ(d.addressBooks[0].url, bookUrl);
        // Display names come back as gbk() of the UTF-8 the server stored, not as raw UTF-8.
        EXPECT_EQ(d.addressBooks[0].displayName, gbk("联系人"));
    }
}

// A second book under the same home must show up next to the first.
TEST_F(CardDavTest, DiscoveryListsEveryAddressBookOfTheHome)
{
    std::string work;
    ASSERT_TRUE(server.makeAddressBook(kUser, kPassword, "work", &work, "Work")) << server.error();
    Client client(account());
    const Discovery d = client.discover();
    ASSERT_TRUE(d.outcome.ok()) << describe(d.outcome);
    std::vector<std::string> urls;
    for (const AddressBookInfo& b : d.addressBooks)
        urls.push_back(b.url);
    // Sorted because the order the server lists collections in is not part of what is checked.
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls, (std::vector<std::string>{bookUrl, work}));
}

// This test has no fixture, so no address book exists. Discovery still finds the principal but
// must fail with NotAddressBook.
TEST(CardDavServerTest, AUserWithoutAddressBookGetsNotAddressBook)
{
    RadicaleServer server;
    ASSERT_TRUE(server.running()) << server.error();
    Account a;
    a.server = server.baseUrl();
    a.user = kUser;
    a.password = kPassword;
    Client client(a);
    const Discovery d = client.discover();
    EXPECT_EQ(d.outcome.failure, Failure::NotAddressBook);
    EXPECT_EQ(d.principal, server.baseUrl() + "alice/");
    EXPECT_TRUE(d.addressBooks.empty());
    // describe() turns an Outcome into user-facing text, which is compared here in GBK.
    EXPECT_NE(describe(d.outcome).find(gbk("服务器上没有找到通讯簿")), std::string::npos);
}

TEST_F(CardDavTest, AWrongPasswordIsUnauthorizedAndNeverShown)
{
    Account a = account();
    a.password = "not-the-password-42";
    Client client(a);
    const Discovery d = client.discover();
    EXPECT_EQ(d.outcome.failure, Failure::Unauthorized);
    EXPECT_EQ(d.outcome.status, 401);
    const std::string text = describe(d.outcome);
    // rfind(x, 0) == 0 is a starts-with test: the message must open with the wrong-credentials
    // text.
    EXPECT_EQ(text.rfind(gbk("用户名或密码错误"), 0), 0u) << text;
    // The rejected password must not leak into the text shown to the user.
    EXPECT_EQ(text.find(a.password), std::string::npos);

    std::string etag;
    const Outcome put = client.put(client.hrefForNewCard("x"), card("x", "X"), {}, etag);
    EXPECT_EQ(put.failure, Failure::Unauthorized);
    // The failed put must have stored nothing, as seen through the independent phone client.
    EXPECT_TRUE(phone().list().empty());
}

TEST(CardDavSecurityTest, PlainHttpElsewhereIsRefusedBeforeAnyConnection)
{
    // A listener of our own, reached as 0.0.0.0: that address is this machine to the
    // kernel but no loopback address by name, so the refusal must come first.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    // The socket is non-blocking, so the accept below returns at once instead of waiting for a
    // connection that should never come.
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Port 0 lets the kernel pick a free port on loopback, and getsockname then reads back which
    // one it chose.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const std::string port = std::to_string(ntohs(addr.sin_port));

    // Plain-HTTP hosts that are not loopback by name: a bare wildcard address, a documentation
    // address, ordinary names including ones that only contain a loopback name or address, and an
    // IPv6 documentation address. All of them use the listener's port.
    const char* refused[] = {
        "http://0.0.0.0:",         "http://192.0.2.1:",           "http://example.com:",
        "http://127.0.0.1.nip.io:", "http://localhost.example.com:", "http://[2001:db8::1]:",
    };
    for (const char* prefix : refused) {
        const std::string url = prefix + port + "/";
        SCOPED_TRACE(url);
        Account a;
        a.server = url;
        a.user = kUser;
        a.password = kPassword;
        a.addressBook = url + "alice/contacts/";
        Client client(a);
        const Discovery d = client.discover();
        EXPECT_EQ(d.outcome.failure, Failure::InsecureRefused);
        // Status 0 means no HTTP exchange took place at all.
        EXPECT_EQ(d.outcome.status, 0);
        std::string etag;
        // The refusal must hold for writes and state queries too, not only for discovery.
        EXPECT_EQ(client.put("/alice/contacts/x.vcf", card("x", "X"), {}, etag).failure, Failure::InsecureRefused);
        EXPECT_EQ(client.state().outcome.failure, Failure::InsecureRefused);
        EXPECT_EQ(describe(d.outcome), gbk("不加密的连接只允许连接本机，或在设置中勾选“允许不加密连接”"));
    }
    EXPECT_LT(::accept(fd, nullptr, nullptr), 0);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
    ::close(fd);
}

// Each case must get past the plain-HTTP check and fail only at connecting. Network, not
// InsecureRefused, is what shows the request really went out.
TEST(CardDavSecurityTest, LoopbackAndAllowedPlainHttpAreAskedForReal)
{
    struct Case {
        const char* server;
        bool allowPlainHttp;
        const char* why;
    };
    const Case cases[] = {
        {"http://127.0.0.2:1/", false, "all of 127.0.0.0/8 is loopback"},
        {"http://localhost:1/", false, "localhost by name"},
        {"http://[::1]:1/", false, "the IPv6 loopback"},
        {"http://192.0.2.1:9/", true, "elsewhere, allowed: a documentation address nothing answers"},
        {"192.0.2.1:9", false, "no scheme means https, which is always allowed"},
        {"  ", false, "no address at all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Account a;
        a.server = c.server;
        a.allowPlainHttp = c.allowPlainHttp;
        // Two seconds keeps the unanswered documentation-address case short.
        a.timeoutSeconds = 2;
        Client client(a);
        const Discovery d = client.discover();
        EXPECT_EQ(d.outcome.failure, Failure::Network) << describe(d.outcome);
        EXPECT_EQ(describe(d.outcome).rfind(gbk("无法连接到服务器"), 0), 0u);
    }
}

TEST(CardDavSecurityTest, CertificatesAreCheckedAgainstTheGivenAuthorityAndTheHost)
{
    // LORVANE_TEST_DATA comes from the build. The certificate, key and CA files live in its
    // carddav directory.
    const std::string data = LORVANE_TEST_DATA "/carddav/";
    RadicaleServer server({{kUser, kPassword}}, {data + "server.pem", data + "server.key", data + "ca.pem"});
    ASSERT_TRUE(server.running()) << server.error();
    std::string book;
    ASSERT_TRUE(server.makeAddressBook(kUser, kPassword, "contacts", &book)) << server.error();
    const std::string base = server.baseUrl();
    ASSERT_EQ(base.rfind("https://", 0), 0u);
    const std::string hostPort = base.substr(8, base.size() - 9);
    // The port keeps its colon, e.g. ":5232", so it can be appended straight after a host name.
    const std::string port = hostPort.substr(hostPort.find(':'));
    struct Case {
        std::string server;
        std::string caFile;
        Failure failure;
        const char* why;
    };
    const Case cases[] = {
        {base, "", Failure::Certificate, "the test authority is none of the system's"},
        {base, data + "ca.pem", Failure::None, "trusted through the account's file"},
        {hostPort, data + "ca.pem", Failure::None, "no scheme means https"},
        {"https://localhost" + port + "/", data + "ca.pem", Failure::Certificate,
         "the certificate names 127.0.0.1 only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Account a;
        a.server = c.server;
        a.user = kUser;
        a.password = kPassword;
        a.caFile = c.caFile;
        a.timeoutSeconds = 20;
        Client client(a);
        const Discovery d = client.discover();
        EXPECT_EQ(d.outcome.failure, c.failure) << describe(d.outcome);
        if (c.failure == Failure::Certificate)
            EXPECT_EQ(describe(d.outcome).rfind(gbk("服务器的证书未通过验证"), 0), 0u);
        else
            EXPECT_EQ(d.addressBooks.size(), 1u);
    }
}

// A helper script answers over TLS with a redirect to plain HTTP. The client must refuse to follow
// it even when plain HTTP is allowed.
TEST(CardDavSecurityTest, ARedirectFromHttpsToHttpIsNeverFollowed)
{
    const std::string data = LORVANE_TEST_DATA "/carddav/";
    // With exec the shell is replaced by python3, so the process pclose waits for is the script
    // itself.
    FILE* server = ::popen(("exec /usr/bin/python3 '" + data + "redirect_to_http.py' '" + data + "server.pem' '" +
                            data + "server.key'")
                               .c_str(),
                           "r");
    ASSERT_NE(server, nullptr);
    int port = 0;
    int pid = 0;
    const std::unique_ptr<FILE, void (*)(FILE*)> stopper(server, [](FILE* f) { ::pclose(f); });
    // The script first prints its port and its pid on stdout.
    ASSERT_EQ(std::fscanf(server, "%d %d", &port, &pid), 2);
    ASSERT_GT(pid, 0);
    // Declared after the stopper, so it is destroyed first: SIGTERM goes out before pclose waits,
    // otherwise pclose would block on a server that never exits.
    const std::unique_ptr<int, void (*)(int*)> killer(&pid, [](int* p) { ::kill(*p, SIGTERM); });
    for (const bool allowPlainHttp : {false, true}) {
        SCOPED_TRACE(allowPlainHttp ? "plain HTTP allowed" : "plain HTTP not allowed");
        Account a;
        a.server = "https://127.0.0.1:" + std::to_string(port) + "/";
        a.user = kUser;
        a.password = kPassword;
        a.caFile = data + "ca.pem";
        a.allowPlainHttp = allowPlainHttp;
        a.timeoutSeconds = 20;
        Client client(a);
        EXPECT_EQ(client.discover().outcome.failure, Failure::InsecureRefused);
    }
}

TEST_F(CardDavTest, AllowedPlainHttpReachesTheServerByAnyName)
{
    Account a = account();
    const std::string port = server.baseUrl().substr(std::string("http://127.0.0.1:").size());
    a.server = "http://0.0.0.0:" + port;
    a.addressBook.clear();
    a.allowPlainHttp = true;
    Client client(a);
    const Discovery d = client.discover();
    ASSERT_TRUE(d.outcome.ok()) << describe(d.outcome);
    ASSERT_EQ(d.addressBooks.size(), 1u);
    // The book's URL is resolved against the address the client used, not rewritten to 127.0.0.1.
    EXPECT_EQ(d.addressBooks[0].url, "http://0.0.0.0:" + port + "alice/contacts/");
}

TEST_F(CardDavTest, PutAndRemoveHappenOnlyUnderTheirCondition)
{
    Client client(account());
    const std::string href = client.hrefForNewCard("k1");
    std::string first;
    // An empty expected ETag creates the card; the ETag the server returns is written into first.
    ASSERT_TRUE(client.put(href, card("k1", "One"), {}, first).ok());
    EXPECT_EQ(first, phone().get(href).etag);
    // ETags are kept as the server sends them, quotes included.
    ASSERT_EQ(first.front(), '"');

    // The sentinel shows that a failed put clears the ETag out-parameter.
    std::string etag = "untouched";
    // A create-only put on an href that already exists must be refused with 412.
    Outcome o = client.put(href, card("k1", "Again new"), {}, etag);
    EXPECT_EQ(o.failure, Failure::PreconditionFailed);
    EXPECT_EQ(o.status, 412);
    EXPECT_TRUE(etag.empty());

    std::string second;
    // Passing the current ETag makes the update conditional; it succeeds and yields a new ETag.
    ASSERT_TRUE(client.put(href, card("k1", "Two"), first, second).ok());
    EXPECT_NE(second, first);
    EXPECT_EQ(phone().get(href).body, card("k1", "Two"));

    o = client.put(href, card("k1", "Stale"), first, etag);
    EXPECT_EQ(o.failure, Failure::PreconditionFailed);
    EXPECT_EQ(phone().get(href).body, card("k1", "Two"));

    // A delete with the stale ETag is refused too, and the card stays (status 200).
    o = client.remove(href, first);
    EXPECT_EQ(o.failure, Failure::PreconditionFailed);
    EXPECT_EQ(phone().get(href).status, 200);

    EXPECT_TRUE(client.remove(href, second).ok());
    EXPECT_EQ(phone().get(href).status, 404);
    // Deleting again finds nothing: NotFound with 404, not PreconditionFailed.
    o = client.remove(href, second);
    EXPECT_EQ(o.failure, Failure::NotFound);
    EXPECT_EQ(o.status, 404);
}

TEST_F(CardDavTest, ListAndFetchInBatchesLeaveOutWhatIsGone)
{
    Client client(account());
    const auto etags = putCards(client, 7);
    const std::string gone = client.hrefForNewCard("card-4");
    // The phone deletes card-4 behind the client's back; any 2xx status counts as success.
    ASSERT_EQ(phone().remove(gone).status / 100, 2);

    std::vector<Resource> listed;
    ASSERT_TRUE(client.listAll(listed).ok());
    std::map<std::string, std::string> listedEtags;
    for (const Resource& r : listed)
        listedEtags[r.href] = r.etag;
    auto expected = etags;
    expected.erase(gone);
    EXPECT_EQ(listedEtags, expected);

    std::vector<std::string> hrefs;
    for (const auto& [href, etag] : etags)
        hrefs.push_back(href);
    std::vector<Card> cards;
    // The third argument of 3 splits the seven hrefs into batches. The deleted href is left out,
    // so six cards come back.
    ASSERT_TRUE(client.fetch(hrefs, cards, 3).ok());
    ASSERT_EQ(cards.size(), 6u);
    for (const Card& c : cards) {
        SCOPED_TRACE(c.href);
        ASSERT_TRUE(expected.count(c.href));
        EXPECT_EQ(c.etag, expected.at(c.href));
        // For "/alice/contacts/card-5.vcf" the last '/' is at 15, so the substring starts at 16
        // with length 26-15-5 = 6, giving "card-5"; substr(5) then gives "5".
        const std::string uid = c.href.substr(c.href.rfind('/') + 1, c.href.size() - c.href.rfind('/') - 5);
        EXPECT_EQ(c.data, card(uid, "Name " + uid.substr(5)));
    }
}

TEST_F(CardDavTest, ChangesSinceATokenAreExactlyThePhonesChanges)
{
    Client client(account());
    const auto etags = putCards(client, 5);
    // An empty token asks for everything: a full list with no removals and a token to continue
    // from.
    const ChangeList all = client.changesSince("");
    ASSERT_TRUE(all.outcome.ok()) << describe(all.outcome);
    EXPECT_TRUE(all.full);
    EXPECT_FALSE(all.newToken.empty());
    EXPECT_TRUE(all.removed.empty());
    std::map<std::string, std::string> listed;
    for (const Resource& r : all.changed)
        listed[r.href] = r.etag;
    EXPECT_EQ(listed, etags);

    const std::string edited = client.hrefForNewCard("card-1");
    const std::string deleted = client.hrefForNewCard("card-3");
    // The phone's edit is conditional on the ETag the client's put returned.
    const PhoneClient::Reply put = phone().put(edited, card("card-1", "Edited on the phone"), etags.at(edited));
    ASSERT_EQ(put.status / 100, 2);
    ASSERT_EQ(phone().remove(deleted).status / 100, 2);

    // From the first token on, exactly the phone's one edit and one delete must be reported, as an
    // incremental list.
    const ChangeList since = client.changesSince(all.newToken);
    ASSERT_TRUE(since.outcome.ok()) << describe(since.outcome);
    EXPECT_FALSE(since.full);
    ASSERT_EQ(since.changed.size(), 1u);
    EXPECT_EQ(since.changed[0].href, edited);
    EXPECT_EQ(since.changed[0].etag, phone().get(edited).etag);
    EXPECT_EQ(since.removed, std::vector<std::string>{deleted});
    EXPECT_NE(since.newToken, all.newToken);

    // A token taken after the last change yields empty lists.
    const ChangeList nothing = client.changesSince(since.newToken);
    ASSERT_TRUE(nothing.outcome.ok());
    EXPECT_TRUE(nothing.changed.empty());
    EXPECT_TRUE(nothing.removed.empty());
}

TEST_F(CardDavTest, AnInvalidTokenGivesTheFullList)
{
    Client client(account());
    const auto etags = putCards(client, 3);
    // A token in Radicale's form that the server never issued, and one that is not even safe to
    // put into XML unescaped. Both must fall back to the full list rather than fail.
    const char* tokens[] = {
        "http://radicale.org/ns/sync/0000000000000000000000000000000000000000000000000000000000000000",
        "not a token & <not> xml",
    };
    for (const char* token : tokens) {
        SCOPED_TRACE(token);
        const ChangeList c = client.changesSince(token);
        ASSERT_TRUE(c.outcome.ok()) << describe(c.outcome);
        EXPECT_TRUE(c.full);
        EXPECT_TRUE(c.removed.empty());
        EXPECT_FALSE(c.newToken.empty());
        std::map<std::string, std::string> listed;
        for (const Resource& r : c.changed)
            listed[r.href] = r.etag;
        EXPECT_EQ(listed, etags);
    }
}

TEST_F(CardDavTest, StateOffersSyncAndChangesWithEveryWrite)
{
    Client client(account());
    const CollectionState before = client.state();
    ASSERT_TRUE(before.outcome.ok()) << describe(before.outcome);
    // Radicale offers sync-collection, so state() reports it along with both a ctag and a sync
    // token.
    EXPECT_TRUE(before.syncCollection);
    EXPECT_FALSE(before.ctag.empty());
    EXPECT_FALSE(before.syncToken.empty());

    putCards(client, 1);
    const CollectionState after = client.state();
    ASSERT_TRUE(after.outcome.ok());
    // A single write must change both the ctag and the sync token.
    EXPECT_NE(after.ctag, before.ctag);
    EXPECT_NE(after.syncToken, before.syncToken);
    // The token from a full change list equals the one state() reports after the same write.
    EXPECT_EQ(client.changesSince("").newToken, after.syncToken);

    Account missing = account();
    missing.addressBook = server.baseUrl() + "alice/nothing/";
    Client lost(missing);
    EXPECT_EQ(lost.state().outcome.failure, Failure::NotFound);
    Account principal = account();
    // A bare path is accepted as the book address; here it names the principal collection, which
    // exists but is no address book.
    principal.addressBook = "/alice/";
    Client notBook(principal);
    EXPECT_EQ(notBook.state().outcome.failure, Failure::NotAddressBook);
}

TEST_F(CardDavTest, ChineseCardsAndOddUidsRoundTripByteForByte)
{
    Client client(account());
    // A uid with a space, '&' and '<' must survive both the href encoding and the XML of the fetch
    // answer.
    const std::string uid = "张三 & <家>";
    const std::string text = card(uid, "张三");
    const std::string withNote =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:note\r\nFN:李四\r\nN:李;四;;;\r\nNOTE:第一行\\n第二行，还有“引号”\r\nEND:VCARD\r\n";
    const std::string href = client.hrefForNewCard(uid);
    const std::string noteHref = client.hrefForNewCard("note");
    std::string etag;
    ASSERT_TRUE(client.put(href, text, {}, etag).ok());
    ASSERT_TRUE(client.put(noteHref, withNote, {}, etag).ok());

    EXPECT_EQ(phone().get(href).body, text);
    EXPECT_EQ(phone().get(noteHref).body, withNote);
    std::vector<Card> cards;
    // Fetch without a batch size, for two cards.
    ASSERT_TRUE(client.fetch({href, noteHref}, cards).ok());
    ASSERT_EQ(cards.size(), 2u);
    std::map<std::string, std::string> data;
    for (const Card& c : cards)
        data[c.href] = c.data;
    EXPECT_EQ(data[href], text);
    EXPECT_EQ(data[noteHref], withNote);
}

TEST_F(CardDavTest, NewCardHrefsKeepOnlyPathSafeBytes)
{
    Client client(account());
    const struct {
        std::string uid;
        std::string href;
    } cases[] = {
        {"abc-1.2_3", "/alice/contacts/abc-1.2_3.vcf"},
        {"a b&c/d?e#f", "/alice/contacts/a%20b%26c%2Fd%3Fe%23f.vcf"},
        {"张", "/alice/contacts/%E5%BC%A0.vcf"},
        {"..", "/alice/contacts/...vcf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        EXPECT_EQ(client.hrefForNewCard(c.uid), c.href);
    }
    Account byPath = account();
    // A book path without a trailing slash still gets one before the file name.
    byPath.addressBook = "/alice/contacts";
    EXPECT_EQ(Client(byPath).hrefForNewCard("x"), "/alice/contacts/x.vcf");
}

TEST_F(CardDavTest, CancellingStopsBeforeTheNextRequest)
{
    Client client(account());
    int asked = 0;
    // The callback returns true on its first call, so the put is cancelled before any request is
    // sent.
    client.setCancel([&] { return ++asked > 0; });
    std::string etag;
    const Outcome o = client.put(client.hrefForNewCard("c"), card("c", "C"), {}, etag);
    EXPECT_EQ(o.failure, Failure::Cancelled);
    EXPECT_EQ(describe(o), gbk("已取消"));
    EXPECT_EQ(client.discover().outcome.failure, Failure::Cancelled);
    // Both cancelled calls stored nothing on the server.
    EXPECT_TRUE(phone().list().empty());

    // Cancelled in the middle of a transfer: the progress callback is asked too.
    int calls = 0;
    // The first call returns false and lets the request start; a later call cancels it. calls > 1
    // proves the callback was asked again during the transfer.
    client.setCancel([&] { return ++calls > 1; });
    EXPECT_EQ(client.put(client.hrefForNewCard("c"), card("c", "C"), {}, etag).failure, Failure::Cancelled);
    EXPECT_GT(calls, 1);
}

} // namespace
} // namespace lv::exchange::carddav
