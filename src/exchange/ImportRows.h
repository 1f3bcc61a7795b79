#pragma once
// Rows being imported, written as lines of the book's own format into one buffer that
// the grid then keeps: its rows point into it, as a loaded book's rows point into the
// book's bytes, so no cell of an imported row is allocated alone, and the grid indexes
// all the lines in one pass, as it loads a book.

#include "base/FileIo.h"
#include "exchange/Import.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace lv::exchange {

class ImportRows {
public:
    // Appends behind the book's rows. sizeHint is about the bytes the rows will take:
    // the buffer is reserved at that size and grows if it must. Progress is told the
    // source's bytes read out of total.
    ImportRows(book::ContactBook& book, const ImportProgress& progress, std::int64_t total, std::size_t sizeHint);
    ~ImportRows();
    ImportRows(const ImportRows&) = delete;
    ImportRows& operator=(const ImportRows&) = delete;

    // Adds the next cell of the row being written (columns 1 to 13 in order). Commas
    // and line breaks of the value are replaced.
    void cell(std::string_view value);
    // Adds the next cell from a value known to hold no comma and no line break (a
    // field of a comma-separated line without a CR): copied as it is.
    void plainCell(std::string_view value)
    {
        reserve(value.size() + 1);
        if (cellsInRow_++ > 0)
            bytes_[used_++] = ',';
        if (!value.empty())
            std::memcpy(bytes_ + used_, value.data(), value.size());
        used_ += value.size();
    }
    // Ends the row: the columns not given stay empty.
    void endRow();
    // Says how far the source has been read; asks the progress callback now and then.
    // Returns false once the import is cancelled.
    [[nodiscard]] bool reached(std::int64_t done);
    // Hands the rows written (until a cancel, those) to the grid. Returns their number.
    int finish();
    bool cancelled() const { return cancelled_; }

private:
    // Makes room for n more bytes.
    void reserve(std::size_t n)
    {
        if (used_ + n > capacity_)
            grow(n);
    }
    void grow(std::size_t n);

    book::ContactBook& book_;
    const ImportProgress& progress_;
    std::int64_t total_;
    std::int64_t nextReport_ = 0;
    char* bytes_ = nullptr;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    int cellsInRow_ = 0;
    bool cancelled_ = false;
};

} // namespace lv::exchange
