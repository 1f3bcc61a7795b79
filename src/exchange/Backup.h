#pragma once
// Backups: the book written with SaveBook under a dated default name. The import of
// the backup type reads such a file back.

#include "base/Prompt.h"

#include <string>

namespace lv::book {
class ContactBook;
}

namespace lv::exchange {

// Returns the default backup file name for a date, "通讯录备份文件(2003年3月5日).bak"
// with no leading zeros, in the file system's encoding (UTF-8).
std::string backupFileName(int year, int month, int day);

// Returns the default backup file name for today by the local clock.
std::string todaysBackupFileName();

// Returns the chooser a backup asks with: "备份通讯录到...", the .bak filter, today's
// name, and a confirmation before a file is replaced.
FileChoice backupChoice();

// Writes the book to path with SaveBook and tells how it went. The book stays as it
// was: still modified when it was, still saved to book.ctk. Returns whether the
// backup was written.
bool backupBook(book::ContactBook& book, const std::string& path);

} // namespace lv::exchange
