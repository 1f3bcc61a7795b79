#pragma once
// Writes a captured picture as a baseline JPEG file through libjpeg's compression
// interface. The library's messages go to a caller-given sink (the card shows them in
// a "JPEG Error" box); a fatal error abandons the file and leaves the target as it was.

#include "tools/DibImage.h"

#include <functional>
#include <string>

namespace lv::tools {

// Receives each message of the JPEG library, in its own words.
using JpegMessageSink = std::function<void(const std::string& message)>;

// Writes image as a baseline JPEG of the given quality (0 to 100) to path. On failure
// *error tells why: "Invalid input data" for a quality out of range, no image, no
// error text or an empty path; "Cannot open " and the path for a file that cannot be
// created; the library's message after one of its fatal errors. Success leaves *error
// empty.
bool writeJpeg(const DibImage* image, int quality, const std::string& path, std::string* error,
               const JpegMessageSink& showMessage = {});

} // namespace lv::tools
