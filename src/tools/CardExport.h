#pragma once
// Saving a business card as a picture: the file chooser the command asks with, and
// the writing of the captured card in the chosen format.

#include "base/Prompt.h"
#include "tools/DibImage.h"
#include "tools/JpegWriter.h"

#include <string_view>

namespace lv::tools {

enum class CardPictureFormat { Bmp, Jpeg };

// The quality a card is saved at as a JPEG.
inline constexpr int kCardJpegQuality = 100;

// Returns the chooser for saving the card of a contact (name in GBK): the file name
// "名片_" + name with the format's extension, its filter, and a question before a file
// is replaced.
FileChoice cardPictureChoice(std::string_view contactName, CardPictureFormat format);

// Writes the captured card to path in the format; JPEG library messages go to
// showMessage. Returns whether the file was written.
bool writeCardPicture(const DibImage* image, const std::string& path, CardPictureFormat format,
                      const JpegMessageSink& showMessage);

} // namespace lv::tools
