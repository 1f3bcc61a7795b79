/*
 * Adds, modifies, deletes and moves contacts in the book's grid, where rows 1 to dataRowCount are
 * contacts and a row of 0 or less means no record. The methods that change rows hold a
 * book::EditStep from before their first cell write to their end, so each change is one history
 * step, and finish with SetModified. Dialog values reach the cells only through fill, which strips
 * line breaks.
 */
#include "app/RecordEditing.h"

#include "base/Gbk.h"
#include "base/Prompt.h"
#include "base/Text.h"
#include "book/ContactBook.h"
#include "book/EditHistory.h"

#include <string>

namespace lv::app {

namespace {

void notify(book::ContactBook& book, const char* utf8)
{
    book.prompt().message(gbk(utf8), gbk("提醒"), PromptIcon::Information);
}

} // namespace

bool HasComma(const RecordValues& values)
{
    for (const auto& v : values)
        if (text::containsAsciiChar(v, ','))
            return true;
    return false;
}

// Each CR, LF or CRLF pair becomes one blank, so "a\r\nb" gives "a b" but "a\n\rb" gives "a  b"
// (LF then CR are two breaks); the output is never longer than the input, hence the reserve.
std::string withoutLineBreaks(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' || value[i] == '\n') {
            if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            out += ' ';
        } else {
            out += value[i];
        }
    }
    return out;
}

// View and Modify need a focused data row. Add moves the focus to row 0 and returns the old focus
// row, so 0 means the new contact goes first, and a negative focus means after the last contact.
std::optional<int> RecordEditing::BeginEdit(RecordMode mode)
{
    const int g = book_.grid().GetFocusCell().row;
    if (mode != RecordMode::Add) {
        if (g > 0)
            return g;
        notify(book_, "你没有定位或选中任何一条记录，操作无效！");
        return std::nullopt;
    }
    book_.grid().SetFocusCell(0, 1);
    return g >= 0 ? g : book_.dataRowCount();
}

RecordValues RecordEditing::valuesOf(int row) const
{
    RecordValues values;
    // values[k] holds column k + 1; column 0 is neither read here nor written by fill.
    for (int k = 0; k < 12; ++k)
        values[static_cast<std::size_t>(k)] = std::string(book_.cell(row, k + 1));
    return values;
}

void RecordEditing::fill(int row, const RecordValues& values)
{
    for (int k = 0; k < 12; ++k)
        book_.grid().SetCellText(row, k + 1, withoutLineBreaks(values[static_cast<std::size_t>(k)]));
}

void RecordEditing::ApplyModify(int g, const RecordValues& values)
{
    ui::grid::GridModel& grid = book_.grid();
    const book::EditStep step(book_.history(), gbk("修改联系人 ") + std::string(book_.cell(g, book::kColName)));
    // The group is read before fill so the name icons are refreshed only when it really changed.
    const std::string oldGroup(book_.cell(g, book::kColGroup));
    fill(g, values);
    const std::string newGroup(book_.cell(g, book::kColGroup));
    if (newGroup != oldGroup)
        book_.RefreshNameIcons();
    grid.FitColumnsToText();
    grid.Invalidate();
    // With a group selected, a row moved out of it changes what the count shows, so the count text
    // is made again.
    if (book_.groupSelection() > 0 && newGroup != book_.selectedGroupName())
        book_.setRecordCountText(book_.recordCountFor(book_.dataRowCount()));
    book_.SetModified();
}

bool RecordEditing::confirmDuplicate(const std::string& name, bool questionIcon)
{
    // The first data row with exactly this name asks the user and returns the answer; with no such
    // row the add goes ahead unasked.
    for (int r = 1; r <= book_.dataRowCount(); ++r) {
        if (book_.cell(r, book::kColName) != name)
            continue;
        return book_.prompt().ask(gbk("通讯录中已经有一个姓名为 ") + name +
                                      gbk("的联系人!\n你确定要添加这个新的同名记录吗?"),
                                  gbk("提醒"), questionIcon ? PromptIcon::Question : PromptIcon::Information);
    }
    return true;
}

int RecordEditing::insertAfter(int p)
{
    ui::grid::GridModel& grid = book_.grid();
    // The placeholder row is reused as row 1 rather than inserting beside it.
    if (book_.placeholder())
        return 1;
    if (p <= 0) {
        // Nothing can be inserted among the title rows: a new first contact goes
        // before row 1 instead of moving the titles down.
        grid.InsertRow(" ", book_.dataRowCount() > 0 ? 1 : -1);
        return 1;
    }
    // The fields are copied from p + 1 back to p and p + 1 is blanked, so for p = 3 the old
    // contact stays in row 3 and row 4 comes back empty; columns before kColName are left for
    // RenumberRows.
    grid.InsertRow(" ", p);
    for (int c = book::kColName; c < book::kColumnCount; ++c) {
        grid.SetCellText(p, c, std::string(grid.cellText(p + 1, c)));
        grid.SetCellText(p + 1, c, "");
    }
    return p + 1;
}

bool RecordEditing::ApplyAdd(int p, const RecordValues& values)
{
    ui::grid::GridModel& grid = book_.grid();
    // The duplicate check comes before the EditStep, so declining leaves no history step.
    if (!confirmDuplicate(withoutLineBreaks(values[0]), true))
        return false;
    const book::EditStep step(book_.history(), gbk("添加联系人 ") + withoutLineBreaks(values[0]));
    const int row = insertAfter(p);
    book_.RenumberRows();
    fill(row, values);
    grid.SetRowHeight(row, grid.GetRowHeight(0));
    book_.setRecordCountText(book_.recordCountFor(book_.dataRowCount()));
    // The icons first: the name column must fit each name with its icon before it,
    // or a first contact's name is pushed out of its cell.
    book_.RefreshNameIcons();
    grid.FitColumnsToText();
    book_.setPlaceholder(false);
    book_.SetModified();
    return true;
}

bool RecordEditing::AddAgain(const RecordValues& values)
{
    ui::grid::GridModel& grid = book_.grid();
    if (!confirmDuplicate(withoutLineBreaks(values[0]), false))
        return false;
    const book::EditStep step(book_.history(), gbk("再添联系人 ") + withoutLineBreaks(values[0]));
    const bool placeholder = book_.placeholder();
    // The new contact goes after the last one, or into the placeholder row when the book has none.
    const int f = placeholder ? 0 : book_.dataRowCount();
    const int row = placeholder ? 1 : insertAfter(f);
    book_.RenumberRows();
    fill(row, values);
    // The contact before the new one is the freshly inserted row, at the default
    // height: both show whatever filter is active.
    grid.SetRowHeight(row, placeholder ? grid.GetRowHeight(0) : grid.GetRowHeight(f));
    grid.Invalidate();
    book_.RefreshNameIcons();
    grid.FitColumnsToText();
    book_.setRecordCountText(book_.recordCountFor(book_.dataRowCount()));
    book_.setPlaceholder(false);
    book_.SetModified();
    return true;
}

void RecordEditing::DeleteRecord()
{
    ui::grid::GridModel& grid = book_.grid();
    const int g = book_.currentRecord();
    if (g <= 0) {
        notify(book_, "你没有定位或选中任何一条记录，不能删除！");
        return;
    }
    const std::string name(book_.cell(g, book::kColName));
    if (!book_.prompt().ask(gbk("你确定要删除 ") + name + gbk(" 的记录吗？"), gbk("提醒"), PromptIcon::Question))
        return;
    const book::EditStep step(book_.history(), gbk("删除联系人 ") + name);

    // The count is taken before the row goes, less the row itself when it was a member.
    const int remaining = book_.dataRowCount() - 1;
    const bool member = book_.groupSelection() > 0 &&
                        book::isMemberExact(book_.cell(g, book::kColGroup), book_.selectedGroupName());
    book_.setRecordCountText(book_.recordCountFor(remaining, member ? -1 : 0));

    grid.DeleteRow(g);
    // Deleting the last contact puts back the placeholder row, and the count text set above is
    // replaced by the total for zero.
    if (book_.dataRowCount() == 0) {
        book_.appendPlaceholderRow();
        book_.setRecordCountText(book::totalText(0));
    }
    book_.RenumberRows();
    grid.Invalidate();
    book_.SetModified();
}

void RecordEditing::MoveUp() { move(-1, "你没有定位或选中任何一条记录，不能上移！", "上移联系人 "); }

void RecordEditing::MoveDown() { move(+1, "你没有定位或选中任何一条记录，不能下移！", "下移联系人 "); }

void RecordEditing::move(int step, const char* refusalUtf8, const char* stepUtf8)
{
    ui::grid::GridModel& grid = book_.grid();
    const int g = book_.currentRecord();
    if (g <= 0) {
        notify(book_, refusalUtf8);
        return;
    }
    int t = g + step;
    // Hidden rows are skipped: with g = 5 moving up and rows 4 and 3 hidden, t becomes 2. Running
    // off either end returns with no history step and no change.
    while (t >= 1 && t <= book_.dataRowCount() && !book_.isRowVisible(t))
        t += step;
    if (t < 1 || t > book_.dataRowCount())
        return;
    const book::EditStep edit(book_.history(), gbk(stepUtf8) + std::string(book_.cell(g, book::kColName)));
    // Only the fields change places; the running numbers stay with the positions.
    for (int c = book::kColName; c < book::kColumnCount; ++c) {
        std::string upper(grid.cellText(g, c));
        std::string other(grid.cellText(t, c));
        grid.SetCellText(g, c, other);
        grid.SetCellText(t, c, upper);
    }
    grid.Invalidate();
    // The focus follows the contact, so pressing again keeps moving the same one.
    grid.SetFocusCell(t, 1);
    book_.RefreshNameIcons();
    book_.SetModified();
}

} // namespace lv::app
