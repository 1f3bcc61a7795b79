/*
 * Looks readings up in generated tables: code points map through sorted runs to reading sets, each
 * set is a slice of syllable ids, and each id is a slice of one shared text. The offset tables
 * hold one more entry than they have slices, so slice k runs from entry k to entry k + 1.
 */
#include "app/PinyinReadings.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "app/PinyinTable.inc"

namespace lv::app {

namespace table = pinyin_table;

int readingSetCount() { return static_cast<int>(std::size(table::kSetStart)) - 1; }

int readingSetOf(char32_t codePoint)
{
    const auto* end = std::end(table::kRuns);
    // The last run starting at or before the code point.
    const auto* run = std::upper_bound(std::begin(table::kRuns), end, codePoint,
                                       [](char32_t cp, const table::Run& r) { return cp < r.first; });
    if (run == std::begin(table::kRuns))
        return -1;
    --run;
    const std::uint32_t offset = codePoint - run->first;
    if (offset >= run->count)
        return -1;
    // kSetOfCode keeps sets one higher, so its 0 comes back as -1 (no reading). With a run
    // starting at 100, count 10 and start 40, code point 105 reads entry 45, and 110 is past the
    // run.
    return static_cast<int>(table::kSetOfCode[run->start + offset]) - 1;
}

std::span<const std::uint16_t> readingSetView(int set)
{
    if (set < 0 || set >= readingSetCount())
        return {};
    const auto k = static_cast<std::size_t>(set);
    return {table::kSetValues + table::kSetStart[k], table::kSetValues + table::kSetStart[k + 1]};
}

std::vector<std::uint16_t> readingSetSyllables(int set)
{
    const std::span<const std::uint16_t> view = readingSetView(set);
    return {view.begin(), view.end()};
}

std::string_view syllableText(std::uint16_t id)
{
    if (id + 1u >= std::size(table::kSyllableStart))
        return {};
    return std::string_view(table::kSyllableText + table::kSyllableStart[id],
                            table::kSyllableStart[id + 1] - table::kSyllableStart[id]);
}

std::vector<std::string_view> readingsOf(char32_t codePoint)
{
    std::vector<std::string_view> out;
    for (const std::uint16_t id : readingSetSyllables(readingSetOf(codePoint)))
        out.push_back(syllableText(id));
    return out;
}

} // namespace lv::app
