#pragma once
// The pictures of the business-card styles: a background of 360 × 200 pixels and a
// thumbnail of 72 × 40 for each. Plain coloured cards stand in until the card
// designs are drawn.

#include <QPixmap>

namespace lv::settings {

inline constexpr QSize kCardBackgroundSize{360, 200};
inline constexpr QSize kCardThumbnailSize{72, 40};

// Returns the background of a style; a number without a style gives the fallback's.
QPixmap cardBackground(int style);
// Returns the thumbnail of a style; a number without a style gives the fallback's.
QPixmap cardThumbnail(int style);

} // namespace lv::settings
