// A business card's picture, any bytes, as the card folder of the program holds it:
// only PNG, BMP and JPEG within the side limit decode, in the screen's opaque form; a
// card's background and a thumbnail are that picture, or a plain card of their own
// size when it does not decode; the background drawn on a card the size of the
// template fills it as the card window does.
// Needs QtGui, on the offscreen platform.

#include "FuzzSupport.h"

#include "tools/CardPictures.h"

#include <QGuiApplication>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> app(new QGuiApplication(*argc, *argv));
    std::filesystem::create_directories(lv::fuzz::scratchPath("cards"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace lv::tools;
    const std::string_view bytes = lv::fuzz::asText(data, size);
    const std::string path = lv::fuzz::writeScratch("cards/card01.png", bytes);
    lv::fuzz::writeScratch("cards/thumb01.png", bytes);

    const std::optional<QImage> picture = decodeCardPicture(path);
    if (picture) {
        FUZZ_CHECK(!picture->isNull());
        FUZZ_CHECK(picture->width() <= kMaxCardPictureSide && picture->height() <= kMaxCardPictureSide);
        FUZZ_CHECK(picture->format() == QImage::Format_RGB32);
    }
    const QPixmap background = cardBackground(lv::fuzz::scratchDir(), 0);
    const QPixmap thumbnail = cardThumbnail(lv::fuzz::scratchDir(), 0);
    FUZZ_CHECK(background.size() == (picture ? picture->size() : kCardBackgroundSize));
    FUZZ_CHECK(thumbnail.size() == (picture ? picture->size() : kCardThumbnailSize));
    if (picture)
        FUZZ_CHECK(background.toImage().convertToFormat(QImage::Format_RGB32) == *picture);

    // The card window's paint: the picture at its own size inside a thin frame.
    QImage card(362, 203, QImage::Format_RGB32);
    card.fill(Qt::white);
    {
        QPainter painter(&card);
        painter.drawPixmap(1, 1, background);
    }
    if (picture && picture->width() >= 1 && picture->height() >= 1)
        FUZZ_CHECK(card.pixel(1, 1) == picture->pixel(0, 0));
    return 0;
}
