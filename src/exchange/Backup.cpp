/*
 * Builds the dated default name and the file chooser for a backup, and writes a backup by saving
 * the book to the chosen path and telling the result through the book's prompt.
 */
#include "exchange/Backup.h"

#include "base/Gbk.h"
#include "book/ContactBook.h"

#include <ctime>

namespace lv::exchange {

std::string backupFileName(int year, int month, int day)
{
    return "通讯录备份文件(" + std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) +
           "日).bak";
}

std::string todaysBackupFileName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0; for example, 103 and 2 give 2003 and 3.
    return backupFileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

FileChoice backupChoice()
{
    return {gbk("备份通讯录到..."), gbk("备份文件(*.bak)|*.bak|"), todaysBackupFileName(), "bak", true};
}

bool backupBook(book::ContactBook& book, const std::string& path)
{
    // SaveBook has told its own failure first; the backup's verdict follows it.
    const bool written = book.SaveBook(path).ok();
    book.prompt().message(written ? gbk("备份通讯录成功！\n备份文件的位置:") + toGbk(path) : gbk("备份通讯录失败！"),
                          gbk("提醒"), PromptIcon::Information);
    return written;
}

} // namespace lv::exchange
