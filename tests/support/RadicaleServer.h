#pragma once
// A real CardDAV server for the tests: /usr/bin/radicale on a free port of 127.0.0.1,
// with its users, storage and log in a fresh temporary folder. It runs in a process
// group of its own, so stopping it leaves nothing behind.

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace lv::test {

class RadicaleServer {
public:
    // A certificate and its key make the server speak HTTPS only; the authority that
    // signed it is what the fixture's own requests trust.
    struct Tls {
        std::string certificate;
        std::string key;
        std::string authority;
    };

    explicit RadicaleServer(std::vector<std::pair<std::string, std::string>> users = {{"alice", "wonderland"}},
                            Tls tls = {});
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    // Returns whether the server accepts connections.
    bool running() const { return pid_ > 0; }
    // Returns why it does not run, with the server's log.
    const std::string& error() const { return error_; }
    // Returns "http://127.0.0.1:PORT/" ("https://" with a certificate).
    std::string baseUrl() const;
    // Returns the folder the server keeps its collections in.
    const std::string& storageFolder() const { return storage_; }
    // Makes the address book /user/name/ (an extended MKCOL) and gives its URL.
    bool makeAddressBook(const std::string& user, const std::string& password, const std::string& name,
                         std::string* url = nullptr, const std::string& displayName = {});
    // Stops the server and everything it started.
    void stop();

private:
    bool start();
    std::string log() const;

    std::string folder_;
    std::string storage_;
    std::string error_;
    Tls tls_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace lv::test
