#pragma once
// Lays the card pictures of the source tree into a test's program folder, as the
// build lays them into the program's.

#include "support/TempDir.h"

#include <filesystem>

namespace lv::test {

inline void copyCardPictures(const TempDir& programFolder)
{
    const std::filesystem::path to = std::filesystem::path(programFolder.path()) / "cards";
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(LORVANE_SOURCE_DIR) / "cards"))
        if (entry.path().extension() == ".png")
            std::filesystem::copy_file(entry.path(), to / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
}

} // namespace lv::test
