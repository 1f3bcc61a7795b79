#pragma once
// Backups: the book written with SaveBook under a dated default name.

#include <string>

namespace lv::exchange {

// Returns the default backup file name for a date, "通讯录备份文件(2003年3月5日).bak"
// with no leading zeros, in the file system's encoding (UTF-8).
std::string backupFileName(int year, int month, int day);

// Returns the default backup file name for today by the local clock.
std::string todaysBackupFileName();

} // namespace lv::exchange
