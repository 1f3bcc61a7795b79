// The vCard import on any bytes: whatever it makes of them, a table whose cells
// carry no comma or line break and that saves and loads back cell for cell; every
// photo named in a row is a file of the photo folder. Reading the same bytes twice
// gives the same rows.

#include "ImportChecks.h"

#include "exchange/Import.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace lv;
    const std::string path = fuzz::writeScratch("in.vcf", fuzz::asText(data, size));
    fuzz::ImportTable first;
    const exchange::ImportResult r = exchange::importVCardFile(first.book, path, exchange::ImportMode::Replace);
    FUZZ_CHECK(!r.cancelled && first.prompt.shown.empty());
    // Bytes without a card are no address book: the table stays as it was, empty here.
    if (!r.opened) {
        FUZZ_CHECK(r.added == 0 && first.book.dataRowCount() == 0);
        return 0;
    }
    FUZZ_CHECK(first.book.dataRowCount() == std::max(r.added, 1));
    fuzz::checkImportedTable(first);
    for (int row = 1; row <= first.book.dataRowCount(); ++row) {
        const std::string_view photo = first.grid.cellText(row, book::kColPhoto);
        if (!photo.empty())
            FUZZ_CHECK(std::filesystem::is_regular_file(fuzz::scratchPath("photoes/" + std::string(photo))));
    }

    fuzz::ImportTable second;
    (void)exchange::importVCardFile(second.book, path, exchange::ImportMode::Replace);
    FUZZ_CHECK(second.book.dataRowCount() == first.book.dataRowCount());
    for (int row = 1; row <= first.book.dataRowCount(); ++row)
        for (int c = 0; c < book::kColumnCount; ++c)
            FUZZ_CHECK(second.grid.cellText(row, c) == first.grid.cellText(row, c));
    return 0;
}
