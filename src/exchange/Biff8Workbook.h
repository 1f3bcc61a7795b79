#pragma once
// The workbook stream of an Excel 97-2003 file (BIFF8): one sheet of text cells, built
// row by row, and a workbook-wide defined name over the sheet's used range.
//
// Every text goes once into the shared-string table (UTF-16 where a character needs
// it, one byte a character where none does) and each cell refers to it by number.
// Records hold at most 8224 bytes, so the table runs on in CONTINUE records, splitting
// a string between characters where it must, never inside its header. The globals
// carry what readers rely on: the code page, the fonts and formats (16 XF records, the
// last the text format "@" that every cell uses), the sheet's place, the name's
// reference to it, the string table and its index.

#include "exchange/TextIndex.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lv::exchange {

class Biff8Workbook {
public:
    // A sheet holds 65,536 rows of 256 columns.
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;
    // A cell holds at most 32,767 characters; longer texts are cut there.
    static constexpr std::size_t kMaxCellUnits = 32767;

    // Starts a workbook with one sheet named sheetName (ASCII, at most 31 characters)
    // of the given number of columns.
    Biff8Workbook(std::string sheetName, int columns);

    // Appends a row of GBK texts, one per column; an empty text leaves its cell empty.
    // The caller keeps to kMaxRows.
    void addRow(const std::string_view* cells);

    // Names the used range (every row so far, every column) workbook-wide; name is ASCII.
    void setRangeName(std::string name) { rangeName_ = std::move(name); }

    int rowCount() const { return rows_; }

    // Returns the stream's pieces, in order; they stay valid while this lives.
    std::vector<std::string_view> finish();

private:
    std::uint32_t stringIndex(std::string_view gbk);
    void appendString(const std::u16string& units);
    std::size_t roomInRecord() const;
    void startContinue();
    void endRecord();
    std::string globalsBeforeStrings(std::size_t& sheetOffsetAt) const;
    std::string stringIndexRecord(std::size_t stringsAt) const;

    std::string sheetName_;
    std::string rangeName_;
    int columns_;
    int rows_ = 0;

    std::string cells_;   // the sheet's cell records
    std::string strings_; // the shared-string table: its record and CONTINUE records
    std::size_t recordStart_ = 0;
    std::uint32_t totalRefs_ = 0;
    TextIndex known_;
    // Where every eighth string starts: its place in strings_ and within its record.
    std::vector<std::pair<std::size_t, std::size_t>> marks_;
    std::u16string units_;

    std::string head_;
    std::string tail_;
    std::string sheetHead_;
    std::string sheetTail_;
};

} // namespace lv::exchange
