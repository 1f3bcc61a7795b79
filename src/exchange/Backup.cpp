#include "exchange/Backup.h"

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
    return backupFileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

} // namespace lv::exchange
