#pragma once
// The edge between the GBK bytes kept everywhere and the Unicode Qt draws and types:
// every widget converts here, and only here.

#include <QString>

#include <string>
#include <string_view>

namespace lv::ui {
// Returns the Unicode form of GBK bytes, for display.
QString gbkToQString(std::string_view gbk);
// Returns the GBK bytes of a Unicode text, for storage.
std::string qStringToGbk(const QString& text);

} // namespace lv::ui
