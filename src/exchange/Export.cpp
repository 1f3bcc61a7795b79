#include "exchange/Export.h"

#include "base/Gbk.h"
#include "base/Text.h"
#include "exchange/ExportSupport.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lv::exchange {

// --- selection and results ---------------------------------------------------------------------

ExportSelection fullSelection()
{
    ExportSelection s;
    for (int c = kFirstExportColumn; c <= kLastExportColumn; ++c)
        s.columns.push_back(c);
    return s;
}

int exportColumnByTitle(const book::ContactBook& book, std::string_view title)
{
    for (int c = kFirstExportColumn; c <= kLastExportColumn; ++c)
        if (book.grid().cellText(0, c) == title)
            return c;
    return -1;
}

std::int64_t countSelectedRows(const book::ContactBook& book, const ExportSelection& selection)
{
    if (selection.allContacts)
        return book.dataRowCount();
    std::int64_t n = 0;
    for (int r = 1; r <= book.dataRowCount(); ++r)
        n += rowSelected(book, selection, selection.group, r) ? 1 : 0;
    return n;
}

const std::string& exportNoticeTitle()
{
    static const std::string title = gbk("提醒");
    return title;
}

std::string exportDoneMessage() { return gbk("导出成功！"); }

FileChoice exportFileChoice(ExportKind kind, std::string_view groupEntry)
{
    FileChoice c;
    switch (kind) {
    case ExportKind::Text:
        c = {{}, gbk("文本文件(*.txt)|*.txt|"), "Lorvane.txt", "txt", true};
        break;
    case ExportKind::Html:
        c = {{}, gbk("网页文件(*.htm)|*.htm|"), "我的通讯录.htm", "htm", true};
        break;
    case ExportKind::Excel:
        // The newer format is there to be chosen too: a name ending in .xlsx gets it.
        c = {{}, gbk("文本文件(*.XLS)|*.XLS|Excel 工作簿(*.xlsx)|*.xlsx|"), "Lorvane.XLS", "XLS", false};
        break;
    case ExportKind::GroupEmail:
        c = {{}, gbk("文本文件(*.txt)|*.txt|"), toUtf8(groupEntry) + "的Email.txt", "txt", true};
        break;
    case ExportKind::VCard:
        c = {{}, gbk("vCard文件(*.vcf)|*.vcf|"), "Lorvane.vcf", "vcf", true};
        break;
    }
    return c;
}

std::string clipboardDoneMessage() { return gbk("群组Email地址已经成功复制到剪贴板！"); }

ExportResult writtenResult(std::string message, std::int64_t contacts)
{
    ExportResult r;
    r.message = std::move(message);
    r.title = exportNoticeTitle();
    r.contacts = contacts;
    return r;
}

ExportResult cancelledResult()
{
    ExportResult r;
    r.outcome = ExportOutcome::Cancelled;
    r.icon = PromptIcon::None;
    return r;
}

ExportResult cannotCreateResult(const std::string& path, const FileResult& file)
{
    ExportResult r;
    r.outcome = ExportOutcome::CannotCreate;
    r.file = file;
    r.message = fileErrorMessage(path, file.error);
    r.title = "Lorvane";
    r.icon = PromptIcon::Warning;
    return r;
}

ExportResult finishExport(AtomicFile& out, const std::string& path, bool done, std::int64_t written,
                          PromptIcon failureIcon)
{
    if (!done)
        return cancelledResult(); // the temporary file goes with out
    if (const FileResult committed = out.commit(); !committed.ok())
        return writeFailedResult(path, committed, gbk("导出失败"), "Lorvane", failureIcon);
    return writtenResult(exportDoneMessage(), written);
}

ExportResult writeFailedResult(const std::string& path, const FileResult& file, std::string failure,
                               std::string title, PromptIcon icon)
{
    ExportResult r;
    r.outcome = ExportOutcome::WriteFailed;
    r.file = file;
    r.message = std::move(failure) + "\n" + quotedPath(path) + gbk("：") + systemReason(file.error);
    r.title = std::move(title);
    r.icon = icon;
    return r;
}

// --- text file -------------------------------------------------------------------------------------

namespace {

// Returns true when part lies inside whole.
bool liesIn(std::string_view part, std::string_view whole)
{
    const auto at = [](const char* p) { return reinterpret_cast<std::uintptr_t>(p); };
    return !whole.empty() && at(part.data()) >= at(whole.data()) &&
           at(part.data()) + part.size() <= at(whole.data()) + whole.size();
}

// Returns the place of the n-th comma of a line (n from 1), or npos when it has fewer.
// A byte search is safe in GBK: a trail byte is 0x40 or above, never a comma. Sixteen
// bytes at a time: a line's fields are short, and a search call per field cost more
// than the rest of the export.
std::size_t nthComma(std::string_view line, std::size_t n)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    for (; i + 16 <= line.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + i));
        // A field's few commas a block: clearing them one by one beats a count call.
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma))); mask;
             mask &= mask - 1)
            if (--n == 0)
                return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#endif
    for (; i < line.size(); ++i)
        if (line[i] == ',' && --n == 0)
            return i;
    return std::string_view::npos;
}

} // namespace

ExportResult exportText(const book::ContactBook& book, const ExportSelection& selection, const std::string& path,
                        const ExportProgress& progress)
{
    AtomicFile out(path);
    if (const FileResult opened = out.open(); !opened.ok())
        return cannotCreateResult(path, opened);

    // Each field followed by "," but the last, which ends the line: with no field
    // ticked no line has anything to end, and the file stays empty.
    const std::vector<int>& cols = selection.columns;
    const std::size_t n = cols.size();
    for (std::size_t i = 0; i < n; ++i) {
        out.write(book.grid().cellText(0, cols[i]));
        out.write(i + 1 < n ? std::string_view(",") : std::string_view("\r\n"));
    }

    constexpr int kFields = book::kColumnCount - 1;
    std::string_view fields[kFields];
    const auto field = [&](std::size_t i) { return fields[cols[i] - book::kColName]; };
    // A row still as it was loaded has its fields in one line with commas between:
    // exported columns that follow one another there go out as one piece of it. When
    // the ticked columns are the first ones in order (the dialog opens with all ticked)
    // the piece is the line up to the comma after the last of them, found without
    // splitting the rest of the line.
    const bool loadedLines = book.grid().linesHoldColumns(book::kColName, kFields);
    bool leading = loadedLines && n > 0;
    for (std::size_t i = 0; i < n; ++i)
        leading = leading && cols[i] == book::kColName + static_cast<int>(i);
    std::int64_t written = 0;
    const bool done = forEachSelectedRow(book, selection, progress, [&](int r) {
        const std::string_view line = loadedLines ? book.grid().loadedLine(r) : std::string_view();
        ++written;
        if (leading && !line.empty()) {
            if (const std::size_t cut = nthComma(line, n); cut != std::string_view::npos) {
                out.write(line.substr(0, cut));
                out.write("\r\n");
                return;
            }
        }
        book.grid().cellTexts(r, book::kColName, kFields, fields);
        for (std::size_t i = 0; i < n;) {
            std::string_view run = field(i);
            std::size_t next = i + 1;
            while (next < n && cols[next] == cols[next - 1] + 1 && liesIn(run, line) && liesIn(field(next), line) &&
                   field(next).data() == run.data() + run.size() + 1) {
                run = std::string_view(run.data(), run.size() + 1 + field(next).size());
                ++next;
            }
            out.write(run);
            out.write(next < n ? std::string_view(",") : std::string_view("\r\n"));
            i = next;
        }
    });
    return finishExport(out, path, done, written, PromptIcon::None);
}

// --- group e-mail list ----------------------------------------------------------------------------

namespace {

// Returns the group e-mail list and, in count, how many addresses it joins.
std::string emailList(const book::ContactBook& book, const ExportSelection& selection, bool trimmed,
                      std::int64_t& count)
{
    count = 0;
    const std::string_view group = trimmed ? text::trimBlanks(selection.group) : std::string_view(selection.group);
    std::string list;
    const int n = book.dataRowCount();
    for (int r = 1; r <= n; ++r) {
        if (!rowSelected(book, selection, group, r))
            continue;
        std::string_view address = book.cell(r, book::kColEmail);
        if (trimmed)
            address = text::trimBlanks(address);
        if (address.empty())
            continue;
        if (!list.empty())
            list += ',';
        list += address;
        ++count;
    }
    return list;
}

} // namespace

std::string groupEmailList(const book::ContactBook& book, const ExportSelection& selection, bool trimmed)
{
    std::int64_t count = 0;
    return emailList(book, selection, trimmed, count);
}

ExportResult exportEmailFile(const book::ContactBook& book, const ExportSelection& selection, const std::string& path)
{
    std::int64_t count = 0;
    const std::string list = emailList(book, selection, true, count);
    AtomicFile file(path);
    if (const FileResult opened = file.open(); !opened.ok())
        return cannotCreateResult(path, opened);
    file.write(list);
    if (const FileResult committed = file.commit(); !committed.ok())
        return writeFailedResult(path, committed, gbk("导出失败"), exportNoticeTitle(), PromptIcon::Information);
    return writtenResult(exportDoneMessage(), count);
}

} // namespace lv::exchange
