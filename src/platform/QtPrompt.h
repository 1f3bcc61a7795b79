#pragma once
// The prompt interface shown with real Qt dialogs: message boxes, questions, file
// choosers, and requests to the desktop to open addresses or start programs.

#include "base/Prompt.h"

#include <QString>

#include <optional>

class QWidget;

namespace lv::platform {


class QtPrompt : public Prompt {
public:
    explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void message(const std::string& text, const std::string& title, PromptIcon icon) override;
    bool ask(const std::string& text, const std::string& title, PromptIcon icon) override;
    std::optional<std::string> openFileName(const FileChoice& choice) override;
    std::optional<std::string> saveFileName(const FileChoice& choice) override;
    ShellResult openUrl(const std::string& url) override;
    ShellResult startProgram(const std::string& program, const std::vector<std::string>& args) override;

    // Returns the Qt name filter for a filter written as "描述(*.ext)|*.ext|...".
    static QString nameFilters(const std::string& gbkFilter);
    // Returns whether the desktop names a program for a scheme's addresses, as
    // xdg-mime answers; nullopt when there is no xdg-mime to ask.
    static std::optional<bool> schemeHasHandler(const QString& scheme);

private:
    // Returns the window a box or chooser belongs to: the dialog in front, if one is
    // open (an export asks over the export dialog), else the parent.
    QWidget* owner() const;

    QWidget* parent_;
};

} // namespace lv::platform
