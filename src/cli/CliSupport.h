#pragma once
// What the commands of lorvane-cli share: exit codes, the parsed command line, the
// prompt that prints, and the book loaded as the main window loads it.

#include "base/Gbk.h"
#include "base/Prompt.h"
#include "book/ContactBook.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lv::cli {

inline constexpr int kOk = 0;
inline constexpr int kShown = 1; // the program would have shown a message
inline constexpr int kUsage = 2;

// Messages go to stderr as the user would have read them; no question is ever asked.
class StreamPrompt : public Prompt {
public:
    explicit StreamPrompt(std::ostream& err) : err_(err) {}
    void message(const std::string& text, const std::string&, PromptIcon) override
    {
        err_ << toUtf8(text) << '\n';
        ++shown_;
    }
    bool ask(const std::string& text, const std::string&, PromptIcon) override
    {
        err_ << toUtf8(text) << '\n';
        return false;
    }
    std::optional<std::string> openFileName(const FileChoice&) override { return std::nullopt; }
    std::optional<std::string> saveFileName(const FileChoice&) override { return std::nullopt; }
    ShellResult openUrl(const std::string&) override { return ShellResult::Failed; }
    ShellResult startProgram(const std::string&, const std::vector<std::string>&) override
    {
        return ShellResult::Failed;
    }

    // Returns how many messages were printed.
    int shown() const { return shown_; }

private:
    std::ostream& err_;
    int shown_ = 0;
};

struct Options {
    std::string dir;
    std::string command;
    std::vector<std::string> args;
    bool help = false;
};

// Prints a usage problem and the command's help; returns the usage exit code.
inline int usage(std::ostream& err, const char* help, const std::string& problem)
{
    err << "lorvane-cli: " << problem << "\n\n" << help;
    return kUsage;
}

// A book loaded the way the main window loads it at start.
struct LoadedBook {
    explicit LoadedBook(const std::string& dir, std::ostream& err) : prompt(err), book(grid, prompt, dir)
    {
        // A command is never undone: a replacing import need not keep the book it replaces.
        book.detachFromGrid();
        book.Shape();
        loaded = book.checkSettingsFile().ok();
        book.loadGroupsFromSettings();
        loaded = book.startupLoad() && loaded;
    }
    StreamPrompt prompt;
    ui::grid::GridModel grid;
    book::ContactBook book;
    bool loaded = false;
};

// Returns the index of the first group box item named name (GBK), or -1 after
// printing that there is none.
inline int findGroupItem(const book::ContactBook& book, const std::string& name, std::ostream& err)
{
    for (std::size_t i = 0; i < book.groupBox().size(); ++i)
        if (book.groupBox()[i].name == name)
            return static_cast<int>(i);
    err << "lorvane-cli: 没有名为“" << toUtf8(name) << "”的组别\n";
    return -1;
}

// The export commands.
extern const char* const kExportHelp;
extern const char* const kEmailsHelp;
int runExport(const Options& o, std::ostream& out, std::ostream& err);
int runEmails(const Options& o, std::ostream& out, std::ostream& err);

// The import command.
extern const char* const kImportHelp;
int runImport(const Options& o, std::ostream& out, std::ostream& err);
extern const char* const kSyncHelp;
int runSync(const Options& o, std::ostream& out, std::ostream& err);

} // namespace lv::cli
