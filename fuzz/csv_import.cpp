// The CSV import on any bytes, replacing and appending: one row per line after the
// header (a UTF-16 file's lines counted after its conversion), numbers running on
// from the table's rows, and a table that saves and loads back cell for cell.

#include "ImportChecks.h"

#include "base/Gbk.h"
#include "exchange/Import.h"
#include "exchange/ImportText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace lv;
    const std::string_view input = fuzz::asText(data, size);
    const std::string path = fuzz::writeScratch("in.csv", input);

    std::string converted;
    const std::string_view text = exchange::gbkTextOf(input, converted);
    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n')
        ++lines;
    const int expected = lines > 1 ? static_cast<int>(lines - 1) : 0;

    fuzz::ImportTable replaced;
    const exchange::ImportResult r = exchange::importCsv(replaced.book, path, exchange::ImportMode::Replace);
    FUZZ_CHECK(r.opened && !r.cancelled && replaced.prompt.shown.empty());
    FUZZ_CHECK(r.added == expected);
    FUZZ_CHECK(replaced.book.dataRowCount() == std::max(expected, 1));
    fuzz::checkImportedTable(replaced);

    fuzz::ImportTable appended;
    appended.grid.InsertRow("1", -1);
    appended.grid.SetCellText(1, book::kColName, gbk("旧"));
    const exchange::ImportResult a = exchange::importCsv(appended.book, path, exchange::ImportMode::Append);
    FUZZ_CHECK(a.added == expected);
    FUZZ_CHECK(appended.book.dataRowCount() == expected + 1);
    FUZZ_CHECK(appended.grid.cellText(1, book::kColName) == gbk("旧"));
    fuzz::checkImportedTable(appended);
    return 0;
}
