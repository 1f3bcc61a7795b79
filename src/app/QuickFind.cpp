/*
 * Decides whether a quick-find text stands for a contact, by name, telephone or e-mail. The query
 * constructor turns the text into units (ASCII letters and digits folded to lower case, ü as v,
 * other characters as code points), marks the units that begin a blank-separated piece, and
 * collects phone digits when the text reads as a number. A name matches when consecutive
 * characters of it, separators skipped, cover all units, each character either equalling the next
 * unit or spelling a prefix of one of its readings. Short texts use per-set bitmask moves prepared
 * once, and a process-wide table gives each two-byte code's reading set.
 */
#include "app/QuickFind.h"

#include "app/PinyinReadings.h"
#include "base/CodePoints.h"
#include "base/Text.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace lv::app {

namespace {

// Trail bytes run from 0x40 to 0xFE (191 of them) and lead bytes from 0x81 to 0xFE (126), which
// gives the table's size.
constexpr int kTrailCount = 191;
constexpr int kTwoByteCount = 126 * kTrailCount;
// What a two-byte code stands for in a name, beside its reading set (0 and above).
constexpr std::int16_t kNoReading = -1; // matched only as itself
constexpr std::int16_t kSkipped = -2;   // a separator: 、 ・ and the like
constexpr std::int16_t kNotOne = -3;    // no character: its bytes are read one by one

// Separators among non-ASCII characters: a name's "阿依·木" is typed without the dot.
bool isWideSeparator(char32_t cp)
{
    return cp == 0x00B7 || cp == 0x2022 || cp == 0x2027 || cp == 0x3000 || cp == 0x3001 || cp == 0x30FB ||
           cp == 0xFF0E || cp == 0xFF0C;
}

bool isAsciiAlnum(unsigned char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

char32_t foldAscii(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Returns the unit a name or typed character gives, or 0 for a separator.
char32_t unitOf(char32_t cp)
{
    // Punctuation and other ASCII symbols are separators, as are the wide ones below; every other
    // character stands for itself.
    if (cp < 0x80)
        return isAsciiAlnum(static_cast<unsigned char>(cp)) ? foldAscii(cp) : 0;
    if (isWideSeparator(cp))
        return 0;
    if (cp == 0x00FC || cp == 0x00DC) // ü typed on a Western keyboard
        return 'v';
    return cp;
}

// The readings of every two-byte code, looked up once per process.
struct TwoByteSets {
    std::array<std::int16_t, kTwoByteCount> set{};
    TwoByteSets()
    {
        for (int lead = 0; lead < 126; ++lead)
            for (int t = 0; t < kTrailCount; ++t) {
                const char bytes[2] = {static_cast<char>(0x81 + lead), static_cast<char>(0x40 + t)};
                std::size_t at = 0;
                const char32_t cp = text::nextCodePoint(std::string_view(bytes, 2), at);
                std::int16_t& out = set[static_cast<std::size_t>(lead * kTrailCount + t)];
                // A pair that does not decode to one character in exactly two bytes is marked
                // kNotOne, and matchesName then decodes it together with what follows.
                if (at != 2)
                    out = kNotOne;
                else if (unitOf(cp) == 0)
                    out = kSkipped;
                else
                    out = static_cast<std::int16_t>(readingSetOf(cp));
            }
    }
};

const TwoByteSets& twoByteSets()
{
    // Built on first use; a function-local static is initialised once even when quick find's
    // parallel runs reach it together.
    static const std::unique_ptr<TwoByteSets> instance = std::make_unique<TwoByteSets>();
    return *instance;
}

// A typed letter against a letter of a reading: u also stands for ü (v).
bool letterMatches(char32_t typed, char reading)
{
    return typed == static_cast<char32_t>(reading) || (reading == 'v' && typed == 'u');
}

bool isNumberSeparator(char c) { return c == ' ' || c == '-' || c == '+' || c == '(' || c == ')' || c == '.' || c == '/'; }

} // namespace

void appendPhoneDigits(std::string_view cell, std::string& out)
{
    // Non-ASCII characters are stepped over whole, so none of their bytes is taken as a digit;
    // "(010) 8888-1234" gives "01088881234".
    for (std::size_t at = 0; at < cell.size();) {
        const char c = cell[at];
        if (static_cast<unsigned char>(c) < 0x80) {
            if (c >= '0' && c <= '9')
                out += c;
            ++at;
        } else {
            at += text::sequenceLength(cell, at);
        }
    }
}

QuickFindQuery::QuickFindQuery(std::string_view typed) : key_(text::trimBlanks(typed))
{
    bool blank = false;
    for (std::size_t at = 0; at < key_.size();) {
        const char32_t unit = unitOf(text::nextCodePoint(key_, at));
        // A separator only marks that the next unit starts a new piece; a leading one marks
        // nothing, since the first unit never starts a piece.
        if (unit == 0) {
            blank = true;
            continue;
        }
        pieceStart_.push_back(blank && !units_.empty());
        units_.push_back(unit);
        // Once a non-ASCII unit is typed, names are decoded character by character so their
        // characters can be compared with it.
        wideUnits_ = wideUnits_ || unit >= 0x80;
        blank = false;
    }
    for (const char c : key_)
        keyAscii_ = keyAscii_ && static_cast<unsigned char>(c) < 0x80;
    for (const char32_t unit : units_)
        if (unit >= '0' && unit <= '9') {
            nameDigit_ = static_cast<char>(unit);
            break;
        }

    // Only digits and the separators of a written number qualify: "138-0013" collects "1380013",
    // while "a1" collects nothing.
    bool number = !key_.empty();
    for (const char c : key_)
        number = number && ((c >= '0' && c <= '9') || isNumberSeparator(c));
    if (number)
        appendPhoneDigits(key_, digits_);
    // transitions_ is read only by the bitmask path of matchesName; longer texts go step by step
    // instead.
    if (!units_.empty() && units_.size() <= kTableUnits)
        prepareTransitions();
}

void QuickFindQuery::prepareTransitions()
{
    const std::size_t m = units_.size();
    const int sets = readingSetCount();
    // Entry s * m + from holds, as bits, the typed positions that one character of reading set s
    // can reach from position from.
    transitions_.assign(static_cast<std::size_t>(sets) * m, 0);
    // The typed positions each letter is at: a reading can only start where its first
    // letter was typed (or u, for a reading starting with v).
    std::vector<std::size_t> at[26];
    for (std::size_t i = 0; i < m; ++i)
        if (units_[i] >= 'a' && units_[i] <= 'z')
            at[units_[i] - 'a'].push_back(i);
    for (int s = 0; s < sets; ++s) {
        std::uint64_t* row = &transitions_[static_cast<std::size_t>(s) * m];
        for (const std::uint16_t id : readingSetView(s)) {
            const std::string_view reading = syllableText(id);
            const int first = reading[0] - 'a';
            for (const int letter : {first, first == 'v' - 'a' ? 'u' - 'a' : -1}) {
                if (letter < 0)
                    continue;
                for (const std::size_t from : at[letter]) {
                    // Each matched letter extends the reach by one, so every prefix of the reading
                    // counts: zhang typed as z, zh or zha all advance. A reading may start at a
                    // piece start but never run into the next piece.
                    std::size_t k = 0;
                    while (from + k < m && k < reading.size() && (k == 0 || !pieceStart_[from + k]) &&
                           letterMatches(units_[from + k], reading[k])) {
                        ++k;
                        row[from] |= std::uint64_t{1} << (from + k);
                    }
                }
            }
        }
    }
}

bool QuickFindQuery::matchesName(std::string_view name) const
{
    const std::size_t m = units_.size();
    if (m == 0)
        return false;
    // A digit typed is matched only by that digit in the name, never by a reading:
    // a number's search skips the names without it.
    if (nameDigit_ != 0 && (name.empty() || std::memchr(name.data(), nameDigit_, name.size()) == nullptr))
        return false;
    if (m > kTableUnits)
        return matchesNameStepByStep(name);
    const TwoByteSets& sets = twoByteSets();
    // Bit i of reach means the first i units have been matched by the characters just read; bit m,
    // done, means all of them.
    const std::uint64_t done = std::uint64_t{1} << m;
    std::uint64_t reach = 0; // typed positions a run of characters ending here reaches
    for (std::size_t at = 0; at < name.size();) {
        const auto b = static_cast<unsigned char>(name[at]);
        char32_t unit;
        int set = -1;
        if (b < 0x80) {
            ++at;
            if (!isAsciiAlnum(b))
                continue;
            unit = foldAscii(b);
        } else {
            const std::size_t before = at;
            std::int16_t twoByte = kNoReading;
            const auto b2 = at + 1 < name.size() ? static_cast<unsigned char>(name[at + 1]) : 0u;
            // A GBK double-byte code by its lead and trail ranges; 0x7F is never a trail.
            const bool pair = b >= 0x81 && b <= 0xFE && b2 >= 0x40 && b2 <= 0xFE && b2 != 0x7F;
            if (pair)
                twoByte = sets.set[static_cast<std::size_t>((b - 0x81) * kTrailCount + (b2 - 0x40))];
            // With an ASCII-only text the table's set is enough: no typed unit can equal a
            // non-ASCII character, so it is not decoded.
            if (pair && !wideUnits_ && twoByte != kNotOne) {
                at += 2;
                if (twoByte == kSkipped)
                    continue;
                unit = 0x80; // no typed unit is compared with it
                set = twoByte;
            } else {
                unit = unitOf(text::nextCodePoint(name, at));
                if (unit == 0)
                    continue;
                // A two-byte character decoded here keeps the table's set, a longer one is looked
                // up, and an undecodable one has none.
                set = unit == text::kReplacementChar ? -1 : at - before == 2 ? twoByte : readingSetOf(unit);
            }
        }
        // Position 0 is always open, so a match may begin at any character; what no move carries
        // on is lost, so matched characters must follow one another. Typing zs: 张 (zhang) from 0
        // reaches 1, then 三 (san) from 1 reaches 2, which is done.
        const std::uint64_t from = (reach | 1) & (done - 1);
        std::uint64_t next = 0;
        if (set >= 0) {
            const std::uint64_t* row = &transitions_[static_cast<std::size_t>(set) * m];
            for (std::uint64_t f = from; f; f &= f - 1)
                next |= row[std::countr_zero(f)];
        }
        // The placeholder 0x80 skips the direct comparison; a unit equal to the one at i moves
        // from i to i + 1.
        if (unit < 0x80 || wideUnits_)
            for (std::uint64_t f = from; f; f &= f - 1) {
                const int i = std::countr_zero(f);
                if (units_[static_cast<std::size_t>(i)] == unit)
                    next |= std::uint64_t{2} << i;
            }
        reach = next;
        if (reach & done)
            return true;
    }
    return false;
}

bool QuickFindQuery::matchesNameStepByStep(std::string_view name) const
{
    const std::size_t m = units_.size();
    if (m == 0)
        return false;
    // Same walk as matchesName, with a vector of positions and each character's readings looked up
    // afresh, for texts too long for the bit table.
    std::vector<bool> reach(m + 1, false);
    for (std::size_t at = 0; at < name.size();) {
        const char32_t unit = unitOf(text::nextCodePoint(name, at));
        if (unit == 0)
            continue;
        reach[0] = true;
        std::vector<bool> next(m + 1, false);
        const std::vector<std::string_view> readings =
            unit == text::kReplacementChar ? std::vector<std::string_view>() : readingsOf(unit);
        for (std::size_t from = 0; from < m; ++from) {
            if (!reach[from])
                continue;
            if (units_[from] == unit)
                next[from + 1] = true;
            for (const std::string_view reading : readings)
                for (std::size_t k = 0; from + k < m && k < reading.size(); ++k) {
                    if ((k > 0 && pieceStart_[from + k]) || !letterMatches(units_[from + k], reading[k]))
                        break;
                    next[from + k + 1] = true;
                }
        }
        reach = std::move(next);
        if (reach[m])
            return true;
    }
    return false;
}

bool QuickFindQuery::matchesPhone(std::string_view cell) const
{
    // A cell has no more digits than bytes, so a shorter cell cannot hold the typed digits.
    if (digits_.empty() || cell.size() < digits_.size())
        return false;
    std::string cellDigits;
    appendPhoneDigits(cell, cellDigits);
    return cellDigits.find(digits_) != std::string::npos;
}

bool QuickFindQuery::matchesEmail(std::string_view cell) const
{
    const std::size_t n = key_.size();
    if (n == 0 || cell.size() < n)
        return false;
    const auto first = static_cast<char>(foldAscii(static_cast<unsigned char>(key_[0])));
    // Candidate starts are character boundaries of the cell only, and the walk stops once fewer
    // than n bytes remain.
    for (std::size_t at = 0; at + n <= cell.size();) {
        const char c = cell[at];
        const std::size_t len = static_cast<unsigned char>(c) < 0x80 ? 1 : text::sequenceLength(cell, at);
        if (static_cast<char>(foldAscii(static_cast<unsigned char>(c))) == first) {
            // Both sides start at a character and agree character by character (ASCII
            // letters folded), so a trail byte is never folded: 丄's 0x41 is no 'A'.
            std::size_t j = 0;
            while (j < n) {
                // An ASCII key is walked byte by byte without measuring sequences.
                const std::size_t keyLen = keyAscii_ ? 1 : text::sequenceLength(key_, j);
                if (keyLen == 1) {
                    if (foldAscii(static_cast<unsigned char>(cell[at + j])) != foldAscii(static_cast<unsigned char>(key_[j])))
                        break;
                } else if (std::memcmp(cell.data() + at + j, key_.data() + j, keyLen) != 0) {
                    break;
                }
                j += keyLen;
            }
            if (j >= n)
                return true;
        }
        at += len;
    }
    return false;
}

bool QuickFindQuery::matches(const QuickFindCells& cells) const
{
    if (matchesName(cells.name))
        return true;
    // Telephones are tried only for a text that reads as a number; the e-mail is tried last,
    // against the whole trimmed text rather than its units.
    if (isNumber() && (matchesPhone(cells.mobile) || matchesPhone(cells.home) || matchesPhone(cells.office)))
        return true;
    return matchesEmail(cells.email);
}

} // namespace lv::app
