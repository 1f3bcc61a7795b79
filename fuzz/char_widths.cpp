// The column fit's sums of a book's lines, on any bytes. Summing a run of lines at
// once (in vectors where the processor has them) gives, field by field, the widest sum
// and the fields left unsummed that summing each line alone gives. The table knows the
// characters of the input's first half only, so unknown characters come up too.

#include "FuzzSupport.h"

#include "ui/grid/CharWidths.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using lv::ui::grid::CharWidths;

// Advances that follow from the bytes, some pairs kerned, one row that does not add up.
struct MadeUpFont : CharWidths::Source {
    std::int32_t asciiAdvance(unsigned char prev, unsigned char b) override
    {
        return 64 * (5 + b % 4) - (prev % 7 == 3 ? 40 : 0);
    }
    std::int32_t codeAdvance(unsigned char lead, unsigned char trail) override
    {
        return lead == 0xA8 ? CharWidths::kShaped : 64 * 12 + (trail % 3) * 16;
    }
};

void sumEachLine(const CharWidths& widths, std::string_view text, int fields, std::vector<std::int64_t>& widest,
                 std::vector<CharWidths::LineField>& unsummed)
{
    std::vector<std::int64_t> sums(static_cast<std::size_t>(fields));
    for (int line = 0; !text.empty(); ++line) {
        const std::size_t feed = text.find('\n');
        std::string_view content = text.substr(0, feed);
        if (feed != std::string_view::npos && !content.empty() && content.back() == '\r')
            content.remove_suffix(1);
        widths.sumFields(content, fields, sums.data());
        for (std::size_t f = 0; f < sums.size(); ++f) {
            if (sums[f] < 0)
                unsummed.push_back({line, static_cast<int>(f)});
            else
                widest[f] = std::max(widest[f], sums[f]);
        }
        text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = lv::fuzz::asText(data, size);
    CharWidths widths;
    MadeUpFont font;
    // Every field of the first half, as the fit's sample fills the table.
    const std::string_view known = text.substr(0, text.size() / 2);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= known.size(); ++i) {
        if (i == known.size() || known[i] == ',' || known[i] == '\n') {
            (void)widths.fill(known.substr(start, i - start), font);
            start = i + 1;
        }
    }
    for (const int fields : {1, 5, 13}) {
        std::vector<std::int64_t> expected(static_cast<std::size_t>(fields), 0);
        std::vector<std::int64_t> got(static_cast<std::size_t>(fields), 0);
        std::vector<CharWidths::LineField> expectedLeft;
        std::vector<CharWidths::LineField> gotLeft;
        sumEachLine(widths, text, fields, expected, expectedLeft);
        widths.sumLines(text, fields, got.data(), gotLeft);
        FUZZ_CHECK(got == expected);
        FUZZ_CHECK(gotLeft == expectedLeft);
    }
    return 0;
}
