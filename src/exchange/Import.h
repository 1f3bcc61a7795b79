#pragma once
// Import: contacts brought into the contact table from a backup file, a
// comma-separated file of another address book, vCard files or the desktop's default
// address book, replacing the table or added behind it. Core only: the window asks
// which file through the prompt interface and shows progress through a callback.

#include "base/Prompt.h"

#include <cstdint>
#include <functional>
#include <string>

namespace lv::book {
class ContactBook;
}

namespace lv::exchange {

// The kinds of source, in the order of the import dialog's list.
enum class ImportType { Backup = 0, Csv = 1, AddressBook = 2 };

// Replace deletes every data row first; Append adds behind the existing ones.
enum class ImportMode { Replace, Append };

// Called now and then with the bytes read so far and the total; returning false
// cancels the import, keeping the rows added until then.
using ImportProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

struct ImportResult {
    // The source was read and taken: with Replace its rows replaced the table's. (A
    // backup import deletes the rows first, whether its file can be read or not.)
    bool opened = false;
    int added = 0;          // rows appended
    bool cancelled = false; // the progress callback stopped it
};

// The file chooser each type asks with.
FileChoice importChoice(ImportType type);

// Restores a backup: deletes every data row and loads the file as the book is loaded.
// A file that cannot be opened is reported by LoadBook and leaves the placeholder row.
ImportResult importBackup(book::ContactBook& book, const std::string& path);

// Imports a comma-separated file whose first line holds the other program's titles.
// A file that cannot be opened is reported and changes nothing.
ImportResult importCsv(book::ContactBook& book, const std::string& path, ImportMode mode,
                       const ImportProgress& progress = {});

// Imports the cards of a vCard file (2.1, 3.0 or 4.0). Pictures go into the photo
// folder. A file that cannot be opened is reported; one that holds no card changes
// nothing, as an address book that cannot be opened.
ImportResult importVCardFile(book::ContactBook& book, const std::string& path, ImportMode mode,
                             const ImportProgress& progress = {});

// Imports the desktop's default address book, read-only: the first found of GNOME's
// system address book, KDE's contacts folder and Thunderbird's personal address book
// (exchange/DefaultAddressBook.h). When there is none nothing is deleted or added.
ImportResult importDefaultAddressBook(book::ContactBook& book, ImportMode mode, const ImportProgress& progress = {});

// What the main window does after every import, a cancelled chooser included: fits
// the columns, marks the book modified, shows the total and refreshes the name icons.
void finishImport(book::ContactBook& book);

// Runs the main window's part of an accepted import dialog: asks for the file (unless
// the default address book is wanted), imports it and finishes, also after a
// cancelled chooser.
ImportResult runImport(book::ContactBook& book, ImportType type, bool defaultFile, ImportMode mode,
                       const ImportProgress& progress = {});

} // namespace lv::exchange
