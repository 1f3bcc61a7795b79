#pragma once
// Runs a shell command and collects what it writes on standard output.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace lv::test {

struct ShellRun {
    int code = -1;   // the exit code, -1 when it did not exit normally
    std::string out; // standard output
};

// Runs command with /bin/sh; returns its exit code and standard output.
inline ShellRun runShell(const std::string& command)
{
    ShellRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace lv::test
