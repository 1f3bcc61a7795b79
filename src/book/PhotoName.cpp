#include "book/PhotoName.h"

#include "base/FileIo.h"
#include "base/Text.h"

namespace lv::book {

std::string photoFolder(const std::string& programDirectory)
{
    return joinPath(programDirectory, kPhotoFolderName);
}

bool isBarePhotoName(std::string_view gbkName)
{
    if (gbkName.empty() || gbkName == "." || gbkName == "..")
        return false;
    // "/" is never a trail byte (they start at 0x40), so a byte search is exact.
    if (gbkName.find('/') != std::string_view::npos || gbkName.find('\0') != std::string_view::npos)
        return false;
    return !text::containsAsciiChar(gbkName, '\\');
}

} // namespace lv::book
