#pragma once
// What the import harnesses check of a table after an import: no cell carries a
// comma or a line break, and the book saved and loaded again holds the same cells.

#include "FuzzSupport.h"
#include "support/FakePrompt.h"

#include "book/ContactBook.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace lv::fuzz {

// A contact table shaped as the main window's, in the scratch folder.
struct ImportTable {
    test::FakePrompt prompt;
    ui::grid::GridModel grid;
    book::ContactBook book{grid, prompt, scratchDir()};
    ImportTable() { book.Shape(); }
};

inline void checkImportedTable(ImportTable& table)
{
    const int rows = table.book.dataRowCount();
    FUZZ_CHECK(rows >= 1); // at least the placeholder row
    for (int r = 1; r <= rows; ++r) {
        FUZZ_CHECK(table.grid.GetCellText(r, 0) == std::to_string(r));
        for (int c = book::kColName; c < book::kColumnCount; ++c) {
            const std::string_view cell = table.grid.cellText(r, c);
            FUZZ_CHECK(cell.find_first_of(",\r\n") == std::string_view::npos);
        }
    }
    const std::string saved = scratchPath("imported.ctk");
    FUZZ_CHECK(table.book.SaveBook(saved).ok());
    ImportTable again;
    FUZZ_CHECK(again.book.LoadBook(saved));
    FUZZ_CHECK(again.book.dataRowCount() == rows);
    for (int r = 1; r <= rows; ++r)
        for (int c = book::kColName; c < book::kColumnCount; ++c)
            FUZZ_CHECK(again.grid.cellText(r, c) == table.grid.cellText(r, c));
}

} // namespace lv::fuzz
