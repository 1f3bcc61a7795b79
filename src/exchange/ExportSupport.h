#pragma once
// What the export writers share: the walk over the selected rows with its progress
// calls, and the results they return.

#include "base/AtomicFile.h"
#include "book/ContactBook.h"
#include "exchange/Export.h"

#include <string>
#include <string_view>

namespace lv::exchange {

// How many rows are walked between two progress calls.
inline constexpr int kProgressEvery = 4096;

// Returns true when a data row belongs to the selection's group, comparing the group
// cell with groupText byte for byte (or every row when all contacts are chosen).
inline bool rowSelected(const book::ContactBook& book, const ExportSelection& selection, std::string_view groupText,
                        int row)
{
    return selection.allContacts || book::isMemberExact(book.cell(row, book::kColGroup), groupText);
}

// Calls visit(row) for each selected data row in table order, and progress every few
// thousand rows. Returns false when the progress callback cancelled the walk.
template <typename Visit>
bool forEachSelectedRow(const book::ContactBook& book, const ExportSelection& selection,
                        const ExportProgress& progress, Visit&& visit)
{
    const int n = book.dataRowCount();
    for (int r = 1; r <= n; ++r) {
        if (progress && r % kProgressEvery == 0 && !progress(r, n))
            return false;
        if (rowSelected(book, selection, selection.group, r))
            visit(r);
    }
    return !progress || progress(n, n);
}

// Returns the number of selected data rows.
std::int64_t countSelectedRows(const book::ContactBook& book, const ExportSelection& selection);

// Results of the export writers.
ExportResult writtenResult(std::string message, std::int64_t contacts);
ExportResult cancelledResult();
// The file could not be created: the standard file error message.
ExportResult cannotCreateResult(const std::string& path, const FileResult& file);
// Writing failed: the export's own failure text, then the file and the system's reason.
ExportResult writeFailedResult(const std::string& path, const FileResult& file, std::string failure,
                               std::string title, PromptIcon icon);

// Ends a file export: nothing is kept when the walk was cancelled; otherwise the file
// is committed, and a failure is told with "导出失败" in a box of the program's title.
ExportResult finishExport(AtomicFile& out, const std::string& path, bool done, std::int64_t written,
                          PromptIcon failureIcon);

// Returns "导出成功！".
std::string exportDoneMessage();

} // namespace lv::exchange
