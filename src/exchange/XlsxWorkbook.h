#pragma once
// An Office Open XML workbook (.xlsx) of one sheet of text cells, built row by row with
// libxlsxwriter. The library writes only to a named file, so it writes a scratch file
// in the temporary folder that finish() hands on, and the export's own file goes
// through AtomicFile like every other.

#include "exchange/CompoundFile.h"

#include <string>
#include <string_view>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace lv::exchange {

class XlsxWorkbook {
public:
    // A sheet holds 1,048,576 rows.
    static constexpr int kMaxRows = 1048576;

    // Starts a workbook with one sheet named sheetName of the given number of columns.
    XlsxWorkbook(std::string sheetName, int columns);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // Returns false when the workbook could not be started; error() and reason() say why.
    bool ok() const { return workbook_ != nullptr; }
    // The errno of a failure of our own, or 0 for one of the library's.
    int error() const { return error_; }
    // The reason of the last failure (GBK).
    const std::string& reason() const { return reason_; }

    // Appends a row of GBK texts, one per column; an empty text leaves its cell empty.
    void addRow(const std::string_view* cells);
    // Names the used range (every row so far, every column) workbook-wide.
    void setRangeName(std::string name) { rangeName_ = std::move(name); }
    int rowCount() const { return rows_; }

    // Writes the workbook and passes its bytes to sink. Returns false on failure.
    [[nodiscard]] bool finish(const ByteSink& sink);

private:
    void fail(int error, std::string reason);

    std::string sheetName_;
    std::string rangeName_;
    int columns_;
    int rows_ = 0;
    std::string scratchPath_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* text_ = nullptr;
    int error_ = 0;
    std::string reason_;
    std::string utf8_;
    bool rowFailed_ = false;
};

} // namespace lv::exchange
