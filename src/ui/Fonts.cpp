#include "ui/Fonts.h"

#include "ui/QtText.h"

#include <QApplication>
#include <QFontDatabase>

#include <algorithm>

namespace lv::ui {

namespace {

struct FaceMapping {
    const char16_t* windows;
    const char* installed[3];
};

// The serif Song face stands in for 宋体 and the brush-script Kai face for 隶书; both
// come with the Chinese font packages the program installs.
const FaceMapping kFaces[] = {
    {u"宋体", {"AR PL UMing CN", "WenQuanYi Micro Hei", "Noto Serif CJK SC"}},
    {u"隶书", {"AR PL UKai CN", "AR PL UMing CN", "WenQuanYi Micro Hei"}},
    {u"黑体", {"WenQuanYi Micro Hei", "AR PL UMing CN", "Noto Sans CJK SC"}},
    {u"楷体_GB2312", {"AR PL UKai CN", "AR PL UMing CN", "WenQuanYi Micro Hei"}},
};

QStringList available(const char* const (&names)[3])
{
    QStringList out;
    const QStringList families = QFontDatabase::families();
    for (const char* name : names)
        if (families.contains(QString::fromLatin1(name)))
            out << QString::fromLatin1(name);
    return out;
}

} // namespace

void installFontSubstitutes()
{
    for (const auto& face : kFaces) {
        const QStringList installed = available(face.installed);
        if (!installed.isEmpty())
            QFont::insertSubstitutions(QString::fromUtf16(face.windows), installed);
    }
    // Chinese text must never fall back to boxes: make the message font a CJK one.
    const QStringList ui = available({"WenQuanYi Micro Hei", "AR PL UMing CN", "Noto Sans CJK SC"});
    if (!ui.isEmpty()) {
        QFont font = QApplication::font();
        font.setFamilies(QStringList{font.family()} + ui);
        QApplication::setFont(font);
    }
}

QString mapFaceName(const QString& windowsFace)
{
    for (const auto& face : kFaces) {
        if (windowsFace == QString::fromUtf16(face.windows)) {
            const QStringList installed = available(face.installed);
            return installed.isEmpty() ? windowsFace : installed.front();
        }
    }
    return windowsFace;
}

QFont toQFont(const grid::FontDesc& desc)
{
    QFont font = QApplication::font();
    if (!desc.face.empty())
        font.setFamily(mapFaceName(gbkToQString(desc.face)));
    if (desc.height > 0)
        font.setPixelSize(desc.height);
    // Windows and Qt 6 share the 100..900 weight scale.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(desc.weight, 100, 900)));
    font.setItalic(desc.italic);
    return font;
}

} // namespace lv::ui
