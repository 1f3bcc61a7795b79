#pragma once
// The WebDAV answers a CardDAV client reads (RFC 4918 multistatus, RFC 6578's
// sync-token, RFC 6352's address-data), read with libxml2 by namespace and local
// name, never by prefix: servers pick their own ("<CR:addressbook/>",
// "<ns1:getetag>"). Only the properties the client asks for are kept.

#include <string>
#include <string_view>
#include <vector>

namespace lv::exchange::carddav {

// One <response> of a multistatus: its href and what its propstats of status 2xx
// hold. Texts are UTF-8 as the server sent them.
struct DavResponse {
    std::string href;   // as written, entities decoded, percent-encoding kept
    std::string url;    // href made absolute against the URL the answer came from
    long status = 0;    // the response's own <status>, 0 when it has none
    bool found = false; // some propstat has a 2xx status
    bool missingOnly = false; // propstats there are, every one of them 404
    std::string etag;
    std::string displayName;
    std::string contentType;
    std::string addressData;
    std::string ctag;
    std::string syncToken;
    bool collection = false;
    bool addressBook = false;
    std::vector<std::string> principal; // current-user-principal hrefs, absolute URLs
    std::vector<std::string> home;      // addressbook-home-set hrefs, absolute URLs
    bool offersSyncCollection = false;  // supported-report-set names sync-collection
    bool hasReportSet = false;          // supported-report-set came with 2xx
};

struct Multistatus {
    bool ok = false;       // the body is a DAV:multistatus
    std::string syncToken; // the top-level sync-token of a sync-collection answer
    std::vector<DavResponse> responses;
};

// Reads a multistatus body; baseUrl is the URL the answer came from. A body that is
// no XML, has a document type declaration, or whose root is not DAV:multistatus gives
// ok = false.
Multistatus parseMultistatus(std::string_view body, const std::string& baseUrl);

// Returns whether body is a DAV:error naming the precondition DAV:<name>
// ("<error xmlns="DAV:"><valid-sync-token/></error>").
bool davErrorNames(std::string_view body, std::string_view name);

// Returns href as an absolute URL: a full URL as it is, "/path" on baseUrl's scheme
// and host, anything else beside baseUrl's last segment.
std::string resolveHref(const std::string& baseUrl, const std::string& href);

// Returns the status code of an HTTP status line ("HTTP/1.1 404 Not Found" -> 404),
// 0 when there is none.
long statusCodeOf(std::string_view statusLine);

// Returns the path of a URL with its percent-escapes decoded and without a trailing
// slash, for comparing two hrefs of the same resource written differently.
std::string comparablePath(const std::string& urlOrPath);

} // namespace lv::exchange::carddav
