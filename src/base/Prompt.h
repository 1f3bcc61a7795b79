#pragma once
// The one way a window talks to its user: message boxes, yes/no questions, file
// choosers and requests to the desktop shell. Core code asks through it; the Qt
// implementation shows real dialogs and tests answer from a script.
// All texts are GBK; paths are file-system paths.

#include <optional>
#include <string>
#include <vector>

namespace lv {

enum class PromptIcon { None, Information, Question, Warning, Error };

// A file-chooser request.
struct FileChoice {
    std::string title;           // dialog title (GBK)
    std::string filter;          // "描述(*.ext)|*.ext|..." as the windows write them (GBK)
    std::string defaultName;     // suggested file name
    std::string defaultExtension;
    bool confirmOverwrite = true;
};

// The outcome of asking the desktop to open something.
enum class ShellResult { Ok, NoHandler, NotFound, Failed };

class Prompt {
public:
    virtual ~Prompt() = default;

    // Shows a message with an OK button.
    virtual void message(const std::string& text, const std::string& title, PromptIcon icon) = 0;
    // Asks a Yes/No question; returns true for Yes.
    [[nodiscard]] virtual bool ask(const std::string& text, const std::string& title, PromptIcon icon) = 0;
    // Asks for a file to read; nullopt when cancelled.
    virtual std::optional<std::string> openFileName(const FileChoice& choice) = 0;
    // Asks for a file to write; nullopt when cancelled.
    virtual std::optional<std::string> saveFileName(const FileChoice& choice) = 0;
    // Asks the desktop to open an address (UTF-8: mailto:, http:, tel:, a file).
    virtual ShellResult openUrl(const std::string& url) = 0;
    // Starts a program with arguments, detached.
    virtual ShellResult startProgram(const std::string& program, const std::vector<std::string>& args) = 0;
};

} // namespace lv
