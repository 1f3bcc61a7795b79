/*
 * Checks that startup deletes the temporary files left by interrupted saves.
 * removeInterruptedSaves takes the program folder, the registry file and a time, removes files
 * named after a file the program replaces followed by .tmp- and a suffix, and returns how many it
 * removed.
 */
#include "app/StartupCleanup.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>

namespace lv {
namespace {

TEST(StartupCleanupTest, RemovesTheLeftoversOfEveryFileTheProgramReplaces)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("program"));
    std::filesystem::create_directory(dir.file("config"));
    // PostNo.ctk.tmp-abcdef has the leftover form, but PostNo.ctk is not among the replaced files,
    // so it stays; the suffix's letter case does not matter.
    const std::string kept[] = {"program/book.ctk", "program/lorv.ini", "program/PostNo.ctk.tmp-abcdef",
                                "config/registry.ini"};
    const std::string leftovers[] = {"program/book.ctk.tmp-abcdef", "program/usual.ctk.tmp-ABC123",
                                     "program/lorv.ini.tmp-x1y2z3", "config/registry.ini.tmp-q9w8e7"};
    const std::time_t now = std::time(nullptr);
    // Both file times are set an hour before the time passed in, so every file is older than it.
    const timespec hourAgo[2] = {{now - 3600, 0}, {now - 3600, 0}};
    for (const auto* names : {&kept, &leftovers})
        for (const std::string& name : *names) {
            dir.write(name, "x");
            ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(name).c_str(), hourAgo, 0), 0);
        }

    EXPECT_EQ(app::removeInterruptedSaves(dir.file("program"), dir.file("config/registry.ini"), {now, 0}), 4);
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
    for (const std::string& name : leftovers)
        EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
}

} // namespace
} // namespace lv
