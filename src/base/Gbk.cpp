#include "base/Gbk.h"

#include "base/CharsetConverter.h"

#include <cerrno>
#include <iconv.h>

namespace lv {

namespace {

const auto kNoConverter = reinterpret_cast<iconv_t>(-1);

// Runs iconv over the whole input, appending to out; on a sequence it cannot take,
// appends the replacement and skips one input byte, so conversion never stops early.
void convertInto(iconv_t cd, std::string_view in, std::string_view replacement, std::string& out)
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
            out.append(replacement);
            ++src;
            --srcLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
}

std::string convert(const char* to, const char* from, std::string_view in, std::string_view replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == kNoConverter)
        return std::string(in);
    std::string out;
    convertInto(cd, in, replacement, out);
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
    return convert("GB18030", "UTF-8", utf8, "?");
}

std::string toUtf8(std::string_view gbk)
{
    if (isAscii(gbk))
        return std::string(gbk);
    return convert("UTF-8", "GB18030", gbk, "\xEF\xBF\xBD");
}

CharsetConverter::CharsetConverter(const char* from, const char* to)
    : cd_(iconv_open(to, from)), replacement_(std::string_view(to) == "UTF-8" ? "\xEF\xBF\xBD" : "?")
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
    convertInto(static_cast<iconv_t>(cd_), text, replacement_, out);
}

} // namespace lv
