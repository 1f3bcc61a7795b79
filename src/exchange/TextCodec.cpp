#include "exchange/TextCodec.h"

#include "base/Gbk.h"

#include <array>
#include <memory>

namespace lv::exchange {

namespace {

constexpr int kTrailCount = 0xFF - 0x40; // trail bytes 0x40..0xFE
constexpr char32_t kReplacement = 0xFFFD;

// Returns the code point a UTF-8 text of one character spells, or 0 when it holds
// anything else.
char32_t singleCodePoint(std::string_view s)
{
    if (s.empty())
        return 0;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    std::size_t n = b(0) < 0x80 ? 1 : b(0) >= 0xF0 ? 4 : b(0) >= 0xE0 ? 3 : 2;
    if (s.size() != n)
        return 0;
    char32_t c = n == 1 ? b(0) : n == 2 ? b(0) & 0x1F : n == 3 ? b(0) & 0x0F : b(0) & 0x07;
    for (std::size_t i = 1; i < n; ++i)
        c = (c << 6) | (b(i) & 0x3F);
    return c;
}

// The code points of every double-byte GBK character, 0 for a pair that is none.
class PairTable {
public:
    PairTable()
    {
        // One conversion of all pairs, each followed by a line feed: an invalid pair
        // decodes to U+FFFD and more, so each line tells its own pair's fate.
        std::string all;
        all.reserve(126 * kTrailCount * 3);
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                all += static_cast<char>(lead);
                all += static_cast<char>(trail);
                all += '\n';
            }
        }
        const std::string utf8 = toUtf8(all);
        std::size_t pos = 0;
        for (std::size_t i = 0; i < codes_.size() && pos <= utf8.size(); ++i) {
            std::size_t end = utf8.find('\n', pos);
            if (end == std::string::npos)
                end = utf8.size();
            const char32_t c = singleCodePoint(std::string_view(utf8).substr(pos, end - pos));
            codes_[i] = c == kReplacement ? 0 : c;
            pos = end + 1;
        }
    }
    char32_t at(unsigned char lead, unsigned char trail) const
    {
        return codes_[static_cast<std::size_t>(lead - 0x81) * kTrailCount + (trail - 0x40)];
    }

private:
    std::array<char32_t, 126 * kTrailCount> codes_{};
};

const PairTable& pairs()
{
    static const auto table = std::make_unique<PairTable>();
    return *table;
}

bool inRange(unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; }

// Calls emit with each code point of a GBK text.
template <typename Emit>
void decode(std::string_view gbk, Emit&& emit)
{
    const auto* p = reinterpret_cast<const unsigned char*>(gbk.data());
    const std::size_t n = gbk.size();
    const PairTable* table = nullptr;
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            emit(char32_t{b});
            ++i;
            continue;
        }
        if (b == 0x80) {
            // GB18030 has no single byte 0x80; the GBK code page, and the window, read
            // it as the euro sign.
            emit(char32_t{0x20AC});
            ++i;
            continue;
        }
        if (b == 0xFF || i + 1 >= n) {
            emit(kReplacement);
            ++i;
            continue;
        }
        const unsigned char t = p[i + 1];
        if (inRange(t, 0x30, 0x39)) {
            // A GB18030 four-byte sequence: rare, so the program's own decoder reads it.
            if (i + 3 < n && inRange(p[i + 2], 0x81, 0xFE) && inRange(p[i + 3], 0x30, 0x39)) {
                // Invalid bytes decode to more than one character (U+FFFD and the
                // digits), so a single one, even U+FFFD, is the sequence's own.
                const char32_t c = singleCodePoint(toUtf8(gbk.substr(i, 4)));
                if (c != 0) {
                    emit(c);
                    i += 4;
                    continue;
                }
            }
            emit(kReplacement);
            ++i;
            continue;
        }
        if (!inRange(t, 0x40, 0xFE) || t == 0x7F) {
            emit(kReplacement);
            ++i;
            continue;
        }
        if (!table)
            table = &pairs();
        const char32_t c = table->at(b, t);
        if (c == 0) {
            emit(kReplacement);
            ++i;
            continue;
        }
        emit(c);
        i += 2;
    }
}

} // namespace

void appendUtf16(std::string_view gbk, std::u16string& out)
{
    out.reserve(out.size() + gbk.size());
    decode(gbk, [&](char32_t c) {
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    });
}

void appendUtf8(std::string_view gbk, std::string& out)
{
    out.reserve(out.size() + gbk.size() + gbk.size() / 2);
    decode(gbk, [&](char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    });
}

} // namespace lv::exchange
