#pragma once
// Where the CardDAV password is kept: the desktop's secret store (the Secret Service,
// through libsecret) when one answers on the session bus, else sync.key in the program
// directory, a file only its owner may read. The password is never written to lorv.ini
// and never logged.
//
// sync.key holds one line per account, "server<TAB>user<TAB>password", the bytes as
// given (GBK from the window, whatever the command line was handed).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::platform {

inline constexpr std::string_view kSecretFileName = "sync.key";

// One account's password.
struct SecretEntry {
    std::string server;
    std::string user;
    std::string password;
    friend bool operator==(const SecretEntry&, const SecretEntry&) = default;
};

// Returns the entries of sync.key's bytes in file order; a line without exactly two
// tabs is skipped.
std::vector<SecretEntry> parseSecretFile(std::string_view bytes);

// Returns the bytes of sync.key for entries: one line each, with tabs, line breaks and
// backslashes in the values escaped, so any value comes back as it went in.
std::string formatSecretFile(const std::vector<SecretEntry>& entries);

class SecretStore {
public:
    enum class Backend {
        Auto, // the desktop's store when one answers, else the file
        File, // the file only
    };

    // Works on sync.key in programDirectory, and on the desktop's store for Auto.
    explicit SecretStore(std::string programDirectory, Backend backend = Backend::Auto);

    // Keeps the password of an account, replacing the one kept. False, with error(),
    // when it could not be kept, or for an empty password.
    [[nodiscard]] bool save(const std::string& server, const std::string& user, const std::string& password);
    // Returns the account's password, or nullopt when none is kept (error() then says
    // why when it was there but could not be used).
    std::optional<std::string> load(const std::string& server, const std::string& user);
    // Forgets the account's password wherever it is kept; true when none is kept now.
    [[nodiscard]] bool erase(const std::string& server, const std::string& user);

    // Returns whether the desktop's store is used: Auto, one answered, and it has not
    // failed since.
    bool usesDesktopStore();
    // Returns what went wrong last (GBK), or "".
    const std::string& error() const { return error_; }
    // Returns the path of sync.key.
    const std::string& filePath() const { return filePath_; }

    // Makes Auto mean File for every store from now on: tests must never reach the
    // keyring of the desktop they run on.
    static void setFileOnly(bool on);

private:
    enum class FileState {
        Read,    // read, or missing: no entries
        Refused, // others may read it: its entries are not used
        Failed,  // could not be read
    };
    struct FileRead {
        FileState state = FileState::Read;
        std::vector<SecretEntry> entries;
    };

    // Reads sync.key; error() says why when it is refused or failed.
    FileRead readFile();
    bool writeFile(const std::vector<SecretEntry>& entries);
    std::optional<std::string> loadFromFile(const std::string& server, const std::string& user);
    bool saveToFile(const std::string& server, const std::string& user, const std::string& password);
    bool eraseFromFile(const std::string& server, const std::string& user);
    // Notes the desktop's store failed; the file serves for the rest of this store's life.
    void desktopFailed(const std::string& why);

    std::string filePath_;
    Backend backend_;
    std::optional<bool> desktop_; // unknown until first asked
    std::string error_;
};

} // namespace lv::platform
