// One vCard value under the character sets and encodings the reader knows: the
// first two bytes choose a CHARSET parameter and an ENCODING, the rest is the value
// of a NOTE, an N and an ADR. The reader must find the card and its end, give a plain
// UTF-8 value as its GB18030 form and GBK bytes as they are, and split structured
// values at their separators only.

#include "FuzzSupport.h"

#include "base/Gbk.h"
#include "exchange/ImportText.h"
#include "exchange/VCardReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const char* const kCharsets[] = {"", ";CHARSET=UTF-8", ";CHARSET=GBK", ";CHARSET=GB2312", ";CHARSET=BIG5",
                                 ";CHARSET=ISO-8859-1", ";CHARSET=SHIFT_JIS", ";CHARSET=NO-SUCH-SET"};
const char* const kEncodings[] = {"", ";ENCODING=QUOTED-PRINTABLE", ";QUOTED-PRINTABLE", ";ENCODING=8BIT"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace lv;
    if (size < 2)
        return 0;
    const std::size_t charsetIndex = data[0] % std::size(kCharsets);
    const std::size_t encodingIndex = data[1] % std::size(kEncodings);
    // The value stays on one line: a line break would start another property.
    std::string value(fuzz::asText(data + 2, size - 2));
    std::replace(value.begin(), value.end(), '\n', ' ');
    std::replace(value.begin(), value.end(), '\r', ' ');
    const std::string params = std::string(kCharsets[charsetIndex]) + kEncodings[encodingIndex];
    const std::string text = "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE" + params + ":" + value + "\r\nN" + params + ":" +
                             value + "\r\nADR" + params + ":" + value + "\r\nEND:VCARD\r\n";
    exchange::VCardReader reader(text);
    exchange::VCard card;
    FUZZ_CHECK(reader.next(card));
    exchange::VCard none;
    FUZZ_CHECK(!reader.next(none));
    FUZZ_CHECK(reader.offset() == text.size());
    const bool quotedPrintable = encodingIndex == 1 || encodingIndex == 2;
    // A soft break at the end of a quoted-printable value takes the next line in;
    // never the card's end.
    FUZZ_CHECK(card.properties.size() == 3 || (quotedPrintable && !card.properties.empty()));
    for (const auto& p : card.properties) {
        FUZZ_CHECK(!p.parts.empty());
        if (!quotedPrintable)
            FUZZ_CHECK(p.parts.size() <= static_cast<std::size_t>(std::count(value.begin(), value.end(), ';')) + 1);
    }
    const std::string& note = card.properties[0].parts[0];
    const bool plain = !quotedPrintable && value.find('\\') == std::string::npos;
    // A plain UTF-8 value is its GB18030 form; GBK bytes are kept as they are.
    if (plain && charsetIndex <= 1 && exchange::isValidUtf8(value))
        FUZZ_CHECK(note == toGbk(value));
    if (plain && (charsetIndex == 2 || charsetIndex == 3))
        FUZZ_CHECK(note == value);
    return 0;
}
