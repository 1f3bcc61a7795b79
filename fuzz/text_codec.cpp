// The exports' table-driven GBK decoder on any bytes, against the window's conversion:
// both must read every byte sequence as the same characters (the euro sign for a lone
// 0x80, U+FFFD for what is not GB18030), in UTF-8 and in UTF-16 alike.

#include "FuzzSupport.h"

#include "exchange/TextCodec.h"
#include "ui/QtText.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = lv::fuzz::asText(data, size);
    const QString shown = lv::ui::gbkToQString(bytes);

    FUZZ_CHECK(lv::exchange::utf8Of(bytes) == shown.toStdString());

    std::u16string utf16 = u"kept";
    lv::exchange::appendUtf16(bytes, utf16);
    FUZZ_CHECK(utf16.substr(0, 4) == u"kept");
    FUZZ_CHECK(utf16.substr(4) == std::u16string_view(reinterpret_cast<const char16_t*>(shown.utf16()),
                                                      static_cast<std::size_t>(shown.size())));
    return 0;
}
