#pragma once
// The contact table as an Excel workbook: one sheet named Exceldemo whose first row
// holds 序号 and the exported titles and whose further rows hold each contact's row
// number and cells, all as text, with a defined name Exceldemo over the whole range.
//
// A name ending in ".xlsx" gets an Office Open XML workbook (libxlsxwriter), any
// other our own Excel 97-2003 file. An existing file of the chosen name is refused,
// and so is a selection larger than the format's sheet, before anything is written.

#include "exchange/Export.h"

#include <cstdint>
#include <string>

namespace lv::exchange {

enum class ExcelFormat {
    Biff8,         // Excel 97-2003 (.xls): 65,536 rows
    OfficeOpenXml, // Excel 2007 and later (.xlsx): 1,048,576 rows
};

// Returns the format a chosen file name asks for: ".xlsx" in any case is the newer one.
ExcelFormat excelFormatFor(const std::string& path);

// Returns the most contacts a workbook of the format holds (a row is the titles).
std::int64_t maxExcelContacts(ExcelFormat format);

// Writes the workbook in the format the name asks for.
ExportResult exportExcel(const book::ContactBook& book, const ExportSelection& selection, const std::string& path,
                         const ExportProgress& progress = {});

// Writes the workbook in the given format, whatever the name.
ExportResult exportExcelAs(const book::ContactBook& book, const ExportSelection& selection, const std::string& path,
                           ExcelFormat format, const ExportProgress& progress = {});

} // namespace lv::exchange
