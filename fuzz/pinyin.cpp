// The pinyin functions on any bytes. The initial of a text is a letter of the table or
// its own first byte; a name's own initials, typed in either case, match it; and any
// typed text against any name gives an answer without reading past either.

#include "FuzzSupport.h"

#include "app/Pinyin.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using lv::app::MatchesInitials;
using lv::app::PinyinInitial;

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = lv::fuzz::asText(data, size);

    const char initial = PinyinInitial(bytes);
    FUZZ_CHECK(bytes.empty() ? initial == '\0' : (initial == bytes.front() || isUpper(initial)));

    // Typed initials, then a zero byte, then the name.
    const std::size_t zero = bytes.find('\0');
    const std::string_view typed = bytes.substr(0, zero);
    const std::string_view name = zero == std::string_view::npos ? std::string_view() : bytes.substr(zero + 1);
    (void)MatchesInitials(typed, name);
    (void)MatchesInitials(name, typed);

    // Every character of a name counts as two bytes; where each has a table letter,
    // those letters are its initials.
    std::string upper;
    std::string lower;
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        const std::string_view rest = bytes.substr(at);
        const char letter = PinyinInitial(rest);
        if (!isUpper(letter))
            break;
        upper += letter;
        lower += static_cast<char>(letter - 'A' + 'a');
        FUZZ_CHECK(MatchesInitials(upper, bytes) && MatchesInitials(lower, bytes));
    }
    FUZZ_CHECK(!MatchesInitials("", bytes));
    return 0;
}
