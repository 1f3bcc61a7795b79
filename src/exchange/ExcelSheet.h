#pragma once
// The rows an Excel export writes, whatever the format: the titles row, then one row
// per selected contact, each a list of GBK texts.

#include "base/Gbk.h"
#include "exchange/ExportSupport.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace lv::exchange {

// The sheet's name, and the defined name over its range.
inline constexpr std::string_view kSheetName = "Exceldemo";

// Calls addRow(cells) for the titles row and each selected contact's row, where cells
// points at 1 + the exported columns' texts: 序号 and the titles, then the contact's
// row number in the whole table (so a group's numbers have gaps) and its cells.
// Returns false when cancelled.
template <typename AddRow>
bool forEachSheetRow(const book::ContactBook& book, const ExportSelection& selection, const ExportProgress& progress,
                     AddRow&& addRow)
{
    std::vector<std::string_view> row(1 + selection.columns.size());
    const std::string numberTitle = gbk("序号");
    row[0] = numberTitle;
    for (std::size_t i = 0; i < selection.columns.size(); ++i)
        row[1 + i] = book.grid().cellText(0, selection.columns[i]);
    addRow(row.data());

    constexpr int kFields = kLastExportColumn - kFirstExportColumn + 1;
    std::string_view fields[kFields];
    char number[16];
    return forEachSelectedRow(book, selection, progress, [&](int r) {
        book.grid().cellTexts(r, kFirstExportColumn, kFields, fields);
        const int length = std::snprintf(number, sizeof number, "%d", r);
        row[0] = std::string_view(number, static_cast<std::size_t>(length));
        for (std::size_t i = 0; i < selection.columns.size(); ++i)
            row[1 + i] = fields[selection.columns[i] - kFirstExportColumn];
        addRow(row.data());
    });
}

} // namespace lv::exchange
