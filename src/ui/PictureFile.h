#pragma once
// Pictures read from files beside the program (skins, business cards), which anyone
// may have replaced: decoded by their content, only in the kinds the caller names,
// never larger than it allows.

#include <QImage>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>

namespace lv::ui {

// Returns the picture in a file of at most maxBytes, in the screen's opaque form, when
// its content is one of formats (as Qt names them: "bmp", "jpeg", "gif", "png") and
// neither side exceeds maxSide; nullopt otherwise.
std::optional<QImage> decodePictureFile(const std::string& path, std::initializer_list<const char*> formats,
                                        int maxSide, std::size_t maxBytes);

} // namespace lv::ui
