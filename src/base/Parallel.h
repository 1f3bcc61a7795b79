#pragma once
// Work over a million rows split into runs side by side, one thread each, when there
// are enough rows for a thread to pay: starting one costs tens of microseconds.

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace lv {

// Returns how many runs count items make: one per minPerRun items, at most one per
// processor and at most four, at least one.
inline std::size_t runCount(std::size_t count, std::size_t minPerRun)
{
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(std::min(count / std::max<std::size_t>(minPerRun, 1), processors), 1, 4);
}

// Calls run(k, from, to) for runs k = 0 .. runs - 1 covering [0, count) in order, run
// 0 on the calling thread and the others each on a thread of its own; returns when
// all are done. run must not throw.
template <typename Run>
void inRuns(std::size_t count, std::size_t runs, Run run)
{
    std::vector<std::thread> others;
    others.reserve(runs > 0 ? runs - 1 : 0);
    for (std::size_t k = 1; k < runs; ++k)
        others.emplace_back([&run, k, count, runs] { run(k, count * k / runs, count * (k + 1) / runs); });
    run(std::size_t{0}, std::size_t{0}, runs > 0 ? count / runs : count);
    for (std::thread& other : others)
        other.join();
}

} // namespace lv
