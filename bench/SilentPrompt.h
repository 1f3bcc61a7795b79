#pragma once
// A prompt that shows nothing and declines every question, so the benchmarks time
// the operations and not dialogs; it counts what it was asked to show.

#include "base/Prompt.h"

namespace lv::bench {

class SilentPrompt : public Prompt {
public:
    int messages = 0;

    void message(const std::string&, const std::string&, PromptIcon) override { ++messages; }
    bool ask(const std::string&, const std::string&, PromptIcon) override { return false; }
    std::optional<std::string> openFileName(const FileChoice&) override { return std::nullopt; }
    std::optional<std::string> saveFileName(const FileChoice&) override { return std::nullopt; }
    ShellResult openUrl(const std::string&) override { return ShellResult::Failed; }
    ShellResult startProgram(const std::string&, const std::vector<std::string>&) override
    {
        return ShellResult::Failed;
    }
};

} // namespace lv::bench
