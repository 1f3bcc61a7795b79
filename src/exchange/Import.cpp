/*
 * Runs an import from start to end. runImport opens one edit-history step named after the source
 * and mode, asks the prompt for a file through importChoice (except for the default address book),
 * dispatches to the importer for the type, and always calls finishImport afterwards, even when the
 * chooser was cancelled. readSource and settlePlaceholder serve the importers: the first tells an
 * open failure apart from a read failure, and the second keeps the placeholder row consistent.
 */
#include "exchange/Import.h"

#include "base/Gbk.h"
#include "base/Text.h"
#include "book/ContactBook.h"
#include "book/EditHistory.h"
#include "exchange/ImportSupport.h"

namespace lv::exchange {

void reportReadError(Prompt& prompt) { prompt.message(gbk("导入数据时出误！"), "Lorvane", PromptIcon::None); }

bool readSource(book::ContactBook& book, const std::string& path, FileBuffer& out)
{
    const FileResult read = readWholeFile(path, out);
    if (read.ok())
        return true;
    // A failure after the file was opened gets the generic import error; a failure before that
    // gets the file error together with the path.
    if (read.afterOpen)
        reportReadError(book.prompt());
    else
        reportFileError(book.prompt(), path, read.error);
    return false;
}

// Order matters. The placeholder flag is cleared only when a Replace import added rows; after
// that, a table with zero data rows gets a fresh placeholder row and the rows are renumbered.
void settlePlaceholder(book::ContactBook& book, ImportMode mode, int added)
{
    if (mode == ImportMode::Replace && added > 0)
        book.setPlaceholder(false);
    if (book.dataRowCount() == 0) {
        book.appendPlaceholderRow();
        book.RenumberRows();
    }
}

FileChoice importChoice(ImportType type)
{
    FileChoice choice;
    // The chooser opens an existing file, so there is no overwrite question.
    choice.confirmOverwrite = false;
    switch (type) {
    case ImportType::Backup:
        choice.filter = gbk("备份文件(*.bak)|*.bak|All Files (*.*)|*.*||");
        choice.defaultName = "*.bak";
        choice.defaultExtension = "bak";
        break;
    case ImportType::Csv:
        choice.filter = gbk("逗号间隔文件(*.csv)|*.csv|All Files (*.*)|*.*||");
        choice.defaultName = "*.csv";
        choice.defaultExtension = "csv";
        break;
    case ImportType::AddressBook:
        // vCard files are the address books of today; the old filter stays behind them.
        choice.filter = gbk("vCard文件(*.vcf)|*.vcf|WAB Files (*.wab)|*.wab|All Files (*.*)|*.*||");
        choice.defaultName = "*.vcf";
        choice.defaultExtension = "vcf";
        break;
    }
    return choice;
}

ImportResult importBackup(book::ContactBook& book, const std::string& path)
{
    ImportResult result;
    // Rows are deleted before LoadBook runs, so a failed load leaves an empty table, which
    // settlePlaceholder then fills with the placeholder row. Every row counted afterwards came
    // from the file.
    book.grid().DeleteDataRows();
    result.opened = book.LoadBook(path);
    result.added = book.dataRowCount();
    settlePlaceholder(book, ImportMode::Replace, result.added);
    return result;
}

void finishImport(book::ContactBook& book)
{
    book.grid().FitColumnsToText();
    book.grid().Invalidate();
    book.SetModified();
    book.setRecordCountText(book::totalText(book.dataRowCount()));
    book.RefreshNameIcons();
}

namespace {

std::string importStepName(ImportType type, ImportMode mode)
{
    if (type == ImportType::Backup)
        return gbk("从备份恢复通讯录");
    return gbk(mode == ImportMode::Replace ? "导入并替换通讯录" : "导入联系人");
}

} // namespace

ImportResult runImport(book::ContactBook& book, ImportType type, bool defaultFile, ImportMode mode,
                       const ImportProgress& progress)
{
    // A replacing import keeps the rows it removed once, as the step's only copy.
    const book::EditStep step(book.history(), importStepName(type, mode));
    ImportResult result;
    // defaultFile matters only for AddressBook; the other types always show the chooser.
    if (type == ImportType::AddressBook && defaultFile) {
        result = importDefaultAddressBook(book, mode, progress);
    } else if (const auto path = book.prompt().openFileName(importChoice(type))) {
        switch (type) {
        case ImportType::Backup:
            result = importBackup(book, *path);
            break;
        case ImportType::Csv:
            result = importCsv(book, *path, mode, progress);
            break;
        case ImportType::AddressBook:
            result = importVCardFile(book, *path, mode, progress);
            break;
        }
    }
    finishImport(book);
    return result;
}

} // namespace lv::exchange
