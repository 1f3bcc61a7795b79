/*
 * Writes the contact table as an Excel workbook whose format is chosen from the file name.
 * exportExcelAs refuses an existing name, or a selection larger than the format allows, before
 * writing anything. writeBiff8 or writeXlsx then feeds the titles row and each selected contact's
 * row through forEachSheetRow into the workbook and writes it through AtomicFile. The Biff8 path
 * builds the whole workbook stream in memory and opens the file only afterwards; the xlsx path
 * opens the file first and streams the workbook into it when finishing. Each failure becomes a
 * result whose message and title are filled here.
 */
#include "exchange/ExcelExport.h"

#include "base/AtomicFile.h"
#include "base/Gbk.h"
#include "base/Text.h"
#include "exchange/Biff8Workbook.h"
#include "exchange/CompoundFile.h"
#include "exchange/ExcelSheet.h"
#include "exchange/XlsxWorkbook.h"

#include <sys/stat.h>

namespace lv::exchange {

namespace {

std::string failureText() { return gbk("导出Excel失败！"); }

ExportResult refused(std::string message)
{
    ExportResult r;
    r.outcome = ExportOutcome::Refused;
    r.message = std::move(message);
    r.title = exportNoticeTitle();
    return r;
}

ExportResult failed(ExportOutcome outcome, const std::string& path, int error, const std::string& reason)
{
    ExportResult r;
    r.outcome = outcome;
    r.file = {error, outcome == ExportOutcome::WriteFailed};
    // The message reads as the failure line, a line break, the quoted path, then the reason.
    r.message = failureText() + "\n" + quotedPath(path) + gbk("：") + reason;
    r.title = exportNoticeTitle();
    return r;
}

ExportResult writeBiff8(const book::ContactBook& book, const ExportSelection& selection, const std::string& path,
                        const ExportProgress& progress)
{
    // The extra column holds each row's number, ahead of the selected columns.
    Biff8Workbook workbook(std::string(kSheetName), static_cast<int>(1 + selection.columns.size()));
    // A cancel returns before the file has been opened, so nothing is written.
    if (!forEachSheetRow(book, selection, progress, [&](const std::string_view* cells) { workbook.addRow(cells); }))
        return cancelledResult();
    workbook.setRangeName(std::string(kSheetName));
    const std::vector<std::string_view> stream = workbook.finish();

    AtomicFile file(path);
    if (const FileResult opened = file.open(); !opened.ok())
        return failed(ExportOutcome::CannotCreate, path, opened.error, systemReason(opened.error));
    writeCompoundDocument(u"Workbook", stream, [&](std::string_view bytes) { file.write(bytes); });
    if (const FileResult committed = file.commit(); !committed.ok())
        return failed(ExportOutcome::WriteFailed, path, committed.error, systemReason(committed.error));
    // The titles row is not a contact: four rows written report three contacts.
    return writtenResult({}, workbook.rowCount() - 1);
}

ExportResult writeXlsx(const book::ContactBook& book, const ExportSelection& selection, const std::string& path,
                       const ExportProgress& progress)
{
    // The file is opened before any row is built. A cancel or failure below returns without
    // commit, so the old file, or none, stays.
    AtomicFile file(path);
    if (const FileResult opened = file.open(); !opened.ok())
        return failed(ExportOutcome::CannotCreate, path, opened.error, systemReason(opened.error));
    XlsxWorkbook workbook(std::string(kSheetName), static_cast<int>(1 + selection.columns.size()));
    if (!workbook.ok())
        return failed(ExportOutcome::CannotCreate, path, workbook.error(), workbook.reason());
    if (!forEachSheetRow(book, selection, progress, [&](const std::string_view* cells) { workbook.addRow(cells); }))
        return cancelledResult();
    workbook.setRangeName(std::string(kSheetName));
    if (!workbook.finish([&](std::string_view bytes) { file.write(bytes); }))
        return failed(ExportOutcome::WriteFailed, path, workbook.error(), workbook.reason());
    if (const FileResult committed = file.commit(); !committed.ok())
        return failed(ExportOutcome::WriteFailed, path, committed.error, systemReason(committed.error));
    return writtenResult({}, workbook.rowCount() - 1);
}

} // namespace

ExcelFormat excelFormatFor(const std::string& path)
{
    constexpr std::string_view newer = ".xlsx";
    // "a.XLSX" gives OfficeOpenXml. "a.xls", and "xlsx" with no dot in front, give Biff8.
    return path.size() >= newer.size() && text::equalsNoCase(std::string_view(path).substr(path.size() - newer.size()), newer)
               ? ExcelFormat::OfficeOpenXml
               : ExcelFormat::Biff8;
}

std::int64_t maxExcelContacts(ExcelFormat format)
{
    // One row fewer than the sheet holds, because the titles take the first row; the .xls limit of
    // 65,535 contacts in the refusal message matches this.
    return format == ExcelFormat::Biff8 ? Biff8Workbook::kMaxRows - 1 : XlsxWorkbook::kMaxRows - 1;
}

ExportResult exportExcel(const book::ContactBook& book, const ExportSelection& selection, const std::string& path,
                         const ExportProgress& progress)
{
    return exportExcelAs(book, selection, path, excelFormatFor(path), progress);
}

ExportResult exportExcelAs(const book::ContactBook& book, const ExportSelection& selection, const std::string& path,
                           ExcelFormat format, const ExportProgress& progress)
{
    // Anything of that name, a dangling link included, is refused: it would be replaced.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return refused(gbk("导出Excel失败！原因是存在同名文件!请重新操作并更换文件名") + toGbk(path));
    // The count is checked before writing: 65,536 contacts into an .xls are refused, and nothing
    // is created.
    if (countSelectedRows(book, selection) > maxExcelContacts(format)) {
        return refused(failureText() + "\n" +
                       (format == ExcelFormat::Biff8
                            ? gbk(".xls 格式的工作簿最多容纳 65,535 个联系人；文件名以“.xlsx”结尾时写入新格式的工作簿。")
                            : gbk(".xlsx 格式的工作簿最多容纳 1,048,575 个联系人。")));
    }
    ExportResult r = format == ExcelFormat::Biff8 ? writeBiff8(book, selection, path, progress)
                                                  : writeXlsx(book, selection, path, progress);
    // Only a written export gets the success text; the writers return an empty message on success.
    if (r.ok())
        r.message = gbk("导出到Excel文件成功！\n导出位置:") + toGbk(path);
    return r;
}

} // namespace lv::exchange
