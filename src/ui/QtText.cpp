#include "ui/QtText.h"

#include "base/Gbk.h"

namespace lv::ui {

namespace {

constexpr unsigned char kEuroByte = 0x80;
constexpr char16_t kEuro = u'\u20AC';

bool inRange(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

// Returns how many bytes the character at i takes, as the GB18030 decoder reads it:
// a lead byte with a bad trail is one bad byte, so what follows starts afresh. In
// "\xC0\x80" the 0x80 is a trail byte (a character), in "a\x80" it stands alone.
std::size_t characterLength(std::string_view s, std::size_t i)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = at(i);
    if (!inRange(lead, 0x81, 0xFE))
        return 1;
    if (i + 1 < s.size() && (inRange(at(i + 1), 0x40, 0x7E) || inRange(at(i + 1), 0x80, 0xFE)))
        return 2;
    if (i + 3 < s.size() && inRange(at(i + 1), 0x30, 0x39) && inRange(at(i + 2), 0x81, 0xFE) &&
        inRange(at(i + 3), 0x30, 0x39))
        return 4;
    return 1;
}

} // namespace

QString gbkToQString(std::string_view gbk)
{
    // GB18030 has no single byte 0x80; the GBK code page reads it as the euro sign.
    QString out;
    std::size_t from = 0;
    std::size_t i = 0;
    while (i < gbk.size()) {
        if (static_cast<unsigned char>(gbk[i]) == kEuroByte) {
            out += QString::fromStdString(toUtf8(gbk.substr(from, i - from)));
            out += QChar(kEuro);
            from = ++i;
        } else {
            i += characterLength(gbk, i);
        }
    }
    out += QString::fromStdString(toUtf8(gbk.substr(from)));
    return out;
}

std::string qStringToGbk(const QString& text)
{
    // The euro sign goes back to the code page's single byte, not GB18030's A2 E3.
    std::string out;
    qsizetype from = 0;
    for (qsizetype i = text.indexOf(QChar(kEuro)); i >= 0; i = text.indexOf(QChar(kEuro), from)) {
        out += toGbk(text.mid(from, i - from).toStdString());
        out += static_cast<char>(kEuroByte);
        from = i + 1;
    }
    out += toGbk(text.mid(from).toStdString());
    return out;
}

} // namespace lv::ui
