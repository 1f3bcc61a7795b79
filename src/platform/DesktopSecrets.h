#pragma once
// The desktop's secret store (the Secret Service on the session bus) through libsecret,
// under the schema "org.lorvane.CardDAV" with the attributes server and user. Texts
// here are UTF-8, as D-Bus requires. Every call is bounded in time: libsecret's own
// calls wait as long as the bus lets them, and starting a keyring that cannot start
// (no display to unlock it on) would hold the window that long.

#include <optional>
#include <string>

namespace lv::platform::desktop_secrets {

// What a call came to.
struct Result {
    bool ok = false;
    std::optional<std::string> password; // lookup only: the password found, if any
    std::string error;                   // UTF-8, when not ok
};

// Returns whether a Secret Service runs on the session bus or can be started there;
// false at once without a session bus address, and within two seconds otherwise.
bool available();
// Stores the password of an account, replacing the one stored.
Result store(const std::string& server, const std::string& user, const std::string& password);
// Looks the account's password up.
Result lookup(const std::string& server, const std::string& user);
// Removes the account's password; ok also when there was none.
Result clear(const std::string& server, const std::string& user);

} // namespace lv::platform::desktop_secrets
