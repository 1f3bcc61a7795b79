/*
 * Loads Qt's own Chinese translation from Qt's installed translations folder; a failed load yields
 * null rather than an empty translator.
 */
#include "ui/QtTranslations.h"

#include <QLibraryInfo>

namespace lv::ui {

std::unique_ptr<QTranslator> loadQtChinese()
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

} // namespace lv::ui
