// Finding and merging duplicate contacts on any book: the sets found from the loaded
// lines are those a plain union of every two rows with one key gives, read cell by
// cell, and stay so when rows hold texts of their own; merging a set keeps every
// value of its contacts in the kept row and every saved line keeps its 13 fields.

#include "FuzzSupport.h"
#include "support/FakePrompt.h"

#include "base/Text.h"
#include "book/ContactBook.h"
#include "exchange/ImportText.h"
#include "tools/Duplicates.h"

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

using lv::book::ContactBook;
using lv::tools::DuplicateSets;

// Past this the pairwise check below takes too long per input.
constexpr int kMaxRows = 300;

std::vector<std::vector<int>> setsOf(const DuplicateSets& found)
{
    std::vector<std::vector<int>> out;
    for (std::size_t k = 0; k < found.size(); ++k)
        out.emplace_back(found.set(k).begin(), found.set(k).end());
    return out;
}

// The sets as the rules say, every pair of rows compared by its keys.
std::vector<std::vector<int>> expectedSets(const ContactBook& book)
{
    const int n = book.dataRowCount();
    std::vector<int> root(static_cast<std::size_t>(n) + 1);
    std::iota(root.begin(), root.end(), 0);
    const auto find = [&](int x) {
        while (root[static_cast<std::size_t>(x)] != x)
            x = root[static_cast<std::size_t>(x)];
        return x;
    };
    std::vector<std::vector<std::string>> keys(static_cast<std::size_t>(n) + 1);
    for (int r = 1; r <= n; ++r)
        keys[static_cast<std::size_t>(r)] = {std::string(lv::tools::nameKey(book.cell(r, lv::book::kColName))),
                                             lv::tools::mobileKey(book.cell(r, lv::book::kColMobile)),
                                             lv::tools::emailKey(book.cell(r, lv::book::kColEmail))};
    for (int a = 1; a <= n; ++a) {
        for (int b = a + 1; b <= n; ++b) {
            for (std::size_t k = 0; k < 3; ++k) {
                const std::string& ka = keys[static_cast<std::size_t>(a)][k];
                if (!ka.empty() && ka == keys[static_cast<std::size_t>(b)][k]) {
                    const int ra = find(a), rb = find(b);
                    root[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
                }
            }
        }
    }
    std::vector<std::vector<int>> byRoot(static_cast<std::size_t>(n) + 1);
    for (int r = 1; r <= n; ++r)
        byRoot[static_cast<std::size_t>(find(r))].push_back(r);
    std::vector<std::vector<int>> out;
    for (const auto& set : byRoot)
        if (set.size() >= 2)
            out.push_back(set);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = lv::fuzz::asText(data, size);
    lv::test::FakePrompt prompt;
    lv::ui::grid::GridModel grid;
    ContactBook book(grid, prompt, lv::fuzz::scratchDir());
    book.Shape();
    FUZZ_CHECK(book.LoadBook(lv::fuzz::writeScratch("book.ctk", bytes)));
    if (book.dataRowCount() > kMaxRows)
        return 0;
    book.RenumberRows();

    const std::vector<std::vector<int>> expected = expectedSets(book);
    FUZZ_CHECK(setsOf(lv::tools::findDuplicateSets(book)) == expected);
    // Every other row with texts of its own instead of its loaded line.
    for (int r = 1; r <= book.dataRowCount(); r += 2)
        for (int c = lv::book::kColName; c < lv::book::kColumnCount; ++c)
            grid.SetCellText(r, c, std::string(grid.cellText(r, c)));
    const DuplicateSets found = lv::tools::findDuplicateSets(book);
    FUZZ_CHECK(setsOf(found) == expected);
    if (found.empty())
        return 0;

    // Merge the first set into its last contact.
    const std::vector<int> set(found.set(0).begin(), found.set(0).end());
    std::vector<lv::tools::ContactFields> before;
    for (const int r : set)
        before.push_back(lv::tools::fieldsOf(book, r));
    const int rows = book.dataRowCount();
    const int kept = lv::tools::mergeRows(book, set.back(), std::vector<int>(set.begin(), set.end() - 1));
    FUZZ_CHECK(kept == set.back() - static_cast<int>(set.size()) + 1);
    FUZZ_CHECK(book.dataRowCount() == rows - static_cast<int>(set.size()) + 1);
    std::string row;
    for (const std::string& field : lv::tools::fieldsOf(book, kept))
        row += field + '\x01';
    // A value the kept contact had stays as it was; one taken from another is written
    // as the book can hold it (a stray carriage return in a field becomes a blank).
    for (const auto& contact : before) {
        for (const std::string& value : contact) {
            const std::string_view trimmed = lv::text::trimBlanks(value);
            std::string written;
            lv::exchange::appendCellText(trimmed, written);
            FUZZ_CHECK(lv::text::findBytes(row, trimmed) != std::string::npos ||
                       lv::text::findBytes(row, written) != std::string::npos);
        }
    }

    FUZZ_CHECK(book.SaveBook(lv::fuzz::scratchPath("merged.ctk")).ok());
    const std::string saved = lv::fuzz::readScratch("merged.ctk");
    for (const std::string_view line : lv::text::split(saved, '\n'))
        FUZZ_CHECK(line.empty() || lv::text::countByte(line, ',') == 12);
    return 0;
}
