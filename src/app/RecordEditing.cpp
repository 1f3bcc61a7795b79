#include "app/RecordEditing.h"

#include "base/Gbk.h"
#include "base/Prompt.h"
#include "book/ContactBook.h"

#include <string>

namespace lv::app {

namespace {

void notify(book::ContactBook& book, const char* utf8)
{
    book.prompt().message(gbk(utf8), gbk("提醒"), PromptIcon::Information);
}

} // namespace

void RecordEditing::DeleteRecord()
{
    grid::GridModel& grid = book_.grid();
    const int g = book_.currentRecord();
    if (g <= 0) {
        notify(book_, "你没有定位或选中任何一条记录，不能删除！");
        return;
    }
    const std::string name(book_.cell(g, book::kColName));
    if (!book_.prompt().ask(gbk("你确定要删除 ") + name + gbk(" 的记录吗？"), gbk("提醒"), PromptIcon::Question))
        return;

    // The count is taken before the row goes, less the row itself when it was a member.
    const int remaining = book_.dataRowCount() - 1;
    const bool member = book_.groupSelection() > 0 &&
                        book::isMemberExact(book_.cell(g, book::kColGroup), book_.selectedGroupName());
    book_.setRecordCountText(book_.recordCountFor(remaining, member ? -1 : 0));

    grid.DeleteRow(g);
    if (book_.dataRowCount() == 0) {
        book_.appendPlaceholderRow();
        book_.setRecordCountText(book::totalText(0));
    }
    book_.RenumberRows();
    grid.Invalidate();
    book_.SetModified();
}

void RecordEditing::MoveUp() { move(-1, "你没有定位或选中任何一条记录，不能上移！"); }

void RecordEditing::MoveDown() { move(+1, "你没有定位或选中任何一条记录，不能下移！"); }

void RecordEditing::move(int step, const char* refusalUtf8)
{
    grid::GridModel& grid = book_.grid();
    const int g = book_.currentRecord();
    if (g <= 0) {
        notify(book_, refusalUtf8);
        return;
    }
    int t = g + step;
    while (t >= 1 && t <= book_.dataRowCount() && !book_.isRowVisible(t))
        t += step;
    if (t < 1 || t > book_.dataRowCount())
        return;
    // Only the fields change places; the running numbers stay with the positions.
    for (int c = book::kColName; c < book::kColumnCount; ++c) {
        std::string upper(grid.cellText(g, c));
        std::string other(grid.cellText(t, c));
        grid.SetCellText(g, c, other);
        grid.SetCellText(t, c, upper);
    }
    grid.Invalidate();
    grid.SetFocusCell(t, 1);
    book_.RefreshNameIcons();
    book_.SetModified();
}

} // namespace lv::app
