#pragma once
// A CardDAV client (RFC 6352) over libcurl, its answers read with libxml2: finding the
// user's address books, listing what changed in one (sync-collection, RFC 6578, or
// ETags through PROPFIND), fetching cards in batches (addressbook-multiget) and
// writing or deleting one card under a condition, so a card someone else changed is
// never overwritten unseen.
//
// Every request says what happened as an Outcome the caller must look at; nothing
// here shows anything or retries on its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lv::exchange::carddav {

// Where and who.
struct Account {
    std::string server;      // "https://dav.example.com/" or a bare host; https assumed
    std::string user;
    std::string password;
    std::string addressBook; // the collection's URL or path; empty until discovered
    // Plain HTTP is refused unless the server is a loopback address or this is set.
    bool allowPlainHttp = false;
    // A file of certificate authorities to trust besides the system's (tests).
    std::string caFile;
    // Seconds a request may take before it is given up.
    long timeoutSeconds = 60;
};

enum class Failure {
    None,
    InsecureRefused,    // plain HTTP to a server that is not on this machine
    Network,            // no connection, a name that does not resolve, a timeout
    Certificate,        // the server's certificate failed the check
    Unauthorized,       // 401: wrong user name or password
    Forbidden,          // 403
    NotFound,           // 404 on the collection or a card
    PreconditionFailed, // 412: the card's ETag is not the one given
    NotAddressBook,     // the server answered, but no CardDAV address book was found
    Server,             // any other answer of 400 or more
    Protocol,           // an answer that could not be read
    Cancelled,          // the caller's cancel callback said stop
};

// What a request came to.
struct Outcome {
    Failure failure = Failure::None;
    long status = 0;     // the HTTP status, 0 when no answer came
    std::string detail;  // libcurl's or the server's words, GBK, for the message
    bool ok() const { return failure == Failure::None; }
};

// One address book the server offers.
struct AddressBookInfo {
    std::string url;         // absolute
    std::string displayName; // GBK, may be empty
};

struct Discovery {
    Outcome outcome;
    std::string principal; // absolute URL
    std::string home;      // addressbook-home-set, absolute URL
    std::vector<AddressBookInfo> addressBooks;
};

// A card's resource on the server: its href (a path as the server writes it) and ETag.
struct Resource {
    std::string href;
    std::string etag;
};

// A collection's state.
struct CollectionState {
    Outcome outcome;
    std::string ctag;      // CalendarServer getctag, may be empty
    std::string syncToken; // DAV:sync-token, empty when the server has none
    bool syncCollection = false; // the server offers the sync-collection REPORT
};

// What changed in a collection since a sync token.
struct ChangeList {
    Outcome outcome;
    // The token was not (or no longer) valid: changed lists every card there is, and
    // removed is empty; the caller compares with what it knows. Also true for an
    // empty token, whose answer is just as complete.
    bool full = false;
    std::string newToken;
    std::vector<Resource> changed;
    std::vector<std::string> removed; // hrefs
};

// A fetched card.
struct Card {
    std::string href;
    std::string etag;
    // The vCard text as the server sent it, UTF-8, lines ending in CRLF: the XML it
    // came in turns every CRLF into LF, so the CRs are put back.
    std::string data;
};

class Client {
public:
    explicit Client(Account account);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    const Account& account() const { return account_; }
    // Asked between requests and during transfers; returning true stops the work with
    // Failure::Cancelled.
    void setCancel(std::function<bool()> cancel);

    // Finds the user's address books: the server's /.well-known/carddav, else the
    // address given, for current-user-principal, then its addressbook-home-set, then
    // the collections of that home that are address books.
    Discovery discover();
    // Returns the ctag and sync token of the account's address book, and whether the
    // sync-collection REPORT is offered.
    CollectionState state();
    // Lists what changed since token (empty: everything) with the sync-collection REPORT.
    ChangeList changesSince(const std::string& token);
    // Lists every card of the address book with its ETag (PROPFIND, depth 1).
    Outcome listAll(std::vector<Resource>& out);
    // Fetches cards by href with addressbook-multiget, batch hrefs a request. A card the
    // server no longer has is left out.
    Outcome fetch(const std::vector<std::string>& hrefs, std::vector<Card>& out, std::size_t batch = 100);
    // Writes a card. ifMatch empty: only when no card is there yet (If-None-Match: *);
    // else only when the card's ETag is ifMatch. The new ETag is returned in etag, or
    // left empty when the server did not say (fetch it then).
    Outcome put(const std::string& href, const std::string& vcard, const std::string& ifMatch, std::string& etag);
    // Deletes a card if its ETag is ifMatch.
    Outcome remove(const std::string& href, const std::string& ifMatch);
    // Returns the href a new card of this uid gets: the address book's path, the uid
    // made safe for a path, ".vcf".
    std::string hrefForNewCard(const std::string& uid) const;

private:
    struct Impl;
    Account account_;
    std::unique_ptr<Impl> impl_;
};

// Returns the text a user is shown for an outcome that failed, GBK: "用户名或密码错误"
// for a 401 and the like, with the status and detail after it.
std::string describe(const Outcome& outcome);

} // namespace lv::exchange::carddav
