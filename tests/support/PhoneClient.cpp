/*
 * A small HTTP client for the sync tests that acts as a phone would on a DAV address book. send()
 * builds one libcurl request per call with the stored user and password, and collects the body,
 * the status and the ETag. list() sends a PROPFIND of depth 1 for ETags, parses the reply with
 * libxml2 and leaves out the entry of the book itself. get, put and remove are single requests.
 * urlOf() resolves every href against bookUrl_.
 */
#include "support/PhoneClient.h"

#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

namespace lv::test {

namespace {

// libcurl write callback. It appends each chunk to the std::string passed as user data, and
// returns the full byte count so curl goes on.
size_t collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The match is on the namespace URI "DAV:", not on a prefix, so replies that write d:href or plain
// href are read alike.
bool isDav(const xmlNode* n, const char* name)
{
    return n->type == XML_ELEMENT_NODE && n->ns && std::strcmp(reinterpret_cast<const char*>(n->ns->href), "DAV:") == 0 &&
           std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

// Returns the text of the first DAV:name element at or below node.
std::string findText(const xmlNode* node, const char* name)
{
    // Depth first over c and its siblings, with the children searched before the next sibling. An
    // empty text counts as not found, so the search goes on past an empty element.
    for (const xmlNode* c = node; c; c = c->next) {
        if (isDav(c, name)) {
            xmlChar* t = xmlNodeGetContent(c);
            std::string text(t ? reinterpret_cast<const char*>(t) : "");
            xmlFree(t);
            return text;
        }
        if (std::string found = findText(c->children, name); !found.empty())
            return found;
    }
    return {};
}

} // namespace

PhoneClient::PhoneClient(std::string bookUrl, std::string user, std::string password)
    : bookUrl_(std::move(bookUrl)), user_(std::move(user)), password_(std::move(password))
{
}

std::string PhoneClient::urlOf(const std::string& href) const
{
    if (href.find("://") != std::string::npos)
        return href;
    if (!href.empty() && href.front() == '/')
        return bookUrl_.substr(0, bookUrl_.find('/', bookUrl_.find("://") + 3)) + href;
    return bookUrl_ + href;
}

PhoneClient::Reply PhoneClient::send(const char* method, const std::string& href, const std::string& body,
                                     const std::vector<std::string>& headers) const
{
    Reply reply;
    // A fresh handle for each request, so no connection or option carries over between calls.
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    for (const std::string& h : headers)
        list = curl_slist_append(list, h.c_str());
    const std::string url = urlOf(href);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    // The body is sent only when non-empty; the method itself always comes from
    // CURLOPT_CUSTOMREQUEST.
    if (!body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    // When the transfer fails, status and etag stay as Reply initialises them and body keeps
    // whatever arrived.
    if (curl_easy_perform(curl) == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
        curl_header* h = nullptr;
        // Index 0 and request -1 read the ETag of the last response when a request was followed
        // through more than one.
        if (curl_easy_header(curl, "ETag", 0, CURLH_HEADER, -1, &h) == CURLHE_OK)
            reply.etag = h->value;
    }
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return reply;
}

std::vector<PhoneClient::Entry> PhoneClient::list() const
{
    const Reply r = send("PROPFIND", bookUrl_,
                         "<?xml version=\"1.0\"?><propfind xmlns=\"DAV:\"><prop><getetag/></prop></propfind>",
                         {"Depth: 1", "Content-Type: application/xml"});
    std::vector<Entry> entries;
    xmlDoc* doc = xmlReadMemory(r.body.data(), static_cast<int>(r.body.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc)
        return entries;
    const std::string bookPath = urlOf(bookUrl_).substr(bookUrl_.find('/', bookUrl_.find("://") + 3));
    for (const xmlNode* n = xmlDocGetRootElement(doc)->children; n; n = n->next) {
        if (!isDav(n, "response"))
            continue;
        // Href and ETag are the first ones found anywhere inside this response element.
        Entry e{findText(n->children, "href"), findText(n->children, "getetag")};
        // The collection answers for itself in a depth-1 PROPFIND. Its href is compared as a
        // literal string with the book's path.
        if (e.href != bookPath)
            entries.push_back(e);
    }
    xmlFreeDoc(doc);
    return entries;
}

PhoneClient::Reply PhoneClient::get(const std::string& href) const { return send("GET", href, {}, {}); }

PhoneClient::Reply PhoneClient::put(const std::string& href, const std::string& body, const std::string& ifMatch) const
{
    std::vector<std::string> headers{"Content-Type: text/vcard; charset=utf-8"};
    // An empty ifMatch sends no If-Match, so the PUT does not depend on the stored ETag.
    if (!ifMatch.empty())
        headers.push_back("If-Match: " + ifMatch);
    return send("PUT", href, body, headers);
}

PhoneClient::Reply PhoneClient::remove(const std::string& href) const { return send("DELETE", href, {}, {}); }

} // namespace lv::test
