#include "ui/PictureFile.h"

#include "base/FileIo.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>

namespace lv::ui {

namespace {

// Returns whether every chunk of a PNG file lies inside the file. libpng allocates a
// chunk's declared length before it reads the chunk, so one that claims 1.6 GB at the
// end of a 300-byte file took that much memory before anything failed.
bool pngChunksFit(const char* bytes, std::size_t size)
{
    constexpr std::size_t kSignature = 8;
    constexpr std::size_t kFrame = 12; // length, type and CRC around the data
    std::size_t at = kSignature;
    while (at + kFrame <= size) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes + at);
        const std::size_t length = (std::size_t{p[0]} << 24) | (std::size_t{p[1]} << 16) | (std::size_t{p[2]} << 8) | p[3];
        if (length > size - at - kFrame)
            return false;
        at += kFrame + length;
    }
    return true;
}

} // namespace

std::optional<QImage> decodePictureFile(const std::string& path, std::initializer_list<const char*> formats,
                                        int maxSide, std::size_t maxBytes)
{
    FileBuffer file;
    if (!readWholeFile(path, file, maxBytes).ok())
        return std::nullopt;
    QByteArray bytes = QByteArray::fromRawData(file.bytes.get(), static_cast<qsizetype>(file.size));
    QBuffer device(&bytes);
    if (!device.open(QIODevice::ReadOnly))
        return std::nullopt;
    // By content, as the platform's picture loader goes: a file's name says nothing.
    const QByteArray format = QImageReader::imageFormat(&device);
    if (std::none_of(formats.begin(), formats.end(), [&](const char* f) { return format == f; }))
        return std::nullopt;
    if (format == "png" && !pngChunksFit(file.bytes.get(), file.size))
        return std::nullopt;
    QImageReader reader(&device, format);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide))
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.width() > maxSide || image.height() > maxSide)
        return std::nullopt;
    // The screen's own form: opaque pixels, compared and copied as they are.
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace lv::ui
