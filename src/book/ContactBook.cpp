#include "book/ContactBook.h"

#include "base/FileIo.h"
#include "base/Gbk.h"
#include "base/Prompt.h"
#include "base/Text.h"
#include "book/EditHistory.h"
#include "book/Settings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <utility>

namespace lv::book {

namespace {

const std::string& notice() // the title of notices and questions
{
    static const std::string title = gbk("提醒");
    return title;
}

// The icon each group box name gives, with the names trimmed once instead of once a
// row. A copy of the box as it was when the icons were last refreshed.
class GroupIcons {
public:
    explicit GroupIcons(const std::vector<GroupItem>& items)
    {
        for (const auto& item : items)
            names_.push_back({std::string(text::trimSpace(item.name)), item.icon});
    }

    // Returns the icon of the first item whose trimmed name is the trimmed cell, else 0.
    int operator()(std::string_view groupCell) const
    {
        const std::string_view group = text::trimSpace(groupCell);
        for (const auto& [name, icon] : names_)
            if (name == group)
                return icon;
        return 0;
    }

    // Returns true when every group cell gets an icon: no item has a negative number.
    bool iconForEveryCell() const
    {
        for (const auto& item : names_)
            if (item.second < 0)
                return false;
        return true;
    }

private:
    std::vector<std::pair<std::string, int>> names_;
};

} // namespace

const std::string& columnTitle(int col)
{
    static const std::array<std::string, kColumnCount> titles = {
        "", gbk("姓名"), gbk("移动电话"), gbk("住宅电话"), gbk("工作单位"), gbk("办公电话"), gbk("通讯地址"),
        gbk("邮编"), "Email", "OICQ", gbk("个人主页"), gbk("备注"), gbk("组别"), gbk("相片"),
    };
    static const std::string none;
    return col >= 0 && col < kColumnCount ? titles[static_cast<std::size_t>(col)] : none;
}

bool isMemberExact(std::string_view groupCell, std::string_view name) { return groupCell == name; }

bool isMemberFolded(std::string_view groupCell, std::string_view trimmedName)
{
    return text::equalsNoCase(text::trimBlanks(groupCell), trimmedName);
}

std::string saveFailedMessage(const std::string& path, int error)
{
    return "Unable to save grid list\n" + quotedPath(path) + gbk("：") + systemReason(error);
}

std::string savedText() { return gbk("  通讯录已保存，请浏览"); }
std::string modifiedText() { return gbk("  通讯录已修改，请保存"); }
std::string totalText(int n) { return gbk(" 总共") + text::fromInt(n) + gbk("条记录"); }
std::string totalTextPlain(int n) { return gbk("总共") + text::fromInt(n) + gbk("条记录"); }

std::string groupCountText(int n, std::string_view name, int members)
{
    return totalTextPlain(n) + "  " + std::string(name) + gbk("组有") + text::fromInt(members) + gbk("人");
}

std::string foundCountText(int n, int found)
{
    return totalTextPlain(n) + "  " + gbk("找到") + text::fromInt(found) + gbk("人");
}

ContactBook::ContactBook(ui::grid::GridModel& grid, Prompt& prompt, std::string programDirectory)
    : grid_(grid), prompt_(prompt), programDir_(std::move(programDirectory)), pane0_(savedText()),
      history_(std::make_unique<EditHistory>(*this))
{
    grid_.setObserver(history_.get());
}

ContactBook::~ContactBook() { detachFromGrid(); }

void ContactBook::detachFromGrid()
{
    if (observing_ && grid_.observer() == history_.get())
        grid_.setObserver(nullptr);
    observing_ = false;
}

std::string ContactBook::dataPath(std::string_view fileName) const { return joinPath(programDir_, fileName); }

// --- the table ------------------------------------------------------------------------

void ContactBook::Shape()
{
    grid_.SetRowCount(1);
    grid_.SetColumnCount(kColumnCount);
    grid_.SetFixedColumnCount(1);
    grid_.SetFixedRowCount(1);
    grid_.SetColumnWidth(0, 100);
    for (int c = 1; c < kColumnCount; ++c)
        grid_.SetCellText(0, c, columnTitle(c));
}

void ContactBook::RenumberRows()
{
    const int n = dataRowCount();
    for (int r = 1; r <= n; ++r)
        grid_.SetCellText(r, 0, text::fromInt(r));
}

int ContactBook::iconForGroup(std::string_view groupCell) const
{
    return iconDisplay_ ? GroupIcons(groupBox_)(groupCell) : -1;
}

void ContactBook::RefreshNameIcons()
{
    if (!iconDisplay_) {
        grid_.SetColumnImageRule(kColName, nullptr, false);
        grid_.Invalidate();
        return;
    }
    // A name's icon follows from its row's group cell, so it is worked out only for the
    // rows drawn or printed: a book of a million contacts costs nothing here, at start
    // or after each record command.
    auto icons = std::make_shared<const GroupIcons>(groupBox_);
    const bool every = icons->iconForEveryCell();
    grid_.prepareColumnScan(kColGroup);
    const ui::grid::GridModel& grid = grid_;
    grid_.SetColumnImageRule(
        kColName, [&grid, icons](int row) { return row >= 1 ? (*icons)(grid.cellText(row, kColGroup)) : -1; }, every);
    grid_.Invalidate();
}

void ContactBook::ShowAllRows()
{
    const int shown = grid_.GetRowHeight(0);
    const int n = dataRowCount();
    for (int r = 1; r <= n; ++r)
        if (grid_.GetRowHeight(r) == 0)
            grid_.SetRowHeight(r, shown);
}

int ContactBook::currentRecord() const
{
    const int row = grid_.GetFocusCell().row;
    return row >= 1 ? row : 0;
}

void ContactBook::ApplyShownFields(std::string_view fieldText, int fieldCount, int colourScheme)
{
    const std::vector<std::string> names = unpackList(fieldText, fieldCount, ',');
    for (int c = 1; c < kColumnCount; ++c) {
        const std::string_view title = grid_.cellText(0, c);
        bool shown = false;
        for (const auto& name : names)
            shown = shown || name == title;
        if (!shown)
            grid_.SetColumnWidth(c, 0);
    }
    grid_.ApplyColourScheme(colourScheme);
    grid_.options().editable = false;
    grid_.FitColumnsToText();
}

// --- the book file -----------------------------------------------------------------

bool ContactBook::LoadBook(const std::string& path)
{
    // Every line is one record however long it is: cutting long lines into pieces
    // would split one contact into two. The group column is read in every row by the
    // group filter and the icons: its place in each line is noted while loading.
    const FileResult read = grid_.AppendFile(path, kColName, 1, kColGroup);
    if (!read.ok()) {
        placeholder_ = true;
        reportFileError(prompt_, path, read.error);
        return false;
    }
    return true;
}

FileResult ContactBook::SaveBook(const std::string& path)
{
    AtomicFile file(path);
    if (const FileResult opened = file.open(); !opened.ok()) {
        reportFileError(prompt_, path, opened.error);
        return opened;
    }
    constexpr int kFields = kColumnCount - 1;
    // A row still as it was loaded, with its thirteen fields and a CR LF ending, is
    // written as those very bytes; runs of such rows lying one after the other in the
    // loaded file go out in one piece.
    const bool direct = grid_.linesHoldColumns(kColName, kFields);
    const char* runBegin = nullptr;
    const char* runEnd = nullptr;
    auto flush = [&] {
        if (runBegin)
            file.write({runBegin, static_cast<std::size_t>(runEnd - runBegin)});
        runBegin = runEnd = nullptr;
    };
    std::string_view fields[kFields];
    const int n = dataRowCount();
    for (int r = 1; r <= n; ++r) {
        const std::string_view record = direct ? grid_.loadedRecord(r) : std::string_view();
        if (record.size() >= 2 && record.substr(record.size() - 2) == "\r\n" &&
            grid_.loadedCommas(r) == kFields - 1) {
            if (record.data() != runEnd)
                flush();
            if (!runBegin)
                runBegin = record.data();
            runEnd = record.data() + record.size();
            continue;
        }
        flush();
        grid_.cellTexts(r, kColName, kFields, fields);
        for (int i = 0; i < kFields; ++i) {
            if (i > 0)
                file.put(',');
            file.write(fields[i]);
        }
        file.write("\r\n");
    }
    flush();
    const FileResult committed = file.commit();
    if (!committed.ok())
        prompt_.message(saveFailedMessage(path, committed.error), "Lorvane", PromptIcon::None);
    return committed;
}

bool ContactBook::startupLoad()
{
    // Another book: nothing recorded before belongs to it.
    const EditHistory::Pause pause(*history_);
    const bool loaded = LoadBook(dataPath(kBookFileName));
    RefreshNameIcons();
    // An empty book file leaves no row either; the next add needs the placeholder.
    if (placeholder_ || dataRowCount() == 0) {
        appendPlaceholderRow();
        RenumberRows();
    }
    history_->clear();
    return loaded;
}

void ContactBook::appendPlaceholderRow()
{
    grid_.InsertRow(" ", -1);
    setPlaceholder(true);
}

void ContactBook::setPlaceholder(bool on)
{
    history_->placeholderChanging(placeholder_, on);
    placeholder_ = on;
}

// --- state --------------------------------------------------------------------------------

void ContactBook::SetModified()
{
    modified_ = true;
    pane0_ = modifiedText();
    lamp_ = LampColour::Modified;
    if (onStatusChanged)
        onStatusChanged();
}

void ContactBook::SetSaved()
{
    history_->markSaved();
    modified_ = false;
    pane0_ = savedText();
    lamp_ = LampColour::Saved;
    if (onStatusChanged)
        onStatusChanged();
}

void ContactBook::setRecordCountText(std::string text)
{
    pane1_ = std::move(text);
    if (onStatusChanged)
        onStatusChanged();
}

// --- commands --------------------------------------------------------------------------------

FileResult ContactBook::SaveCommand()
{
    if (!modified_)
        return {};
    const FileResult saved = SaveBook(dataPath(kBookFileName));
    if (saved.ok()) {
        prompt_.message(gbk("保存成功！"), notice(), PromptIcon::Information);
        SetSaved();
    }
    return saved;
}

bool ContactBook::OfferSaveBeforeEnd()
{
    if (!modified_ || !prompt_.ask(gbk("你已经对通讯录进行更改!!\n需要保存更改吗？"), notice(), PromptIcon::Question))
        return true;
    if (!SaveBook(dataPath(kBookFileName)).ok())
        return false;
    SetSaved();
    return true;
}

bool ContactBook::ExitDialogue()
{
    const std::string confirm = gbk("你确定退出Lorvane吗？");
    if (!modified_)
        return prompt_.ask(confirm, notice(), PromptIcon::Question);
    if (!prompt_.ask(gbk("你已经对通讯录进行更改!!\n需要保存更改吗？"), notice(), PromptIcon::Question))
        return prompt_.ask(confirm, notice(), PromptIcon::Question);
    if (SaveBook(dataPath(kBookFileName)).ok()) {
        SetSaved();
        return prompt_.ask(gbk("保存成功!\n") + confirm, notice(), PromptIcon::Question);
    }
    return prompt_.ask(gbk("保存失败!\n") + confirm, notice(), PromptIcon::Question);
}

// --- group box ---------------------------------------------------------------------------------

void ContactBook::setGroupBox(std::vector<GroupItem> items)
{
    history_->groupsChanging(groupBox_, items);
    groupBox_ = std::move(items);
    groupSel_ = groupBox_.empty() ? -1 : 0;
    if (onGroupBoxChanged)
        onGroupBoxChanged();
}

void ContactBook::setGroupSelection(int index)
{
    groupSel_ = (index >= 0 && index < static_cast<int>(groupBox_.size())) ? index : -1;
    if (onGroupBoxChanged)
        onGroupBoxChanged();
}

FileResult ContactBook::checkSettingsFile()
{
    const Settings settings(programDir_);
    const FileResult readable = settings.check();
    if (!readable.ok()) {
        reportFileError(prompt_, settings.path(), readable.error);
        settings.holdWrites();
    }
    return readable;
}

void ContactBook::loadGroupsFromSettings()
{
    const Settings settings(programDir_);
    std::vector<GroupItem> items;
    for (auto& g : settings.groups())
        items.push_back({std::move(g.name), g.icon});
    iconDisplay_ = settings.groupIconDisplay();
    const EditHistory::Pause pause(*history_);
    setGroupBox(std::move(items));
}

std::string ContactBook::selectedGroupName() const
{
    return groupSel_ >= 0 ? groupBox_[static_cast<std::size_t>(groupSel_)].name : std::string();
}

int ContactBook::countExactMembers(std::string_view name) const
{
    int count = 0;
    for (int r = 0; r <= dataRowCount(); ++r)
        if (isMemberExact(grid_.cellText(r, kColGroup), name))
            ++count;
    return count;
}

std::string ContactBook::recordCountFor(int total, int memberAdjust) const
{
    if (groupSel_ <= 0)
        return totalText(total);
    const std::string name = selectedGroupName();
    return groupCountText(total, name, countExactMembers(name) + memberAdjust);
}

// --- undo and redo --------------------------------------------------------------------------

std::optional<std::string> ContactBook::Undo() { return replay(true); }

std::optional<std::string> ContactBook::Redo() { return replay(false); }

std::optional<std::string> ContactBook::replay(bool undoing)
{
    const std::optional<StepResult> step = undoing ? history_->undo() : history_->redo();
    if (!step)
        return std::nullopt;
    RenumberRows();
    const int n = dataRowCount();
    const int shown = grid_.GetRowHeight(0);
    for (const auto& [first, count] : step->rows)
        for (int r = std::max(first, 1); r < first + count && r <= n; ++r)
            if (grid_.GetRowHeight(r) == 0)
                grid_.SetRowHeight(r, shown);
    if (step->focusRow >= 1 && step->focusRow <= n)
        grid_.SetFocusCell(step->focusRow, kColName);
    RefreshNameIcons();
    grid_.FitColumnsToText();
    grid_.Invalidate();
    setRecordCountText(recordCountFor(placeholder_ ? 0 : n));
    // Back at the saved state the lamp says so; the pane still says what was taken back.
    if (!history_->modifiedAtCurrent()) {
        history_->markSaved();
        modified_ = false;
        lamp_ = LampColour::Saved;
    } else {
        modified_ = true;
        lamp_ = LampColour::Modified;
    }
    pane0_ = gbk(undoing ? "  已撤销: " : "  已重做: ") + step->description;
    if (onStatusChanged)
        onStatusChanged();
    return pane0_;
}

void ContactBook::applyGroupList(const std::vector<GroupItem>& items)
{
    setGroupBox(items);
    RefreshNameIcons();
    std::vector<GroupSetting> groups;
    groups.reserve(items.size());
    for (const auto& g : items)
        groups.push_back({g.name, g.icon});
    // A file that cannot be written keeps its list; the box shows the one restored.
    (void)Settings(programDir_).writeGroups(groups);
}

} // namespace lv::book
