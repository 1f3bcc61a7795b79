// The Qt edge of the text conversion on any bytes: GBK bytes shown as a QString hold
// what the core's conversion gives, and anything Qt can hold in a QString taken from
// UTF-8 comes back unchanged from its GBK bytes. Needs QtCore only, no display.

#include "FuzzSupport.h"

#include "base/Gbk.h"
#include "ui/QtText.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = lv::fuzz::asText(data, size);

    const QString shown = lv::ui::gbkToQString(bytes);
    FUZZ_CHECK(shown.toStdString() == lv::toUtf8(bytes));

    const QString typed = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    FUZZ_CHECK(lv::ui::gbkToQString(lv::ui::qStringToGbk(typed)) == typed);
    return 0;
}
