/*
 * Records every message, question, file chooser, URL and program start in shown, in order, and
 * answers from queues the test fills, front first. A question or file chooser with its queue empty
 * throws std::logic_error, so any prompt the test did not script fails it. URLs and program starts
 * fall back to ShellResult::Ok when no result is queued. texts() keeps only messages and
 * questions.
 */
#pragma once
// A scripted stand-in for the prompt interface: records everything shown and
// answers questions and file choosers from queues filled by the test.

#include "base/Gbk.h"
#include "base/Prompt.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace lv::test {

class FakePrompt : public Prompt {
public:
    // Tells the entries of shown apart; texts() keeps only Message and Question.
    enum class Kind { Message, Question, OpenFile, SaveFile, Url, Program };
    struct Shown {
        Kind kind;
        std::string text;  // UTF-8, for readable assertions
        std::string title; // UTF-8
        PromptIcon icon = PromptIcon::None;
    };

    std::vector<Shown> shown;
    // Consumed by ask(), one per question, in the order the questions come.
    std::deque<bool> answers;
    // Shared by openFileName and saveFileName; each entry is returned exactly as queued, an empty
    // optional included.
    std::deque<std::optional<std::string>> files;
    // Consumed by openUrl and startProgram; when it runs out they answer ShellResult::Ok.
    std::deque<ShellResult> shellResults;
    // Every file chooser asked for, in order.
    std::vector<FileChoice> choices;

    void message(const std::string& text, const std::string& title, PromptIcon icon) override
    {
        shown.push_back({Kind::Message, toUtf8(text), toUtf8(title), icon});
    }
    bool ask(const std::string& text, const std::string& title, PromptIcon icon) override
    {
        shown.push_back({Kind::Question, toUtf8(text), toUtf8(title), icon});
        // Throwing rather than guessing makes a question the test did not expect fail it loudly,
        // with the question's text in the message.
        if (answers.empty())
            throw std::logic_error("unexpected question: " + toUtf8(text));
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> openFileName(const FileChoice& c) override { return nextFile(Kind::OpenFile, c); }
    std::optional<std::string> saveFileName(const FileChoice& c) override { return nextFile(Kind::SaveFile, c); }
    ShellResult openUrl(const std::string& url) override
    {
        // The URL is stored as given, with no conversion from GBK, unlike the texts of messages
        // and questions.
        shown.push_back({Kind::Url, url, {}, PromptIcon::None});
        return nextShell();
    }
    ShellResult startProgram(const std::string& program, const std::vector<std::string>& args) override
    {
        // The program and its arguments are joined by single spaces, e.g. "prog a b", so a test
        // can check one line.
        std::string line = program;
        for (const auto& a : args)
            line += " " + a;
        shown.push_back({Kind::Program, line, {}, PromptIcon::None});
        return nextShell();
    }

    // Returns the texts of all messages and questions, in order.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& s : shown)
            if (s.kind == Kind::Message || s.kind == Kind::Question)
                out.push_back(s.text);
        return out;
    }

private:
    std::optional<std::string> nextFile(Kind kind, const FileChoice& c)
    {
        // The chooser's title becomes the entry's text, so texts() leaves it out.
        shown.push_back({kind, toUtf8(c.title), {}, PromptIcon::None});
        choices.push_back(c);
        if (files.empty())
            throw std::logic_error("unexpected file chooser: " + toUtf8(c.title));
        auto f = files.front();
        files.pop_front();
        return f;
    }
    ShellResult nextShell()
    {
        if (shellResults.empty())
            return ShellResult::Ok;
        const auto r = shellResults.front();
        shellResults.pop_front();
        return r;
    }
};

} // namespace lv::test
