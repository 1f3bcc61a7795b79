#pragma once
// The pictures of the business-card styles, read from the program folder's cards/.
// A picture that is missing or unreadable gives a plain card of the same size, so a
// card always has a background.

#include <QImage>
#include <QPixmap>
#include <QSize>

#include <optional>
#include <string>

namespace lv::tools {

inline constexpr QSize kCardBackgroundSize{360, 200};
inline constexpr QSize kCardThumbnailSize{72, 40};
// The largest side a card picture may have; larger ones are refused.
inline constexpr int kMaxCardPictureSide = 2048;

// Returns the picture in a file, decoded by its content as PNG, BMP or JPEG, in the
// screen's opaque form; nullopt for another kind, a broken file or a side beyond the limit.
std::optional<QImage> decodeCardPicture(const std::string& path);

// Returns the background of a style; a number without a style gives the fallback's.
QPixmap cardBackground(const std::string& programDirectory, int style);
// Returns the thumbnail of a style; a number without a style gives the fallback's.
QPixmap cardThumbnail(const std::string& programDirectory, int style);

} // namespace lv::tools
