// lorvane-cli export and emails: the export dialog's work from the command line, with
// its rules and messages (a refusal on stderr and exit code 1).

#include "base/Text.h"
#include "cli/CliSupport.h"
#include "exchange/ExcelExport.h"
#include "exchange/Export.h"
#include "exchange/HtmlExport.h"
#include "exchange/VCardExport.h"

namespace lv::cli {

// Printed on out for "export --help", and on err after each usage error of export.
const char* const kExportHelp =
    "用法: lorvane-cli [--dir 目录] export --format txt|html|xls|xlsx|vcf [--group 组名]\n"
    "                  [--fields 标题,…] -o 文件\n"
    "\n"
    "像导出对话框一样导出通讯录: 所选组别的联系人（默认所有人）和勾选的项目\n"
    "（默认 姓名 到 组别 全部 12 项，按给出的顺序；--fields \"\" 表示一项也不勾选）。\n"
    "\n"
    "  txt    文本文件: 标题行和每个联系人一行，字段用“,”连接\n"
    "  html   网页文件\n"
    "  xls    Excel 工作簿: 工作表 Exceldemo，第一行为 序号 和各项标题；文件名以 .xlsx\n"
    "         结尾时写入新格式（.xlsx），否则写入 Excel 97-2003 格式（最多 65,535 个联系人）\n"
    "  xlsx   新格式的 Excel 工作簿，不论文件名\n"
    "  vcf    vCard 3.0 文件（UTF-8），每个联系人一张名片，有相片文件时附上相片\n"
    "  已存在的 Excel 文件不会被替换。\n"
    "\n"
    "成功时在标准输出上显示提示，失败时在标准错误上显示原因并以 1 退出。\n";

const char* const kEmailsHelp =
    "用法: lorvane-cli [--dir 目录] emails [--group 组名] [-o 文件]\n"
    "\n"
    "把所选组别（默认所有人）联系人的 E-mail 地址用“,”连接起来，\n"
    "有 -o 时写入文件（去掉地址两端的空格，没有行尾），\n"
    "否则输出到标准输出（地址原样，如同复制到剪贴板）。\n";

namespace {

using Writer = exchange::ExportResult (*)(const book::ContactBook&, const exchange::ExportSelection&,
                                          const std::string&, const exchange::ExportProgress&);

struct Format {
    const char* name;
    Writer write;
};

// runExport matches names exactly against this table. The "xls" row goes to exportExcel, which per
// the help chooses the format by file extension; "xlsx" forces OfficeOpenXml whatever the path.
const Format kFormats[] = {
    {"txt", exchange::exportText},
    {"html", exchange::exportHtml},
    {"xls", exchange::exportExcel},
    {"xlsx",
     [](const book::ContactBook& book, const exchange::ExportSelection& selection, const std::string& path,
        const exchange::ExportProgress& progress) {
         // A lambda without captures converts to the Writer function pointer, which lets it sit in
         // the same table as the plain functions.
         return exchange::exportExcelAs(book, selection, path, exchange::ExcelFormat::OfficeOpenXml, progress);
     }},
    {"vcf", exchange::exportVCard},
};

// The group and output options both commands take, and the field list of export.
struct ExportArgs {
    std::optional<std::string> group; // GBK
    // An absent value keeps the full column selection, while a present but empty one selects no
    // columns at all.
    std::optional<std::string> fields; // GBK, comma-separated titles
    std::optional<std::string> format;
    std::optional<std::string> output;
};

// Reads the arguments; returns an error text, empty when they are fine.
std::string parse(const std::vector<std::string>& a, bool withFields, ExportArgs& args)
{
    // With withFields false, as emails calls it, --fields and --format fall through to the
    // unknown-argument error.
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string& arg = a[i];
        std::optional<std::string>* target = nullptr;
        if (arg == "--group")
            target = &args.group;
        else if (arg == "-o")
            target = &args.output;
        else if (withFields && arg == "--fields")
            target = &args.fields;
        else if (withFields && arg == "--format")
            target = &args.format;
        else
            return "未知参数: " + arg;
        // A missing value or a repeated option fails here. On success -o and --format are stored
        // as given, while group and field titles are converted to GBK to match the book's texts.
        if (i + 1 >= a.size() || *target)
            return arg + " 需要一个值，且只能给一次";
        *target = arg == "-o" || arg == "--format" ? a[++i] : toGbk(a[++i]);
    }
    return {};
}

// Fills the selection's group from the group box item named by args.group; item 0
// stands for all contacts. Returns false when there is no such item.
bool chooseGroup(const book::ContactBook& book, const ExportArgs& args, exchange::ExportSelection& s,
                 std::ostream& err)
{
    // No --group, and group box item 0, both mean all contacts; the group name is still recorded
    // for item 0.
    s.allContacts = true;
    if (!args.group)
        return true;
    const int item = findGroupItem(book, *args.group, err);
    if (item < 0)
        return false;
    s.allContacts = item == 0;
    s.group = *args.group;
    return true;
}

// Prints the outcome where the user would have read it; returns the exit code.
int report(const exchange::ExportResult& r, std::ostream& out, std::ostream& err)
{
    if (r.ok()) {
        out << toUtf8(r.message) << '\n';
        return kOk;
    }
    err << toUtf8(r.message) << '\n';
    return kShown;
}

} // namespace

// Arguments and the format are checked before the book is loaded, so usage errors return 2 without
// touching any file.
int runExport(const Options& o, std::ostream& out, std::ostream& err)
{
    ExportArgs args;
    if (const std::string problem = parse(o.args, true, args); !problem.empty())
        return usage(err, kExportHelp, problem);
    if (!args.format || !args.output)
        return usage(err, kExportHelp, "export 需要 --format 和 -o");
    const Format* format = nullptr;
    for (const Format& f : kFormats)
        if (*args.format == f.name)
            format = &f;
    if (!format)
        return usage(err, kExportHelp, "未知格式: " + *args.format);

    LoadedBook loaded(o.dir, err);
    if (!loaded.loaded)
        return kShown;
    // Starts from fullSelection; --fields then replaces the columns in the order given, and an
    // unknown title ends with kUsage before anything is written.
    exchange::ExportSelection selection = exchange::fullSelection();
    if (!chooseGroup(loaded.book, args, selection, err))
        return kUsage;
    if (args.fields) {
        selection.columns.clear();
        const auto titles = args.fields->empty() ? std::vector<std::string_view>() : text::split(*args.fields, ',');
        for (const std::string_view title : titles) {
            const int col = exchange::exportColumnByTitle(loaded.book, title);
            if (col < 0) {
                err << "lorvane-cli: 没有可导出的项目“" << toUtf8(title)
                    << "”；可用: 姓名 移动电话 住宅电话 工作单位 办公电话 通讯地址 邮编 Email OICQ 个人主页 备注 组别\n";
                return kUsage;
            }
            selection.columns.push_back(col);
        }
    }
    // The writer gets a default-constructed progress. report sends its message to out on success
    // (exit 0) or to err on failure (exit 1).
    return report(format->write(loaded.book, selection, *args.output, {}), out, err);
}

// Without -o, the addresses go to stdout; with -o, exportEmailFile writes them to the file and
// reports through report.
int runEmails(const Options& o, std::ostream& out, std::ostream& err)
{
    ExportArgs args;
    if (const std::string problem = parse(o.args, false, args); !problem.empty())
        return usage(err, kEmailsHelp, problem);
    LoadedBook loaded(o.dir, err);
    if (!loaded.loaded)
        return kShown;
    exchange::ExportSelection selection;
    if (!chooseGroup(loaded.book, args, selection, err))
        return kUsage;
    if (args.output)
        return report(exchange::exportEmailFile(loaded.book, selection, *args.output), out, err);
    // As the clipboard gets it: addresses untrimmed, and nothing at all for none.
    const std::string list = exchange::groupEmailList(loaded.book, selection, false);
    // When there are no addresses, nothing is printed, not even a newline, and the exit code is
    // still 0.
    if (!list.empty())
        out << toUtf8(list) << '\n';
    return kOk;
}

} // namespace lv::cli
