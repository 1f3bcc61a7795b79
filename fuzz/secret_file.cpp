// sync.key, the file of CardDAV passwords, on any bytes: every entry read comes back
// from the text written for it, what is written once reads the same after a second
// trip, and through the store each account gets the first password the file holds
// for it; a password saved reads back with the others kept and the file private.

#include "FuzzSupport.h"

#include "platform/SecretStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using lv::platform::SecretEntry;
using lv::platform::SecretStore;

const SecretEntry* firstFor(const std::vector<SecretEntry>& entries, const SecretEntry& account)
{
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const SecretEntry& e) {
        return e.server == account.server && e.user == account.user;
    });
    return found == entries.end() ? nullptr : &*found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = lv::fuzz::asText(data, size);
    const std::vector<SecretEntry> entries = lv::platform::parseSecretFile(bytes);
    const std::string written = lv::platform::formatSecretFile(entries);
    FUZZ_CHECK(lv::platform::parseSecretFile(written) == entries);
    FUZZ_CHECK(std::count(written.begin(), written.end(), '\n') == static_cast<std::ptrdiff_t>(entries.size()));

    const std::string path = lv::fuzz::writeScratch("sync.key", bytes);
    FUZZ_CHECK(::chmod(path.c_str(), 0600) == 0);
    SecretStore store(lv::fuzz::scratchDir(), SecretStore::Backend::File);
    for (const SecretEntry& e : entries)
        FUZZ_CHECK(store.load(e.server, e.user) == firstFor(entries, e)->password);

    // The bytes' tail as a new password of the first account, or of a new one.
    const SecretEntry account = entries.empty() ? SecretEntry{"https://dav.example/", "u", ""} : entries.front();
    const std::string password(bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 40)));
    if (!store.save(account.server, account.user, password)) {
        FUZZ_CHECK(password.empty());
        return 0;
    }
    FUZZ_CHECK(store.load(account.server, account.user) == password);
    for (const SecretEntry& e : entries)
        if (e.server != account.server || e.user != account.user)
            FUZZ_CHECK(store.load(e.server, e.user) == firstFor(entries, e)->password);
    struct stat st {};
    FUZZ_CHECK(::stat(path.c_str(), &st) == 0 && (st.st_mode & 07777) == 0600);
    return 0;
}
