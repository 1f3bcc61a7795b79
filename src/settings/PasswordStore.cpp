#include "settings/PasswordStore.h"

#include "base/Text.h"

#include <sodium.h>

#include <cstdio>

namespace lv::settings {

namespace {

constexpr std::string_view kHashPrefix = "$argon2id$";
// The cost of every hash this program writes. A stored hash is only ever checked with
// these: its own figures come from a file anyone can edit, and "t=4294967295" would
// take hours, "m=4194304" four gigabytes.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
// Argon2 1.3, the only version the library writes, appears in the text as "v=19".
constexpr int kArgonVersion = 0x13;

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
    if (crypto_pwhash_str(hash, typed.data(), typed.size(), kOpsLimit, kMemLimit) != 0)
        return std::nullopt;
    return std::string(hash);
}

bool isPasswordHash(std::string_view stored)
{
    // A password kept in the clear has at most 15 bytes, so "$argon2id$abcde" typed
    // as a password by an older version still counts as clear text.
    return stored.size() > kMaxPasswordBytes && stored.substr(0, kHashPrefix.size()) == kHashPrefix;
}

namespace {

// Returns whether a stored hash was made with the settings this program writes.
bool hasOurHashSettings(const std::string& stored)
{
    // The library's own check compares time and memory but not the lanes, so the whole
    // head of the text is compared as well: "$argon2id$v=19$m=65536,t=2,p=1$".
    char head[64];
    std::snprintf(head, sizeof head, "$argon2id$v=%d$m=%zu,t=%llu,p=1$", kArgonVersion,
                  kMemLimit / 1024, kOpsLimit);
    return stored.size() < crypto_pwhash_STRBYTES && stored.rfind(head, 0) == 0
        && crypto_pwhash_str_needs_rehash(stored.c_str(), kOpsLimit, kMemLimit) == 0;
}

} // namespace

bool checkPassword(const std::string& stored, std::string_view typed)
{
    if (!isPasswordHash(stored))
        return stored == typed;
    return sodiumReady() && hasOurHashSettings(stored)
        && crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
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
