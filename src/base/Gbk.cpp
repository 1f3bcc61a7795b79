#include "base/Gbk.h"

#include "base/CharsetConverter.h"

#include <cerrno>
#include <iconv.h>

namespace lv {

namespace {

const auto kNoConverter = reinterpret_cast<iconv_t>(-1);

// GBK gave 24 characters two-byte codes before Unicode had them, and GBK systems
// read those codes as private-use stand-ins (U+E78D...). The system's GB18030 reads
// the codes as the characters themselves and has no bytes for the stand-ins, so a
// stand-in typed or imported would become '?'. It is written as its GBK code, as the
// GBK code page writes it, and reads back as the character it stands for.
struct StandIn {
    char16_t codePoint;
    char gbk[2];
};
constexpr StandIn kStandIns[] = {
    {u'\uE78D', {'\xA6', '\xD9'}}, {u'\uE78E', {'\xA6', '\xDA'}}, {u'\uE78F', {'\xA6', '\xDB'}},
    {u'\uE790', {'\xA6', '\xDC'}}, {u'\uE791', {'\xA6', '\xDD'}}, {u'\uE792', {'\xA6', '\xDE'}},
    {u'\uE793', {'\xA6', '\xDF'}}, {u'\uE794', {'\xA6', '\xEC'}}, {u'\uE795', {'\xA6', '\xED'}},
    {u'\uE796', {'\xA6', '\xF3'}}, {u'\uE816', {'\xFE', '\x51'}}, {u'\uE817', {'\xFE', '\x52'}},
    {u'\uE818', {'\xFE', '\x53'}}, {u'\uE81E', {'\xFE', '\x59'}}, {u'\uE826', {'\xFE', '\x61'}},
    {u'\uE82B', {'\xFE', '\x66'}}, {u'\uE82C', {'\xFE', '\x67'}}, {u'\uE831', {'\xFE', '\x6C'}},
    {u'\uE832', {'\xFE', '\x6D'}}, {u'\uE83B', {'\xFE', '\x76'}}, {u'\uE843', {'\xFE', '\x7E'}},
    {u'\uE854', {'\xFE', '\x90'}}, {u'\uE855', {'\xFE', '\x91'}}, {u'\uE864', {'\xFE', '\xA0'}},
};

// When the UTF-8 text at the front of rest is a stand-in, appends its GBK code and
// returns the bytes it took; otherwise returns 0.
std::size_t appendStandIn(std::string_view rest, std::string& out)
{
    if (rest.size() < 3 || static_cast<unsigned char>(rest[0]) != 0xEE)
        return 0;
    const auto b1 = static_cast<unsigned char>(rest[1]);
    const auto b2 = static_cast<unsigned char>(rest[2]);
    if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80)
        return 0;
    const auto c = static_cast<char16_t>(0xE000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
    for (const StandIn& s : kStandIns) {
        if (s.codePoint == c) {
            out.append(s.gbk, 2);
            return 3;
        }
    }
    return 0;
}

using Fallback = std::size_t (*)(std::string_view rest, std::string& out);

// Runs iconv over the whole input, appending to out; on a sequence it cannot take,
// appends what the fallback makes of it or else the replacement for one input byte,
// so conversion never stops early.
void convertInto(iconv_t cd, std::string_view in, std::string_view replacement, std::string& out,
                 Fallback fallback = nullptr)
{
    out.reserve(out.size() + in.size() * 3 / 2 + 4);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a truncated sequence at the end): replace one byte.
            std::size_t taken = fallback ? fallback(std::string_view(src, srcLeft), out) : 0;
            if (taken == 0) {
                out.append(replacement);
                taken = 1;
            }
            src += taken;
            srcLeft -= taken;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
}

std::string convert(const char* to, const char* from, std::string_view in, std::string_view replacement,
                    Fallback fallback = nullptr)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == kNoConverter)
        return std::string(in);
    std::string out;
    convertInto(cd, in, replacement, out, fallback);
    iconv_close(cd);
    return out;
}

bool isAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

std::string toGbk(std::string_view utf8)
{
    if (isAscii(utf8))
        return std::string(utf8);
    return convert("GB18030", "UTF-8", utf8, "?", appendStandIn);
}

std::string toUtf8(std::string_view gbk)
{
    if (isAscii(gbk))
        return std::string(gbk);
    return convert("UTF-8", "GB18030", gbk, "\xEF\xBF\xBD");
}

CharsetConverter::CharsetConverter(const char* from, const char* to)
    : cd_(iconv_open(to, from)),
      replacement_(std::string_view(to) == "UTF-8" ? "\xEF\xBF\xBD" : "?"),
      standIns_(std::string_view(from) == "UTF-8" && std::string_view(to) == "GB18030")
{
}

CharsetConverter::~CharsetConverter()
{
    if (valid())
        iconv_close(static_cast<iconv_t>(cd_));
}

bool CharsetConverter::valid() const { return static_cast<iconv_t>(cd_) != kNoConverter; }

void CharsetConverter::append(std::string_view text, std::string& out)
{
    if (!valid()) {
        out.append(text);
        return;
    }
    convertInto(static_cast<iconv_t>(cd_), text, replacement_, out, standIns_ ? appendStandIn : nullptr);
}

} // namespace lv
