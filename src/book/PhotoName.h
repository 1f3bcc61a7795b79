#pragma once
// The photo column names a file of the photo folder. The name comes from the book
// file, which anyone may have written, so it is checked before it becomes a path:
// "../lorv.ini" or "/etc/passwd" must never reach outside the folder.

#include <string>
#include <string_view>

namespace lv::book {

// The photo folder's name in the program directory.
inline constexpr std::string_view kPhotoFolderName = "photoes";

// Returns the photo folder of a program directory.
std::string photoFolder(const std::string& programDirectory);

// Returns true when a GBK photo name is one bare file name: not empty, not "." or "..",
// with no "/" or "\" (outside double-byte characters: 0x5C can be a trail byte) and no
// zero byte.
bool isBarePhotoName(std::string_view gbkName);

} // namespace lv::book
