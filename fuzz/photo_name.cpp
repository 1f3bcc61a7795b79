// The photo window's opening on any photo name a book may hold. What it shows is the
// default photo or a regular file directly inside the photo folder, never a file
// elsewhere; a name it shows stays, any other is cleared; the book is never marked
// modified by opening.

#include "ImportChecks.h"

#include "app/PhotoAlbum.h"
#include "base/Gbk.h"
#include "book/PhotoName.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace {

// Pictures inside and beside the photo folder, and a folder within it.
void layFolder()
{
    static const bool laid = [] {
        namespace fs = std::filesystem;
        fs::create_directories(lv::fuzz::scratchPath("photoes/sub"));
        lv::fuzz::writeScratch("photoes/me.jpg", "inside");
        lv::fuzz::writeScratch("photoes/sub/me.jpg", "below");
        lv::fuzz::writeScratch("photoes/\xe4\xb9\x97.jpg", "inside, a 0x5C trail byte in GBK");
        lv::fuzz::writeScratch("outside.jpg", "outside");
        return true;
    }();
    (void)laid;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace lv;
    layFolder();
    fuzz::ImportTable table;
    table.grid.SetRowCount(2);
    const std::string_view name = fuzz::asText(data, size);
    (void)table.grid.SetCellText(1, book::kColPhoto, name);

    app::PhotoAlbum album(table.book);
    const std::string shown = album.openPhoto(1);
    const std::string_view cell = table.grid.cellText(1, book::kColPhoto);
    FUZZ_CHECK(!table.book.isModified());
    if (shown == album.defaultPhoto()) {
        FUZZ_CHECK(cell.empty());
        return 0;
    }
    FUZZ_CHECK(cell == name && book::isBarePhotoName(name));
    const std::filesystem::path path(shown);
    FUZZ_CHECK(path.parent_path() == book::photoFolder(fuzz::scratchDir()));
    FUZZ_CHECK(path.filename() == toUtf8(name));
    FUZZ_CHECK(std::filesystem::is_regular_file(path));
    return 0;
}
