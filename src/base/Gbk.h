#pragma once
// Conversion between GBK (in memory and in files) and UTF-8 (at the edges: display,
// typing, Unicode file formats). GB18030 is the codec both ways: it is a superset of
// GBK, so any typed character survives the trip into bytes.

#include <string>
#include <string_view>

namespace lv {

// Returns the GB18030 bytes of a UTF-8 text; characters without a mapping become '?'.
// GBK's private-use stand-ins (U+E78D...) keep their two-byte GBK codes, which read
// back as the characters they stand for.
std::string toGbk(std::string_view utf8);

// Returns the UTF-8 form of GBK bytes; a byte sequence that is not valid GB18030
// becomes U+FFFD, one per offending byte.
std::string toUtf8(std::string_view gbk);

// Returns the GBK form of a UTF-8 source literal, for the program's own texts.
inline std::string gbk(std::string_view utf8Literal) { return toGbk(utf8Literal); }

} // namespace lv
