#pragma once
// GBK cell texts turned into the Unicode forms the exchange formats store: UTF-16
// for the Excel 97-2003 string table, UTF-8 for vCard and Office Open XML.
//
// An export converts every cell of a book, so this works from a table of the
// double-byte characters built once, instead of one converter call per cell (a
// converter opened for each of a million cells costs seconds). The table agrees with
// the program's one decode point (base/Gbk.h): GB18030 four-byte sequences, which a
// typed character outside GBK becomes, are passed to it, and a byte sequence that is
// not GB18030 becomes U+FFFD per offending byte, as there. A lone 0x80 is the euro
// sign, as the window shows it.

#include <cstdint>
#include <string>
#include <string_view>

namespace lv::exchange {

// Appends the UTF-16 code units of a GBK text to out.
void appendUtf16(std::string_view gbk, std::u16string& out);

// Appends the UTF-8 bytes of a GBK text to out.
void appendUtf8(std::string_view gbk, std::string& out);

// Returns the UTF-8 form of a GBK text.
inline std::string utf8Of(std::string_view gbk)
{
    std::string out;
    appendUtf8(gbk, out);
    return out;
}

} // namespace lv::exchange
