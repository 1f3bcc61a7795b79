// The multistatus reader on fixed answers: prefixes of the server's choosing, mixed
// propstats, hrefs with escapes, and bodies that are no multistatus.

#include "exchange/CardDavXml.h"

#include <gtest/gtest.h>

namespace lv::exchange::carddav {
namespace {

// The URL the fixed answer is taken to have come from; relative hrefs resolve against it.
const char* const kBase = "https://h.example/dav/book/";

// Prefixes no server in the tests uses, a property of the right name in the wrong
// namespace, a CR kept as a character reference, two hrefs under one status.
const char* const kAnswer = R"(<?xml version="1.0" encoding="utf-8"?>
<X:multistatus xmlns:X="DAV:" xmlns:Q="urn:ietf:params:xml:ns:carddav" xmlns:z="http://calendarserver.org/ns/">
  <X:sync-token> tok&amp;1 </X:sync-token>
  <X:response>
    <X:href>
      /dav/a%20b/R%26D&amp;co.vcf
    </X:href>
    <X:propstat>
      <X:prop><X:getetag>"e1"</X:getetag><Q:getetag>"wrong"</Q:getetag><Q:address-data>BEGIN:VCARD&#13;
FN:&lt;A&gt;&#13;
END:VCARD&#13;
</Q:address-data></X:prop>
      <X:status>HTTP/1.1 200 OK</X:status>
    </X:propstat>
    <X:propstat><X:prop><X:displayname/></X:prop><X:status>HTTP/1.1 404 Not Found</X:status></X:propstat>
  </X:response>
  <X:response><X:href>gone.vcf</X:href><X:status>HTTP/1.1 404 Not Found</X:status></X:response>
  <X:response>
    <X:href>https://other.example/x/</X:href>
    <X:propstat>
      <X:prop>
        <X:resourcetype><X:collection/><Q:addressbook/></X:resourcetype>
        <X:displayname>通讯录</X:displayname><z:getctag>c1</z:getctag>
        <X:supported-report-set><X:supported-report><X:report><X:sync-collection/></X:report></X:supported-report></X:supported-report-set>
      </X:prop>
      <X:status>HTTP/1.1 200 OK</X:status>
    </X:propstat>
  </X:response>
  <X:response>
    <X:href>/p/</X:href>
    <X:propstat>
      <X:prop>
        <X:current-user-principal><X:href>/principals/me/</X:href></X:current-user-principal>
        <Q:addressbook-home-set><X:href>home/</X:href></Q:addressbook-home-set>
        <X:resourcetype><X:collection/></X:resourcetype>
      </X:prop>
      <X:status>HTTP/1.1 200 OK</X:status>
    </X:propstat>
  </X:response>
  <X:response><X:href>only404</X:href><X:propstat><X:prop><X:getetag/></X:prop><X:status>HTTP/1.1 404 Not Found</X:status></X:propstat></X:response>
  <o:response xmlns:o="urn:not-dav"><X:href>/ignored</X:href></o:response>
  <X:response><X:href>/multi/1</X:href><X:href>/multi/2</X:href><X:status>HTTP/1.1 404 Not Found</X:status></X:response>
</X:multistatus>
)";

TEST(CardDavXmlTest, ReadsResponsesByNamespaceWhateverTheirPrefix)
{
    const Multistatus m = parseMultistatus(kAnswer, kBase);
    ASSERT_TRUE(m.ok);
    // The token is trimmed of surrounding whitespace and &amp; is decoded: " tok&amp;1 " becomes
    // "tok&1".
    EXPECT_EQ(m.syncToken, "tok&1");
    // Seven responses: the o:response in a foreign namespace is dropped, and the response with two
    // hrefs becomes two entries.
    ASSERT_EQ(m.responses.size(), 7u);

    const DavResponse& card = m.responses[0];
    // Whitespace is trimmed and XML entities are decoded, but percent escapes stay as sent.
    EXPECT_EQ(card.href, "/dav/a%20b/R%26D&co.vcf");
    EXPECT_EQ(card.url, "https://h.example/dav/a%20b/R%26D&co.vcf");
    // Only getetag in the DAV: namespace counts; the one in the CardDAV namespace is ignored.
    EXPECT_EQ(card.etag, "\"e1\"");
    // &#13; yields the CR, so lines keep their CRLF endings, and &lt;/&gt; are decoded.
    EXPECT_EQ(card.addressData, "BEGIN:VCARD\r\nFN:<A>\r\nEND:VCARD\r\n");
    EXPECT_TRUE(card.found);
    // A 404 propstat next to a 200 one does not make the response missing; response 4 shows
    // missingOnly when its only propstat is a 404.
    EXPECT_FALSE(card.missingOnly);
    // status stays 0 when the response has no status of its own, only per-propstat ones.
    EXPECT_EQ(card.status, 0);
    EXPECT_TRUE(card.displayName.empty());

    const DavResponse& gone = m.responses[1];
    // A relative href resolves under kBase.
    EXPECT_EQ(gone.url, "https://h.example/dav/book/gone.vcf");
    EXPECT_EQ(gone.status, 404);
    EXPECT_FALSE(gone.found);

    const DavResponse& book = m.responses[2];
    // An absolute href is kept as it is, even on another host.
    EXPECT_EQ(book.url, "https://other.example/x/");
    EXPECT_TRUE(book.collection);
    EXPECT_TRUE(book.addressBook);
    EXPECT_EQ(book.displayName, "通讯录");
    EXPECT_EQ(book.ctag, "c1");
    EXPECT_TRUE(book.hasReportSet);
    EXPECT_TRUE(book.offersSyncCollection);

    const DavResponse& principal = m.responses[3];
    // An absolute-path href resolves to the root of kBase's host, while the relative home href
    // resolves under kBase.
    EXPECT_EQ(principal.principal, std::vector<std::string>{"https://h.example/principals/me/"});
    EXPECT_EQ(principal.home, std::vector<std::string>{"https://h.example/dav/book/home/"});
    EXPECT_TRUE(principal.collection);
    EXPECT_FALSE(principal.addressBook);
    EXPECT_FALSE(principal.hasReportSet);

    const DavResponse& missing = m.responses[4];
    EXPECT_EQ(missing.href, "only404");
    EXPECT_FALSE(missing.found);
    EXPECT_TRUE(missing.missingOnly);
    EXPECT_TRUE(missing.etag.empty());

    EXPECT_EQ(m.responses[5].href, "/multi/1");
    EXPECT_EQ(m.responses[6].href, "/multi/2");
    // The shared status applies to each of the hrefs it follows.
    EXPECT_EQ(m.responses[6].status, 404);
}

TEST(CardDavXmlTest, BodiesThatAreNoMultistatusAreRefused)
{
    const struct {
        const char* body;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {"<multistatus><response/></multistatus>", "no namespace"},
        {"<d:multistatus xmlns:d=\"urn:other\"/>", "another namespace"},
        {"<d:error xmlns:d=\"DAV:\"><d:valid-sync-token/></d:error>", "an error body"},
        {"<d:multistatus xmlns:d=\"DAV:\"><d:response>", "cut off"},
        {"<!DOCTYPE m [<!ENTITY a \"aaaa\">]><d:multistatus xmlns:d=\"DAV:\">&a;</d:multistatus>",
         "a document type declaration"},
        {"Precondition failed.", "plain text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Multistatus m = parseMultistatus(c.body, kBase);
        EXPECT_FALSE(m.ok);
        EXPECT_TRUE(m.responses.empty());
    }
    // A default DAV: namespace without any prefix is enough, and an empty multistatus still counts
    // as ok.
    EXPECT_TRUE(parseMultistatus("<multistatus xmlns=\"DAV:\"/>", kBase).ok);
}

TEST(CardDavXmlTest, ErrorBodiesNameTheirPrecondition)
{
    // Radicale's answer to a sync token it does not know.
    const char* radicale = "<?xml version='1.0' encoding='utf-8'?>\n<error xmlns=\"DAV:\"><valid-sync-token /></error>";
    // True only when the root is error in the DAV: namespace and contains the named element.
    // Another namespace, another root or plain text all give false.
    EXPECT_TRUE(davErrorNames(radicale, "valid-sync-token"));
    EXPECT_FALSE(davErrorNames(radicale, "number-of-matches-within-limits"));
    EXPECT_FALSE(davErrorNames("<error xmlns=\"urn:x\"><valid-sync-token/></error>", "valid-sync-token"));
    EXPECT_FALSE(davErrorNames("<multistatus xmlns=\"DAV:\"><valid-sync-token/></multistatus>", "valid-sync-token"));
    EXPECT_FALSE(davErrorNames("Forbidden", "valid-sync-token"));
}

TEST(CardDavXmlTest, HrefsResolveAgainstTheUrlTheAnswerCameFrom)
{
    const struct {
        const char* base;
        const char* href;
        const char* url;
    } cases[] = {
        {"https://h.example/dav/book/", "/alice/", "https://h.example/alice/"},
        {"https://h.example:8443/dav/book/", "/a%20b/", "https://h.example:8443/a%20b/"},
        {"https://h.example/dav/book/", "c.vcf", "https://h.example/dav/book/c.vcf"},
        {"https://h.example/dav/book", "c.vcf", "https://h.example/dav/c.vcf"},
        {"https://h.example", "c.vcf", "https://h.example/c.vcf"},
        {"https://h.example/dav/?q=1/x", "c.vcf", "https://h.example/dav/c.vcf"},
        {"https://h.example/dav/", "https://other.example/x/", "https://other.example/x/"},
        {"http://h.example/dav/", "//other.example/x/", "http://other.example/x/"},
        {"https://h.example/dav/", "", "https://h.example/dav/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.href);
        EXPECT_EQ(resolveHref(c.base, c.href), c.url);
    }
}

TEST(CardDavXmlTest, PathsCompareWithoutEscapesAndTrailingSlash)
{
    // Percent escapes are decoded and the trailing slash dropped, so a URL and a path can compare
    // equal.
    EXPECT_EQ(comparablePath("https://h.example/a%20b/c/"), "/a b/c");
    EXPECT_EQ(comparablePath("/a b/c"), "/a b/c");
    EXPECT_EQ(comparablePath("https://h.example"), "/");
    // An incomplete escape like "%2" is kept literally.
    EXPECT_EQ(comparablePath("/x%2"), "/x%2");
    EXPECT_EQ(statusCodeOf("HTTP/1.1 404 Not Found"), 404);
    // A status line without a full three-digit code gives 0, as does text that is no status line.
    EXPECT_EQ(statusCodeOf("HTTP/1.1 20"), 0);
    EXPECT_EQ(statusCodeOf("garbage"), 0);
}

} // namespace
} // namespace lv::exchange::carddav
