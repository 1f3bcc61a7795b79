// lorvane-cli import: the import dialog's work from the command line, with its rules
// and messages (a refusal on stderr and exit code 1), the book saved at the end.

#include "cli/CliSupport.h"
#include "exchange/DefaultAddressBook.h"
#include "exchange/Import.h"

#include <filesystem>

namespace lv::cli {

const char* const kImportHelp =
    "用法: lorvane-cli [--dir 目录] import --type bak|csv|vcf [--append] 文件\n"
    "       lorvane-cli [--dir 目录] import --type vcf [--append] --default\n"
    "\n"
    "像导入对话框一样把联系人导入通讯录，然后保存 book.ctk（整体替换，\n"
    "失败时原来的文件不变）。默认导入并覆盖，--append 表示导入并添加。\n"
    "\n"
    "  bak   Lorvane 的备份文件，总是覆盖通讯录（不能与 --append 同用）\n"
    "  csv   其他通讯录导出的逗号分隔文件，第一行为中文标题；\n"
    "        UTF-8 或 UTF-16 文件先转换为 GBK\n"
    "  vcf   vCard 文件（2.1、3.0、4.0）；相片存入 photoes 目录\n"
    "  --default  代替文件名: 只读地导入桌面的默认通讯录（GNOME、KDE 或\n"
    "             Thunderbird 的个人通讯录，先找到哪个用哪个）\n"
    "\n"
    "成功时在标准输出上显示导入的联系人数。文件不能读取时在标准错误上显示原因，\n"
    "通讯录不变，以 1 退出。\n";

int runImport(const Options& o, std::ostream& out, std::ostream& err)
{
    std::optional<exchange::ImportType> type;
    exchange::ImportMode mode = exchange::ImportMode::Replace;
    bool useDefault = false;
    std::optional<std::string> file;
    const auto& a = o.args;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == "--type") {
            if (i + 1 >= a.size() || type)
                return usage(err, kImportHelp, "--type 需要 bak、csv 或 vcf 之一，且只能给一次");
            const std::string& t = a[++i];
            if (t == "bak")
                type = exchange::ImportType::Backup;
            else if (t == "csv")
                type = exchange::ImportType::Csv;
            else if (t == "vcf")
                type = exchange::ImportType::AddressBook;
            else
                return usage(err, kImportHelp, "未知的文件类型: " + t);
        } else if (a[i] == "--append") {
            mode = exchange::ImportMode::Append;
        } else if (a[i] == "--default") {
            useDefault = true;
        } else if (!a[i].empty() && a[i][0] == '-') {
            return usage(err, kImportHelp, "未知参数: " + a[i]);
        } else if (file) {
            return usage(err, kImportHelp, "只能导入一个文件");
        } else {
            file = a[i];
        }
    }
    if (!type)
        return usage(err, kImportHelp, "缺少 --type");
    if (*type == exchange::ImportType::Backup && mode == exchange::ImportMode::Append)
        return usage(err, kImportHelp, "备份文件的导入总是覆盖通讯录，不能与 --append 同用");
    if (useDefault && *type != exchange::ImportType::AddressBook)
        return usage(err, kImportHelp, "--default 只用于 vcf");
    if (useDefault == file.has_value())
        return usage(err, kImportHelp, useDefault ? "--default 与文件名只能给一个" : "缺少要导入的文件");

    // A program directory without a book yet is a fresh one: the import makes its book.
    // A book that exists but cannot be read must never be replaced by the import.
    std::error_code ec;
    const bool fresh = !std::filesystem::exists(std::filesystem::path(o.dir) / "book.ctk", ec);
    LoadedBook loaded(o.dir, err);
    if (!loaded.loaded && !fresh)
        return kShown;
    book::ContactBook& book = loaded.book;

    exchange::ImportResult result;
    const int shownBefore = loaded.prompt.shown();
    switch (*type) {
    case exchange::ImportType::Backup:
        result = exchange::importBackup(book, *file);
        break;
    case exchange::ImportType::Csv:
        result = exchange::importCsv(book, *file, mode);
        break;
    case exchange::ImportType::AddressBook:
        result = useDefault ? exchange::importDefaultAddressBook(book, mode)
                            : exchange::importVCardFile(book, *file, mode);
        break;
    }
    // Whatever the import had to say (a file that cannot be read) leaves the book as it was.
    if (loaded.prompt.shown() > shownBefore)
        return kShown;
    if (!result.opened) {
        out << (useDefault ? "没有找到默认通讯录" : "文件中没有联系人") << "，通讯录不变\n";
        return kOk;
    }
    if (!book.SaveBook(book.dataPath("book.ctk")).ok())
        return kShown;
    out << "导入了 " << result.added << " 个联系人，通讯录共有 " << book.dataRowCount() << " 条记录\n";
    return kOk;
}

} // namespace lv::cli
