#include "tools/CardPictures.h"

#include "tools/CardStyles.h"
#include "ui/PictureFile.h"

#include <QPainter>

namespace lv::tools {

namespace {

// A card picture's file: far above a card's few hundred kilobytes.
constexpr std::size_t kMaxCardFileBytes = std::size_t{16} << 20;

QPixmap load(const std::string& programDirectory, const std::string& file, QSize size)
{
    const std::string path = programDirectory + "/" + std::string(kCardFolder) + "/" + file;
    if (const std::optional<QImage> picture = decodeCardPicture(path))
        return QPixmap::fromImage(*picture);
    // Plain paper with a hairline edge, for a folder that lacks the picture.
    QPixmap plain(size);
    plain.fill(QColor(0xFA, 0xF8, 0xF2));
    QPainter p(&plain);
    p.setPen(QColor(0xC8, 0xC0, 0xB0));
    p.drawRect(plain.rect().adjusted(0, 0, -1, -1));
    return plain;
}

} // namespace

std::optional<QImage> decodeCardPicture(const std::string& path)
{
    return ui::decodePictureFile(path, {"png", "bmp", "jpeg"}, kMaxCardPictureSide, kMaxCardFileBytes);
}

QPixmap cardBackground(const std::string& programDirectory, int style)
{
    return load(programDirectory, cardBackgroundFile(style), kCardBackgroundSize);
}

QPixmap cardThumbnail(const std::string& programDirectory, int style)
{
    return load(programDirectory, cardThumbnailFile(style), kCardThumbnailSize);
}

} // namespace lv::tools
