/*
 * Speaks CardDAV to one account over a single libcurl handle that Impl owns and reuses. Every
 * request goes through Impl::perform: it checks for cancellation, checks the URL's scheme and
 * host, then sends the request. If the server offers only Digest, perform sends it once more with
 * Digest, and it strips the password from any error text. Impl::ask adds WebDAV multistatus
 * parsing on top of perform. Client's public methods build the XML bodies, choose the collection
 * through bookUrl, and turn each multistatus into the result types. The Digest choice, once made,
 * is kept for later requests on the same Client.
 */
#include "exchange/CardDav.h"

#include "base/Gbk.h"
#include "exchange/CardDavXml.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace lv::exchange::carddav {

namespace {

// A multiget of a hundred cards with photos stays far below this; more is no answer
// of an address book.
constexpr std::size_t kMaxBody = 256u << 20;
// Also passed as CURLOPT_MAXREDIRS; a sixth redirect ends with CURLE_TOO_MANY_REDIRECTS, which
// failureOf maps to Failure::Protocol.
constexpr long kMaxRedirects = 5;
// Caps how often changesSince asks again after a truncated (507) answer, so a server that keeps
// handing out new tokens cannot keep it looping forever.
constexpr int kMaxSyncRounds = 1000;

// propfind places the requested property elements between this head and kPropfindTail; the cs
// prefix is declared here so state() can ask for cs:getctag.
const char* const kPropfindHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\" xmlns:card=\"urn:ietf:params:xml:ns:carddav\""
    " xmlns:cs=\"http://calendarserver.org/ns/\"><d:prop>";
const char* const kPropfindTail = "</d:prop></d:propfind>\n";

// Returns text fit for an XML element's content.
std::string xmlEscaped(const std::string& text)
{
    // Only &, < and > are replaced; the results go into element content and never into attributes,
    // so quotes stay as they are. For example, "a<b&c" becomes "a&lt;b&amp;c".
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

bool startsWithNoCase(const std::string& text, std::string_view prefix)
{
    // Each prefix character is passed through tolower and compared with the text's character as it
    // stands; callers pass lowercase prefixes such as "basic" and "text/plain".
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool containsNoCase(std::string text, std::string_view lowerNeedle)
{
    // The haystack is lowercased on its own copy, which is taken by value, so lowerNeedle must
    // already be lowercase.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find(lowerNeedle) != std::string::npos;
}

// Returns whether a URL's host is this machine's loopback: 127.0.0.0/8, ::1 or
// localhost. The host is read by libcurl's own URL parser, so "127.1" or
// "127.0.0.1.example.com" mean here what they mean when curl connects.
bool isLoopbackHost(const std::string& host)
{
    std::string h = host;
    // Brackets are stripped so that "[::1]" reaches inet_pton as "::1", and the zone part after
    // '%' is dropped so that "fe80::1%eth0" parses.
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']')
        h = h.substr(1, h.size() - 2);
    if (const auto zone = h.find('%'); zone != std::string::npos)
        h.erase(zone);
    std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (h == "localhost" || h == "localhost.")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, h.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

// XML parsers turn every CRLF into LF (XML 1.0, end-of-line handling), so address-data
// arrives with bare LFs however the server stored the card; vCard lines end in CRLF.
std::string withCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a lone LF gets a CR, and an existing CRLF is left as it is. For example, "A\nB\r\n"
        // becomes "A\r\nB\r\n".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

std::string pathOf(const std::string& url)
{
    // A string without "://" is taken to be a path already and is returned whole.
    const auto scheme = url.find("://");
    if (scheme == std::string::npos)
        return url;
    const auto slash = url.find('/', scheme + 3);
    return slash == std::string::npos ? "/" : url.substr(slash);
}

// Returns url without "user:password@": libcurl 7.88 writes the credentials it was
// given into the effective URL after a redirect.
std::string withoutUserInfo(std::string url)
{
    const auto scheme = url.find("://");
    if (scheme == std::string::npos)
        return url;
    // The authority ends at the first '/', '?' or '#' after "://", or at the end of the string.
    // The search for '@' runs backwards from there, so an '@' that appears only in the path is
    // never treated as userinfo.
    const auto authorityEnd = std::min(url.size(), url.find_first_of("/?#", scheme + 3));
    const auto at = url.rfind('@', authorityEnd);
    if (at != std::string::npos && at > scheme)
        url.erase(scheme + 3, at + 1 - (scheme + 3));
    return url;
}

std::string withSlash(std::string url)
{
    if (url.empty() || url.back() != '/')
        url += '/';
    return url;
}

// Failures after which asking elsewhere cannot help.
bool stopsDiscovery(Failure f)
{
    // Network, certificate and credential failures, a cancel, and a refused plain-HTTP connection
    // would be the same at any other URL on that server. A 404 or a non-multistatus answer lets
    // discover() try the next address.
    return f == Failure::Unauthorized || f == Failure::Network || f == Failure::Certificate ||
           f == Failure::Cancelled || f == Failure::InsecureRefused;
}

size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<std::string*>(user);
    const size_t n = size * count;
    // Returning fewer bytes than libcurl handed over makes the transfer stop with
    // CURLE_WRITE_ERROR, which failureOf reports as Failure::Protocol.
    if (body->size() + n > kMaxBody)
        return 0;
    body->append(data, n);
    return n;
}

} // namespace

struct Client::Impl {
    struct Answer {
        Outcome outcome;
        std::string body;
        std::string url; // where the answer came from, after redirects
        std::string etag;
    };

    // account refers to Client::account_. Client declares account_ before impl_, so the Account is
    // built before Impl and lives as long as Impl does.
    explicit Impl(const Account& a) : account(a)
    {
        static std::once_flag init;
        // curl_global_init is not thread-safe, so call_once runs it exactly once for the whole
        // process, before the first handle is created.
        std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        // The handle may be null; perform checks this and reports Failure::Network rather than
        // using it.
        curl = curl_easy_init();
    }
    ~Impl() { curl_easy_cleanup(curl); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    const Account& account;
    CURL* curl = nullptr;
    std::function<bool()> cancel;
    bool digest = false; // the server offered only Digest once; asked that way since
    char error[CURL_ERROR_SIZE] = {};

    // An unset callback means there is no cancelling, so work is never stopped.
    bool cancelled() const { return cancel && cancel(); }

    // Returns the server's address with a scheme, https when none was written.
    std::string serverUrl() const
    {
        std::string s = account.server;
        const auto first = s.find_first_not_of(" \t");
        if (first == std::string::npos)
            return "https:///";
        s = s.substr(first, s.find_last_not_of(" \t") + 1 - first);
        if (s.find("://") == std::string::npos)
            s = "https://" + s;
        if (pathOf(s) == "/" && s.back() != '/')
            s += '/';
        return s;
    }

    // Returns the address book's absolute URL, ending in a slash; empty when none is set.
    std::string bookUrl() const
    {
        if (account.addressBook.empty())
            return {};
        // The trailing slash lets resolveHref place card names inside the collection and lets
        // paths be compared with the server's hrefs.
        return withSlash(resolveHref(serverUrl(), account.addressBook));
    }

    // Returns a failure unless url may be asked: https always, http only on this
    // machine or when the account allows it.
    Outcome checkUrl(const std::string& url) const
    {
        Outcome o;
        // The scheme and host are read with libcurl's own URL parser, so this check sees the URL
        // exactly as the connection will.
        CURLU* u = curl_url();
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
            curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
            curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
            o.failure = Failure::Network;
            o.detail = gbk("服务器地址无法识别：") + toGbk(url);
        } else if (std::string(scheme) == "http") {
            if (!account.allowPlainHttp && !isLoopbackHost(host))
                o.failure = Failure::InsecureRefused;
        } else if (std::string(scheme) != "https") {
            o.failure = Failure::Network;
            o.detail = gbk("不支持的地址：") + toGbk(url);
        }
        curl_free(scheme);
        curl_free(host);
        curl_url_cleanup(u);
        return o;
    }

    Answer perform(const char* method, const std::string& url, const std::string& body,
                   const std::vector<std::string>& headers)
    {
        // a.url starts out as the requested URL so that a failure before sending still reports
        // where it was meant to go.
        Answer a;
        a.url = url;
        if (cancelled()) {
            a.outcome.failure = Failure::Cancelled;
            return a;
        }
        a.outcome = checkUrl(url);
        if (!a.outcome.ok())
            return a;
        if (!curl) {
            a.outcome.failure = Failure::Network;
            a.outcome.detail = "libcurl could not start";
            return a;
        }
        // There are at most two sends: the second happens only when send asks to retry with
        // Digest, and by then digest is set, so a third is never requested.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const bool retry = send(method, url, body, headers, a);
            if (!retry)
                break;
        }
        // libcurl's error text can contain the URL or credentials, so any copy of the password is
        // masked before the caller sees the detail.
        scrubPassword(a.outcome.detail);
        return a;
    }

    // Sends one request; returns true when it should be sent again, now with Digest.
    bool send(const char* method, const std::string& url, const std::string& body,
              const std::vector<std::string>& headers, Answer& a)
    {
        // Resetting keeps the open connection, the DNS cache and TLS sessions.
        curl_easy_reset(curl);
        // Body, ETag and error buffer are cleared because the Digest retry reuses the same Answer.
        a.body.clear();
        a.etag.clear();
        error[0] = '\0';
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
        // A PROPFIND redirected (/.well-known/carddav answers 301) must keep its body.
        curl_easy_setopt(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
        // A request that starts on https may only be redirected to https; anything else fails with
        // CURLE_UNSUPPORTED_PROTOCOL, which failureOf reports as InsecureRefused.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, url.starts_with("https:") ? "https" : "http,https");
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // The system's authorities stay trusted through the default CA path.
        if (!account.caFile.empty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, account.caFile.c_str());
        if (!account.user.empty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, account.user.c_str());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, account.password.c_str());
            // Basic goes with the first request; asking for several methods would
            // cost every request a refused round trip first.
            curl_easy_setopt(curl, CURLOPT_HTTPAUTH, digest ? CURLAUTH_DIGEST : CURLAUTH_BASIC);
        }
        if (account.timeoutSeconds > 0) {
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, account.timeoutSeconds);
            // The connection phase is limited to the whole timeout or 30 seconds, whichever is
            // smaller. A timeout of 0 or less sets neither option, so libcurl's defaults apply.
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::min(account.timeoutSeconds, 30L));
        }
        // NOSIGNAL keeps libcurl from using signals for its timeouts, which is needed when the
        // handle runs outside the main thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // An empty string asks libcurl to offer every encoding it can decode and to decompress the
        // answer itself.
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &a.body);
        // The progress callback runs only when NOPROGRESS is off; it is what lets cancel() stop a
        // transfer in the middle.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        // A PUT always gets a body with an explicit size, even an empty one, so libcurl never
        // waits to read an upload from stdin. A DELETE with no body sends none.
        if (!body.empty() || std::string_view(method) == "PUT") {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        }
        curl_slist* list = nullptr;
        for (const std::string& h : headers)
            list = curl_slist_append(list, h.c_str());
        // An empty "Expect:" header switches off libcurl's 100-continue wait before it sends a
        // body.
        list = curl_slist_append(list, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);

        const CURLcode rc = curl_easy_perform(curl);
        curl_slist_free_all(list);

        char* effective = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
            a.url = withoutUserInfo(effective);
        // Any earlier outcome, such as the 401 from the first attempt, is cleared before this
        // attempt's result is recorded.
        a.outcome = {};
        if (rc != CURLE_OK) {
            a.outcome.failure = failureOf(rc);
            a.outcome.detail = toGbk(error[0] ? error : curl_easy_strerror(rc));
            return false;
        }
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        a.outcome.status = status;
        curl_header* h = nullptr;
        // The ETag is saved for every answer that arrived, but put() passes it on only when the
        // outcome is ok.
        if (curl_easy_header(curl, "ETag", 0, CURLH_HEADER, -1, &h) == CURLHE_OK)
            a.etag = h->value;
        if (status >= 200 && status < 300)
            return false;
        // Any 1xx or 3xx status that arrives here (for example, when libcurl stops following
        // redirects) counts as Protocol; 400 and above that have no case of their own become
        // Server.
        a.outcome.failure = status == 401   ? Failure::Unauthorized
                            : status == 403 ? Failure::Forbidden
                            : status == 404 ? Failure::NotFound
                            : status == 412 ? Failure::PreconditionFailed
                            : status >= 400 ? Failure::Server
                                            : Failure::Protocol;
        a.outcome.detail = serverWords(a.body);
        // Digest is tried only once per Client, only with a user name set, and only when the 401
        // asked for Digest and not Basic; a wrong password with Basic still ends as Unauthorized.
        if (status == 401 && !digest && !account.user.empty() && offersDigestOnly()) {
            digest = true;
            return true;
        }
        return false;
    }

    // Returns whether the last 401 asked for Digest and not for Basic.
    bool offersDigestOnly()
    {
        bool basic = false;
        bool digestOffered = false;
        curl_header* h = nullptr;
        for (size_t i = 0; curl_easy_header(curl, "WWW-Authenticate", i, CURLH_HEADER, -1, &h) == CURLHE_OK; ++i) {
            const std::string value = h->value;
            basic = basic || startsWithNoCase(value, "basic");
            digestOffered = digestOffered || startsWithNoCase(value, "digest");
            // h->amount is the number of WWW-Authenticate headers, so the loop stops after the
            // last one instead of asking libcurl for an index that does not exist.
            if (i + 1 >= h->amount)
                break;
        }
        return digestOffered && !basic;
    }

    // Returns a short plain-text error body for the message; markup and long pages are
    // left out.
    std::string serverWords(const std::string& body)
    {
        curl_header* h = nullptr;
        // Only plain-text bodies of at most 300 bytes become detail; HTML error pages and empty
        // bodies give no detail.
        if (body.empty() || body.size() > 300 ||
            curl_easy_header(curl, "Content-Type", 0, CURLH_HEADER, -1, &h) != CURLHE_OK ||
            !startsWithNoCase(h->value, "text/plain"))
            return {};
        std::string words = body;
        words.erase(words.find_last_not_of(" \t\r\n") + 1);
        return toGbk(words);
    }

    void scrubPassword(std::string& detail) const
    {
        const std::string& pw = account.password;
        if (pw.empty())
            return;
        // The search goes on after the inserted "***", so a password that appears several times is
        // masked every time.
        for (auto at = detail.find(pw); at != std::string::npos; at = detail.find(pw, at + 3))
            detail.replace(at, pw.size(), "***");
    }

    static Failure failureOf(CURLcode rc)
    {
        switch (rc) {
        case CURLE_ABORTED_BY_CALLBACK:
            return Failure::Cancelled;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return Failure::Certificate;
        case CURLE_UNSUPPORTED_PROTOCOL:
            // Only a redirect gets here: the first URL was checked. From https to
            // http is the one refused.
            return Failure::InsecureRefused;
        case CURLE_WRITE_ERROR:
        case CURLE_TOO_MANY_REDIRECTS:
        case CURLE_BAD_CONTENT_ENCODING:
            return Failure::Protocol;
        default:
            return Failure::Network;
        }
    }

    static int progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // A non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which failureOf
        // maps to Cancelled.
        return static_cast<Impl*>(self)->cancelled() ? 1 : 0;
    }

    // Sends a PROPFIND or REPORT and reads its multistatus.
    Answer ask(const char* method, const std::string& url, int depth, const std::string& body, Multistatus& m)
    {
        Answer a = perform(method, url, body,
                           {"Depth: " + std::to_string(depth), "Content-Type: application/xml; charset=utf-8"});
        if (!a.outcome.ok())
            return a;
        // The answer's final URL, taken after redirects, is passed on so that relative hrefs in
        // the multistatus resolve against where the answer really came from.
        m = parseMultistatus(a.body, a.url);
        if (!m.ok) {
            a.outcome.failure = Failure::Protocol;
            a.outcome.detail = gbk("不是 WebDAV 的 multistatus 回答");
        }
        return a;
    }

    Answer propfind(const std::string& url, int depth, const std::string& props, Multistatus& m)
    {
        return ask("PROPFIND", url, depth, kPropfindHead + props + kPropfindTail, m);
    }
};

// account_ is initialised before impl_ is made, so the reference Impl keeps points to the moved-in
// account.
Client::Client(Account account) : account_(std::move(account)), impl_(std::make_unique<Impl>(account_)) {}

Client::~Client() = default;

void Client::setCancel(std::function<bool()> cancel) { impl_->cancel = std::move(cancel); }

Discovery Client::discover()
{
    Discovery d;
    const std::string server = impl_->serverUrl();
    Multistatus m;
    // The well-known address is tried first and the configured address second; the loop stops at
    // the first one that names a principal.
    for (const std::string& url : {resolveHref(server, "/.well-known/carddav"), server}) {
        const auto a = impl_->propfind(url, 0, "<d:current-user-principal/>", m);
        if (stopsDiscovery(a.outcome.failure)) {
            d.outcome = a.outcome;
            return d;
        }
        // m is not reassigned when a request fails, so the ok() check keeps stale responses from
        // an earlier request from supplying a principal.
        for (const DavResponse& r : m.responses)
            if (a.outcome.ok() && d.principal.empty() && !r.principal.empty())
                d.principal = r.principal.front();
        if (!d.principal.empty())
            break;
    }

    // Without a principal the address given may be the home or the book itself.
    d.home = server;
    // If there is no principal, the server address itself is searched at depth 1; it may be the
    // home or the address book.
    if (!d.principal.empty()) {
        d.home = d.principal;
        const auto a = impl_->propfind(d.principal, 0, "<card:addressbook-home-set/>", m);
        if (stopsDiscovery(a.outcome.failure)) {
            d.outcome = a.outcome;
            return d;
        }
        for (const DavResponse& r : m.responses)
            if (a.outcome.ok() && !r.home.empty()) {
                d.home = r.home.front();
                break;
            }
    }

    // Depth 1 returns the home's children, and only those that exist and have the addressbook
    // resource type are listed. An ok answer that has none becomes NotAddressBook, with the status
    // kept.
    const auto a = impl_->propfind(d.home, 1, "<d:resourcetype/><d:displayname/>", m);
    if (!a.outcome.ok()) {
        d.outcome = a.outcome;
        return d;
    }
    for (const DavResponse& r : m.responses)
        if (r.found && r.addressBook)
            d.addressBooks.push_back({withSlash(r.url), toGbk(r.displayName)});
    if (d.addressBooks.empty()) {
        d.outcome.failure = Failure::NotAddressBook;
        d.outcome.status = a.outcome.status;
    }
    return d;
}

CollectionState Client::state()
{
    CollectionState s;
    const std::string book = impl_->bookUrl();
    if (book.empty()) {
        s.outcome.failure = Failure::NotAddressBook;
        return s;
    }
    Multistatus m;
    const auto a = impl_->propfind(book, 0, "<d:resourcetype/><cs:getctag/><d:sync-token/><d:supported-report-set/>", m);
    s.outcome = a.outcome;
    if (!s.outcome.ok())
        return s;
    // The collection is found among the responses by comparing normalised paths, because the
    // server may write the href differently from the configured URL.
    const auto self = std::find_if(m.responses.begin(), m.responses.end(), [&](const DavResponse& r) {
        return comparablePath(r.url) == comparablePath(book);
    });
    if (self == m.responses.end() || self->status == 404) {
        s.outcome.failure = Failure::NotFound;
        return s;
    }
    if (!self->addressBook) {
        s.outcome.failure = Failure::NotAddressBook;
        return s;
    }
    s.ctag = self->ctag;
    s.syncToken = self->syncToken;
    // A server that keeps its report list to itself but hands out a sync token has
    // the report the token is for.
    s.syncCollection = self->offersSyncCollection || (!self->hasReportSet && !self->syncToken.empty());
    return s;
}

ChangeList Client::changesSince(const std::string& token)
{
    ChangeList c;
    const std::string book = impl_->bookUrl();
    if (book.empty()) {
        c.outcome.failure = Failure::NotAddressBook;
        return c;
    }
    // An empty token asks for everything, so the answer is a full listing. The flag also stays
    // true after a bad token leads to a restart.
    c.full = token.empty();
    std::string from = token;
    for (int round = 0; round < kMaxSyncRounds; ++round) {
        const std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" +
                                 xmlEscaped(from) +
                                 "</d:sync-token><d:sync-level>1</d:sync-level>"
                                 "<d:prop><d:getetag/></d:prop></d:sync-collection>\n";
        Multistatus m;
        const auto a = impl_->ask("REPORT", book, 0, body, m);
        if (!a.outcome.ok()) {
            // An unknown or expired token: 403 or 409 with the valid-sync-token
            // precondition (RFC 6578), a bare 400 from some servers.
            const long st = a.outcome.status;
            const bool badToken =
                !from.empty() && (st == 400 || ((st == 403 || st == 409) && davErrorNames(a.body, "valid-sync-token")));
            // A restart happens only on the first round; the recursive call sends an empty token,
            // so it cannot restart again.
            if (badToken && round == 0) {
                ChangeList all = changesSince("");
                all.full = true;
                return all;
            }
            c.outcome = a.outcome;
            return c;
        }
        bool truncated = false;
        for (const DavResponse& r : m.responses) {
            // The collection's own entry is not a card; it is read only to see whether the server
            // marked the answer as cut short.
            if (comparablePath(r.url) == comparablePath(book)) {
                // 507 on the collection: the answer was cut; ask again from its token.
                truncated = truncated || r.status == 507;
                continue;
            }
            // A 404, or a response that has only missing properties, is reported as removed; a
            // found etag or any 2xx status is reported as changed with its href and ETag.
            if (r.status == 404 || (!r.found && r.missingOnly))
                c.removed.push_back(r.href);
            else if (r.found || (r.status >= 200 && r.status < 300))
                c.changed.push_back({r.href, r.etag});
        }
        c.newToken = m.syncToken;
        c.outcome = a.outcome;
        // A further round is sent only when the answer was truncated and gave a new token; an
        // empty or repeated token would only ask the same question again.
        if (!truncated || m.syncToken.empty() || m.syncToken == from)
            break;
        from = m.syncToken;
    }
    return c;
}

Outcome Client::listAll(std::vector<Resource>& out)
{
    const std::string book = impl_->bookUrl();
    if (book.empty())
        return {Failure::NotAddressBook, 0, {}};
    Multistatus m;
    const auto a = impl_->propfind(book, 1, "<d:resourcetype/><d:getetag/><d:getcontenttype/>", m);
    if (!a.outcome.ok())
        return a.outcome;
    const std::string self = comparablePath(book);
    for (const DavResponse& r : m.responses) {
        // The collection itself, sub-collections and responses without found properties are
        // skipped.
        if (!r.found || r.collection || comparablePath(r.url) == self)
            continue;
        // A resource with no content type is kept. One whose type does not contain "vcard" is
        // skipped.
        if (!r.contentType.empty() && !containsNoCase(r.contentType, "vcard"))
            continue;
        out.push_back({r.href, r.etag});
    }
    return a.outcome;
}

Outcome Client::fetch(const std::vector<std::string>& hrefs, std::vector<Card>& out, std::size_t batch)
{
    const std::string book = impl_->bookUrl();
    if (book.empty())
        return {Failure::NotAddressBook, 0, {}};
    // Batch 0 is raised to 1. For example, 250 hrefs with batch 100 are sent as three requests
    // covering 0–99, 100–199 and 200–249.
    batch = std::max<std::size_t>(batch, 1);
    Outcome last;
    for (std::size_t from = 0; from < hrefs.size(); from += batch) {
        std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<card:addressbook-multiget xmlns:d=\"DAV:\" xmlns:card=\"urn:ietf:params:xml:ns:carddav\">"
                           "<d:prop><d:getetag/><card:address-data/></d:prop>";
        for (std::size_t i = from; i < std::min(hrefs.size(), from + batch); ++i)
            body += "<d:href>" + xmlEscaped(hrefs[i]) + "</d:href>";
        body += "</card:addressbook-multiget>\n";
        Multistatus m;
        const auto a = impl_->ask("REPORT", book, 1, body, m);
        // Cards from earlier batches stay in out when a later batch fails.
        if (!a.outcome.ok())
            return a.outcome;
        for (const DavResponse& r : m.responses)
            if (r.found && r.status != 404 && !r.addressData.empty())
                out.push_back({r.href, r.etag, withCrLf(r.addressData)});
        last = a.outcome;
    }
    return last;
}

Outcome Client::put(const std::string& href, const std::string& vcard, const std::string& ifMatch, std::string& etag)
{
    etag.clear();
    const std::string book = impl_->bookUrl();
    if (book.empty())
        return {Failure::NotAddressBook, 0, {}};
    std::vector<std::string> headers{"Content-Type: text/vcard; charset=utf-8"};
    // With no ETag given, If-None-Match: * makes the server refuse to overwrite a card that
    // already exists; otherwise If-Match makes it refuse when the card changed, which gives 412
    // and so PreconditionFailed.
    headers.push_back(ifMatch.empty() ? "If-None-Match: *" : "If-Match: " + ifMatch);
    auto a = impl_->perform("PUT", resolveHref(book, href), vcard, headers);
    if (a.outcome.ok())
        etag = a.etag;
    return a.outcome;
}

Outcome Client::remove(const std::string& href, const std::string& ifMatch)
{
    const std::string book = impl_->bookUrl();
    if (book.empty())
        return {Failure::NotAddressBook, 0, {}};
    std::vector<std::string> headers;
    // With no ifMatch there is no If-Match header, so the delete happens whatever the card's ETag
    // is.
    if (!ifMatch.empty())
        headers.push_back("If-Match: " + ifMatch);
    return impl_->perform("DELETE", resolveHref(book, href), {}, headers).outcome;
}

std::string Client::hrefForNewCard(const std::string& uid) const
{
    // Only the path of the book is used, so the href is written the way the server writes hrefs;
    // without a book it starts at "/".
    std::string href = withSlash(pathOf(impl_->bookUrl().empty() ? "/" : impl_->bookUrl()));
    static const char hex[] = "0123456789ABCDEF";
    // Only ASCII letters, digits, '.', '_' and '-' are kept as they are; every other byte,
    // including each byte of a multi-byte UTF-8 character, is percent-encoded. For example, uid "a
    // b" in "/dav/book/" gives "/dav/book/a%20b.vcf".
    for (unsigned char c : uid) {
        if (std::isalnum(c) && c < 0x80)
            href += static_cast<char>(c);
        else if (c == '.' || c == '_' || c == '-')
            href += static_cast<char>(c);
        else {
            href += '%';
            href += hex[c >> 4];
            href += hex[c & 15];
        }
    }
    return href + ".vcf";
}

std::string describe(const Outcome& outcome)
{
    std::string text;
    switch (outcome.failure) {
    case Failure::None: return {};
    case Failure::InsecureRefused: text = gbk("不加密的连接只允许连接本机，或在设置中勾选“允许不加密连接”"); break;
    case Failure::Network: text = gbk("无法连接到服务器"); break;
    case Failure::Certificate: text = gbk("服务器的证书未通过验证"); break;
    case Failure::Unauthorized: text = gbk("用户名或密码错误"); break;
    case Failure::Forbidden: text = gbk("服务器拒绝了请求：没有这样做的权限"); break;
    case Failure::NotFound: text = gbk("服务器上没有这个通讯簿或名片"); break;
    case Failure::PreconditionFailed: text = gbk("名片已在服务器上被别人改过"); break;
    case Failure::NotAddressBook: text = gbk("服务器上没有找到通讯簿"); break;
    case Failure::Server: text = gbk("服务器拒绝了请求"); break;
    case Failure::Protocol: text = gbk("服务器的回答无法读取"); break;
    case Failure::Cancelled: text = gbk("已取消"); break;
    }
    // The HTTP status is added only when an answer came, and the detail follows after a colon.
    if (outcome.status > 0)
        text += gbk("（HTTP ") + std::to_string(outcome.status) + gbk("）");
    if (!outcome.detail.empty())
        text += gbk("：") + outcome.detail;
    return text;
}

} // namespace lv::exchange::carddav
