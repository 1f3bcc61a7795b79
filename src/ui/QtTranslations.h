#pragma once
// Qt's own texts in Chinese: the buttons of message boxes (确定, 是, 否, 取消), the
// file and print dialogs, the editors' context menus.

#include <QTranslator>

#include <memory>

namespace lv::ui {

// Returns Qt's Chinese translations, read from Qt's translations folder, or null when
// they are not installed (the package qt6-translations-l10n on Debian).
std::unique_ptr<QTranslator> loadQtChinese();

} // namespace lv::ui
