// Runs the lorvane-cli executable on a program directory written by hand in GBK.

#include "base/Gbk.h"
#include "support/Shell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lv {
namespace {

// Exit code and both output streams of one run of the executable.
struct CliRun {
    int code = -1;
    std::string out; // UTF-8
    std::string err;
};

struct CliTest : ::testing::Test {
    test::TempDir dir;

    void SetUp() override
    {
        // Five records of thirteen comma-separated fields with the group in the twelfth; 张伟's
        // group has a leading blank, and 李小明 carries 139 only in the remark, which the search
        // cases rely on.
        dir.write("book.ctk", gbk("张三,13900001111,,,,,,,,,,朋友,\r\n"
                                  "李小明,,,,,,,,,139 in remark,,同学,\r\n"
                                  "陆星梅,13911112222,,,,,,,,,,朋友,\r\n"
                                  "张伟,,,,,,,,,,, 朋友,\r\n"
                                  "Zoe,,,,,,,,,,,Work,\r\n"));
        // Four groups, with icon numbers listed in the same order.
        dir.write("lorv.ini", gbk("[ctk]\r\nGroup List=所有人|朋友|同学|Work\r\nGroup List Count=4\r\n"
                                  "Group Icon Index=0|3|5|2\r\n"));
    }

    // Runs the companion with arguments quoted for the shell, after a launcher
    // command when one is given.
    CliRun run(const std::vector<std::string>& args, const std::string& launcher = {}) const
    {
        // cd into the folder first so that relative paths such as -o out.txt or backup names land
        // there; the launcher, if any, goes before the quoted executable path, and each argument
        // is wrapped in single quotes.
        std::string command = std::string("cd '") + dir.path() + "' && " + launcher + " '" LORVANE_CLI "'";
        for (const auto& a : args)
            command += " '" + a + "'";
        // stderr goes to a file in the folder and is read back once the run ends.
        command += " 2>'" + dir.file("stderr") + "'";
        const test::ShellRun shell = test::runShell(command);
        return {shell.code, shell.out, dir.read("stderr")};
    }
};

TEST_F(CliTest, GroupsListsIndexNameAndIcon)
{
    const CliRun r = run({"--dir", dir.path(), "groups"});
    EXPECT_EQ(r.code, 0) << r.err;
    // One line per group: index, name and icon number separated by tabs.
    EXPECT_EQ(r.out, "0\t所有人\t0\n1\t朋友\t3\n2\t同学\t5\n3\tWork\t2\n");
}

TEST_F(CliTest, ListRunsTheChosenFilter)
{
    struct Case {
        std::vector<std::string> args;
        std::string numbers; // running numbers of the printed rows
    };
    // 张伟's group ' 朋友' still counts as 朋友, so it is row 4 in the group cases; --search 139 also
    // finds the remark of row 2, while --find 139 gives only rows 1 and 3.
    const Case cases[] = {
        {{}, "1 2 3 4 5"},
        {{"--group", "朋友"}, "1 3 4"},
        {{"--group", "朋友", "--index", "姓名", "张"}, "1 4"},
        {{"--group", "朋友", "--letter", "z"}, "1 4 5"},
        {{"--search", "139"}, "1 2 3"},
        {{"--initials", "lxm"}, "2 3"},
        {{"--find", "zs"}, "1"},
        {{"--find", "张w"}, "4"},
        {{"--group", "同学", "--find", "xing"}, "3"},
        {{"--find", "139"}, "1 3"},
        {{"--find", "139-1111"}, "3"},
        {{"--find", "qwerty"}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--dir", dir.path(), "list"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        std::string numbers;
        // The text before each line's first tab is the row's running number, and pos then jumps
        // past the next newline. Empty output leaves numbers empty, as the qwerty case expects.
        for (std::size_t pos = 0; pos < r.out.size();) {
            const auto tab = r.out.find('\t', pos);
            numbers += (numbers.empty() ? "" : " ") + r.out.substr(pos, tab - pos);
            pos = r.out.find('\n', pos) + 1;
        }
        EXPECT_EQ(numbers, c.numbers) << ::testing::PrintToString(c.args);
    }
    // A row prints as its number, a tab and the record in UTF-8 without its CR.
    EXPECT_EQ(run({"--dir", dir.path(), "list", "--group", "同学"}).out, "2\t李小明,,,,,,,,,139 in remark,,同学,\n");
}

TEST_F(CliTest, MessagesAndErrorsGoToStderrWithTheirCodes)
{
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err; // a piece of stderr
    };
    // Code 1 marks an empty search, a blank search or an unwritable file. Code 2 marks bad usage:
    // an unknown group, index field, letter, command or format, conflicting filters, or a missing
    // value.
    const Case cases[] = {
        {{"list", "--search", "nothing"}, 1, "没有搜索到满足条件的记录！"},
        {{"list", "--search", "  "}, 1, "请在搜索框中填入搜索条件！"},
        {{"list", "--group", "陌生"}, 2, "陌生"},
        {{"list", "--index", "相片", "x"}, 2, "相片"},
        {{"list", "--letter", "I"}, 2, "I"},
        {{"list", "--search", "a", "--letter", "A"}, 2, "list"},
        {{"list", "--find"}, 2, "--find"},
        {{"frobnicate"}, 2, "frobnicate"},
        {{"export", "--format", "txt", "-o", "no-such-folder/out.txt"}, 1, "找不到文件"},
        {{"export", "--format", "pdf", "-o", "x"}, 2, "pdf"},
        {{"export", "--format", "txt"}, 2, "-o"},
        {{"export", "--format", "txt", "--fields", "姓名,相片", "-o", "x"}, 2, "相片"},
        {{"export", "--format", "txt", "--group", "陌生", "-o", "x"}, 2, "陌生"},
        {{"emails", "--fields", "姓名"}, 2, "--fields"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--dir", dir.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = run(args);
        EXPECT_EQ(r.code, c.code) << ::testing::PrintToString(c.args);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // Every failure leaves stdout empty.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST_F(CliTest, DuplicatesListsEachSetInTableOrderWithABlankLineBetween)
{
    // 张三 and 老张 share a mobile number once the +86 and the dashes are set aside, and 李四 and 小李
    // share an email that differs only in case; 王五 matches nobody.
    dir.write("book.ctk", gbk("张三,13900001111,,,,,,,,,,朋友,\r\n"
                              "李四,,,,,,,li@x.cn,,,,,\r\n"
                              "老张,+86 139-0000-1111,,,,,,,,,,,\r\n"
                              "王五,,,,,,,,,,,,\r\n"
                              "小李,,,,,,,LI@X.cn,,,,,\r\n"));
    const CliRun r = run({"--dir", dir.path(), "duplicates"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Each set is printed in table order with a blank line between sets, and the set holding row 1
    // comes first.
    EXPECT_EQ(r.out, "1\t张三,13900001111,,,,,,,,,,朋友,\n"
                     "3\t老张,+86 139-0000-1111,,,,,,,,,,,\n"
                     "\n"
                     "2\t李四,,,,,,,li@x.cn,,,,,\n"
                     "5\t小李,,,,,,,LI@X.cn,,,,,\n");
}

TEST_F(CliTest, DuplicatesWithoutAnySaysSoAndEndsWithOne)
{
    const CliRun r = run({"--dir", dir.path(), "duplicates"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find("没有找到重复的联系人。"), std::string::npos) << r.err;
    // An extra argument is bad usage, code 2.
    EXPECT_EQ(run({"--dir", dir.path(), "duplicates", "extra"}).code, 2);
}

TEST_F(CliTest, MissingBookGivesTheFileErrorNotACrash)
{
    // The empty subfolder is never created, so book.ctk cannot be found there.
    const CliRun r = run({"--dir", dir.file("empty"), "list"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("找不到文件"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("book.ctk"), std::string::npos) << r.err;
}

TEST_F(CliTest, BackupWritesTheBookAndPrintsThePath)
{
    CliRun r = run({"--dir", dir.path(), "backup", "copy.bak"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, dir.file("copy.bak") + "\n");
    EXPECT_EQ(dir.read("copy.bak"), dir.read("book.ctk"));

    r = run({"--dir", dir.path(), "backup"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Without a name the backup gets a default one, and only its fixed pieces are checked.
    EXPECT_NE(r.out.find("通讯录备份文件("), std::string::npos);
    EXPECT_NE(r.out.find("日).bak"), std::string::npos);
}

TEST_F(CliTest, AFailedBackupSaysWhyAndEndsWithOne)
{
    // A file-size limit below the book's size (149 bytes) and above the message's, which
    // goes to a file too: the disk seems full. The ignored signal lets the write fail
    // instead of ending the process.
    const CliRun r = run({"--dir", dir.path(), "backup", "copy.bak"}, "trap '' XFSZ; prlimit --fsize=100");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    // Two lines: a general message, then the file name in quotes with the reason.
    EXPECT_EQ(r.err, "Unable to save grid list\n“copy.bak”：文件超出了允许的大小\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("copy.bak")));
}

TEST_F(CliTest, ExportWritesTheChosenGroupAndFields)
{
    struct Case {
        std::vector<std::string> args;
        std::string file; // UTF-8, CR LF as written
    };
    // The txt cases write the chosen fields as a header line followed by rows; an empty --fields
    // writes an empty file, and leaving --fields out writes all twelve. The vcf case writes one
    // card holding only the name and the category.
    const Case cases[] = {
        {{"--format", "txt", "--group", "朋友", "--fields", "Email,姓名,组别"},
         "Email,姓名,组别\r\n,张三,朋友\r\n,陆星梅,朋友\r\n"},
        {{"--format", "txt", "--group", "所有人", "--fields", "姓名"},
         "姓名\r\n张三\r\n李小明\r\n陆星梅\r\n张伟\r\nZoe\r\n"},
        {{"--format", "txt", "--group", "Work", "--fields", ""}, ""},
        {{"--format", "txt", "--group", "Work"},
         "姓名,移动电话,住宅电话,工作单位,办公电话,通讯地址,邮编,Email,OICQ,个人主页,备注,组别\r\n"
         "Zoe,,,,,,,,,,,Work\r\n"},
        {{"--format", "vcf", "--group", "Work", "--fields", "姓名,组别"},
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zoe\r\nN:Zoe;;;;\r\nCATEGORIES:Work\r\nEND:VCARD\r\n"},
    };
    for (const auto& c : cases) {
        // -o out.txt comes before the case's own arguments, so every case writes the same file.
        std::vector<std::string> args = {"--dir", dir.path(), "export", "-o", "out.txt"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "导出成功！\n");
        EXPECT_EQ(toUtf8(dir.read("out.txt")), c.file) << ::testing::PrintToString(c.args);
    }
}

TEST_F(CliTest, ExportWritesWorkbooksAndRefusesAnExistingOne)
{
    for (const char* format : {"xls", "xlsx"}) {
        const std::string name = std::string("通讯录.") + format;
        CliRun r = run({"--dir", dir.path(), "export", "--format", format, "--group", "同学", "-o", name});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "导出到Excel文件成功！\n导出位置:" + name + "\n");
        const std::string bytes = dir.read(name);
        // An xls starts with the compound-file signature D0 CF 11 E0 and an xlsx with the zip
        // header PK 03 04.
        EXPECT_EQ(bytes.substr(0, 4), std::string(format) == "xls" ? "\xD0\xCF\x11\xE0" : "PK\x03\x04");

        // A second export to the same name fails with code 1 and leaves the first file untouched.
        r = run({"--dir", dir.path(), "export", "--format", format, "-o", name});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "导出Excel失败！原因是存在同名文件!请重新操作并更换文件名" + name + "\n");
        EXPECT_EQ(dir.read(name), bytes);
    }
}

TEST_F(CliTest, EmailsGoToAFileTrimmedOrToStdoutAsTheyStand)
{
    dir.write("book.ctk", gbk("甲,,,,,,, a@x.cn ,,,,朋友,\r\n乙,,,,,,,b@x.cn,,,,朋友,\r\n丙,,,,,,,c@x.cn,,,,同学,\r\n"));
    CliRun r = run({"--dir", dir.path(), "emails", "--group", "朋友"});
    EXPECT_EQ(r.code, 0) << r.err;
    // On stdout the addresses keep their blanks and are joined by commas, ending in a newline;
    // written to a file they are trimmed and end without one.
    EXPECT_EQ(r.out, " a@x.cn ,b@x.cn\n");

    r = run({"--dir", dir.path(), "emails", "--group", "朋友", "-o", "mail.txt"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(dir.read("mail.txt"), "a@x.cn,b@x.cn");

    r = run({"--dir", dir.path(), "emails", "--group", "Work"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "") << "an empty list prints nothing, as the clipboard stays untouched";
}

TEST_F(CliTest, AnUnreadableSettingsFileIsSaidAndEndsWithOne)
{
    // lorv.ini is replaced by a folder of the same name, so reading the settings fails.
    std::filesystem::remove(dir.file("lorv.ini"));
    std::filesystem::create_directory(dir.file("lorv.ini"));
    for (const char* command : {"groups", "list"}) {
        SCOPED_TRACE(command);
        const CliRun r = run({"--dir", dir.path(), command});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        // Both commands stop with code 1 and nothing on stdout, and the message names the path.
        EXPECT_EQ(r.err, "“" + dir.file("lorv.ini") + "”是一个文件夹，不是文件。\n");
    }
}

TEST_F(CliTest, ImportAddsOrReplacesAndSavesTheBook)
{
    const std::string before = dir.read("book.ctk");
    dir.write("in.csv", gbk("名,姓,移动电话,附注\r\n四,李,13800000000,老乡\r\n"));
    CliRun r = run({"--dir", dir.path(), "import", "--type", "csv", "--append", "in.csv"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "导入了 1 个联系人，通讯录共有 6 条记录\n");
    // The csv's 姓 and 名 join as 李四, 移动电话 fills the mobile field and 附注 lands in the remark with
    // three leading blanks; --append keeps the five rows before it.
    EXPECT_EQ(dir.read("book.ctk"), before + gbk("李四,13800000000,,,,,,,,,   老乡,,\r\n"));

    dir.write("in.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Li Lei\r\nTEL;TYPE=CELL:139\r\nEND:VCARD\r\n");
    // Without --append the vCard replaces the whole book, and the written line is plain ASCII.
    r = run({"--dir", dir.path(), "import", "--type", "vcf", "in.vcf"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(dir.read("book.ctk"), "Li Lei,139,,,,,,,,,,,\r\n");

    dir.write("old.bak", before);
    // Importing a backup restores the book exactly as saved.
    r = run({"--dir", dir.path(), "import", "--type", "bak", "old.bak"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(dir.read("book.ctk"), before);
}

TEST_F(CliTest, ImportRefusalsLeaveTheBookAsItWas)
{
    const std::string before = dir.read("book.ctk");
    dir.write("in.csv", gbk("姓名\r\n甲\r\n"));
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err; // a piece of stderr
    };
    // Missing files give code 1. A bak with --append, no --type, an unknown type, a stray option,
    // no file or two files give code 2.
    const Case cases[] = {
        {{"--type", "csv", "missing.csv"}, 1, "missing.csv"},
        {{"--type", "bak", "missing.bak"}, 1, "missing.bak"},
        {{"--type", "bak", "--append", "in.csv"}, 2, "--append"},
        {{"in.csv"}, 2, "--type"},
        {{"--type", "xls", "in.csv"}, 2, "xls"},
        {{"--type", "csv", "--default"}, 2, "--default"},
        {{"--type", "csv"}, 2, "文件"},
        {{"--type", "csv", "a.csv", "b.csv"}, 2, "一个文件"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--dir", dir.path(), "import"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = run(args);
        EXPECT_EQ(r.code, c.code) << ::testing::PrintToString(c.args);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // No refusal may change the book.
        EXPECT_EQ(dir.read("book.ctk"), before);
    }
}

TEST_F(CliTest, ImportIntoAFreshFolderMakesItsBook)
{
    // The folder starts with no book or settings; the import creates book.ctk with the one row,
    // and 手机 goes to the mobile field.
    std::filesystem::create_directories(dir.file("fresh"));
    dir.write("fresh/in.csv", gbk("姓名,手机\r\n甲,1\r\n"));
    const CliRun r = run({"--dir", dir.file("fresh"), "import", "--type", "csv", dir.file("fresh/in.csv")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(dir.read("fresh/book.ctk"), gbk("甲,1,,,,,,,,,,,\r\n"));
}

TEST_F(CliTest, HelpForEachCommand)
{
    for (const char* command : {"list", "groups", "backup", "export", "emails", "import"}) {
        const CliRun r = run({command, "--help"});
        EXPECT_EQ(r.code, 0);
        // Each command's help exits 0 and prints a usage line with the command's name after the
        // global --dir option.
        EXPECT_NE(r.out.find(std::string("lorvane-cli [--dir 目录] ") + command), std::string::npos) << r.out;
    }
    EXPECT_EQ(run({"--help"}).code, 0);
    // With no command at all the exit code is 2.
    EXPECT_EQ(run({}).code, 2);
}

} // namespace
} // namespace lv
