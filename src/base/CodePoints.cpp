/*
 * Decodes one GB18030 character at a time into a Unicode code point, using two tables built on
 * first use by running every two-byte and every BMP four-byte sequence through the system's
 * GB18030 converter. Four-byte sequences above the BMP are computed arithmetically instead. Each
 * unreadable byte yields U+FFFD and advances by one.
 */
#include "base/CodePoints.h"

#include <array>
#include <cstdint>
#include <iconv.h>
#include <memory>

namespace lv::text {

namespace {

// A lead is 0x81..0xFE (126 values) and a trail 0x40..0xFE, so a pair (lead, trail) sits at
// (lead-0x81)*191 + (trail-0x40).
constexpr int kTrailCount = 191; // 0x40..0xFE, of which 0x7F is no trail
constexpr int kTwoByteCount = 126 * kTrailCount;
constexpr int kFourByteBmp = 39420; // 0x81308130..0x8431A439 cover the rest of the BMP
// For 0x90 0x30 0x81 0x30 the formula in nextCodePoint gives ((15*10+0)*126+0)*10+0 = 189000.
constexpr std::uint32_t kSupplementaryFirst = 189000; // linear index of 0x90308130

// The two-byte and four-byte BMP sequences decoded once by the system's GB18030
// converter, so this agrees with toUtf8 sequence for sequence.
struct Tables {
    std::array<char32_t, kTwoByteCount> twoByte{};
    std::array<char16_t, kFourByteBmp> fourByte{};

    Tables()
    {
        // When GB18030 cannot be opened, every entry is U+FFFD, so every non-ASCII byte is later
        // skipped alone.
        iconv_t cd = iconv_open("UTF-32LE", "GB18030");
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            twoByte.fill(kReplacementChar);
            fourByte.fill(static_cast<char16_t>(kReplacementChar));
            return;
        }
        for (int lead = 0; lead < 126; ++lead)
            for (int t = 0; t < kTrailCount; ++t) {
                const char in[2] = {static_cast<char>(0x81 + lead), static_cast<char>(0x40 + t)};
                twoByte[static_cast<std::size_t>(lead * kTrailCount + t)] = decode(cd, in, 2);
            }
        // Inverts the four-byte linear formula: the last digit, then the third byte (base 126),
        // then the lead and the second digit.
        for (int linear = 0; linear < kFourByteBmp; ++linear) {
            int rest = linear;
            const char b4 = static_cast<char>(0x30 + rest % 10);
            rest /= 10;
            const char b3 = static_cast<char>(0x81 + rest % 126);
            rest /= 126;
            const char in[4] = {static_cast<char>(0x81 + rest / 10), static_cast<char>(0x30 + rest % 10), b3, b4};
            const char32_t cp = decode(cd, in, 4);
            // fourByte holds char16_t, so any result above U+FFFF is stored as U+FFFD.
            fourByte[static_cast<std::size_t>(linear)] = cp <= 0xFFFF ? static_cast<char16_t>(cp) : u'\uFFFD';
        }
        iconv_close(cd);
    }

    static char32_t decode(iconv_t cd, const char* bytes, std::size_t size)
    {
        char* src = const_cast<char*>(bytes);
        std::size_t srcLeft = size;
        unsigned char out[8];
        char* dst = reinterpret_cast<char*>(out);
        std::size_t dstLeft = sizeof out;
        // Resets the converter's state, so a failed earlier sequence cannot affect this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Success needs the whole input consumed and exactly one UTF-32 unit of four bytes
        // produced.
        if (rc == static_cast<std::size_t>(-1) || srcLeft != 0 || sizeof out - dstLeft != 4)
            return kReplacementChar;
        return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24);
    }
};

const Tables& tables()
{
    // Built once, on the first call, about 175 KB on the heap; static initialisation makes
    // concurrent first calls wait for the one build.
    static const std::unique_ptr<Tables> instance = std::make_unique<Tables>();
    return *instance;
}

bool isDigitByte(unsigned char c) { return c >= 0x30 && c <= 0x39; }
bool isLeadOrThird(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

} // namespace

char32_t nextCodePoint(std::string_view bytes, std::size_t& at)
{
    const auto b1 = static_cast<unsigned char>(bytes[at]);
    if (b1 < 0x80) {
        ++at;
        return b1;
    }
    const std::size_t left = bytes.size() - at;
    if (isLeadOrThird(b1) && left >= 2) {
        const auto b2 = static_cast<unsigned char>(bytes[at + 1]);
        if (b2 >= 0x40 && b2 <= 0xFE && b2 != 0x7F) {
            // A table entry of U+FFFD is treated as no sequence, so the lead byte falls through
            // and is skipped alone.
            const char32_t cp = tables().twoByte[static_cast<std::size_t>((b1 - 0x81) * kTrailCount + (b2 - 0x40))];
            if (cp != kReplacementChar) {
                at += 2;
                return cp;
            }
        } else if (isDigitByte(b2) && left >= 4) {
            const auto b3 = static_cast<unsigned char>(bytes[at + 2]);
            const auto b4 = static_cast<unsigned char>(bytes[at + 3]);
            if (isLeadOrThird(b3) && isDigitByte(b4)) {
                const std::uint32_t linear =
                    (((b1 - 0x81u) * 10 + (b2 - 0x30u)) * 126 + (b3 - 0x81u)) * 10 + (b4 - 0x30u);
                char32_t cp = kReplacementChar;
                if (linear < kFourByteBmp)
                    cp = tables().fourByte[linear];
                else if (linear >= kSupplementaryFirst && linear - kSupplementaryFirst <= 0xFFFFF)
                    cp = 0x10000 + (linear - kSupplementaryFirst);
                if (cp != kReplacementChar) {
                    at += 4;
                    return cp;
                }
            }
        }
    }
    ++at;
    return kReplacementChar;
}

} // namespace lv::text
