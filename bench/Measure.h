#pragma once
// What every benchmark program needs: a monotonic stopwatch, the resident set size,
// and one way of printing results. Each result is a line "name value"; a name printed
// several times gives several samples, and bench/run takes their median.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace lv::bench {

class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    // Returns the milliseconds since construction or the last restart.
    double ms() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }
    void restart() { start_ = std::chrono::steady_clock::now(); }

private:
    std::chrono::steady_clock::time_point start_;
};

// Returns VmRSS of this process in KiB, or -1 when /proc cannot tell.
inline long rssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Prints one sample; stdout is flushed so a crash later does not lose it.
inline void report(const char* name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

inline void report(const char* name, long long count)
{
    std::printf("%s %lld\n", name, count);
    std::fflush(stdout);
}

} // namespace lv::bench
