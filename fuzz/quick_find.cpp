// Quick find on any bytes: the typed text, then a zero byte, then the name (and, after
// more zero bytes, a telephone and an e-mail cell, then a book). The prepared tables
// agree with the plain step-by-step rule; a text finds its own name, number and
// e-mail; a name's initials find it; the index of the book's telephones and e-mail
// says of every row it holds what the row's cells say, before and after edits, and
// both of its entry writers write the same bytes.

#include "FuzzSupport.h"

#include "app/PinyinReadings.h"
#include "app/QuickFind.h"
#include "app/QuickFindIndex.h"
#include "book/ContactBook.h"
#include "ui/grid/GridModel.h"
#include "base/CodePoints.h"
#include "base/Text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using lv::app::QuickFindCells;
using lv::app::QuickFindQuery;

std::string_view piece(std::string_view& rest)
{
    const std::size_t zero = rest.find('\0');
    const std::string_view out = rest.substr(0, zero);
    rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
    return out;
}

bool isAsciiAlnum(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Returns the first letter of each character's common reading, or the ASCII letter or
// digit itself; false when the name has another character (which only it matches).
bool initialsOf(std::string_view name, std::string& out)
{
    for (std::size_t at = 0; at < name.size();) {
        const char32_t cp = lv::text::nextCodePoint(name, at);
        if (cp < 0x80) {
            if (isAsciiAlnum(cp))
                out += static_cast<char>(cp);
            else if (cp != ' ')
                return false;
            continue;
        }
        const auto readings = lv::app::readingsOf(cp);
        if (readings.empty())
            return false;
        out += readings.front().front();
    }
    return true;
}

// Checks the index's marks against the rows' own cells; the index is made in three
// runs side by side, as a big book's is.
void checkIndex(const lv::ui::grid::GridModel& grid, const QuickFindQuery& query)
{
    using lv::app::QuickFindIndex;
    static QuickFindIndex index(3);
    index.refresh(grid);
    std::vector<std::uint8_t> marks;
    index.mark(grid, query, marks);
    FUZZ_CHECK(marks.size() == static_cast<std::size_t>(grid.GetRowCount()));
    for (int r = 1; r < grid.GetRowCount(); ++r) {
        const std::uint8_t said = marks[static_cast<std::size_t>(r)];
        if (said == QuickFindIndex::kAsk)
            continue;
        const bool cells = (query.isNumber() && (query.matchesPhone(grid.cellText(r, lv::book::kColMobile)) ||
                                                 query.matchesPhone(grid.cellText(r, lv::book::kColHome)) ||
                                                 query.matchesPhone(grid.cellText(r, lv::book::kColOffice)))) ||
                           query.matchesEmail(grid.cellText(r, lv::book::kColEmail));
        FUZZ_CHECK(cells == (said == QuickFindIndex::kYes));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest = lv::fuzz::asText(data, size);
    const std::string_view typed = piece(rest);
    const std::string_view name = piece(rest);
    const std::string_view phone = piece(rest);
    const std::string_view email = piece(rest);

    const QuickFindQuery query(typed);
    FUZZ_CHECK(query.matchesName(name) == query.matchesNameStepByStep(name));
    const bool any = query.matches(QuickFindCells{name, phone, phone, phone, email});
    FUZZ_CHECK(any == (query.matchesName(name) || (query.isNumber() && query.matchesPhone(phone)) ||
                       query.matchesEmail(email)));
    FUZZ_CHECK(query.showsEveryone() == lv::text::trimBlanks(typed).empty());

    // The text itself, as a name, an e-mail and (when a number) a telephone.
    const std::string_view key = lv::text::trimBlanks(typed);
    if (!key.empty()) {
        FUZZ_CHECK(query.matchesEmail(key));
        if (query.isNumber())
            FUZZ_CHECK(query.matchesPhone(key));
        const QuickFindQuery self(key);
        FUZZ_CHECK(self.matchesName(key) == self.matchesNameStepByStep(key));
    }

    // The rest is a book's bytes: indexed as loaded, then after an edit and a move.
    lv::ui::grid::GridModel grid(1, lv::book::kColumnCount, 1, 0);
    lv::FileBuffer buffer;
    buffer.bytes.reset(new char[rest.size() + 1]);
    std::copy(rest.begin(), rest.end(), buffer.bytes.get());
    buffer.size = rest.size();
    (void)grid.AppendLines(std::move(buffer), 1, 1);
    checkIndex(grid, query);
    for (int r = 1; r < grid.GetRowCount(); ++r) {
        const std::string_view line = grid.loadedLine(r);
        FUZZ_CHECK(lv::app::quickFindEntry(line, true) == lv::app::quickFindEntry(line, false));
    }
    if (grid.GetRowCount() > 2) {
        (void)grid.SetCellText(1, lv::book::kColEmail, key);
        (void)grid.DeleteRow(2);
        (void)grid.InsertRow("", 1);
        checkIndex(grid, query);
    }

    std::string initials;
    if (initialsOf(name, initials) && !initials.empty() && initials.size() < 60) {
        const QuickFindQuery byInitials(initials);
        FUZZ_CHECK(byInitials.matchesName(name));
        FUZZ_CHECK(byInitials.matchesNameStepByStep(name));
    }
    return 0;
}
