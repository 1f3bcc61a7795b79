/*
 * Detects how an imported file is encoded, converts it to GBK, and rewrites cell values so they
 * cannot split a book line. detectEncoding checks the byte-order marks first, then uses
 * firstHighByte to skip the leading ASCII and validates only the rest as UTF-8. gbkTextOf picks
 * the charset and the mark length from that result, and returns either the input view or storage.
 */
#include "exchange/ImportText.h"

#include "base/CharsetConverter.h"

#include <cstdint>
#include <cstring>

namespace lv::exchange {

namespace {

// "，" in GBK: A3 AC. No GBK trail byte is 0x2C, 0x0A or 0x0D, so a byte-wise
// replacement never cuts a double-byte character.
constexpr std::string_view kFullWidthComma = "\xA3\xAC";

// Returns the offset of the first byte from 0x80 up at or after from, or the size.
// Eight bytes at a time: most of a CSV file is ASCII digits and commas.
std::size_t firstHighByte(std::string_view bytes, std::size_t from)
{
    std::size_t i = from;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        // A byte of 0x80 or above sets its top bit, so a nonzero result means one of these eight
        // is high. The byte loop below then finds which one, and it also covers a tail shorter
        // than eight bytes.
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

} // namespace

bool isValidUtf8(std::string_view bytes)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = begin + bytes.size();
    const unsigned char* p = begin;
    while (p < end) {
        p = begin + firstHighByte(bytes, static_cast<std::size_t>(p - begin));
        if (p == end)
            break;
        const unsigned char c = *p;
        int more = 0;
        std::uint32_t min = 0;
        std::uint32_t cp = 0;
        // C0 and C1 are left out because they can only start overlong two-byte forms. min catches
        // longer overlong forms: for example, E0 80 80 decodes to 0, which is below 0x800, so it
        // is rejected.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1, min = 0x80, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2, min = 0x800, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // Fewer than more bytes remain after the lead byte. For example, a lone E4 as the last
        // byte gives end - p = 1, which is at most 2, so it is rejected.
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // F4 90 80 80 decodes to 0x110000 and is rejected, as are the surrogates ED A0 80 through
        // ED BF BF.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

SourceEncoding detectEncoding(std::string_view bytes)
{
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        return SourceEncoding::Utf8Bom;
    if (startsWith(bytes, "\xFF\xFE"))
        return SourceEncoding::Utf16Le;
    if (startsWith(bytes, "\xFE\xFF"))
        return SourceEncoding::Utf16Be;
    // Bytes before the first high byte are ASCII and valid in both encodings, so only the rest is
    // checked.
    const std::size_t high = firstHighByte(bytes, 0);
    if (high == bytes.size())
        return SourceEncoding::Gbk; // plain ASCII: nothing to convert
    return isValidUtf8(bytes.substr(high)) ? SourceEncoding::Utf8 : SourceEncoding::Gbk;
}

std::string_view gbkTextOf(std::string_view bytes, std::string& storage)
{
    const char* charset = nullptr;
    std::size_t mark = 0;
    switch (detectEncoding(bytes)) {
    case SourceEncoding::Gbk:
        return bytes;
    case SourceEncoding::Utf8:
        charset = "UTF-8";
        break;
    case SourceEncoding::Utf8Bom:
        charset = "UTF-8", mark = 3;
        break;
    case SourceEncoding::Utf16Le:
        charset = "UTF-16LE", mark = 2;
        break;
    case SourceEncoding::Utf16Be:
        charset = "UTF-16BE", mark = 2;
        break;
    }
    // The returned view points into storage and stays valid only while storage is unchanged.
    storage.clear();
    CharsetConverter(charset).append(bytes.substr(mark), storage);
    return storage;
}

void appendCellText(std::string_view value, std::string& out)
{
    // Runs between breaking bytes are copied with one append each. For example, "a,b\r\nc" becomes
    // "a，b  c", because CR and LF each become one blank.
    std::size_t from = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != ',' && c != '\n' && c != '\r')
            continue;
        out.append(value.substr(from, i - from));
        if (c == ',')
            out.append(kFullWidthComma);
        else
            out += ' ';
        from = i + 1;
    }
    out.append(value.substr(from));
}

} // namespace lv::exchange
