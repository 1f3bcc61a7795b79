#include "ui/grid/LineScanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace lv::ui::grid {
namespace {

// Each line feed's place and the commas before it on its line, then the last line's
// commas (place -1), as a scanner reports them.
template <typename Scanner>
std::vector<std::pair<long, int>> scanAll(const std::string& text, std::size_t from, std::size_t to)
{
    std::vector<std::pair<long, int>> out;
    Scanner scanner(text.data() + from, text.data() + to);
    for (;;) {
        int commas = -1;
        const char* lf = scanner.next(commas);
        out.emplace_back(lf ? lf - text.data() : -1, commas);
        if (!lf)
            return out;
    }
}

// The same by looking at every byte.
std::vector<std::pair<long, int>> scanSlowly(const std::string& text, std::size_t from, std::size_t to)
{
    std::vector<std::pair<long, int>> out;
    int commas = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] == '\n') {
            out.emplace_back(static_cast<long>(i), commas);
            commas = 0;
        } else if (text[i] == ',') {
            ++commas;
        }
    }
    out.emplace_back(-1, commas);
    return out;
}

TEST(LineScanner, FindsLineFeedsAndCountsCommasAcrossBlocksAndRangeEnds)
{
    std::mt19937 random(7);
    std::string text;
    // Runs of commas and feeds, long lines spanning blocks, GBK bytes, empty lines.
    for (int i = 0; i < 4000; ++i) {
        const unsigned pick = random() % 10;
        if (pick < 3)
            text += ',';
        else if (pick < 4)
            text += '\n';
        else if (pick < 5)
            text += "\xD5\xC5\xC8\xFD";
        else if (pick < 6)
            text += std::string(random() % 150, 'x');
        else
            text += static_cast<char>('a' + random() % 26);
    }
    text += std::string(130, ','); // a last line of commas only, no feed
    const std::size_t size = text.size();
    for (const auto& [from, to] : std::vector<std::pair<std::size_t, std::size_t>>{
             {0, size}, {1, size}, {63, size - 1}, {64, 129}, {5, 5}, {0, 63}, {size - 200, size}}) {
        const auto expected = scanSlowly(text, from, to);
        EXPECT_EQ(scanAll<LineScanner<BaselineBits>>(text, from, to), expected) << from << ".." << to;
#ifdef LV_WIDE_SCAN
        if (wideBitsAvailable()) {
            EXPECT_EQ(scanAll<LineScanner<WideBits>>(text, from, to), expected) << from << ".." << to;
        }
#endif
    }
}

} // namespace
} // namespace lv::ui::grid
