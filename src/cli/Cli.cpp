/*
 * Parses a lorvane-cli command line, finds the named command in a table and runs it, returning 0,
 * 1 or 2 as kOk, kShown and kUsage. Options before the command belong to the program and
 * everything after it goes to the command, with --help honoured anywhere. The list, groups,
 * duplicates and backup commands are here; export, emails, import and sync come through
 * CliSupport.h. Most commands load the book through LoadedBook, print rows converted from GBK to
 * UTF-8, and report refusals on err the way the window would have shown them.
 */
#include "cli/Cli.h"

#include "cli/CliSupport.h"

#include "app/Finder.h"
#include "app/Pinyin.h"
#include "base/FileIo.h"
#include "base/Gbk.h"
#include "base/Prompt.h"
#include "base/Text.h"
#include "book/ContactBook.h"
#include "exchange/Backup.h"
#include "tools/Duplicates.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

namespace lv::cli {

namespace {

// Printed on out for --help with no command, and after every usage error found before the command
// is known.
const char* const kMainHelp =
    "用法: lorvane-cli [--dir 目录] 命令 [参数]\n"
    "\n"
    "读取程序目录中的通讯录 book.ctk 和设置文件 lorv.ini（GBK 编码），\n"
    "参数和输出都是 UTF-8。\n"
    "\n"
    "命令:\n"
    "  list     列出联系人，可按组别、索引、关键字、字母、首字母组合或快速查找\n"
    "  groups   列出组别: 序号、名称、图标号\n"
    "  duplicates  列出可能是同一个人的联系人（姓名、移动电话或 Email 相同）\n"
    "  backup   把通讯录备份到文件\n"
    "  export   把联系人导出为文本文件、网页、Excel 工作簿或 vCard 文件\n"
    "  emails   导出所选组别的群发 E-mail 地址\n"
    "  import   从备份文件、逗号分隔文件或 vCard 文件导入联系人\n"
    "  sync     与 CardDAV 服务器上的通讯簿双向同步\n"
    "\n"
    "  --dir 目录   程序目录（默认为 lorvane-cli 所在的目录）\n"
    "  --help       显示帮助；“lorvane-cli 命令 --help” 显示该命令的帮助\n"
    "\n"
    "退出码: 0 成功；1 程序会显示提示信息（写在标准错误上）；2 参数错误。\n";

const char* const kListHelp =
    "用法: lorvane-cli [--dir 目录] list [--group 组名]\n"
    "                  [--index 标题 值 | --search 关键字 | --letter 字母 | --initials 首字母\n"
    "                   | --find 文字]\n"
    "\n"
    "像主窗口一样载入通讯录，选中名为“组名”的第一个组别，执行给出的一种查找\n"
    "（只给 --group 时按组别筛选），然后按行序输出每个显示的联系人:\n"
    "序号、制表符、13 个字段用“,”连接。\n"
    "\n"
    "  --group 组名        组别框选中该组（位置 0 表示所有联系人）\n"
    "  --index 标题 值     索引查找: 标题为 姓名 … 个人主页 之一，值为前缀\n"
    "  --search 关键字     关键字搜索（区分大小写）\n"
    "  --letter 字母       按姓氏拼音首字母查找（A…Z，没有 I、U、V）\n"
    "  --initials 首字母   按姓名拼音首字母组合查找，如 LXM（最多 7 个字符）\n"
    "  --find 文字         像“快速查找”一样在所有联系人中查找: 姓名的汉字、全拼、首字母\n"
    "                      或混合（如 zs、zhangs、张san），电话号码的数字，Email 的文字\n";

const char* const kGroupsHelp =
    "用法: lorvane-cli [--dir 目录] groups\n"
    "\n"
    "每个组别输出一行: 序号、名称、图标号，用制表符分隔。\n";

const char* const kBackupHelp =
    "用法: lorvane-cli [--dir 目录] backup [文件]\n"
    "\n"
    "把通讯录写入备份文件（与 book.ctk 同一格式）并输出它的路径。\n"
    "默认文件名为当前目录中的“通讯录备份文件(年月日).bak”。\n";

const char* const kDuplicatesHelp =
    "用法: lorvane-cli [--dir 目录] duplicates\n"
    "\n"
    "像“查找重复联系人”一样找出可能是同一个人的联系人: 姓名相同（去掉首尾空格），\n"
    "或移动电话的数字相同（去掉开头的 +86 或 0086），或 Email 相同（不分大小写）；\n"
    "经由其中一项相连的联系人为一组。每组按行序输出每个联系人一行（序号、制表符、\n"
    "13 个字段用“,”连接），组与组之间空一行。没有重复时在标准错误上说明，退出码为 1。\n";

// Prints a row as list does: its number, a tab and the 13 fields joined by ",".
void printRow(const book::ContactBook& book, int row, std::ostream& out)
{
    // The views point into the grid's texts and are read at once. The number column comes from
    // cell, and the kColumnCount - 1 columns from kColName on are filled in one call.
    std::string_view fields[book::kColumnCount - 1];
    book.grid().cellTexts(row, book::kColName, book::kColumnCount - 1, fields);
    std::string line = std::string(book.cell(row, book::kColNumber)) + '\t';
    for (int i = 0; i < book::kColumnCount - 1; ++i) {
        if (i > 0)
            line += ',';
        line += fields[i];
    }
    // The line is assembled in GBK and converted to UTF-8 once, so a multi-byte character is never
    // split across a conversion.
    out << toUtf8(line) << '\n';
}

// Any argument is a usage error. When no set is found, the message goes through the prompt, which
// StreamPrompt prints on err, so the exit code is kShown rather than kOk.
int runDuplicates(const Options& o, std::ostream& out, std::ostream& err)
{
    if (!o.args.empty())
        return usage(err, kDuplicatesHelp, "duplicates 不接受参数: " + o.args.front());
    LoadedBook loaded(o.dir, err);
    if (!loaded.loaded)
        return kShown;
    const tools::DuplicateSets sets = tools::findDuplicateSets(loaded.book);
    if (sets.empty()) {
        loaded.prompt.message(gbk("没有找到重复的联系人。"), gbk("提醒"), PromptIcon::Information);
        return kShown;
    }
    // Sets are separated by one empty line, with none before the first set or after the last.
    for (std::size_t k = 0; k < sets.size(); ++k) {
        if (k > 0)
            out << '\n';
        for (const int row : sets.set(k))
            printRow(loaded.book, row, out);
    }
    return kOk;
}

// Only the settings file is checked and its groups loaded; book.ctk is never opened. The printed
// index is the group box position that --group names resolve to.
int runGroups(const Options& o, std::ostream& out, std::ostream& err)
{
    if (!o.args.empty())
        return usage(err, kGroupsHelp, "groups 不接受参数: " + o.args.front());
    StreamPrompt prompt(err);
    ui::grid::GridModel grid;
    book::ContactBook book(grid, prompt, o.dir);
    if (!book.checkSettingsFile().ok())
        return kShown;
    book.loadGroupsFromSettings();
    int index = 0;
    for (const auto& g : book.groupBox())
        out << index++ << '\t' << toUtf8(g.name) << '\t' << g.icon << '\n';
    return kOk;
}

// At most one file name is accepted. The default name from todaysBackupFileName has no directory,
// so it lands in the current directory.
int runBackup(const Options& o, std::ostream& out, std::ostream& err)
{
    if (o.args.size() > 1)
        return usage(err, kBackupHelp, "backup 只接受一个文件名");
    LoadedBook loaded(o.dir, err);
    if (!loaded.loaded)
        return kShown;
    const std::string file = o.args.empty() ? exchange::todaysBackupFileName() : o.args.front();
    if (!loaded.book.SaveBook(file).ok())
        return kShown;
    std::error_code ec;
    // The error_code overload does not throw; if the path cannot be made absolute, the name is
    // printed as given.
    const auto absolute = std::filesystem::absolute(file, ec);
    out << (ec ? file : absolute.string()) << '\n';
    return kOk;
}

// Every argument is checked before the book is loaded, so a usage error returns 2 without reading
// any file.
int runList(const Options& o, std::ostream& out, std::ostream& err)
{
    std::optional<std::string> group;
    // Only one search kind is allowed: setFilter refuses a second, so "--search a --letter B" is a
    // usage error.
    enum class Filter { None, Index, Search, Letter, Initials, Find } filter = Filter::None;
    std::string value;
    int indexItem = -1;

    const auto& a = o.args;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string& arg = a[i];
        // need(n) tells whether n more arguments follow position i; with a = {"--index", "x"} and
        // i = 0, need(2) tests 2 < 2 and fails.
        auto need = [&](std::size_t n) { return i + n < a.size(); };
        auto setFilter = [&](Filter f) {
            if (filter != Filter::None)
                return false;
            filter = f;
            return true;
        };
        if (arg == "--group") {
            if (!need(1) || group)
                return usage(err, kListHelp, "--group 需要一个组名，且只能给一次");
            // Kept in GBK so findGroupItem can compare it with the group box names byte for byte.
            group = toGbk(a[++i]);
        } else if (arg == "--index") {
            if (!need(2) || !setFilter(Filter::Index))
                return usage(err, kListHelp, "--index 需要标题和值，且只能给一种查找");
            const std::string title = toGbk(a[++i]);
            value = toGbk(a[++i]);
            // indexItem is an offset from kColName, so the name column itself gives 0. The loop
            // does not stop at a match, so if two titles were equal the later column would win.
            for (int c = book::kColName; c <= book::kColHomePage; ++c)
                if (book::columnTitle(c) == title)
                    indexItem = c - book::kColName;
            if (indexItem < 0) {
                err << "lorvane-cli: 没有可索引的标题“" << toUtf8(title)
                    << "”；可用: 姓名 移动电话 住宅电话 工作单位 办公电话 通讯地址 邮编 Email OICQ 个人主页\n";
                return kUsage;
            }
        } else if (arg == "--search") {
            if (!need(1) || !setFilter(Filter::Search))
                return usage(err, kListHelp, "--search 需要一个关键字，且只能给一种查找");
            value = toGbk(a[++i]);
        } else if (arg == "--letter") {
            if (!need(1) || !setFilter(Filter::Letter))
                return usage(err, kListHelp, "--letter 需要一个字母，且只能给一种查找");
            // The letter stays ASCII and needs no GBK conversion. "b" becomes "B" and passes; "i"
            // becomes "I" and is refused, as is any text that is not exactly one letter.
            value = text::toUpperAscii(a[++i]);
            if (value.size() != 1 || value[0] < 'A' || value[0] > 'Z' || std::strchr("IUV", value[0]))
                return usage(err, kListHelp, "没有字母按钮“" + a[i] + "”");
        } else if (arg == "--initials") {
            if (!need(1) || !setFilter(Filter::Initials))
                return usage(err, kListHelp, "--initials 需要首字母组合，且只能给一种查找");
            value = toGbk(a[++i]);
        } else if (arg == "--find") {
            if (!need(1) || !setFilter(Filter::Find))
                return usage(err, kListHelp, "--find 需要查找的文字，且只能给一种查找");
            value = toGbk(a[++i]);
        } else {
            return usage(err, kListHelp, "未知参数: " + arg);
        }
    }

    LoadedBook loaded(o.dir, err);
    if (!loaded.loaded)
        return kShown;
    book::ContactBook& book = loaded.book;
    app::Finder finder(book);

    // The selection is made before any filter runs; with no filter given, only ApplyGroupFilter
    // uses it. An unknown name is reported by findGroupItem and ends with kUsage.
    if (group) {
        const int found = findGroupItem(book, *group, err);
        if (found < 0)
            return kUsage;
        book.setGroupSelection(found);
    }

    switch (filter) {
    case Filter::None:
        if (group)
            finder.ApplyGroupFilter();
        break;
    case Filter::Index:
        finder.IndexFilter(indexItem, value);
        break;
    case Filter::Search:
        // No row found, or nothing to look for: the search said so.
        if (!finder.KeywordSearch(value))
            return kShown;
        break;
    case Filter::Letter:
        finder.FilterByLetter(value[0]);
        break;
    case Filter::Initials: {
        // The initials edit takes at most 7 characters.
        std::size_t cut = 0;
        // cut counts bytes, while chars counts characters measured by charLength, so a multi-byte
        // character counts once toward the 7. For the ASCII text "ABCDEFGH", cut stops at 7.
        for (int chars = 0; cut < value.size() && chars < 7; ++chars)
            cut += text::charLength(value, cut);
        finder.InitialsFilter(std::string_view(value).substr(0, cut));
        break;
    }
    case Filter::Find:
        finder.QuickFind(value);
        break;
    }

    // Data rows are numbered from 1 to dataRowCount; only rows the filter left visible are
    // printed, in row order.
    const int n = book.dataRowCount();
    for (int r = 1; r <= n; ++r)
        if (book.isRowVisible(r))
            printRow(book, r, out);
    return kOk;
}

} // namespace

int run(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err)
{
    Options o;
    std::size_t i = 0;
    // Only program options may come before the command. Because break skips the loop's own
    // increment, ++i is needed so the second loop starts just after the command word.
    for (; i < argv.size(); ++i) {
        const std::string& arg = argv[i];
        if (arg == "--dir") {
            if (i + 1 >= argv.size())
                return usage(err, kMainHelp, "--dir 需要一个目录");
            o.dir = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage(err, kMainHelp, "未知参数: " + arg);
        } else {
            o.command = arg;
            ++i;
            break;
        }
    }
    // After the command, --help or -h anywhere sets help, and every other word, dashed or not, is
    // left for the command to judge. So "--dir d list --help" prints the list help.
    for (; i < argv.size(); ++i) {
        if (argv[i] == "--help" || argv[i] == "-h")
            o.help = true;
        else
            o.args.push_back(argv[i]);
    }
    // An empty directory, whether omitted or given as "--dir ''", falls back to the directory of
    // the executable.
    if (o.dir.empty())
        o.dir = executableDirectory();

    struct Command {
        const char* name;
        const char* help;
        int (*run)(const Options&, std::ostream&, std::ostream&);
    };
    static const Command commands[] = {
        {"list", kListHelp, runList},
        {"groups", kGroupsHelp, runGroups},
        {"duplicates", kDuplicatesHelp, runDuplicates},
        {"backup", kBackupHelp, runBackup},
        {"export", kExportHelp, runExport},
        {"emails", kEmailsHelp, runEmails},
        {"import", kImportHelp, runImport},
        {"sync", kSyncHelp, runSync},
    };
    // With no command, --help prints the main help on out and exits 0; otherwise the missing
    // command is a usage error.
    if (o.command.empty()) {
        if (o.help) {
            out << kMainHelp;
            return kOk;
        }
        return usage(err, kMainHelp, "缺少命令");
    }
    for (const auto& c : commands) {
        if (o.command != c.name)
            continue;
        // A command's help is printed without loading anything or checking its arguments.
        if (o.help) {
            out << c.help;
            return kOk;
        }
        return c.run(o, out, err);
    }
    return usage(err, kMainHelp, "未知命令: " + o.command);
}

} // namespace lv::cli
