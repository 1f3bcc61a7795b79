/*
 * Edits a working copy of the group list and writes it back to the book and the settings file.
 * Load fills `items_` from the settings file. Add, the moves and ChooseIcon change only that copy.
 * Rename and Delete also rewrite or remove contact rows in the book's grid at once. Accept
 * installs the list in the book and writes it out. noteStep opens one EditStep at the first table
 * change and keeps it open until Accept resets it, so those grid edits and Accept's book changes
 * are undone together.
 */
#include "book/Groups.h"

#include "base/Gbk.h"
#include "base/Prompt.h"
#include "base/Text.h"
#include "book/Settings.h"

#include <utility>

namespace lv::book {

namespace {

// The title is a function-local static, so `gbk` runs once, on first use, and every prompt reuses
// the same string.
const std::string& notice()
{
    static const std::string title = gbk("提醒");
    return title;
}

} // namespace

GroupsPage::GroupsPage(ContactBook& book) : book_(book) {}

GroupsPage::~GroupsPage() = default;

void GroupsPage::noteStep(std::string description)
{
    // The first call opens the step under its description. Later calls go through describeStep, so
    // a rename followed by a deletion ends up described as the fallback "修改组别".
    if (!step_)
        step_.emplace(book_.history(), std::move(description));
    else
        book_.history().describeStep(std::move(description), gbk("修改组别"));
}

void GroupsPage::Load()
{
    items_.clear();
    for (auto& g : Settings(book_.programDirectory()).groups())
        items_.push_back({std::move(g.name), g.icon});
    // Selection and chooser entry are reset because indices from before would point into the
    // freshly read list.
    selection_ = -1;
    chosenIcon_ = 0;
    // The window may have changed the flag since start without writing the file.
    iconDisplay_ = book_.groupIconDisplay();
}

void GroupsPage::Add(const NameDialog& newName)
{
    if (!newName)
        return;
    // The name is not checked, so an empty or duplicate name is appended as it is.
    if (auto name = newName(std::string()))
        items_.push_back({std::move(*name), 0});
}

void GroupsPage::Rename(const NameDialog& newName)
{
    // Item 0 is never renamed.
    if (!hasSelection() || selection_ == 0)
        return;
    const std::string oldName = items_[static_cast<std::size_t>(selection_)].name;
    const int first = firstMemberRow(oldName);
    // `first` is a 1-based data row, or 0 when no contact holds the name. Only then is the user
    // asked; an unused group is renamed without a question.
    if (first > 0) {
        const std::string member(book_.cell(first, kColName));
        const std::string question = oldName + gbk(" 组中原有 ") + member +
                                     gbk("等人的记录,如果更改组别名,将使通讯录中这些人所属的组别也相应更改,确定要更改吗?");
        if (!book_.prompt().ask(question, notice(), PromptIcon::Question))
            return;
    }
    if (!newName)
        return;
    std::optional<std::string> renamed = newName(oldName);
    if (!renamed)
        return;
    // The step opens before any grid edit, so every SetCellText below is recorded in it.
    noteStep(gbk("重命名组 ") + oldName + gbk(" 为 ") + *renamed);
    // A new name is a new group as far as icons go.
    items_[static_cast<std::size_t>(selection_)] = {*renamed, 0};
    if (first <= 0)
        return;
    ui::grid::GridModel& grid = book_.grid();
    // Rows before `first` hold no member, so the scan starts there. SetCellText leaves the row
    // count unchanged.
    for (int r = first; r <= book_.dataRowCount(); ++r)
        if (isMemberExact(grid.cellText(r, kColGroup), oldName))
            grid.SetCellText(r, kColGroup, *renamed);
    book_.SetModified();
}

void GroupsPage::Delete()
{
    if (!hasSelection())
        return;
    Prompt& prompt = book_.prompt();
    if (selection_ == 0) {
        prompt.message(gbk("提醒您:不允许删除 所有组"), notice(), PromptIcon::Information);
        return;
    }
    const std::string name = items_[static_cast<std::size_t>(selection_)].name;
    const int first = firstMemberRow(name);
    // With no members only the list changes, so a plain confirmation is enough.
    if (first <= 0) {
        if (prompt.ask(gbk("你确定要删除 ") + name + gbk(" 组吗?"), notice(), PromptIcon::Question)) {
            noteStep(gbk("删除组 ") + name);
            items_.erase(items_.begin() + selection_);
            // The erased item is gone, so the selection is cleared rather than left pointing at
            // its neighbour.
            selection_ = -1;
        }
        return;
    }
    const std::string member(book_.cell(first, kColName));
    const std::string question = gbk("目前通讯录 ") + name + gbk(" 组中有 ") + member +
                                 gbk(" 等人的通讯资料\n\n你确定要删除 ") + name + gbk(" 组及这些人的通讯资料吗?");
    if (!prompt.ask(question, notice(), PromptIcon::Question))
        return;
    noteStep(gbk("删除组 ") + name);
    items_.erase(items_.begin() + selection_);
    selection_ = -1;
    // The list is erased before the rows, and both happen under the step opened just above.
    deleteMembers(name, first);
}

void GroupsPage::MoveUp()
{
    // Item 0 is fixed and item 1 may not pass it. Example: selection 3 swaps with 2 and the
    // selection becomes 2.
    if (!hasSelection() || selection_ < 2)
        return;
    swapItems(selection_ - 1, selection_);
    --selection_;
}

void GroupsPage::MoveDown()
{
    // Item 0 and the last item stay put. Example: with 5 items, selection 3 swaps with 4 and the
    // selection becomes 4.
    if (!hasSelection() || selection_ < 1 || selection_ >= count() - 1)
        return;
    swapItems(selection_, selection_ + 1);
    ++selection_;
}

void GroupsPage::ChooseIcon(int icon)
{
    // An out-of-range icon is ignored. A valid one becomes the chooser entry even when nothing is
    // selected.
    if (icon < 0 || icon >= kIconChoices)
        return;
    chosenIcon_ = icon;
    if (hasSelection())
        items_[static_cast<std::size_t>(selection_)].icon = icon;
}

bool GroupsPage::Accept()
{
    // The book changes below land in the step opened by an earlier rename or delete. Without one,
    // Accept opens a step of its own.
    noteStep(gbk("修改组别"));
    book_.setGroupBox(items_);
    book_.setGroupIconDisplay(iconDisplay_);
    // The group box and flag are set first because RefreshNameIcons draws from them.
    book_.RefreshNameIcons();

    std::vector<GroupSetting> groups;
    groups.reserve(items_.size());
    for (const auto& g : items_)
        groups.push_back({g.name, g.icon});
    const Settings settings(book_.programDirectory());
    const bool listWritten = settings.writeGroups(groups);
    // Both writes run even when the first fails, and the results are combined afterwards.
    const bool displayWritten = settings.writeInt(SettingKey::GroupIconDisplay, iconDisplay_ ? 1 : 0);
    // Resetting ends the step through EditStep's destructor. A later edit on the same page starts
    // a new step.
    step_.reset();
    return listWritten && displayWritten;
}

void GroupsPage::setSelection(int index) { selection_ = (index >= 0 && index < count()) ? index : -1; }

// Membership here is exact and untrimmed: " 朋友" is not a member of 朋友, so
// renaming or deleting 朋友 leaves that contact alone.
int GroupsPage::firstMemberRow(const std::string& name) const
{
    // Rows run 1 to n; 0 means no row matched.
    const int n = book_.dataRowCount();
    for (int r = 1; r <= n; ++r)
        if (isMemberExact(book_.cell(r, kColGroup), name))
            return r;
    return 0;
}

void GroupsPage::deleteMembers(const std::string& name, int fromRow)
{
    ui::grid::GridModel& grid = book_.grid();
    // After a deletion the next contact has moved up into the same row.
    for (int r = fromRow; r <= book_.dataRowCount();) {
        // After a deletion `r` stays put. Example: rows 3 and 4 are members; row 3 is deleted, the
        // old row 4 becomes row 3 and is tested again. A failed DeleteRow advances `r`, so the
        // loop still ends.
        if (isMemberExact(grid.cellText(r, kColGroup), name) && grid.DeleteRow(r))
            continue;
        ++r;
    }
    // An emptied table gets its placeholder row back.
    if (book_.dataRowCount() == 0)
        book_.appendPlaceholderRow();
    // Rows before `fromRow` did not move, so only rows from there are renumbered.
    for (int r = fromRow; r <= book_.dataRowCount(); ++r)
        grid.SetCellText(r, kColNumber, text::fromInt(r));
    grid.Invalidate();
    book_.SetModified();
    // With the placeholder shown, the count reads 0, not 1.
    book_.setRecordCountText(totalText(book_.placeholder() ? 0 : book_.dataRowCount()));
}

void GroupsPage::swapItems(int a, int b)
{
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
}

} // namespace lv::book
