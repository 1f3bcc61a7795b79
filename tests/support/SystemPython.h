#pragma once
// Runs a reader written in Python with the system's interpreter, whose modules
// (xlrd, openpyxl, vobject) open our exports independently of our own code. The
// python3 found first on PATH may be another installation without them.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace lv::test {

inline constexpr const char* kSystemPython = "/usr/bin/python3";

struct PythonRun {
    int code = -1;
    std::string out; // standard output and error together
};

// Runs a script with arguments; each argument is quoted for the shell.
inline PythonRun runSystemPython(const std::string& scriptPath, const std::vector<std::string>& args)
{
    std::string command = std::string(kSystemPython) + " '" + scriptPath + "'";
    for (const auto& a : args)
        command += " '" + a + "'";
    command += " 2>&1";
    PythonRun r;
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

// Returns an empty text when the system interpreter can import module, else why not.
inline std::string missingPythonModule(const std::string& module)
{
    if (::access(kSystemPython, X_OK) != 0)
        return std::string(kSystemPython) + " is missing";
    const std::string command = std::string(kSystemPython) + " -c 'import " + module + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the system Python has no module " + module;
    return {};
}

} // namespace lv::test

// Skips the test when the system interpreter or one of its modules is missing.
#define LV_REQUIRE_PYTHON_MODULE(module)                                                                             \
    do {                                                                                                             \
        if (const std::string why = ::lv::test::missingPythonModule(module); !why.empty())                           \
            GTEST_SKIP() << why;                                                                                     \
    } while (false)
