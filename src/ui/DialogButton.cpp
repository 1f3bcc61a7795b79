#include "ui/DialogButton.h"

#include <QIcon>
#include <QPushButton>

namespace lv::ui {

QPushButton* dialogButton(const QString& text, const char* picture, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(QIcon(QStringLiteral(":/app/%1.svg").arg(QLatin1String(picture))), text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace lv::ui
