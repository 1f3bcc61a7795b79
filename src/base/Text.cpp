/*
 * Helpers for GBK byte texts: trimming, ASCII case folding, searching, counting, splitting, number
 * parsing and tab escaping. Case folding, case-blind comparison and the ASCII character test step
 * through the text with charLength, so a trail byte that looks like a letter or the wanted byte is
 * never changed or matched. findAtBoundary takes candidate offsets from findBytes and keeps a
 * character walk alongside them to reject hits inside a double-byte character. With SSE2,
 * findBytes and countByte test sixteen positions at a time, and a plain loop finishes whatever is
 * left.
 */
#include "base/Text.h"

#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lv::text {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only one-byte characters reach fold. A lone lead byte at the end is one as well, but upper and
// lower change only a-z and A-Z, so it stays as it is.
template <typename Fold>
std::string foldAscii(std::string_view s, Fold fold)
{
    std::string out(s);
    for (std::size_t i = 0; i < out.size();) {
        const std::size_t n = charLength(out, i);
        if (n == 1)
            out[i] = fold(out[i]);
        i += n;
    }
    return out;
}

} // namespace

std::string_view trimBlanks(std::string_view s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // first was found, so last is found too and is at or after it; " ab " gives first 1, last 2,
    // "ab".
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

std::string_view trimLeftBlanks(std::string_view s)
{
    const auto first = s.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : s.substr(first);
}

std::string_view trimSpace(std::string_view s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isSpace(s[b]))
        ++b;
    while (e > b && isSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string toUpperAscii(std::string_view s) { return foldAscii(s, upper); }
std::string toLowerAscii(std::string_view s) { return foldAscii(s, lower); }

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size();) {
        // The length comes from a alone. The sizes are equal, so b[i + 1] exists whenever a[i + 1]
        // does.
        const std::size_t n = charLength(a, i);
        if (n == 2) {
            // A double-byte character compares as it stands: its trail byte may look
            // like a letter, and folding it would equate two different characters.
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
        } else if (upper(a[i]) != upper(b[i])) {
            return false;
        }
        i += n;
    }
    return true;
}

std::size_t findBytes(std::string_view hay, std::string_view needle)
{
    const std::size_t n = needle.size();
    if (n == 0)
        return 0;
    if (n > hay.size())
        return std::string_view::npos;
    if (n == 1) {
        const void* hit = std::memchr(hay.data(), needle[0], hay.size());
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data()) : std::string_view::npos;
    }
    const char* const base = hay.data();
    // n <= hay.size() was checked above, so this cannot wrap; hay 10 and n 3 give starts 0 to 7.
    const std::size_t last = hay.size() - n; // the last possible start
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen starts at a time: a start is a candidate when both the first and the
    // last byte of the needle are in place. In GBK text a lead byte alone is common;
    // the pair rarely is, so few candidates reach the full comparison.
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i tail = _mm_set1_epi8(needle.back());
    // The sixteen starts i to i + 15 are all at most last, so the second load ends at last + n -
    // 1, the final byte of hay.
    for (; i + 16 <= last + 1; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + n - 1));
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, tail))));
        while (mask) {
            // The lowest bit is the leftmost candidate, so the first match returned is the
            // earliest one. First and last bytes already match, so memcmp checks the n - 2 bytes
            // between them; that is none when n is 2.
            const int bit = __builtin_ctz(mask);
            if (std::memcmp(base + i + static_cast<std::size_t>(bit) + 1, needle.data() + 1, n - 2) == 0)
                return i + static_cast<std::size_t>(bit);
            mask &= mask - 1;
        }
    }
#endif
    // Takes the starts the vector loop left over, or every start when SSE2 is absent.
    for (; i <= last; ++i)
        if (base[i] == needle.front() && std::memcmp(base + i + 1, needle.data() + 1, n - 1) == 0)
            return i;
    return std::string_view::npos;
}

std::size_t findAtBoundary(std::string_view hay, std::string_view needle)
{
    if (needle.empty())
        return 0;
    // Whole matches come from the fast search; a match that starts inside a
    // double-byte character is skipped by walking the characters up to it.
    std::size_t boundary = 0;
    std::size_t from = 0;
    // boundary only moves forward across hits, so the character walk costs one pass over hay in
    // all.
    while (from + needle.size() <= hay.size()) {
        const std::size_t hit = findBytes(hay.substr(from), needle);
        if (hit == std::string_view::npos)
            return std::string_view::npos;
        const std::size_t pos = from + hit;
        // boundary may already be past pos when an earlier walk overshot it. With hay "\x81\x41B"
        // and needle "AB", the hit at 1 finds boundary at 2, so it is skipped; from becomes 2, too
        // short for the needle, giving npos.
        while (boundary < pos)
            boundary += charLength(hay, boundary);
        if (boundary == pos)
            return pos;
        from = pos + 1;
    }
    return std::string_view::npos;
}

std::size_t countByte(std::string_view s, char c)
{
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    for (; i + 16 <= s.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
        // Each set bit stands for one equal byte; clearing the lowest bit counts them one by one.
        for (; mask; mask &= mask - 1)
            ++count;
    }
#endif
    for (; i < s.size(); ++i)
        count += s[i] == c;
    return count;
}

bool containsAsciiChar(std::string_view s, char c)
{
    // Steps by character, so a trail byte equal to c is not a match.
    for (std::size_t i = 0; i < s.size(); i += charLength(s, i))
        if (s[i] == c)
            return true;
    return false;
}

std::vector<std::string_view> split(std::string_view s, char sep)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        // An empty s gives one empty field, and a trailing sep gives an empty last field.
        const auto pos = s.find(sep, start);
        if (pos == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, pos - start));
        start = pos + 1;
    }
}

int leadingInt(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && isSpace(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    long long value = 0;
    // The value is compared with INT_MAX after each digit, so long long never overflows.
    // "-2147483648" reaches 2147483648 and returns INT_MIN, which is its exact value.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string fromInt(long long n) { return std::to_string(n); }

void appendTabEscaped(std::string_view value, std::string& out)
{
    for (const char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
}

std::string tabUnescaped(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // A backslash as the last byte has nothing to escape and is copied as it is.
        if (c != '\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        switch (value[i + 1]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        // An unknown escape keeps its backslash. continue skips the ++i, so the following byte is
        // read on its own: "\q" stays "\q".
        default: out += c; continue;
        }
        ++i;
    }
    return out;
}

} // namespace lv::text
