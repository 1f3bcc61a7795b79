#include "tools/CardPictures.h"

#include "tools/CardStyles.h"

#include <QPainter>

namespace lv::tools {

namespace {

QPixmap load(const std::string& programDirectory, const std::string& file, QSize size)
{
    QPixmap picture;
    const std::string path = programDirectory + "/" + std::string(kCardFolder) + "/" + file;
    if (picture.load(QString::fromStdString(path)))
        return picture;
    // Plain paper with a hairline edge, for a folder that lacks the picture.
    QPixmap plain(size);
    plain.fill(QColor(0xFA, 0xF8, 0xF2));
    QPainter p(&plain);
    p.setPen(QColor(0xC8, 0xC0, 0xB0));
    p.drawRect(plain.rect().adjusted(0, 0, -1, -1));
    return plain;
}

} // namespace

QPixmap cardBackground(const std::string& programDirectory, int style)
{
    return load(programDirectory, cardBackgroundFile(style), kCardBackgroundSize);
}

QPixmap cardThumbnail(const std::string& programDirectory, int style)
{
    return load(programDirectory, cardThumbnailFile(style), kCardThumbnailSize);
}

} // namespace lv::tools
