// The Qt edge of the text conversion on any bytes. Without the byte 0x80, which the
// edge alone reads as the euro sign, GBK bytes shown as a QString hold what the core's
// conversion gives; what is shown is shown the same after a trip through its GBK
// bytes; and any QString taken from UTF-8 comes back unchanged from its GBK bytes,
// save GBK's private-use stand-ins, which come back as the characters they stand for.
// Needs QtCore only, no display.

#include "FuzzSupport.h"
#include "Utf8.h"

#include "base/Gbk.h"
#include "ui/QtText.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = lv::fuzz::asText(data, size);

    const QString shown = lv::ui::gbkToQString(bytes);
    if (bytes.find('\x80') == std::string_view::npos)
        FUZZ_CHECK(shown.toStdString() == lv::toUtf8(bytes));
    FUZZ_CHECK(lv::ui::gbkToQString(lv::ui::qStringToGbk(shown)) == shown);

    const QString typed = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const QString expected = QString::fromStdString(lv::fuzz::withStandInsResolved(typed.toStdString()));
    FUZZ_CHECK(lv::ui::gbkToQString(lv::ui::qStringToGbk(typed)) == expected);
    return 0;
}
