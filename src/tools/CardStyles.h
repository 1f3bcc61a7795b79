#pragma once
// The business-card styles: ten backgrounds, each with a thumbnail, and the rule that
// picks a contact's by its group from lorv.ini. The pictures are files of the program
// folder's cards/ (drawn by cards/painter, copied there by the build).

#include <string>
#include <string_view>
#include <vector>

namespace lv::tools {

// Card styles are numbered 0 to 9.
inline constexpr int kCardStyleCount = 10;
// The style of a card whose group has no style of its own.
inline constexpr int kFallbackCardStyle = 3;
// The folder of the program directory that holds the card pictures.
inline constexpr std::string_view kCardFolder = "cards";
// The sizes of a background and of a thumbnail, in pixels.
inline constexpr int kCardWidth = 360;
inline constexpr int kCardHeight = 200;
inline constexpr int kThumbnailWidth = 72;
inline constexpr int kThumbnailHeight = 40;

// Returns whether a number names a style.
constexpr bool isCardStyle(int style) { return style >= 0 && style < kCardStyleCount; }

// Returns the file name of a style's background in the card folder: "card01.png" for
// style 0; a number without a style gives the fallback's.
std::string cardBackgroundFile(int style);
// Returns the file name of a style's thumbnail: "thumb01.png" for style 0.
std::string cardThumbnailFile(int style);

// Returns the style of a contact's card: the style of the first group whose name
// equals the blank-trimmed group cell byte for byte, when that is a style at all;
// otherwise the fallback. styles[i] belongs to groupNames[i]; a missing one is 0.
int cardStyleFor(std::string_view groupCell, const std::vector<std::string>& groupNames, const std::vector<int>& styles);

// Returns the style of a contact's card by the groups and styles of lorv.ini in the
// program directory (their defaults when it holds none).
int cardStyleFor(std::string_view groupCell, const std::string& programDirectory);

} // namespace lv::tools
