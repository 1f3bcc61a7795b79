#pragma once
// The sync settings page without its window: the CardDAV account and the timed sync
// read from lorv.ini, the password from the password store, and the rules for what
// may be kept. The page never holds a stored password in a field: it only knows
// whether one is kept, and keeps a new one when the user typed it.

#include "book/Settings.h"
#include "platform/SecretStore.h"

#include <optional>
#include <string>
#include <string_view>

namespace lv::settings {

// Returns why a server address cannot be used (GBK), or "" when it can. Empty is
// fine (no account); a bare host name is too, HTTPS being assumed for it.
std::string checkServerAddress(std::string_view address);

class SyncPage {
public:
    // Works on lorv.ini and the password store of programDirectory.
    SyncPage(std::string programDirectory, platform::SecretStore::Backend backend);

    // Reads the keys and whether the account has a password kept.
    void Load();
    const book::SyncSettings& loaded() const { return loaded_; }
    // Returns whether a password is kept for the account as loaded.
    bool passwordKept() const { return passwordKept_; }
    // Returns the password to use for an account when none was typed: the one kept
    // for the account as loaded, or nullopt.
    std::optional<std::string> keptPassword(const book::SyncSettings& account);

    // Writes the keys and, when typed is set, the password: an empty one forgets the
    // kept password. With nothing typed, a kept password follows a changed server or
    // user name. Returns "" or what failed (GBK).
    [[nodiscard]] std::string Accept(book::SyncSettings sync, const std::optional<std::string>& typed);

private:
    std::string programDir_;
    platform::SecretStore store_;
    book::SyncSettings loaded_;
    bool passwordKept_ = false;
};

} // namespace lv::settings
