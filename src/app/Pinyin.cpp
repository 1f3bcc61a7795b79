#include "app/Pinyin.h"

#include "base/Text.h"

#include <array>
#include <cstddef>

namespace lv::app {

namespace {

struct LetterRange {
    int first;
    int last;
    char letter;
};

// First-level GB2312 codes by pinyin initial; no syllable starts with I, U or V.
constexpr std::array<LetterRange, 23> kLetterRanges{{
    {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB4ED, 'C'}, {0xB4EE, 0xB6E9, 'D'},
    {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'}, {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'},
    {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'}, {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'},
    {0xC4C3, 0xC5B5, 'N'}, {0xC5B6, 0xC5BD, 'O'}, {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'},
    {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'}, {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'},
    {0xCEF4, 0xD1B8, 'X'}, {0xD1B9, 0xD4D0, 'Y'}, {0xD4D1, 0xD7F9, 'Z'},
}};

// The table below is built from the ranges, which must be ordered and disjoint.
constexpr bool rangesOrdered()
{
    for (std::size_t i = 0; i < kLetterRanges.size(); ++i) {
        if (kLetterRanges[i].first > kLetterRanges[i].last)
            return false;
        if (i > 0 && kLetterRanges[i].first <= kLetterRanges[i - 1].last)
            return false;
    }
    return true;
}
static_assert(rangesOrdered());

constexpr int kFirstCode = kLetterRanges.front().first;
constexpr int kLastCode = kLetterRanges.back().last;

// The letter of every code from the first range's start to the last one's end (0 in
// the gaps): one load per name instead of a search, for filters over whole books.
constexpr std::array<char, kLastCode - kFirstCode + 1> kLetterOfCode = [] {
    std::array<char, kLastCode - kFirstCode + 1> table{};
    for (const LetterRange& r : kLetterRanges)
        for (int code = r.first; code <= r.last; ++code)
            table[static_cast<std::size_t>(code - kFirstCode)] = r.letter;
    return table;
}();

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

char PinyinInitial(std::string_view text)
{
    if (text.size() < 2)
        return text.empty() ? '\0' : text.front();
    // Signed bytes on purpose: a low trail byte borrows from the lead, so GBK's
    // 0xB0 0x41 lands on 0xB141 (a B) instead of below the table.
    const int s1 = static_cast<signed char>(text[0]);
    const int s2 = static_cast<signed char>(text[1]);
    const int code = (s1 + 257) * 256 + s2;
    if (code >= kFirstCode && code <= kLastCode)
        if (const char letter = kLetterOfCode[static_cast<std::size_t>(code - kFirstCode)])
            return letter;
    return text.front();
}

bool MatchesInitials(std::string_view initials, std::string_view name)
{
    const std::size_t n = initials.size();
    if (n == 0)
        return false;
    std::string_view rest = name;
    bool trailByte = false;
    for (std::size_t k = 0;; ++k) {
        // Fold only single-byte characters: a trail byte such as 0x61 is not an 'a'.
        const char typed = trailByte ? initials[k] : upperAscii(initials[k]);
        trailByte = !trailByte && k + 1 < n && text::isLeadByte(static_cast<unsigned char>(initials[k]));
        if (typed != PinyinInitial(rest))
            return false;
        if (k == n - 1)
            return true;
        // Every character counts as two bytes, ASCII included, so an odd name can
        // run out early; an exhausted name has initial 0, which no typed letter equals.
        const std::size_t skipped = 2 * (k + 1);
        rest = name.size() > skipped ? name.substr(skipped) : std::string_view{};
    }
}

} // namespace lv::app
