#pragma once
// What the export writers share: the walk over the selected rows with its progress
// calls, an output buffer in front of AtomicFile, and the results they return.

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

// Bytes gathered in memory and handed to AtomicFile in large pieces: an export writes
// millions of short fields, and a library call for each would cost more than the copy.
class BufferedOutput {
public:
    explicit BufferedOutput(std::string path) : file_(std::move(path)) { buffer_.reserve(kChunk); }

    [[nodiscard]] FileResult open() { return file_.open(); }
    void write(std::string_view bytes)
    {
        if (buffer_.size() + bytes.size() > kChunk)
            flush();
        if (bytes.size() >= kChunk)
            file_.write(bytes);
        else
            buffer_.append(bytes);
    }
    void put(char c)
    {
        if (buffer_.size() == kChunk)
            flush();
        buffer_ += c;
    }
    [[nodiscard]] FileResult commit()
    {
        flush();
        return file_.commit();
    }

private:
    static constexpr std::size_t kChunk = std::size_t{1} << 20;
    void flush()
    {
        file_.write(buffer_);
        buffer_.clear();
    }

    AtomicFile file_;
    std::string buffer_;
};

// Results of the export writers.
ExportResult writtenResult(std::string message, std::int64_t contacts);
ExportResult cancelledResult();
// The file could not be created: the standard file error message.
ExportResult cannotCreateResult(const std::string& path, const FileResult& file);
// Writing failed: the export's own failure text, then the file and the reason.
ExportResult writeFailedResult(const std::string& path, const FileResult& file, std::string failure,
                               std::string title, PromptIcon icon);

// Returns "导出成功！".
std::string exportDoneMessage();

} // namespace lv::exchange
