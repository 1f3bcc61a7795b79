#pragma once
// The pictures of the business-card styles, read from the program folder's cards/.
// A picture that is missing or unreadable gives a plain card of the same size, so a
// card always has a background.

#include <QPixmap>
#include <QSize>

#include <string>

namespace lv::tools {

inline constexpr QSize kCardBackgroundSize{360, 200};
inline constexpr QSize kCardThumbnailSize{72, 40};

// Returns the background of a style; a number without a style gives the fallback's.
QPixmap cardBackground(const std::string& programDirectory, int style);
// Returns the thumbnail of a style; a number without a style gives the fallback's.
QPixmap cardThumbnail(const std::string& programDirectory, int style);

} // namespace lv::tools
