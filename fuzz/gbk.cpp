// GBK/GB18030 conversion on any bytes, both ways. Bytes read as GBK always give valid
// UTF-8 that converts back to the same UTF-8; valid UTF-8 read as typed text survives
// the trip into GBK bytes and back unchanged, save GBK's private-use stand-ins, which
// come back as the characters they stand for.

#include "FuzzSupport.h"
#include "Utf8.h"

#include "base/Gbk.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = lv::fuzz::asText(data, size);

    const std::string utf8 = lv::toUtf8(bytes);
    FUZZ_CHECK(lv::fuzz::isValidUtf8(utf8));
    // Every byte gives at least one character; none gives more than a four-byte one.
    FUZZ_CHECK(utf8.size() <= bytes.size() * 4);
    FUZZ_CHECK(lv::toUtf8(lv::toGbk(utf8)) == utf8);

    const std::string gbk = lv::toGbk(bytes);
    if (lv::fuzz::isValidUtf8(bytes))
        FUZZ_CHECK(lv::toUtf8(gbk) == lv::fuzz::withStandInsResolved(bytes));
    return 0;
}
