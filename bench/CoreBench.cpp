// Times the core's book operations, filters and table load, and the plain tools they
// are compared with. One command per process, so a load starts from a process that
// has never held a book and its RSS growth is the book's alone.
//
//   lorvane-bench-core load BOOK
//   lorvane-bench-core read BOOK                        (only the file into memory, as the
//                                                        load reads it)
//   lorvane-bench-core save BOOK OUT REPS
//   lorvane-bench-core filters BOOK KEYWORD REPS [NAME] (KEYWORD in UTF-8; NAME runs one
//                                                        filter alone, for a profiler)
//   lorvane-bench-core quickfind BOOK KEYWORD REPS      (quick find keystroke by keystroke,
//                                                        beside the keyword search)
//   lorvane-bench-core lookup TABLE REPS
//   lorvane-bench-core export txt|xls|xlsx BOOK OUT REPS [ROWS]
//                                                       (the first ROWS contacts, every field)
//   lorvane-bench-core import csv|vcf FILE REPS         (into a table with no contact)
//   lorvane-bench-core spawn REPS STDOUT PROGRAM ARGS...

#include "Measure.h"
#include "SilentPrompt.h"

#include "app/Finder.h"
#include "base/FileIo.h"
#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "exchange/ExcelExport.h"
#include "exchange/Export.h"
#include "exchange/Import.h"
#include "tools/Duplicates.h"
#include "tools/GroupStatistics.h"
#include "ui/grid/GridModel.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace lv::bench {
namespace {

int usage()
{
    std::fprintf(stderr, "usage: lorvane-bench-core load BOOK | read BOOK | save BOOK OUT REPS | filters BOOK KEYWORD REPS [NAME]"
                         " | quickfind BOOK KEYWORD REPS | lookup TABLE REPS | export txt|xls|xlsx BOOK OUT REPS [ROWS] | import csv|vcf FILE REPS"
                         " | spawn REPS STDOUT PROGRAM ARGS...\n");
    return 2;
}

int count(const char* text)
{
    const int n = std::atoi(text);
    return n > 0 ? n : 1;
}

// The main window's table as the program builds it at start, without a display.
struct Table {
    SilentPrompt prompt;
    ui::grid::GridModel grid;
    book::ContactBook book{grid, prompt, "."};

    Table() { book.Shape(); }

    bool load(const std::string& path)
    {
        if (!book.LoadBook(path)) {
            std::fprintf(stderr, "cannot load %s\n", path.c_str());
            return false;
        }
        return true;
    }
};

int loadCommand(const std::string& path)
{
    Table table;
    const long before = rssKb();
    const Stopwatch watch;
    if (!table.load(path))
        return 1;
    const double ms = watch.ms();
    const long after = rssKb();
    report("load_ms", ms);
    report("rss_kb", static_cast<long long>(after - before));
    report("rows", static_cast<long long>(table.book.dataRowCount()));
    return 0;
}

// Reads the file as LoadBook does before it splits the lines, to tell the cost of
// holding the bytes in fresh memory from the cost of the rows.
int readCommand(const std::string& path)
{
    FileBuffer buffer;
    const long before = rssKb();
    const Stopwatch watch;
    // Read as the load reads it (a big file in two halves side by side), with nobody
    // looking at the bytes: what the load costs before any line is indexed.
    if (!ui::grid::readInParts(path, buffer, [](int, const char*, std::size_t, std::size_t) {}).ok()) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const double ms = watch.ms();
    const long after = rssKb();
    report("read_ms", ms);
    report("rss_kb", static_cast<long long>(after - before));
    return 0;
}

int saveCommand(const std::string& path, const std::string& out, int reps)
{
    Table table;
    if (!table.load(path))
        return 1;
    for (int i = 0; i < reps; ++i) {
        const Stopwatch watch;
        if (!table.book.SaveBook(out).ok()) {
            std::fprintf(stderr, "cannot save %s\n", out.c_str());
            return 1;
        }
        report("save_ms", watch.ms());
    }
    return 0;
}

int filtersCommand(const std::string& path, const std::string& keywordUtf8, int reps, const std::string& only)
{
    Table table;
    if (!table.load(path))
        return 1;
    book::ContactBook& book = table.book;
    ui::grid::GridModel& grid = table.grid;
    // The default group list; item 2 is 朋友.
    book.setGroupBox({{gbk("所有人"), 0}, {gbk("同学"), 0}, {gbk("朋友"), 0}, {gbk("同事"), 0},
                      {gbk("家庭"), 0}, {gbk("亲戚"), 0}});
    app::Finder finder(book);
    const std::string keyword = toGbk(keywordUtf8);
    const std::string surname = gbk("张");
    tools::Statistics statistics;
    tools::DuplicateSets duplicates;

    struct Case {
        const char* name;
        int group;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"keyword", 0, [&] { (void)finder.KeywordSearch(keyword); }},
        {"group", 2, [&] { finder.ApplyGroupFilter(); }},
        {"index", 0, [&] { finder.IndexFilter(0, surname); }},
        {"letter", 0, [&] { finder.FilterByLetter('Z'); }},
        {"initials", 0, [&] { finder.InitialsFilter("w"); }},
        // Not a filter: the statistics dialog's counting, which walks the same column.
        {"statistics", 0, [&] { statistics = tools::makeStatistics(book); }},
        // Not a filter either: finding the sets of contacts that are probably one person.
        {"duplicates", 0, [&] { duplicates = tools::findDuplicateSets(book); }},
    };
    // Rounds visit every filter in turn, so a slow phase of the machine touches all.
    for (int i = 0; i < reps; ++i) {
        for (const Case& c : cases) {
            if (!only.empty() && only != c.name)
                continue;
            // Each filter starts from the full list as the window last laid it out.
            finder.ShowEveryone();
            (void)grid.totalHeight();
            book.setGroupSelection(c.group);
            const Stopwatch watch;
            c.run();
            const double ms = watch.ms();
            report((std::string(c.name) + "_ms").c_str(), ms);
            if (i == 0) {
                int shown = 0;
                for (int r = 1; r <= book.dataRowCount(); ++r)
                    shown += book.isRowVisible(r) ? 1 : 0;
                report((std::string(c.name) + "_shown").c_str(), static_cast<long long>(shown));
            }
        }
    }
    // What the counting found for the group the group filter shows, to compare.
    for (const tools::GroupCount& g : statistics.groups)
        if (g.name == gbk("朋友"))
            report("statistics_friends", static_cast<long long>(g.count));
    if (only.empty() || only == "duplicates") {
        report("duplicates_sets", static_cast<long long>(duplicates.size()));
        report("duplicates_contacts", static_cast<long long>(duplicates.contacts()));
    }
    report("rows", static_cast<long long>(book.dataRowCount()));
    return 0;
}

// Quick find as typed: "zhangw" and "1391234" a key at a time, each text searched
// from the whole list shown, in the same rounds as the keyword search 鼎泰. What quick
// find keeps (its index, made as the box takes the focus) is timed after the load,
// with its RSS growth.
int quickFindCommand(const std::string& path, const std::string& keywordUtf8, int reps)
{
    Table table;
    if (!table.load(path))
        return 1;
    book::ContactBook& book = table.book;
    ui::grid::GridModel& grid = table.grid;
    app::Finder finder(book);
    finder.ShowEveryone();
    (void)grid.totalHeight();
    {
        const long before = rssKb();
        const Stopwatch watch;
        finder.PrepareQuickFind();
        report("first_ms", watch.ms());
        report("first_rss_kb", static_cast<long long>(rssKb() - before));
    }
    const std::string keyword = toGbk(keywordUtf8);
    std::vector<std::string> texts;
    for (const std::string word : {"zhangw", "1391234"})
        for (std::size_t n = 1; n <= word.size(); ++n)
            texts.push_back(word.substr(0, n));
    texts.push_back(gbk("张伟"));
    for (int i = 0; i < reps; ++i) {
        for (const std::string& text : texts) {
            finder.ShowEveryone();
            (void)grid.totalHeight();
            const Stopwatch watch;
            const int shown = finder.QuickFind(text);
            const double ms = watch.ms();
            report(("quick_" + toUtf8(text) + "_ms").c_str(), ms);
            if (i == 0)
                report(("quick_" + toUtf8(text) + "_shown").c_str(), static_cast<long long>(shown));
        }
        finder.ShowEveryone();
        (void)grid.totalHeight();
        const Stopwatch watch;
        (void)finder.KeywordSearch(keyword);
        report("keyword_ms", watch.ms());
    }
    report("rows", static_cast<long long>(book.dataRowCount()));
    return 0;
}

int lookupCommand(const std::string& path, int reps)
{
    SilentPrompt prompt;
    for (int i = 0; i < reps; ++i) {
        ui::grid::GridModel grid(1, 3, 1, 0);
        const Stopwatch watch;
        if (!grid.LoadFromFile(path).ok()) {
            std::fprintf(stderr, "cannot load %s\n", path.c_str());
            return 1;
        }
        report("lookup_ms", watch.ms());
        if (i == 0)
            report("rows", static_cast<long long>(grid.GetRowCount() - 1));
    }
    return 0;
}

// Exports every field of the book's first rows contacts (all when rows is 0), as the
// export dialog does with every field ticked and all contacts chosen.
int exportCommand(const std::string& format, const std::string& path, const std::string& out, int reps, int rows)
{
    Table table;
    if (!table.load(path))
        return 1;
    if (rows > 0 && rows < table.book.dataRowCount())
        table.grid.SetRowCount(rows + 1);
    const exchange::ExportSelection all = exchange::fullSelection();
    for (int i = 0; i < reps; ++i) {
        ::unlink(out.c_str()); // the Excel export refuses an existing file
        const Stopwatch watch;
        const exchange::ExportResult r =
            format == "txt"   ? exchange::exportText(table.book, all, out)
            : format == "xls" ? exchange::exportExcelAs(table.book, all, out, exchange::ExcelFormat::Biff8)
                              : exchange::exportExcelAs(table.book, all, out, exchange::ExcelFormat::OfficeOpenXml);
        const double ms = watch.ms();
        if (!r.ok()) {
            std::fprintf(stderr, "export failed: %s\n", toUtf8(r.message).c_str());
            return 1;
        }
        report("export_ms", ms);
        if (i == 0)
            report("rows", static_cast<long long>(r.contacts));
    }
    return 0;
}

// Imports a comma-separated or vCard file into a table with no contact, as the import
// dialog's replacing import does, each time into a fresh table.
int importCommand(const std::string& kind, const std::string& path, int reps)
{
    for (int i = 0; i < reps; ++i) {
        Table table;
        const Stopwatch watch;
        const exchange::ImportResult r =
            kind == "csv" ? exchange::importCsv(table.book, path, exchange::ImportMode::Replace)
                          : exchange::importVCardFile(table.book, path, exchange::ImportMode::Replace);
        const double ms = watch.ms();
        if (!r.opened) {
            std::fprintf(stderr, "cannot import %s\n", path.c_str());
            return 1;
        }
        report("import_ms", ms);
        if (i == 0)
            report("rows", static_cast<long long>(r.added));
    }
    return 0;
}

// Times a whole run of another program, start-up included, as a user would meet it.
int spawnCommand(int reps, const char* stdoutPath, char** argv)
{
    for (int i = 0; i < reps; ++i) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const Stopwatch watch;
        pid_t pid = 0;
        const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(error));
            return 1;
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s failed\n", argv[0]);
            return 1;
        }
        report("spawn_ms", watch.ms());
    }
    return 0;
}

} // namespace
} // namespace lv::bench

int main(int argc, char** argv)
{
    using namespace lv::bench;
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    if (command == "load" && argc == 3)
        return loadCommand(argv[2]);
    if (command == "read" && argc == 3)
        return readCommand(argv[2]);
    if (command == "save" && argc == 5)
        return saveCommand(argv[2], argv[3], count(argv[4]));
    if (command == "quickfind" && argc == 5)
        return quickFindCommand(argv[2], argv[3], count(argv[4]));
    if (command == "filters" && (argc == 5 || argc == 6))
        return filtersCommand(argv[2], argv[3], count(argv[4]), argc == 6 ? argv[5] : "");
    if (command == "lookup" && argc == 4)
        return lookupCommand(argv[2], count(argv[3]));
    if (command == "export" && (argc == 6 || argc == 7) &&
        (std::string(argv[2]) == "txt" || std::string(argv[2]) == "xls" || std::string(argv[2]) == "xlsx"))
        return exportCommand(argv[2], argv[3], argv[4], count(argv[5]), argc == 7 ? std::atoi(argv[6]) : 0);
    if (command == "import" && argc == 5 && (std::string(argv[2]) == "csv" || std::string(argv[2]) == "vcf"))
        return importCommand(argv[2], argv[3], count(argv[4]));
    if (command == "spawn" && argc >= 5)
        return spawnCommand(count(argv[2]), argv[3], argv + 4);
    return usage();
}
