#include "exchange/VCardReader.h"

#include "base/CharsetConverter.h"
#include "base/Text.h"
#include "exchange/ImportText.h"

#include <array>
#include <cstring>
#include <utility>

namespace lv::exchange {

namespace {

bool startsWithNoCase(std::string_view s, std::string_view word)
{
    return s.size() >= word.size() && text::equalsNoCase(s.substr(0, word.size()), word);
}

// Returns true when word occurs in s, ignoring case.
bool containsNoCase(std::string_view s, std::string_view word)
{
    for (std::size_t i = 0; i + word.size() <= s.size(); ++i)
        if (text::equalsNoCase(s.substr(i, word.size()), word))
            return true;
    return false;
}

// The part of a logical line before its value: where the encoding is named.
std::string_view head(std::string_view line) { return line.substr(0, line.find(':')); }

bool quotedPrintable(std::string_view line) { return containsNoCase(head(line), "QUOTED-PRINTABLE"); }

bool base64(std::string_view line)
{
    const std::string_view h = head(line);
    return containsNoCase(h, "BASE64") || containsNoCase(h, "ENCODING=B");
}


// Decodes quoted-printable text; an "=" not followed by two hex digits stays as it is.
void decodeQuotedPrintable(std::string_view in, std::string& out)
{
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '=' && i + 2 < in.size()) {
            const int hi = text::hexDigitValue(in[i + 1]);
            const int lo = text::hexDigitValue(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += in[i];
    }
}

// Decodes base64, skipping white space and stopping at the padding.
void decodeBase64(std::string_view in, std::string& out)
{
    static const auto table = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        return t;
    }();
    out.reserve(out.size() + in.size() * 3 / 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : in) {
        if (c == '=')
            break;
        const int v = table[static_cast<unsigned char>(c)];
        if (v < 0)
            continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out += static_cast<char>(bits >> 16);
            out += static_cast<char>(bits >> 8);
            out += static_cast<char>(bits);
            bits = 0;
            count = 0;
        }
    }
    if (count == 2) {
        out += static_cast<char>(bits >> 4);
    } else if (count == 3) {
        out += static_cast<char>(bits >> 10);
        out += static_cast<char>(bits >> 2);
    }
}

// Calls each(piece) for the pieces of s between unquoted separators.
template <typename Each>
void forEachUnquoted(std::string_view s, char separator, Each&& each)
{
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] == '"')
            quoted = !quoted;
        if (i == s.size() || (s[i] == separator && !quoted)) {
            each(s.substr(start, i - start));
            start = i + 1;
        }
    }
}

std::string_view unquoted(std::string_view s)
{
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        return s.substr(1, s.size() - 2);
    return s;
}

// Applies one type word ("work", "CELL") to a property; others ("JPEG", "x-custom")
// say nothing the table keeps.
void addType(std::string_view word, VCardProperty& p)
{
    const std::string w = text::toUpperAscii(text::trimSpace(unquoted(word)));
    struct Known {
        const char* word;
        std::uint32_t bit;
    };
    static const Known known[] = {
        {"HOME", kVCardHome}, {"WORK", kVCardWork},   {"CELL", kVCardCell},   {"MOBILE", kVCardCell},
        {"VOICE", kVCardVoice}, {"FAX", kVCardFax},   {"PAGER", kVCardPager}, {"PREF", kVCardPref},
    };
    for (const Known& k : known)
        if (w == k.word) {
            p.types |= k.bit;
            return;
        }
}

// A character set whose double-byte characters may hold the bytes of "\", ";" or ","
// as their second byte: the escapes are looked for only at character boundaries.
bool doubleByteCharset(std::string_view upperName)
{
    return upperName == "GBK" || upperName == "GB2312" || upperName == "GB18030" || upperName == "CP936" ||
           upperName == "X-GBK" || upperName == "EUC-CN" || upperName == "GB_2312-80" ||
           startsWithNoCase(upperName, "BIG5");
}

// The character sets whose bytes are GBK already.
bool gbkCharset(std::string_view upperName)
{
    return doubleByteCharset(upperName) && !startsWithNoCase(upperName, "BIG5");
}

} // namespace

// --- lines ----------------------------------------------------------------------------

std::string_view VCardLines::physical()
{
    const void* lf = std::memchr(text_.data() + pos_, '\n', text_.size() - pos_);
    const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text_.data()) : text_.size();
    std::size_t stop = end;
    if (stop > pos_ && text_[stop - 1] == '\r')
        --stop;
    const std::string_view line = text_.substr(pos_, stop - pos_);
    pos_ = lf ? end + 1 : end;
    return line;
}

bool VCardLines::next(std::string_view& line)
{
    if (pos_ >= text_.size())
        return false;
    const std::string_view first = physical();
    const bool qp = quotedPrintable(first);
    const bool b64 = !qp && base64(first);
    bool joined = false;
    auto current = [&] { return joined ? std::string_view(joined_) : first; };
    auto append = [&](std::string_view more, bool dropSoftBreak) {
        if (!joined) {
            joined_.assign(first);
            joined = true;
        }
        if (dropSoftBreak && !joined_.empty() && joined_.back() == '=')
            joined_.pop_back();
        joined_.append(more);
    };
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        const bool softBreak = qp && !current().empty() && current().back() == '=';
        if (c == ' ' || c == '\t') {
            append(physical().substr(1), softBreak);
            continue;
        }
        const std::string_view rest = text_.substr(pos_);
        if (softBreak && !startsWithNoCase(rest, "END:VCARD")) {
            append(physical(), true);
            continue;
        }
        // "PHOTO;ENCODING=BASE64;JPEG:" followed by lines of base64 that some phones do
        // not indent: base64 holds no colon, the next property does.
        if (b64 && c != '\r' && c != '\n') {
            const std::size_t lf = rest.find('\n');
            if (rest.substr(0, lf).find(':') == std::string_view::npos) {
                append(physical(), false);
                continue;
            }
        }
        break;
    }
    line = current();
    return true;
}

// --- one line -------------------------------------------------------------------------

bool splitVCardLine(std::string_view line, VCardLine& out)
{
    bool quoted = false;
    std::size_t colon = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string_view::npos)
        return false;
    const std::string_view before = line.substr(0, colon);
    const std::size_t semicolon = before.find(';');
    std::string_view name = before.substr(0, semicolon);
    out.params = semicolon == std::string_view::npos ? std::string_view() : before.substr(semicolon + 1);
    const std::size_t dot = name.rfind('.');
    out.group = dot == std::string_view::npos ? std::string_view() : name.substr(0, dot);
    out.name = text::trimSpace(dot == std::string_view::npos ? name : name.substr(dot + 1));
    out.value = line.substr(colon + 1);
    return !out.name.empty();
}

// --- values ---------------------------------------------------------------------------

// Decides each value's character set and turns it into GBK, with one converter per
// character set for the whole file.
class VCardReader::Decoder {
public:
    // How the bytes of a value are to be read.
    struct Charset {
        bool gbk = false;        // GBK bytes already
        bool doubleByte = false; // escapes only at character boundaries
        CharsetConverter* converter = nullptr;
    };

    // Returns how to read bytes that a CHARSET parameter (upper-cased, maybe empty) names.
    Charset charsetFor(std::string_view named, std::string_view bytes)
    {
        if (!named.empty()) {
            if (gbkCharset(named))
                return {true, true, nullptr};
            if (named == "UTF-8" || named == "UTF8")
                return {false, false, &utf8_};
            if (CharsetConverter* other = converter(named); other->valid())
                return {false, doubleByteCharset(named), other};
        }
        // No name, or one the system does not know: 3.0 and 4.0 values are UTF-8, and
        // a 2.1 value of an old Chinese phone is GBK, which is almost never valid UTF-8.
        if (isValidUtf8(bytes))
            return {false, false, &utf8_};
        return {true, true, nullptr};
    }

private:
    CharsetConverter* converter(std::string_view name)
    {
        for (auto& [known, c] : others_)
            if (known == name)
                return c.get();
        others_.emplace_back(std::string(name), std::make_unique<CharsetConverter>(std::string(name).c_str()));
        return others_.back().second.get();
    }

    CharsetConverter utf8_{"UTF-8"};
    std::vector<std::pair<std::string, std::unique_ptr<CharsetConverter>>> others_;
};

namespace {

// Appends text with the vCard escapes undone ("\n" a line feed, "\," a comma...);
// other backslashes stay.
void unescapeInto(std::string_view text, bool doubleByte, std::string& out)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (doubleByte && static_cast<unsigned char>(c) >= 0x81 && i + 1 < text.size()) {
            out += c;
            out += text[++i];
            continue;
        }
        if (c == '\\' && i + 1 < text.size()) {
            const char n = text[i + 1];
            if (n == 'n' || n == 'N') {
                out += '\n';
                ++i;
                continue;
            }
            if (n == ',' || n == ';' || n == '\\' || n == ':') {
                out += n;
                ++i;
                continue;
            }
        }
        out += c;
    }
}

// Calls each(piece) for the pieces of text between separators that no backslash
// escapes.
template <typename Each>
void forEachComponent(std::string_view text, char separator, bool doubleByte, Each&& each)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (doubleByte && c >= 0x81) {
            ++i;
            continue;
        }
        if (c == '\\') {
            ++i;
            continue;
        }
        if (text[i] == separator) {
            each(text.substr(start, i - start));
            start = i + 1;
        }
    }
    each(text.substr(start));
}

char separatorOf(std::string_view upperName)
{
    if (upperName == "N" || upperName == "ADR" || upperName == "ORG")
        return ';';
    if (upperName == "CATEGORIES")
        return ',';
    return 0;
}

} // namespace

VCardReader::VCardReader(std::string_view bytes, std::function<bool(std::string_view)> wanted)
    : text_(bytes), lines_(bytes), wanted_(std::move(wanted)), decoder_(std::make_unique<Decoder>())
{
    const SourceEncoding encoding = detectEncoding(bytes);
    if (encoding == SourceEncoding::Utf16Le || encoding == SourceEncoding::Utf16Be) {
        // The values are read as UTF-8 from here on; a CHARSET parameter in such a
        // file names what the writer had before, not these bytes.
        CharsetConverter(encoding == SourceEncoding::Utf16Le ? "UTF-16LE" : "UTF-16BE", "UTF-8")
            .append(bytes.substr(2), converted_);
        text_ = converted_;
    } else if (encoding == SourceEncoding::Utf8Bom) {
        text_ = bytes.substr(3);
    }
    lines_ = VCardLines(text_);
}

VCardReader::~VCardReader() = default;

bool VCardReader::next(VCard& card)
{
    card.version.clear();
    card.properties.clear();
    int depth = 0;
    std::string_view line;
    VCardLine parts;
    while (lines_.next(line)) {
        if (!splitVCardLine(line, parts))
            continue;
        if (text::equalsNoCase(parts.name, "BEGIN") && text::equalsNoCase(text::trimSpace(parts.value), "VCARD")) {
            ++depth; // a card inside a card (an AGENT of 2.1) is passed over
            continue;
        }
        if (text::equalsNoCase(parts.name, "END") && text::equalsNoCase(text::trimSpace(parts.value), "VCARD")) {
            if (depth > 0 && --depth == 0)
                return true;
            continue;
        }
        if (depth != 1)
            continue;
        if (text::equalsNoCase(parts.name, "VERSION")) {
            card.version = std::string(text::trimSpace(parts.value));
            continue;
        }
        readProperty(line, parts, card);
    }
    return depth > 0;
}

void VCardReader::readProperty(std::string_view logical, const VCardLine& line, VCard& card)
{
    const std::string name = text::toUpperAscii(line.name);
    if (wanted_ && !wanted_(name))
        return;
    VCardProperty p;
    if (keepLines_)
        p.line = logical;
    p.group = text::toUpperAscii(line.group);
    p.name = name;
    bool qp = false;
    bool b64 = false;
    std::string charset;
    forEachUnquoted(line.params, ';', [&](std::string_view param) {
        param = text::trimSpace(param);
        const std::size_t eq = param.find('=');
        if (eq == std::string_view::npos) {
            // 2.1 names types and encodings bare: "TEL;WORK;VOICE", "NOTE;QUOTED-PRINTABLE".
            if (text::equalsNoCase(param, "QUOTED-PRINTABLE"))
                qp = true;
            else if (text::equalsNoCase(param, "BASE64") || text::equalsNoCase(param, "B"))
                b64 = true;
            else
                addType(param, p);
            return;
        }
        const std::string key = text::toUpperAscii(text::trimSpace(param.substr(0, eq)));
        const std::string_view value = unquoted(text::trimSpace(param.substr(eq + 1)));
        if (key == "TYPE") {
            forEachUnquoted(value, ',', [&](std::string_view word) { addType(word, p); });
        } else if (key == "ENCODING") {
            qp = qp || text::equalsNoCase(value, "QUOTED-PRINTABLE");
            b64 = b64 || text::equalsNoCase(value, "BASE64") || text::equalsNoCase(value, "B");
        } else if (key == "CHARSET") {
            charset = text::toUpperAscii(value);
        } else if (key == "PREF") {
            p.types |= kVCardPref;
        }
    });

    std::string_view value = line.value;
    if (b64 || startsWithNoCase(value, "DATA:")) {
        // Pictures are kept; other binary values (keys, sounds) are passed over, but
        // their lines go with the card when lines are kept.
        const auto passOver = [&] {
            if (keepLines_)
                card.properties.push_back(std::move(p));
        };
        if (name != "PHOTO")
            return passOver();
        if (!b64) {
            // "data:image/jpeg;base64,/9j/..." of 4.0
            const std::size_t comma = value.find(',');
            if (comma == std::string_view::npos || !containsNoCase(value.substr(0, comma), ";BASE64"))
                return passOver();
            value.remove_prefix(comma + 1);
        }
        p.isBinary = true;
        decodeBase64(value, p.binary);
        card.properties.push_back(std::move(p));
        return;
    }
    std::string decoded;
    if (qp) {
        decodeQuotedPrintable(value, decoded);
        value = decoded;
    }
    const Decoder::Charset how = decoder_->charsetFor(charset, value);
    std::string part;
    auto addPart = [&](std::string_view raw) {
        part.clear();
        unescapeInto(raw, how.doubleByte, part);
        std::string out;
        if (how.gbk)
            out = std::move(part);
        else
            how.converter->append(part, out);
        p.parts.push_back(std::move(out));
    };
    if (const char separator = separatorOf(name))
        forEachComponent(value, separator, how.doubleByte, addPart);
    else
        addPart(value);
    card.properties.push_back(std::move(p));
}

} // namespace lv::exchange
