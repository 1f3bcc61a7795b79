/*
 * Runs a private Radicale CardDAV server for tests and makes address books on it through libcurl.
 * The constructor makes a temporary folder, writes a plain-text users file into it, and tries
 * start up to five times. Each start writes a config for a port from unusedLoopbackPort and spawns
 * the server in its own process group, then polls the port until it accepts. stop and the
 * destructor signal that whole group. error_ keeps the latest failure together with the server's
 * log.
 */
#include "support/RadicaleServer.h"

#include "support/LoopbackPort.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace lv::test {

namespace {

constexpr const char* kRadicale = "/usr/bin/radicale";


bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// libcurl write callback that reports every byte as consumed. Returning less than size * count
// would make curl abort the transfer.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

} // namespace

RadicaleServer::RadicaleServer(std::vector<std::pair<std::string, std::string>> users, Tls tls)
    : tls_(std::move(tls))
{
    // mkdtemp replaces the trailing XXXXXX in place, so after success pattern holds the created
    // folder's name.
    std::string pattern = (std::filesystem::temp_directory_path() / "lv-radicale-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error_ = "mkdtemp failed";
        return;
    }
    folder_ = pattern;
    storage_ = folder_ + "/collections";
    // Lines of user:password match htpasswd_encryption = plain in the config that start writes.
    std::ofstream out(folder_ + "/users");
    for (const auto& [user, password] : users)
        out << user << ':' << password << '\n';
    out.close();
    // Returning here leaves pid_ at -1, so running() is false and error() explains why. The
    // destructor still removes the folder.
    if (::access(kRadicale, X_OK) != 0) {
        error_ = std::string(kRadicale) + " is missing: scripts/bootstrap installs the radicale package";
        return;
    }
    // Every attempt rewrites the config with a newly chosen port. running() turns true only once
    // start has set pid_.
    for (int attempt = 0; attempt < 5 && !running(); ++attempt)
        start();
}

RadicaleServer::~RadicaleServer()
{
    // The server writes its log and storage inside folder_, so it must be stopped before the
    // folder is removed.
    stop();
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

bool RadicaleServer::start()
{
    port_ = unusedLoopbackPort();
    const std::string config = folder_ + "/config";
    std::ofstream out(config);
    out << "[server]\nhosts = 127.0.0.1:" << port_ << "\n";
    // HTTPS is switched on only when a certificate is given; the key is written with it.
    if (!tls_.certificate.empty())
        out << "ssl = True\ncertificate = " << tls_.certificate << "\nkey = " << tls_.key << "\n";
    out << "[auth]\ntype = htpasswd\nhtpasswd_filename = " << folder_ << "/users\nhtpasswd_encryption = plain\n"
        << "[storage]\nfilesystem_folder = " << storage_ << "\n"
        << "[rights]\ntype = owner_only\n"
        << "[logging]\nlevel = warning\n";
    out.close();

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Standard input comes from /dev/null, and standard output and error both go to the log, so
    // log() can show why a start failed. O_APPEND keeps the output of earlier attempts.
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    const std::string logFile = folder_ + "/log";
    posix_spawn_file_actions_addopen(&files, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Process group 0 makes the child lead a new group whose id is its pid, which is why
    // kill(-pid) reaches it and anything it starts.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    std::string program = kRadicale;
    std::string option = "--config";
    std::string configArg = config;
    // argv needs non-const char pointers, hence the mutable string copies.
    char* argv[] = {program.data(), option.data(), configArg.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, kRadicale, &files, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        // posix_spawn returns the error number instead of setting errno.
        error_ = std::string("cannot start ") + kRadicale + ": " + std::strerror(rc);
        return false;
    }

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        // A child that has already exited is reaped here, and its log becomes the error.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            error_ = "radicale exited: " + log();
            return false;
        }
        if (accepts(port_)) {
            // pid_ is set only after the port accepts, so running() means connections are
            // accepted.
            pid_ = pid;
            error_.clear();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    error_ = "radicale did not accept connections within 10 s: " + log();
    return false;
}

void RadicaleServer::stop()
{
    // A second call, or a call after a failed start, does nothing because pid_ is -1.
    if (pid_ <= 0)
        return;
    ::kill(-pid_, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls every 20 ms for up to 5 s after SIGTERM, then kills the group and blocks until the
    // child is reaped.
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
}

std::string RadicaleServer::baseUrl() const
{
    return (tls_.certificate.empty() ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(port_) + "/";
}

std::string RadicaleServer::log() const
{
    std::ifstream in(folder_ + "/log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool RadicaleServer::makeAddressBook(const std::string& user, const std::string& password, const std::string& name,
                                     std::string* url, const std::string& displayName)
{
    // Example: user alice and name contacts give baseUrl() + "alice/contacts/".
    const std::string target = baseUrl() + user + "/" + name + "/";
    // The extended MKCOL body marks the collection as an address book and names it displayName,
    // falling back to name.
    const std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<d:mkcol xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:set><d:prop>"
                             "<d:resourcetype><d:collection/><c:addressbook/></d:resourcetype>"
                             "<d:displayname>" +
                             (displayName.empty() ? name : displayName) +
                             "</d:displayname></d:prop></d:set></d:mkcol>\n";
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/xml; charset=utf-8");
    curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "MKCOL");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    // Requests trust the given authority only when one is set, so a test certificate can be
    // verified.
    if (!tls_.authority.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, tls_.authority.c_str());
    long status = 0;
    const bool sent = curl_easy_perform(curl) == CURLE_OK;
    // status stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Only 201 Created counts as success. On failure url is left untouched and error_ gets the
    // log.
    if (!sent || status != 201) {
        error_ = "MKCOL " + target + " answered " + std::to_string(status) + ": " + log();
        return false;
    }
    if (url)
        *url = target;
    return true;
}

} // namespace lv::test
