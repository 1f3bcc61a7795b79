#pragma once
// Exports of the contact table: what is exported (the ticked fields, the chosen group),
// how it went, and the text file and group e-mail list. The HTML page, the workbooks
// and the vCards have headers of their own and share these types.
//
// Every writer returns what happened and the message to show; none shows anything.
// Files go through AtomicFile, so a failed or cancelled export leaves the old file
// (or none) in place, never half a file.

#include "base/FileResult.h"
#include "base/Prompt.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::book {
class ContactBook;
}

namespace lv::exchange {

// What an export takes from the table.
struct ExportSelection {
    // The exported columns (1 to 12), in the order of the ticked field list entries.
    std::vector<int> columns;
    // The chosen group entry's text (GBK); ignored when allContacts is set.
    std::string group;
    // The first group entry is chosen: every contact, whatever its group.
    bool allContacts = true;
};

// The first and last column a field list entry can stand for (the photo never is one).
inline constexpr int kFirstExportColumn = 1;
inline constexpr int kLastExportColumn = 12;

// Returns the selection the dialog opens with: every field ticked, all contacts.
ExportSelection fullSelection();

// Returns the exported column whose title (row 0 of the table) is title, or -1.
int exportColumnByTitle(const book::ContactBook& book, std::string_view title);

// Called now and then with the rows walked so far and the rows to walk; returning
// false cancels the export.
using ExportProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

enum class ExportOutcome {
    Written,      // the file holds the export
    Cancelled,    // the progress callback said stop: nothing written, nothing to show
    CannotCreate, // the file could not be created
    WriteFailed,  // writing, flushing or replacing failed: the old file stays
    Refused,      // refused before anything was written (Excel: same name, too many rows)
};

// How an export went and what the window shows for it.
struct ExportResult {
    ExportOutcome outcome = ExportOutcome::Written;
    FileResult file;        // the file system's reason, when one failed
    std::string message;    // GBK; empty when nothing is shown (a cancel)
    std::string title;      // GBK title of the message box
    PromptIcon icon = PromptIcon::Information;
    std::int64_t contacts = 0; // contacts written

    bool ok() const { return outcome == ExportOutcome::Written; }
};

// Writes the exported columns' titles and the selected contacts' cells as lines of
// comma-joined fields, unquoted, CR LF after each line.
ExportResult exportText(const book::ContactBook& book, const ExportSelection& selection, const std::string& path,
                        const ExportProgress& progress = {});

// Returns the selected contacts' e-mail addresses joined by ",". With trimmed (the file)
// the group text and every address lose their surrounding blanks first; without (the
// clipboard) both stay as they are. Empty addresses are left out.
std::string groupEmailList(const book::ContactBook& book, const ExportSelection& selection, bool trimmed);

// Writes the trimmed group e-mail list as the whole file, with no line end.
ExportResult exportEmailFile(const book::ContactBook& book, const ExportSelection& selection, const std::string& path);

// The exports that ask for a file.
enum class ExportKind { Text, Html, Excel, GroupEmail, VCard };

// Returns the save-file chooser an export asks with: its filter, default name (the
// e-mail file's made of groupEntry, the chosen group entry's GBK text), extension,
// and whether replacing a file needs a confirmation (the Excel export refuses an
// existing file instead).
FileChoice exportFileChoice(ExportKind kind, std::string_view groupEntry = {});

// Returns the message shown when the group e-mail list has reached the clipboard.
std::string clipboardDoneMessage();

// Returns the title of the export's notices, "提醒".
const std::string& exportNoticeTitle();

} // namespace lv::exchange
