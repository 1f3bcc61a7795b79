/*
 * Reads the XML answers of WebDAV and CardDAV servers with libxml2 and turns their hrefs into
 * absolute URLs. parseMultistatus and davErrorNames both parse through readDocument and match
 * elements with is, which compares namespace URI and local name. parseMultistatus passes each
 * top-level response to readResponse. readResponse takes the properties of 2xx propstats through
 * readProp, then copies the gathered result once for each href. resolveHref, pathStart and
 * hasScheme make hrefs absolute; comparablePath reduces a URL to a decoded path, and statusCodeOf
 * takes the code out of a status line.
 */
#include "exchange/CardDavXml.h"

#include "base/Text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>

namespace lv::exchange::carddav {

namespace {

constexpr const char* kDav = "DAV:";
constexpr const char* kCardDav = "urn:ietf:params:xml:ns:carddav";
constexpr const char* kCalendarServer = "http://calendarserver.org/ns/";

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Returns the parsed document, or null for bytes that are no XML. A document type
// declaration is refused: no DAV answer has one, and its entities are the one way
// a small body could grow large.
DocPtr readDocument(std::string_view body)
{
    // call_once runs xmlInitParser a single time, even when the first parses start on several
    // threads at once.
    static std::once_flag init;
    std::call_once(init, [] { xmlInitParser(); });
    // xmlReadMemory takes an int length, so a larger body is refused rather than cut short by the
    // cast.
    if (body.size() > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    // XML_PARSE_NONET keeps the parser from loading anything over the network; NOERROR and
    // NOWARNING stop libxml2 from printing diagnostics.
    DocPtr doc(xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // Returning null here drops the DocPtr, which frees the parsed document.
    if (doc && doc->intSubset)
        return nullptr;
    return doc;
}

bool is(const xmlNode* node, const char* ns, const char* name)
{
    // An element without a namespace never matches, so a server's <href> in no namespace is
    // ignored.
    return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), ns) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Calls f for every element child of node.
template <typename F>
void forChildren(const xmlNode* node, F f)
{
    for (const xmlNode* c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            f(c);
}

std::string textOf(const xmlNode* node)
{
    // xmlNodeGetContent joins the text of all descendants, so text inside nested markup is
    // included; its buffer must be released with xmlFree.
    xmlChar* content = xmlNodeGetContent(node);
    if (!content)
        return {};
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

std::string trimmed(std::string text)
{
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // The tail is erased first so that first still indexes the same character; " \"ab\"\r\n"
    // becomes "\"ab\"", and an all-blank text becomes empty.
    text.erase(text.find_last_not_of(blanks) + 1);
    text.erase(0, first);
    return text;
}

std::vector<std::string> hrefsIn(const xmlNode* node, const std::string& baseUrl)
{
    std::vector<std::string> urls;
    forChildren(node, [&](const xmlNode* c) {
        if (is(c, kDav, "href"))
            urls.push_back(resolveHref(baseUrl, trimmed(textOf(c))));
    });
    return urls;
}

void readProp(const xmlNode* prop, DavResponse& r, const std::string& baseUrl)
{
    forChildren(prop, [&](const xmlNode* p) {
        // address-data is kept untrimmed because it is vCard text. When a property appears twice,
        // the later one overwrites the earlier.
        if (is(p, kDav, "getetag"))
            r.etag = trimmed(textOf(p));
        else if (is(p, kDav, "displayname"))
            r.displayName = trimmed(textOf(p));
        else if (is(p, kDav, "getcontenttype"))
            r.contentType = trimmed(textOf(p));
        else if (is(p, kCardDav, "address-data"))
            r.addressData = textOf(p);
        else if (is(p, kCalendarServer, "getctag"))
            r.ctag = trimmed(textOf(p));
        else if (is(p, kDav, "sync-token"))
            r.syncToken = trimmed(textOf(p));
        else if (is(p, kDav, "resourcetype"))
            forChildren(p, [&](const xmlNode* t) {
                // The flags are OR-ed, so a later child of a different type cannot clear one an
                // earlier child set.
                r.collection = r.collection || is(t, kDav, "collection");
                r.addressBook = r.addressBook || is(t, kCardDav, "addressbook");
            });
        else if (is(p, kDav, "current-user-principal"))
            r.principal = hrefsIn(p, baseUrl);
        else if (is(p, kCardDav, "addressbook-home-set"))
            r.home = hrefsIn(p, baseUrl);
        else if (is(p, kDav, "supported-report-set")) {
            // This is set even when the set lists no report. readProp only sees 2xx propstats, so
            // it means a 2xx supported-report-set.
            r.hasReportSet = true;
            forChildren(p, [&](const xmlNode* supported) {
                forChildren(supported, [&](const xmlNode* report) {
                    if (is(report, kDav, "report"))
                        forChildren(report, [&](const xmlNode* name) {
                            // The path walked is supported-report, then report, then the report's
                            // name element.
                            r.offersSyncCollection = r.offersSyncCollection || is(name, kDav, "sync-collection");
                        });
                });
            });
        }
    });
}

// Adds the responses of one <response>: one per href, as a 404 for several hrefs
// comes as one <response> with them all and one <status>.
void readResponse(const xmlNode* node, const std::string& baseUrl, std::vector<DavResponse>& out)
{
    DavResponse r;
    std::vector<std::string> hrefs;
    int propstats = 0;
    int missing = 0;
    forChildren(node, [&](const xmlNode* c) {
        if (is(c, kDav, "href"))
            hrefs.push_back(trimmed(textOf(c)));
        else if (is(c, kDav, "status"))
            r.status = statusCodeOf(textOf(c));
        else if (is(c, kDav, "propstat")) {
            // A propstat without its own status stays at 0, so it counts as neither missing nor
            // found.
            long status = 0;
            forChildren(c, [&](const xmlNode* s) {
                if (is(s, kDav, "status"))
                    status = statusCodeOf(textOf(s));
            });
            ++propstats;
            if (status == 404)
                ++missing;
            // All 2xx propstats fill the same r, so a property present in two of them keeps the
            // later value.
            if (status >= 200 && status < 300) {
                r.found = true;
                forChildren(c, [&](const xmlNode* p) {
                    if (is(p, kDav, "prop"))
                        readProp(p, r, baseUrl);
                });
            }
        }
    });
    // Two 404 propstats give true; one 200 and one 404 give false; no propstat gives false.
    r.missingOnly = propstats > 0 && missing == propstats;
    // Each non-empty href gets a copy of the same status and properties. A response without any
    // href adds nothing.
    for (std::string& href : hrefs) {
        if (href.empty())
            continue;
        DavResponse one = r;
        one.url = resolveHref(baseUrl, href);
        one.href = std::move(href);
        out.push_back(std::move(one));
    }
}

} // namespace

Multistatus parseMultistatus(std::string_view body, const std::string& baseUrl)
{
    Multistatus m;
    const DocPtr doc = readDocument(body);
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!is(root, kDav, "multistatus"))
        return m;
    // ok is true for any multistatus root, even one with no responses.
    m.ok = true;
    forChildren(root, [&](const xmlNode* c) {
        if (is(c, kDav, "response"))
            readResponse(c, baseUrl, m.responses);
        else if (is(c, kDav, "sync-token"))
            m.syncToken = trimmed(textOf(c));
    });
    return m;
}

bool davErrorNames(std::string_view body, std::string_view name)
{
    const DocPtr doc = readDocument(body);
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!is(root, kDav, "error"))
        return false;
    bool named = false;
    const std::string wanted(name);
    // Only direct children of the error root are compared.
    forChildren(root, [&](const xmlNode* c) { named = named || is(c, kDav, wanted.c_str()); });
    return named;
}

namespace {

// Returns where a URL's path starts ("https://host/x" -> 14), 0 for a bare path.
std::size_t pathStart(const std::string& url)
{
    const auto scheme = url.find("://");
    if (scheme == std::string::npos || url.find('/') < scheme)
        return 0;
    const auto slash = url.find('/', scheme + 3);
    return slash == std::string::npos ? url.size() : slash;
}

bool hasScheme(const std::string& href)
{
    std::size_t i = 0;
    while (i < href.size() && (std::isalnum(static_cast<unsigned char>(href[i])) || href[i] == '+' ||
                               href[i] == '-' || href[i] == '.'))
        ++i;
    // "mailto:x" has a scheme; "1a:x", ":x" and "ab" have none.
    return i > 0 && i < href.size() && href[i] == ':' && std::isalpha(static_cast<unsigned char>(href[0]));
}


} // namespace

std::string resolveHref(const std::string& baseUrl, const std::string& href)
{
    if (href.empty())
        return baseUrl;
    if (hasScheme(href))
        return href;
    const std::size_t path = pathStart(baseUrl);
    // A scheme-relative href takes baseUrl's scheme, or https when baseUrl has no colon.
    if (href.starts_with("//")) {
        const auto colon = baseUrl.find(':');
        return (colon == std::string::npos ? std::string("https:") : baseUrl.substr(0, colon + 1)) + href;
    }
    if (href.front() == '/')
        return baseUrl.substr(0, path) + href;
    std::string dir = baseUrl.substr(0, baseUrl.find_first_of("?#", path));
    const auto lastSlash = dir.rfind('/');
    dir.erase(lastSlash == std::string::npos || lastSlash < path ? path : lastSlash + 1);
    if (dir.size() == path)
        dir += '/';
    return dir + href;
}

long statusCodeOf(std::string_view statusLine)
{
    const auto space = statusLine.find(' ');
    if (space == std::string_view::npos)
        return 0;
    long code = 0;
    std::size_t i = space + 1;
    // Exactly three digits must follow the first space: "HTTP/1.1 20" gives 0, and "HTTP/1.1 2000"
    // gives 200 because later characters are ignored.
    for (int digits = 0; digits < 3; ++digits, ++i) {
        if (i >= statusLine.size() || statusLine[i] < '0' || statusLine[i] > '9')
            return 0;
        code = code * 10 + (statusLine[i] - '0');
    }
    return code;
}

std::string comparablePath(const std::string& urlOrPath)
{
    std::string raw = urlOrPath.substr(pathStart(urlOrPath));
    // The query and fragment are cut before decoding, so an escaped "%3F" stays in the path as
    // '?'.
    raw.erase(std::min(raw.size(), raw.find_first_of("?#")));
    std::string path;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size() && text::hexDigitValue(raw[i + 1]) >= 0 && text::hexDigitValue(raw[i + 2]) >= 0) {
            path += static_cast<char>(text::hexDigitValue(raw[i + 1]) * 16 + text::hexDigitValue(raw[i + 2]));
            i += 2;
        } else {
            path += raw[i];
        }
    }
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        path = "/";
    return path;
}

} // namespace lv::exchange::carddav
