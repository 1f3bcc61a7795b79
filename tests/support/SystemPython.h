#pragma once
// Runs a reader written in Python with the system's interpreter, whose modules
// (xlrd, openpyxl, vobject) open our exports independently of our own code. The
// python3 found first on PATH may be another installation without them.

#include "support/Shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace lv::test {

inline constexpr const char* kSystemPython = "/usr/bin/python3";

// Runs a script with arguments, each quoted for the shell; out holds standard output
// and standard error together.
inline ShellRun runSystemPython(const std::string& scriptPath, const std::vector<std::string>& args)
{
    std::string command = std::string(kSystemPython) + " '" + scriptPath + "'";
    for (const auto& a : args)
        command += " '" + a + "'";
    return runShell(command + " 2>&1");
}

// Returns an empty text when the system interpreter can import module, else why not.
inline std::string missingPythonModule(const std::string& module)
{
    if (::access(kSystemPython, X_OK) != 0)
        return std::string(kSystemPython) + " is missing";
    if (runShell(std::string(kSystemPython) + " -c 'import " + module + "' >/dev/null 2>&1").code != 0)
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
