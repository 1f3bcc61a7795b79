#include "ui/grid/CharWidths.h"

namespace lv::ui::grid {

namespace {

// GBK's trail bytes: 0x40..0x7E and 0x80..0xFE. A byte 0x30..0x39 after a lead byte
// starts a four-byte GB18030 sequence instead.
constexpr bool isTrail(unsigned char b) { return b >= 0x40 && b != 0x7F && b != 0xFF; }

} // namespace

CharWidths::CharWidths() : ascii_(128 * 128, kUnknown), codes_(256 * 256, kUnknown)
{
    // Control characters (a tab, a stray carriage return) are laid out by rules of
    // their own.
    for (unsigned prev = 0; prev < 128; ++prev)
        for (unsigned b = 0; b < 128; ++b)
            if (b < 0x20 || b == 0x7F)
                ascii_[asciiSlot(static_cast<unsigned char>(prev), static_cast<unsigned char>(b))] = kShaped;
    // Pairs that are no character (a lone 0x80 or 0xFF, a lead byte before a byte that
    // cannot trail it) say so in the table, so sumFields needs no test of its own and
    // never steps over the comma after a lead byte: "张," cut to "\xD5,".
    for (unsigned lead = 0x80; lead < 256; ++lead)
        for (unsigned trail = 0; trail < 256; ++trail)
            if (lead == 0x80 || lead == 0xFF || !isTrail(static_cast<unsigned char>(trail)))
                codes_[codeSlot(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail))] = kShaped;
}

template <typename Ascii, typename Code>
std::int64_t CharWidths::walk(std::string_view gbk, Ascii ascii, Code code)
{
    const auto* p = reinterpret_cast<const unsigned char*>(gbk.data());
    const auto* const end = p + gbk.size();
    std::int64_t total = 0;
    unsigned char prev = 0;
    while (p < end) {
        const unsigned char b = *p;
        std::int32_t advance;
        if (b < 0x80) {
            advance = ascii(prev, b);
            prev = b;
            ++p;
        } else {
            // A lone 0x80 or 0xFF, a four-byte sequence or a text cut after its lead
            // byte is converted by rules of its own: left to the caller.
            if (b == 0x80 || b == 0xFF || end - p < 2 || !isTrail(p[1]))
                return kShaped;
            advance = code(b, p[1]);
            prev = 0;
            p += 2;
        }
        if (advance < 0)
            return advance;
        total += advance;
    }
    return total;
}

std::int64_t CharWidths::sum(std::string_view gbk) const
{
    return walk(
        gbk, [this](unsigned char prev, unsigned char b) { return ascii_[asciiSlot(prev, b)]; },
        [this](unsigned char lead, unsigned char trail) { return codes_[codeSlot(lead, trail)]; });
}

void CharWidths::sumFields(std::string_view line, int fields, std::int64_t* out) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const auto* const end = p + line.size();
    const std::int32_t* const ascii = ascii_.data();
    const std::int32_t* const codes = codes_.data();
    int f = 0;
    bool more = true; // the line has a field f
    while (f < fields && more) {
        // Negative entries leave their sign in seen: the field is left to the caller.
        std::int64_t total = 0;
        std::int32_t seen = 0;
        unsigned char prev = 0;
        while (p < end) {
            const unsigned char b = *p;
            if (b < 0x80) {
                if (b == ',')
                    break;
                const std::int32_t advance = ascii[asciiSlot(prev, b)];
                seen |= advance;
                total += advance;
                prev = b;
                ++p;
                continue;
            }
            const std::int32_t advance = p + 1 < end ? codes[codeSlot(b, p[1])] : kShaped;
            seen |= advance;
            total += advance;
            prev = 0;
            // A pair that is no character moves on by one byte only, so that a comma
            // after a lead byte still ends the field.
            p += advance < 0 ? 1 : 2;
        }
        out[f++] = seen < 0 ? kShaped : total;
        more = p < end;
        p += more ? 1 : 0; // past the comma
    }
    for (; f < fields; ++f)
        out[f] = 0;
}

std::int64_t CharWidths::fill(std::string_view gbk, Source& source)
{
    return walk(
        gbk,
        [&](unsigned char prev, unsigned char b) {
            std::int32_t& entry = ascii_[asciiSlot(prev, b)];
            if (entry == kUnknown)
                entry = source.asciiAdvance(prev, b);
            return entry;
        },
        [&](unsigned char lead, unsigned char trail) {
            std::int32_t& entry = codes_[codeSlot(lead, trail)];
            if (entry == kUnknown)
                entry = source.codeAdvance(lead, trail);
            return entry;
        });
}

} // namespace lv::ui::grid
