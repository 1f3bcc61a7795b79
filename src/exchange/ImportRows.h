#pragma once
// Rows being imported, gathered as lines of the book's own format in one buffer and
// handed to the grid a piece at a time: the grid keeps the buffer and its rows point
// into it, as a loaded book's do, so no cell of an imported row is allocated alone.

#include "exchange/Import.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lv::exchange {

class ImportRows {
public:
    // Appends behind the book's rows; progress is asked at every piece handed over,
    // with done counted out of total.
    ImportRows(book::ContactBook& book, const ImportProgress& progress, std::int64_t total);
    ImportRows(const ImportRows&) = delete;
    ImportRows& operator=(const ImportRows&) = delete;

    // Adds the next cell of the row being written (columns 1 to 13 in order). Commas
    // and line breaks of the value are replaced.
    void cell(std::string_view value);
    // Ends the row: the columns not given stay empty.
    void endRow();
    // Says how far the source has been read; hands the gathered rows to the grid when
    // there are enough of them. Returns false once the import is cancelled.
    [[nodiscard]] bool reached(std::int64_t done);
    // Hands over the rest. Returns the number of rows added.
    int finish();
    bool cancelled() const { return cancelled_; }
    int added() const { return added_; }

private:
    void handOver();

    book::ContactBook& book_;
    const ImportProgress& progress_;
    std::int64_t total_;
    std::string pending_;
    int cellsInRow_ = 0;
    int added_ = 0;
    bool cancelled_ = false;
};

} // namespace lv::exchange
