#pragma once
// GBK text helpers. Every text in memory is GBK bytes; these functions work on
// bytes and know where double-byte characters begin, because a GBK trail byte
// can be an ASCII letter or digit (李 is 0xC0 0xEE, but 0x81 0x41 ends in 'A').

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lv::text {

// Returns true when b starts a double-byte GBK character.
constexpr bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// Returns the byte length (1 or 2) of the character starting at pos.
inline std::size_t charLength(std::string_view s, std::size_t pos)
{
    return (isLeadByte(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size()) ? 2 : 1;
}

// Returns the text without leading and trailing blanks (' ' only; tabs stay).
std::string_view trimBlanks(std::string_view s);
// Returns the text without leading blanks.
std::string_view trimLeftBlanks(std::string_view s);
// Returns the text without leading and trailing white space (space, tab, CR, LF, VT, FF).
std::string_view trimSpace(std::string_view s);

// Returns a copy with ASCII letters upper-cased; double-byte characters stay whole.
std::string toUpperAscii(std::string_view s);
// Returns a copy with ASCII letters lower-cased; double-byte characters stay whole.
std::string toLowerAscii(std::string_view s);
// Returns true when both texts are equal with ASCII letters folded to one case.
bool equalsNoCase(std::string_view a, std::string_view b);

// Returns the byte offset of the first occurrence of needle in hay, byte for byte and
// wherever it starts, or npos. An empty needle is found at 0.
std::size_t findBytes(std::string_view hay, std::string_view needle);

// Returns the byte offset of the first occurrence of needle in hay that starts at a
// character boundary of hay, or npos. An empty needle is found at 0.
std::size_t findAtBoundary(std::string_view hay, std::string_view needle);
// Returns true when hay contains needle at a character boundary.
inline bool containsAtBoundary(std::string_view hay, std::string_view needle)
{
    return findAtBoundary(hay, needle) != std::string_view::npos;
}
// Returns how many bytes of s equal c, wherever they stand.
std::size_t countByte(std::string_view s, char c);

// Returns true when the text holds the ASCII character c outside double-byte characters.
bool containsAsciiChar(std::string_view s, char c);

// Returns the fields of s split at every sep, with no quoting ("a,,b" gives 3 fields).
std::vector<std::string_view> split(std::string_view s, char sep);

// Returns the integer that the leading decimal digits (after leading white space and
// an optional sign) spell, as atoi does; a text without them gives 0. Overflow saturates.
int leadingInt(std::string_view s);

// Returns the value of a hexadecimal digit, either case, or -1 for any other byte.
int hexDigitValue(char c);

// Returns n formatted with "%d".
std::string fromInt(long long n);

// Appends a value to a line of a tab-separated file of ours, its tabs, line breaks and
// backslashes written "\t", "\n", "\r" and "\\". Byte by byte, as the unescaping
// goes: a GBK trail byte can be 0x5C ("\x95\x5C" is one character), and doubling it
// as any other backslash keeps the round trip exact without knowing where characters
// start.
void appendTabEscaped(std::string_view value, std::string& out);
// Returns a value so escaped as it was; a backslash before anything else stays.
std::string tabUnescaped(std::string_view value);

} // namespace lv::text
