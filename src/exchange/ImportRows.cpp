#include "exchange/ImportRows.h"

#include "book/ContactBook.h"
#include "exchange/ImportText.h"

#include <cstring>
#include <memory>

namespace lv::exchange {

namespace {

constexpr int kCells = book::kColumnCount - 1;
// A piece of about a megabyte: some ten thousand rows between two progress calls, a
// handful of buffers for a million contacts, and the piece still warm in the cache.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

} // namespace

ImportRows::ImportRows(book::ContactBook& book, const ImportProgress& progress, std::int64_t total)
    : book_(book), progress_(progress), total_(total)
{
}

void ImportRows::cell(std::string_view value)
{
    if (cellsInRow_ > 0)
        pending_ += ',';
    appendCellText(value, pending_);
    ++cellsInRow_;
}

void ImportRows::endRow()
{
    // An empty row is one empty cell followed by twelve commas.
    for (int cell = cellsInRow_ > 0 ? cellsInRow_ : 1; cell < kCells; ++cell)
        pending_ += ',';
    // CR LF, as the book file holds it: a row still as imported is saved as these bytes.
    pending_ += "\r\n";
    cellsInRow_ = 0;
}

bool ImportRows::reached(std::int64_t done)
{
    if (cancelled_)
        return false;
    if (pending_.size() < kPieceBytes)
        return true;
    handOver();
    if (progress_ && !progress_(done, total_))
        cancelled_ = true;
    return !cancelled_;
}

int ImportRows::finish()
{
    handOver();
    if (progress_ && !cancelled_)
        progress_(total_, total_);
    return added_;
}

void ImportRows::handOver()
{
    if (pending_.empty())
        return;
    FileBuffer piece;
    piece.bytes = std::unique_ptr<char[], FileBufferDeleter>(new char[pending_.size()], FileBufferDeleter{});
    std::memcpy(piece.bytes.get(), pending_.data(), pending_.size());
    piece.size = pending_.size();
    pending_.clear();
    auto& grid = book_.grid();
    // The group column's place in each line is noted as LoadBook notes it, for the
    // group filter and the icons.
    added_ += grid.AppendLines(std::move(piece), book::kColName, grid.GetRowCount(), book::kColGroup);
}

} // namespace lv::exchange
