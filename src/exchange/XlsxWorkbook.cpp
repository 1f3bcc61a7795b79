/*
 * Builds a one-sheet xlsx through libxlsxwriter into a scratch file made by mkstemp, then reads
 * that file back and passes its bytes to a sink. The constructor makes the scratch file, workbook,
 * sheet and a text format; addRow writes GBK cells as UTF-8; finish names the range, closes the
 * workbook and reads the file. Failures are kept by fail, and the destructor frees an unclosed
 * workbook and removes the scratch file.
 */
#include "exchange/XlsxWorkbook.h"

#include "base/FileIo.h"
#include "base/FileResult.h"
#include "exchange/TextCodec.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace lv::exchange {

namespace {

// A cell holds at most this many characters.
constexpr std::size_t kMaxCellCharacters = 32767;

// Cuts a UTF-8 text after its first max characters.
void cutCharacters(std::string& utf8, std::size_t max)
{
    std::size_t characters = 0;
    // Only lead bytes are counted, so a multi-byte character is never split. With max 2, "abc" is
    // cut to "ab" when i reaches 2.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
            continue; // a continuation byte
        if (characters++ == max) {
            utf8.resize(i);
            return;
        }
    }
}

// Returns the column letters of a column number from 0: A … Z, AA …
std::string columnLetters(int col)
{
    std::string letters;
    // Letters are counted from 1, not 0: column 25 gives n=26, "Z"; column 26 gives n=27, "A" and
    // then n=1, "AA".
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

} // namespace

XlsxWorkbook::XlsxWorkbook(std::string sheetName, int columns) : sheetName_(std::move(sheetName)), columns_(columns)
{
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "lorvane-xlsx-XXXXXX").string();
    if (ec)
        pattern = "/tmp/lorvane-xlsx-XXXXXX";
    // mkstemp replaces the XXXXXX in place, so it needs a writable buffer that ends in NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        fail(errno, systemReason(errno));
        return;
    }
    ::close(fd);
    scratchPath_ = name.data();

    // Rows go out as they come, so a big book is never held in memory twice.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    workbook_ = workbook_new_opt(scratchPath_.c_str(), &options);
    if (!workbook_) {
        fail(0, "libxlsxwriter");
        return;
    }
    sheet_ = workbook_add_worksheet(workbook_, sheetName_.c_str());
    text_ = workbook_add_format(workbook_);
    // Freeing the workbook and setting it to null makes ok() false and keeps the destructor from
    // freeing it a second time.
    if (!sheet_ || !text_) {
        fail(0, "libxlsxwriter");
        lxw_workbook_free(workbook_);
        workbook_ = nullptr;
        return;
    }
    format_set_num_format(text_, "@");
}

XlsxWorkbook::~XlsxWorkbook()
{
    if (workbook_)
        lxw_workbook_free(workbook_);
    if (!scratchPath_.empty())
        ::unlink(scratchPath_.c_str());
}

void XlsxWorkbook::fail(int error, std::string reason)
{
    error_ = error;
    reason_ = std::move(reason);
}

void XlsxWorkbook::addRow(const std::string_view* cells)
{
    if (!workbook_)
        return;
    for (int c = 0; c < columns_; ++c) {
        if (cells[c].empty())
            continue;
        utf8_.clear();
        appendUtf8(cells[c], utf8_);
        cutCharacters(utf8_, kMaxCellCharacters);
        const lxw_error e = worksheet_write_string(sheet_, static_cast<lxw_row_t>(rows_), static_cast<lxw_col_t>(c),
                                                   utf8_.c_str(), text_);
        // Only the first failed write records a reason; later cells are still written and the row
        // still counts.
        if (e != LXW_NO_ERROR && !rowFailed_) {
            rowFailed_ = true;
            fail(0, lxw_strerror(e));
        }
    }
    ++rows_;
}

bool XlsxWorkbook::finish(const ByteSink& sink)
{
    if (!workbook_)
        return false;
    if (!rangeName_.empty()) {
        // For sheet "Contacts" with 13 columns and 5 rows this gives "=Contacts!$A$1:$M$5". With
        // no rows it still covers row 1.
        const std::string range = "=" + sheetName_ + "!$A$1:$" + columnLetters(columns_ - 1) + "$" +
                                  std::to_string(rows_ > 0 ? rows_ : 1);
        if (workbook_define_name(workbook_, rangeName_.c_str(), range.c_str()) != LXW_NO_ERROR)
            fail(0, "libxlsxwriter: " + range);
    }
    lxw_workbook* workbook = workbook_;
    // workbook_close frees the workbook, so workbook_ is cleared first so that the destructor does
    // not free it again.
    workbook_ = nullptr;
    const lxw_error closed = workbook_close(workbook); // writes the file and frees the workbook
    if (closed != LXW_NO_ERROR) {
        fail(closed == LXW_ERROR_CREATING_XLSX_FILE ? errno : 0, lxw_strerror(closed));
        return false;
    }
    // The file is written, but a failed cell or range name still fails the export.
    if (rowFailed_ || !reason_.empty())
        return false;
    FileBuffer bytes;
    if (const FileResult read = readWholeFile(scratchPath_, bytes); !read.ok()) {
        fail(read.error, systemReason(read.error));
        return false;
    }
    sink(bytes.view());
    return true;
}

} // namespace lv::exchange
