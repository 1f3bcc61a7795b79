#include "ui/QtText.h"

#include "base/Gbk.h"

namespace lv::ui {

QString gbkToQString(std::string_view gbk) { return QString::fromStdString(toUtf8(gbk)); }

std::string qStringToGbk(const QString& text) { return toGbk(text.toStdString()); }

} // namespace lv::ui
