#pragma once
// What every harness shares: files in a private scratch folder for the readers that
// take a path, and a check that stops the run with a message when a property fails,
// so libFuzzer keeps the input that broke it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace lv::fuzz {

[[noreturn]] inline void fail(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, condition);
    std::abort();
}

#define FUZZ_CHECK(condition) \
    do { \
        if (!(condition)) \
            ::lv::fuzz::fail(#condition, __FILE__, __LINE__); \
    } while (false)

// Returns this process's scratch folder, made on first use under $TMPDIR (scripts/fuzz
// points that at a memory file system, where the atomic replace's sync costs nothing)
// and removed when the process ends normally.
inline const std::string& scratchDir()
{
    // Never destroyed: the removal at exit runs after the statics are gone.
    static const std::string& dir = *new std::string([] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lorvane-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        return pattern;
    }());
    static const bool removeAtExit = std::atexit([] { std::filesystem::remove_all(scratchDir()); }) == 0;
    (void)removeAtExit;
    return dir;
}

// Returns the path of a file of the scratch folder.
inline std::string scratchPath(std::string_view name) { return scratchDir() + "/" + std::string(name); }

// Writes bytes to a file of the scratch folder and returns its path.
inline std::string writeScratch(std::string_view name, std::string_view bytes)
{
    const std::string path = scratchPath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    FUZZ_CHECK(out.good());
    return path;
}

// Returns the bytes of a file of the scratch folder ("" when it is missing).
inline std::string readScratch(std::string_view name)
{
    std::ifstream in(scratchPath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace lv::fuzz
