/*
 * Both functions work byte by byte on their own and share no state. isValidUtf8 reads each lead
 * byte for a sequence length, rebuilds the code point from the continuation bytes, then rejects
 * out-of-range values. withStandInsResolved copies bytes through unchanged except three-byte
 * sequences led by 0xEE whose code point is in its table, which it re-encodes as the mapped
 * character.
 */
#pragma once
// A strict UTF-8 check for the conversion harnesses: the shortest form only, no
// surrogates, nothing past U+10FFFF. And what typed text is expected to read back as.

#include <cstddef>
#include <string>
#include <string_view>

namespace lv::fuzz {

inline bool isValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        char32_t c = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        // Starting at 0xC2 rejects overlong two-byte forms; for example C3 A9 decodes to 0xE9.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            c = b & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the string is invalid.
        if (i + length > s.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            // Each continuation byte must have the form 10xxxxxx.
            if ((t & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (t & 0x3F);
        }
        // This rejects overlong forms, such as E0 80 80 decoding to 0, and surrogates. Four-byte
        // sequences past U+10FFFF are rejected too, such as F4 90 80 80, which decodes to
        // 0x110000.
        if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

// Returns valid UTF-8 with GBK's private-use stand-ins replaced by the characters
// they stand for: the stand-ins keep their GBK codes, which read back as those.
inline std::string withStandInsResolved(std::string_view utf8)
{
    struct StandIn {
        char32_t standIn;
        char32_t character;
    };
    static constexpr StandIn kStandIns[] = {
        {0xE78D, 0xFE10},  {0xE78E, 0xFE12}, {0xE78F, 0xFE11},  {0xE790, 0xFE13}, {0xE791, 0xFE14},
        {0xE792, 0xFE15},  {0xE793, 0xFE16}, {0xE794, 0xFE17},  {0xE795, 0xFE18}, {0xE796, 0xFE19},
        {0xE816, 0x20087}, {0xE817, 0x20089}, {0xE818, 0x200CC}, {0xE81E, 0x9FB4}, {0xE826, 0x9FB5},
        {0xE82B, 0x9FB6},  {0xE82C, 0x9FB7}, {0xE831, 0x215D7}, {0xE832, 0x9FB8}, {0xE83B, 0x2298F},
        {0xE843, 0x9FB9},  {0xE854, 0x9FBA}, {0xE855, 0x241FE}, {0xE864, 0x9FBB},
    };
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b != 0xEE || i + 2 >= utf8.size()) {
            out += utf8[i++];
            continue;
        }
        // For example, EE 9E 8D gives 0xE000 | 0x780 | 0x0D = 0xE78D.
        const char32_t c = 0xE000 | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
                           (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
        const StandIn* found = nullptr;
        for (const StandIn& s : kStandIns)
            if (s.standIn == c)
                found = &s;
        if (!found) {
            out += utf8[i++];
            continue;
        }
        const char32_t r = found->character;
        // Mapped characters below 0x10000 take three bytes, for example 0xFE10 becomes EF B8 90;
        // the rest take four.
        if (r < 0x10000) {
            out += static_cast<char>(0xE0 | (r >> 12));
        } else {
            out += static_cast<char>(0xF0 | (r >> 18));
            out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
        }
        out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (r & 0x3F));
        i += 3;
    }
    return out;
}

} // namespace lv::fuzz
