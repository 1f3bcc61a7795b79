#pragma once
// Code points of GB18030 text (GBK is its two-byte part). The book holds GBK bytes,
// yet typed text is converted with GB18030, so a name may carry four-byte sequences
// (喆 and 镕 are two-byte, 𠀀 is 0x95 0x32 0x82 0x36); matching by character needs
// both read as code points, with the same tables the conversion to UTF-8 uses.

#include <cstddef>
#include <string_view>

namespace lv::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Returns the code point of the character starting at bytes[at] and moves at past
// it. A byte that starts no valid sequence gives U+FFFD and is skipped alone, as
// toUtf8 replaces it. at must be below bytes.size().
char32_t nextCodePoint(std::string_view bytes, std::size_t& at);

} // namespace lv::text

namespace lv::text {

// Returns the length of the GB18030 sequence starting at bytes[at] by its form: 4 for
// lead, digit, lead, digit; 2 for a lead and a trail byte; 1 otherwise.
inline std::size_t sequenceLength(std::string_view bytes, std::size_t at)
{
    const auto b1 = static_cast<unsigned char>(bytes[at]);
    if (b1 < 0x81 || b1 == 0xFF || at + 1 >= bytes.size())
        return 1;
    const auto b2 = static_cast<unsigned char>(bytes[at + 1]);
    if (b2 >= 0x30 && b2 <= 0x39) {
        if (at + 3 < bytes.size()) {
            const auto b3 = static_cast<unsigned char>(bytes[at + 2]);
            const auto b4 = static_cast<unsigned char>(bytes[at + 3]);
            if (b3 >= 0x81 && b3 <= 0xFE && b4 >= 0x30 && b4 <= 0x39)
                return 4;
        }
        return 1;
    }
    return (b2 >= 0x40 && b2 <= 0xFE && b2 != 0x7F) ? 2 : 1;
}

} // namespace lv::text
