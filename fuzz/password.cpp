// The password check on any stored value. A value from registry.ini is outside input:
// checking against it must end soon and within bounded memory whatever cost figures a
// hash in it claims, clear text must compare byte for byte, and the cut of typed text
// must never split a character.

#include "FuzzSupport.h"

#include "settings/PasswordStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using lv::settings::checkPassword;
using lv::settings::cutPassword;
using lv::settings::isPasswordHash;

constexpr std::string_view kTyped = "lorvane";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string stored(lv::fuzz::asText(data, size));
    const bool accepted = checkPassword(stored, kTyped);
    if (!isPasswordHash(stored))
        FUZZ_CHECK(accepted == (stored == kTyped));

    // The same bytes as typed text: cut to the field's length on a character boundary.
    const std::string cut = cutPassword(stored);
    FUZZ_CHECK(cut.size() <= lv::settings::kMaxPasswordBytes);
    FUZZ_CHECK(stored.compare(0, cut.size(), cut) == 0);
    FUZZ_CHECK(cutPassword(cut) == cut);
    FUZZ_CHECK(cut.size() == stored.size() || cut.size() + 4 > lv::settings::kMaxPasswordBytes);
    return 0;
}
