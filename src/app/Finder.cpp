#include "app/Finder.h"

#include "app/Pinyin.h"
#include "app/QuickFind.h"
#include "app/QuickFindIndex.h"
#include "base/Gbk.h"
#include "base/Parallel.h"
#include "base/Prompt.h"
#include "base/Text.h"
#include "book/ContactBook.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lv::app {

namespace {

constexpr int kFieldCount = book::kColumnCount - book::kColName;
constexpr std::size_t kLongGroupName = 13;
// Rows below which quick find decides them on one thread.
constexpr std::size_t kRowsPerRun = 50000;

// The group box's restriction, read once per filter run so the loop compares each
// group cell with a name that is already trimmed.
class GroupChoice {
public:
    explicit GroupChoice(const book::ContactBook& book)
        : all_(book.groupSelection() <= 0), name_(book.selectedGroupName()), trimmed_(text::trimBlanks(name_))
    {
        // The group column is read in every row, filter after filter: let the grid
        // remember where it lies in each loaded line.
        if (!all_)
            book.grid().prepareColumnScan(book::kColGroup);
    }
    GroupChoice(const GroupChoice&) = delete;
    GroupChoice& operator=(const GroupChoice&) = delete;

    bool all() const { return all_; }
    std::string_view name() const { return trimmed_; }
    bool admits(std::string_view groupCell) const { return all_ || book::isMemberFolded(groupCell, trimmed_); }
    // Reads the row's group cell only when a group is chosen.
    bool admitsRow(const ui::grid::GridModel& grid, int row) const
    {
        return all_ || book::isMemberFolded(grid.cellText(row, book::kColGroup), trimmed_);
    }

private:
    bool all_;
    std::string name_;
    std::string_view trimmed_; // views name_
};

// Holds back the grid's layout notice while a filter changes up to a million row
// heights: the view only needs the final layout, once.
class LayoutBatch {
public:
    explicit LayoutBatch(ui::grid::GridModel& grid)
        : grid_(grid), notice_(std::exchange(grid.onLayoutChanged, nullptr))
    {
    }
    ~LayoutBatch()
    {
        if (notice_)
            grid_.onLayoutChanged = std::move(notice_);
    }
    LayoutBatch(const LayoutBatch&) = delete;
    LayoutBatch& operator=(const LayoutBatch&) = delete;

    // Puts the notice back and gives it.
    void release()
    {
        grid_.onLayoutChanged = std::exchange(notice_, nullptr);
        if (grid_.onLayoutChanged)
            grid_.onLayoutChanged();
    }

private:
    ui::grid::GridModel& grid_;
    std::function<void()> notice_;
};

struct Outcome {
    int firstShown = 0; // 0 when no row is shown
    int shown = 0;
};

// Gives every data row the title row's height where keep(row) holds and 0 elsewhere.
template <typename Keep>
Outcome showWhere(book::ContactBook& book, Keep keep)
{
    ui::grid::GridModel& grid = book.grid();
    LayoutBatch batch(grid);
    const int shownHeight = grid.GetRowHeight(0);
    const int rows = book.dataRowCount();
    Outcome out;
    for (int r = 1; r <= rows; ++r) {
        if (keep(r)) {
            grid.SetRowHeight(r, shownHeight);
            if (out.shown++ == 0)
                out.firstShown = r;
        } else {
            grid.SetRowHeight(r, 0);
        }
    }
    batch.release();
    return out;
}

Outcome showGroup(book::ContactBook& book, const GroupChoice& group)
{
    const ui::grid::GridModel& grid = book.grid();
    return showWhere(book, [&](int r) { return group.admitsRow(grid, r); });
}

// Makes focusRow current (none for 0) and repaints.
void settle(book::ContactBook& book, int focusRow)
{
    book.grid().SetFocusCell(focusRow, book::kColName);
    book.grid().Invalidate();
}

void notify(book::ContactBook& book, const char* utf8Text)
{
    book.prompt().message(gbk(utf8Text), gbk("提醒"), PromptIcon::Information);
}

// Returns true when one of the cells, blank-trimmed, holds key at a character
// boundary: the trail byte of 丄 (0x81 0x41) is an 'A' that the keyword A must miss.
bool anyCellContains(const std::string_view (&cells)[kFieldCount], std::string_view key)
{
    for (const std::string_view cell : cells)
        if (text::containsAtBoundary(text::trimBlanks(cell), key))
            return true;
    return false;
}

} // namespace

Finder::Finder(book::ContactBook& book) : book_(book) {}

Finder::~Finder() = default;

void Finder::ApplyGroupFilter()
{
    const GroupChoice group(book_);
    const Outcome out = showGroup(book_, group);
    const int total = book_.dataRowCount();
    if (group.all())
        book_.setRecordCountText(book::totalTextPlain(total) + "  ");
    else if (group.name().size() >= kLongGroupName)
        book_.setRecordCountText(book::groupCountText(total, gbk("当前..."), out.shown));
    else
        book_.setRecordCountText(book::groupCountText(total, group.name(), out.shown));
    // Everyone is shown for item 0, yet no record becomes current.
    settle(book_, group.all() ? 0 : out.firstShown);
}

void Finder::IndexFilter(int fieldItem, std::string_view indexText)
{
    const GroupChoice group(book_);
    const std::string_view key = text::trimBlanks(indexText);
    const int col = fieldItem + book::kColName;
    const ui::grid::GridModel& grid = book_.grid();
    grid.prepareColumnScan(col);
    const Outcome out = showWhere(book_, [&](int r) {
        return group.admitsRow(grid, r) &&
               text::equalsNoCase(text::trimBlanks(grid.cellText(r, col)).substr(0, key.size()), key);
    });
    settle(book_, out.firstShown);
}

bool Finder::KeywordSearch(std::string_view searchText)
{
    const std::string_view key = text::trimBlanks(searchText);
    if (key.empty()) {
        notify(book_, "请在搜索框中填入搜索条件！");
        return false;
    }
    const GroupChoice group(book_);
    const ui::grid::GridModel& grid = book_.grid();
    // A row whose loaded line lacks the keyword holds it in no cell; only the rest
    // are looked at cell by cell.
    std::vector<std::uint8_t> mayHold;
    grid.rowsMayHold(key, mayHold);
    std::string_view cells[kFieldCount];
    const Outcome out = showWhere(book_, [&](int r) {
        if (!mayHold[static_cast<std::size_t>(r)])
            return false;
        grid.cellTexts(r, book::kColName, kFieldCount, cells);
        return group.admits(cells[book::kColGroup - book::kColName]) && anyCellContains(cells, key);
    });
    settle(book_, out.firstShown);
    if (out.shown == 0)
        notify(book_, "没有搜索到满足条件的记录！");
    return out.shown > 0;
}

void Finder::SearchEditReset(std::string_view searchText)
{
    if (!text::trimBlanks(searchText).empty()) {
        settle(book_, 0);
        return;
    }
    const GroupChoice group(book_);
    settle(book_, showGroup(book_, group).firstShown);
}

void Finder::GroupReset()
{
    const GroupChoice group(book_);
    settle(book_, showGroup(book_, group).firstShown);
}

void Finder::FilterByLetter(char letter)
{
    const ui::grid::GridModel& grid = book_.grid();
    const Outcome out = showWhere(book_, [&](int r) {
        return PinyinInitial(text::trimLeftBlanks(grid.cellText(r, book::kColName))) == letter;
    });
    settle(book_, out.firstShown);
    book_.setGroupSelection(0);
}

void Finder::ShowEveryone()
{
    book_.setGroupSelection(0);
    {
        LayoutBatch batch(book_.grid());
        book_.ShowAllRows();
        batch.release();
    }
    const int total = book_.dataRowCount();
    book_.setRecordCountText(book::totalTextPlain(total));
    settle(book_, total >= 1 ? 1 : 0);
}

void Finder::InitialsFilter(std::string_view initialsText)
{
    const std::string_view key = text::trimBlanks(initialsText);
    const ui::grid::GridModel& grid = book_.grid();
    const Outcome out = showWhere(book_, [&](int r) {
        return key.empty() || MatchesInitials(key, text::trimBlanks(grid.cellText(r, book::kColName)));
    });
    if (book_.groupSelection() != 0)
        book_.setGroupSelection(0);
    settle(book_, out.firstShown);
}

void Finder::PrepareQuickFind()
{
    if (!quickIndex_)
        quickIndex_ = std::make_unique<QuickFindIndex>();
    quickIndex_->refresh(book_.grid());
}

int Finder::QuickFind(std::string_view typed)
{
    const QuickFindQuery query(typed);
    if (query.showsEveryone()) {
        ShowEveryone();
        return book_.dataRowCount();
    }
    const ui::grid::GridModel& grid = book_.grid();
    PrepareQuickFind();
    const QuickFindIndex::Answer said = quickIndex_->answer(query);
    // Every row's name is matched, a million of them: the rows are decided in runs
    // side by side, and only their heights are set on this thread.
    const int rows = book_.dataRowCount();
    std::vector<std::uint8_t> keep(static_cast<std::size_t>(rows) + 1, 0);
    const std::size_t count = static_cast<std::size_t>(rows);
    inRuns(count, runCount(count, kRowsPerRun), [&](std::size_t, std::size_t from, std::size_t to) {
        std::size_t cursor = QuickFindIndex::kNoCursor;
        for (int r = static_cast<int>(from) + 1; r <= static_cast<int>(to); ++r) {
            // The index's answer first: a digit typed finds most rows by their
            // telephones, and their names need not be read.
            const std::uint8_t s = said.of(grid.loadedLine(r).data(), cursor);
            const bool shown =
                s == QuickFindIndex::kAsk // a row the index does not hold: its own cells
                    ? query.matches({grid.cellText(r, book::kColName), grid.cellText(r, book::kColMobile),
                                     grid.cellText(r, book::kColHome), grid.cellText(r, book::kColOffice),
                                     grid.cellText(r, book::kColEmail)})
                    : s == QuickFindIndex::kYes || query.matchesName(grid.cellText(r, book::kColName));
            keep[static_cast<std::size_t>(r)] = shown ? 1 : 0;
        }
    });
    const Outcome out = showWhere(book_, [&](int r) { return keep[static_cast<std::size_t>(r)] != 0; });
    if (book_.groupSelection() != 0)
        book_.setGroupSelection(0);
    book_.setRecordCountText(book::foundCountText(book_.dataRowCount(), out.shown));
    settle(book_, out.firstShown);
    return out.shown;
}

} // namespace lv::app
