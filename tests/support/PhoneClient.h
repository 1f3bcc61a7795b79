#pragma once
// A second client of the test server, standing for a phone that edits the address
// book between two syncs. Plain libcurl and libxml2 of its own, so what it sees of the
// server never passes through the client under test.

#include <string>
#include <vector>

namespace lv::test {

class PhoneClient {
public:
    struct Entry {
        std::string href;
        std::string etag;
    };
    struct Reply {
        long status = 0; // 0 when no answer came
        std::string body;
        std::string etag;
    };

    // bookUrl: the address book's absolute URL, ending in a slash.
    PhoneClient(std::string bookUrl, std::string user, std::string password);

    // Returns the address book's members (PROPFIND, depth 1), the book itself left out.
    std::vector<Entry> list() const;
    // Gets one card; href is a path or a URL.
    Reply get(const std::string& href) const;
    // Writes one card, under If-Match when ifMatch is given.
    Reply put(const std::string& href, const std::string& body, const std::string& ifMatch = {}) const;
    // Deletes one card.
    Reply remove(const std::string& href) const;

private:
    Reply send(const char* method, const std::string& href, const std::string& body,
               const std::vector<std::string>& headers) const;
    std::string urlOf(const std::string& href) const;

    std::string bookUrl_;
    std::string user_;
    std::string password_;
};

} // namespace lv::test
