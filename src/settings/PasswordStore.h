#pragma once
// The login password at rest: value "pwd" of HKEY_LOCAL_MACHINE "software\Rizodaz"
// holds a salted argon2id hash of it, or "" when no password is set. A value that is
// not such a hash is a password stored in the clear by an older version; it is
// compared as it stands and replaced by its hash at the first successful login.

#include "settings/RegistryStore.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lv::settings {

// The longest password in bytes of GBK text: 15 Latin letters, or 7 Chinese characters.
inline constexpr std::size_t kMaxPasswordBytes = 15;
inline constexpr std::string_view kPasswordKeyPath = "software\\Rizodaz";
inline constexpr std::string_view kPasswordValueName = "pwd";

// Returns typed GBK text cut to at most kMaxPasswordBytes without splitting a character,
// as the password fields refuse the byte that would not fit.
std::string cutPassword(std::string_view typed);

// Returns a salted argon2id hash of the password, or nullopt when hashing fails
// (the library cannot start or memory runs out).
std::optional<std::string> hashPassword(std::string_view typed);

// Returns whether a stored value is a hash rather than a password kept in the clear.
bool isPasswordHash(std::string_view stored);

// Returns whether typed matches the stored value: by hash, or byte-wise and with
// case for a password kept in the clear.
bool checkPassword(const std::string& stored, std::string_view typed);

enum class PasswordCheck { Accepted, Refused, StoreFailed };

// Opens and loads the password key of the store, checks typed against "pwd" and,
// when it matches a password kept in the clear, replaces that by its hash and saves.
[[nodiscard]] PasswordCheck checkStoredPassword(CRegistryStore& store, std::string_view typed);

enum class PasswordState { None, Set, StoreFailed };

// Opens and loads the password key of the store and tells whether a password is set.
[[nodiscard]] PasswordState hasPassword(CRegistryStore& store);

// Opens and loads the password key of the store and stores the hash of typed, or ""
// (no password) when typed is empty; fails when hashing or the store fails.
[[nodiscard]] bool setPassword(CRegistryStore& store, std::string_view typed);

} // namespace lv::settings
