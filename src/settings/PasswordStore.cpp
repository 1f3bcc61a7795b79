#include "settings/PasswordStore.h"

#include "base/Text.h"

#include <sodium.h>

namespace lv::settings {

namespace {

constexpr std::string_view kHashPrefix = "$argon2id$";

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Returns the byte length of the character at pos. Typed text converted through
// GB18030 may hold four-byte characters (lead, digit, lead, digit) for the few
// characters outside GBK; they must not be split either.
std::size_t characterLength(std::string_view s, std::size_t pos)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (text::isLeadByte(at(pos)) && pos + 3 < s.size() && at(pos + 1) >= '0' && at(pos + 1) <= '9'
        && text::isLeadByte(at(pos + 2)) && at(pos + 3) >= '0' && at(pos + 3) <= '9')
        return 4;
    return text::charLength(s, pos);
}

bool openPasswordKey(CRegistryStore& store)
{
    store.open(RegistryRoot::LocalMachine, std::string(kPasswordKeyPath));
    return store.load();
}

} // namespace

std::string cutPassword(std::string_view typed)
{
    std::size_t end = 0;
    while (end < typed.size()) {
        const std::size_t next = end + characterLength(typed, end);
        if (next > kMaxPasswordBytes)
            break;
        end = next;
    }
    return std::string(typed.substr(0, end));
}

std::optional<std::string> hashPassword(std::string_view typed)
{
    if (!sodiumReady())
        return std::nullopt;
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, typed.data(), typed.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return std::nullopt;
    return std::string(hash);
}

bool isPasswordHash(std::string_view stored)
{
    // A password kept in the clear has at most 15 bytes, so "$argon2id$abcde" typed
    // as a password by an older version still counts as clear text.
    return stored.size() > kMaxPasswordBytes && stored.substr(0, kHashPrefix.size()) == kHashPrefix;
}

bool checkPassword(const std::string& stored, std::string_view typed)
{
    if (!isPasswordHash(stored))
        return stored == typed;
    return sodiumReady() && crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
}

PasswordCheck checkStoredPassword(CRegistryStore& store, std::string_view typed)
{
    if (!openPasswordKey(store))
        return PasswordCheck::StoreFailed;
    const std::string stored = store.getString(kPasswordValueName);
    if (!checkPassword(stored, typed))
        return PasswordCheck::Refused;
    // An empty value means no password; it has nothing to upgrade.
    if (!stored.empty() && !isPasswordHash(stored)) {
        const auto hash = hashPassword(typed);
        if (!hash)
            return PasswordCheck::StoreFailed;
        store.setString(kPasswordValueName, *hash);
        if (!store.save())
            return PasswordCheck::StoreFailed;
    }
    return PasswordCheck::Accepted;
}

PasswordState hasPassword(CRegistryStore& store)
{
    if (!openPasswordKey(store))
        return PasswordState::StoreFailed;
    return store.getString(kPasswordValueName).empty() ? PasswordState::None : PasswordState::Set;
}

bool setPassword(CRegistryStore& store, std::string_view typed)
{
    std::string value;
    if (!typed.empty()) {
        auto hash = hashPassword(typed);
        if (!hash)
            return false;
        value = std::move(*hash);
    }
    if (!openPasswordKey(store))
        return false;
    store.setString(kPasswordValueName, std::move(value));
    return store.save();
}

} // namespace lv::settings
