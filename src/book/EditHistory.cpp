/*
 * Records the contact table's edits as undoable steps and replays them against the grid.
 * Notifications such as cellChanging, rowsInserted and rowsRemoving become Change records, grouped
 * into steps opened by nesting beginStep/endStep pairs, or into a loose step opened by the first
 * change outside any pair and sealed by the next beginStep, undo, redo or markSaved. Steps sit in
 * steps_ with done_ counting those applied; push discards the undone tail, and trim drops the
 * oldest steps under the count and byte limits. Rows out of the table keep their cells in
 * RowBytes, and saved_ holds the step index of the saved book so modifiedAtCurrent can compare it
 * with done_.
 */
#include "book/EditHistory.h"

#include "base/FileIo.h"
#include "base/Gbk.h"
#include "base/Text.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <variant>

namespace lv::book {

namespace {

// Returns true when a cell can stand in a comma-joined line unchanged: a comma, carriage return or
// line feed would split or end the line when it is read back.
bool isLineSafe(std::string_view cell)
{
    return cell.find_first_of(",\r\n") == std::string_view::npos;
}

// Moves the noted row ranges as rows are inserted or removed, so that after a replay
// they name the rows where they now are.
void shiftForInsert(std::vector<std::pair<int, int>>& ranges, int first, int count)
{
    // Example: the range (3,4), rows 3 to 6, with two rows inserted at 5 grows to (3,6); the range
    // (5,1) with the same insert moves to (7,1). A range starting exactly at first moves rather
    // than grows.
    for (auto& [from, n] : ranges) {
        if (from >= first)
            from += count;
        else if (from + n > first)
            n += count;
    }
}

// A range lying wholly inside the removed rows is dropped; one that overlaps them keeps only its
// surviving rows. Example: (2,5), rows 2 to 6, with rows 4 and 5 removed keeps two rows before and
// one after, giving (2,3).
void shiftForRemove(std::vector<std::pair<int, int>>& ranges, int first, int count)
{
    const int end = first + count;
    std::vector<std::pair<int, int>> kept;
    for (auto [from, n] : ranges) {
        const int to = from + n;
        const int keptBefore = std::max(0, std::min(to, first) - from);
        const int keptAfter = std::max(0, to - std::max(from, end));
        if (keptBefore + keptAfter == 0)
            continue;
        kept.emplace_back(from < first ? from : first, keptBefore + keptAfter);
    }
    ranges = std::move(kept);
}

} // namespace

// The cells of columns 1 on of rows taken out of the table. Most rows are kept as
// the lines a book file holds, fields joined by commas, so a long run appended back
// is loaded like a file instead of written cell by cell; a row with a comma or a line
// break in a cell ("北京,海淀" in an address) is kept cell by cell beside them.
class EditHistory::RowBytes {
public:
    bool empty() const { return count_ == 0; }
    // Counts the line bytes plus the bytes of the cells kept apart; this is what the step's byte
    // limit sees.
    std::size_t size() const
    {
        std::size_t bytes = lines_.size();
        for (const auto& [index, cells] : odd_)
            for (const auto& cell : cells)
                bytes += cell.size();
        return bytes;
    }

    // Must run while the rows are still in the table. Each row adds exactly one '\n'-ended line to
    // lines_, an empty one for a row kept in odd_, so restore can walk rows and lines in step.
    void capture(const ui::grid::GridModel& grid, int first, int count)
    {
        release();
        count_ = count;
        columns_ = grid.GetColumnCount();
        const int fields = columns_ - 1;
        if (fields <= 0)
            return;
        const bool whole = grid.linesHoldColumns(kColName, fields);
        std::vector<std::string_view> cells(static_cast<std::size_t>(fields));
        for (int k = 0; k < count; ++k) {
            const int r = first + k;
            // A row still as loaded, with exactly one field per column, is its line.
            const std::string_view line = whole ? grid.loadedLine(r) : std::string_view();
            // A comma count of fields minus one means splitting the line gives one field per
            // column. A line ending in '\r' is not reused, since restore splits only on commas and
            // that byte would stay in the last cell.
            if (line.data() && grid.loadedCommas(r) == fields - 1 && (line.empty() || line.back() != '\r')) {
                lines_.append(line);
                lines_ += '\n';
                continue;
            }
            grid.cellTexts(r, kColName, fields, cells.data());
            const bool safe = std::all_of(cells.begin(), cells.end(), isLineSafe);
            // odd_ is keyed by k, the row's place within the capture rather than its grid row, so
            // it still matches wherever the rows are put back.
            if (!safe) {
                odd_.emplace_back(k, std::vector<std::string>(cells.begin(), cells.end()));
                lines_ += '\n';
                continue;
            }
            for (int i = 0; i < fields; ++i) {
                if (i > 0)
                    lines_ += ',';
                lines_.append(cells[static_cast<std::size_t>(i)]);
            }
            lines_ += '\n';
        }
    }

    // Inserts the rows before first (the row count appends), columns as captured.
    void restore(ui::grid::GridModel& grid, int first) const
    {
        if (count_ == 0)
            return;
        // The fast path is taken only when appending at the end, with no cell-by-cell rows, the
        // captured column count and more than two columns; the lines are copied into a file buffer
        // and given to the grid as a loaded file would be.
        if (first == grid.GetRowCount() && odd_.empty() && columns_ == grid.GetColumnCount() && columns_ > 2) {
            FileBuffer buffer;
            buffer.bytes = std::unique_ptr<char[], FileBufferDeleter>(new char[lines_.size()]);
            buffer.size = lines_.size();
            std::memcpy(buffer.bytes.get(), lines_.data(), lines_.size());
            grid.AppendLines(std::move(buffer), kColName, first, kColGroup);
            return;
        }
        // Otherwise each row is inserted and filled; pos advances one line per row, including the
        // empty lines that stand for odd_ rows.
        std::size_t pos = 0;
        auto nextOdd = odd_.begin();
        for (int k = 0; k < count_; ++k) {
            const std::size_t lf = lines_.find('\n', pos);
            const std::string_view line(lines_.data() + pos, lf - pos);
            pos = lf + 1;
            const int row = first + k;
            // -1 appends when the new row would come after the last row.
            grid.InsertRow(" ", row == grid.GetRowCount() ? -1 : row);
            if (nextOdd != odd_.end() && nextOdd->first == k) {
                for (std::size_t i = 0; i < nextOdd->second.size(); ++i)
                    grid.SetCellText(row, kColName + static_cast<int>(i), nextOdd->second[i]);
                ++nextOdd;
                continue;
            }
            int col = kColName;
            for (std::string_view field : text::split(line, ','))
                grid.SetCellText(row, col++, field);
        }
    }

    // Swapping with an empty string and shrink_to_fit return the memory as well as emptying the
    // containers.
    void release()
    {
        std::string().swap(lines_);
        odd_.clear();
        odd_.shrink_to_fit();
        count_ = 0;
    }

private:
    std::string lines_;
    std::vector<std::pair<int, std::vector<std::string>>> odd_;
    int count_ = 0;
    int columns_ = 0;
};

// A cell's text before and after one change; undo writes before, redo writes after.
struct CellChange {
    int row;
    int col;
    std::string before;
    std::string after;
};

// Rows a step inserted (inserted) or removed; their bytes are kept while they are
// out of the table.
struct RowsChange {
    int first;
    int count;
    // True when the step added the rows, so undo removes them; bytes is null while the rows are in
    // the table.
    bool inserted;
    std::unique_ptr<EditHistory::RowBytes> bytes;
};

struct PlaceholderChange {
    bool before;
    bool after;
};

struct GroupsChange {
    std::vector<GroupItem> before;
    std::vector<GroupItem> after;
};

struct EditHistory::Change {
    std::variant<CellChange, RowsChange, PlaceholderChange, GroupsChange> what;

    // An estimate of the change's memory for the byte limit; placeholder changes count as 0.
    std::size_t bytes() const
    {
        if (const auto* c = std::get_if<CellChange>(&what))
            return c->before.size() + c->after.size();
        if (const auto* r = std::get_if<RowsChange>(&what))
            return r->bytes ? r->bytes->size() : 0;
        if (const auto* g = std::get_if<GroupsChange>(&what)) {
            std::size_t n = 0;
            for (const auto& item : g->before)
                n += item.name.size();
            for (const auto& item : g->after)
                n += item.name.size();
            return n;
        }
        return 0;
    }
};

struct EditHistory::Step {
    std::string description;
    std::vector<Change> changes;
    // The size last measured, kept so storedBytes_ can be corrected when a replay changes it.
    std::size_t bytes = 0;
    // Whether the step changed the table (a group list alone is no change of the file).
    bool changesBook = false;

    std::size_t measure() const
    {
        std::size_t n = description.size();
        for (const auto& c : changes)
            n += c.bytes();
        return n;
    }
};

EditHistory::EditHistory(ContactBook& book) : book_(book) {}

EditHistory::~EditHistory() = default;

// --- steps ----------------------------------------------------------------------------

void EditHistory::beginStep(std::string description)
{
    // Only the outermost beginStep opens a step, and nested pairs fold into it. A pending loose
    // step is sealed first so it stays a step of its own.
    if (depth_++ > 0)
        return;
    sealLoose();
    open_ = std::make_unique<Step>();
    open_->description = std::move(description);
}

void EditHistory::endStep()
{
    // An endStep with no step open is ignored, and a step that recorded nothing is dropped instead
    // of pushed.
    if (depth_ == 0 || --depth_ > 0)
        return;
    if (open_ && !open_->changes.empty())
        push(std::move(open_));
    open_.reset();
}

void EditHistory::describeStep(std::string description, std::string_view fallback)
{
    // A step without a description takes the first one given; a second, different one turns it
    // into fallback. Example: a step begun with "" and then described as A and as B ends as
    // fallback. Loose steps keep their own description.
    if (!open_ || loose_)
        return;
    if (open_->description.empty())
        open_->description = std::move(description);
    else if (open_->description != description)
        open_->description = std::string(fallback);
}

EditHistory::Step& EditHistory::openStep()
{
    // A change outside any beginStep opens a loose step with the generic edit description; it
    // collects every later change until it is sealed.
    if (!open_) {
        open_ = std::make_unique<Step>();
        open_->description = gbk("编辑");
        loose_ = true;
    }
    return *open_;
}

void EditHistory::record(Change change, bool changesBook)
{
    Step& step = openStep();
    step.changesBook = step.changesBook || changesBook;
    step.changes.push_back(std::move(change));
    // The first change of a step opened by a change is something new to undo.
    if (loose_ && step.changes.size() == 1)
        changed();
}

void EditHistory::sealLoose()
{
    if (!loose_)
        return;
    // Sealing pushes the loose step so that undo, redo, beginStep and markSaved find it in steps_.
    loose_ = false;
    if (open_ && !open_->changes.empty())
        push(std::move(open_));
    open_.reset();
}

void EditHistory::push(std::unique_ptr<Step> step)
{
    // A new step after undoing makes the undone steps unreachable.
    for (std::size_t i = done_; i < steps_.size(); ++i)
        storedBytes_ -= steps_[i]->bytes;
    steps_.resize(done_);
    // When the saved point was among the discarded steps it can no longer be reached, and -1 makes
    // every point count as modified.
    if (saved_ > static_cast<std::ptrdiff_t>(done_))
        saved_ = -1;
    step->bytes = step->measure();
    storedBytes_ += step->bytes;
    steps_.push_back(std::move(step));
    ++done_;
    trim();
    changed();
}

void EditHistory::trim()
{
    std::size_t drop = 0;
    std::size_t bytes = storedBytes_;
    // Drops the oldest steps while there are more than limits_.steps; over the byte limit it drops
    // only done steps, and only while more than keptSteps remain.
    while (steps_.size() - drop > limits_.steps ||
           (bytes > limits_.bytes && steps_.size() - drop > limits_.keptSteps && drop < done_)) {
        bytes -= steps_[drop]->bytes;
        ++drop;
    }
    if (drop == 0)
        return;
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(drop));
    storedBytes_ = bytes;
    done_ -= std::min(done_, drop);
    // Example: with drop 3, saved_ 4 becomes 1, saved_ 3 becomes 0, and saved_ 2 becomes -1
    // because its steps are gone.
    saved_ = saved_ >= static_cast<std::ptrdiff_t>(drop) ? saved_ - static_cast<std::ptrdiff_t>(drop) : -1;
}

void EditHistory::clear()
{
    steps_.clear();
    open_.reset();
    depth_ = 0;
    loose_ = false;
    done_ = 0;
    storedBytes_ = 0;
    // With no steps left, the present is the saved point only when the book is not modified now.
    saved_ = book_.isModified() ? -1 : 0;
    changed();
}

void EditHistory::markSaved()
{
    // Sealing first places the saved point after the loose step's changes.
    sealLoose();
    saved_ = static_cast<std::ptrdiff_t>(done_);
}

bool EditHistory::modifiedAtCurrent() const
{
    if (saved_ < 0)
        return true;
    const auto here = static_cast<std::ptrdiff_t>(done_);
    // Example: saved_ 2 and done_ 4 check steps 2 and 3; when both only changed the group list or
    // the placeholder, the table is as saved and this returns false.
    for (std::ptrdiff_t i = std::min(here, saved_); i < std::max(here, saved_); ++i)
        if (steps_[static_cast<std::size_t>(i)]->changesBook)
            return true;
    return false;
}

bool EditHistory::canUndo() const { return done_ > 0 || (loose_ && open_ && !open_->changes.empty()); }

// A pending loose step hides redo: undo would seal it, and pushing it discards the undone steps.
bool EditHistory::canRedo() const { return done_ < steps_.size() && !(loose_ && open_ && !open_->changes.empty()); }

std::size_t EditHistory::undoCount() const { return done_ + (loose_ && open_ && !open_->changes.empty() ? 1 : 0); }

std::size_t EditHistory::redoCount() const { return canRedo() ? steps_.size() - done_ : 0; }

std::string EditHistory::undoDescription() const
{
    if (loose_ && open_ && !open_->changes.empty())
        return open_->description;
    return done_ > 0 ? steps_[done_ - 1]->description : std::string();
}

std::string EditHistory::redoDescription() const { return canRedo() ? steps_[done_]->description : std::string(); }

// --- recording ------------------------------------------------------------------------

void EditHistory::cellChanging(int row, int col, std::string_view before, std::string_view after)
{
    // Column 0 holds the running numbers, which every replay writes anew.
    if (!recording() || row < 1 || col < kColName)
        return;
    // Title-row cells are not recorded; a table cell change marks the step as changing the book.
    record({CellChange{row, col, std::string(before), std::string(after)}}, true);
}

void EditHistory::rowsInserted(int first, int count)
{
    if (!recording() || count <= 0)
        return;
    // Rows inserted at or above the title row move every noted row, so the history is cleared
    // instead.
    if (first < 1) {
        clear();
        return;
    }
    record({RowsChange{first, count, true, nullptr}}, true);
}

void EditHistory::rowsRemoving(int first, int count)
{
    if (!recording() || count <= 0)
        return;
    if (first < 1) {
        clear();
        return;
    }
    // Called before the rows go, while their cells can still be captured.
    auto bytes = std::make_unique<RowBytes>();
    bytes->capture(book_.grid(), first, count);
    record({RowsChange{first, count, false, std::move(bytes)}}, true);
}

void EditHistory::reshaped()
{
    // A reshape of the grid clears the history, except while recording is paused or while a
    // replay's own grid changes arrive.
    if (paused_ == 0 && !applying_)
        clear();
}

void EditHistory::placeholderChanging(bool before, bool after)
{
    if (!recording() || before == after)
        return;
    // Placeholder and group-list changes pass false, so modifiedAtCurrent does not treat them as
    // changes to the book.
    record({PlaceholderChange{before, after}}, false);
}

void EditHistory::groupsChanging(const std::vector<GroupItem>& before, const std::vector<GroupItem>& after)
{
    if (!recording() || before == after)
        return;
    record({GroupsChange{before, after}}, false);
}

// --- replaying ------------------------------------------------------------------------

std::optional<StepResult> EditHistory::undo()
{
    sealLoose();
    // Nothing is replayed inside an open begin/end step; sealing first makes a pending loose step
    // the one undone.
    if (depth_ > 0 || done_ == 0)
        return std::nullopt;
    return replay(true);
}

std::optional<StepResult> EditHistory::redo()
{
    sealLoose();
    if (depth_ > 0 || done_ >= steps_.size())
        return std::nullopt;
    return replay(false);
}

std::optional<StepResult> EditHistory::replay(bool undoing)
{
    // Undo takes the last done step, redo the first undone one.
    Step& step = *steps_[undoing ? done_ - 1 : done_];
    StepResult result;
    result.description = step.description;
    applying_ = true;
    if (undoing) {
        // Reverse order puts each change back against the table as it stood right after that
        // change, as when rows were inserted and a cell in them then edited.
        for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it)
            apply(*it, true, result);
    } else {
        for (auto& change : step.changes)
            apply(change, false, result);
    }
    applying_ = false;
    // Row bytes move between the step and the table on every replay, so the step is measured again
    // and the total corrected.
    storedBytes_ -= step.bytes;
    step.bytes = step.measure();
    storedBytes_ += step.bytes;
    done_ = undoing ? done_ - 1 : done_ + 1;
    changed();
    return result;
}

void EditHistory::apply(Change& change, bool undoing, StepResult& result)
{
    ui::grid::GridModel& grid = book_.grid();
    if (auto* c = std::get_if<CellChange>(&change.what)) {
        grid.SetCellText(c->row, c->col, undoing ? c->before : c->after);
        result.rows.emplace_back(c->row, 1);
        result.focusRow = c->row;
        return;
    }
    if (auto* r = std::get_if<RowsChange>(&change.what)) {
        // Rows go back in on undo of a removal or redo of an insertion; their bytes are freed once
        // the rows are in the table.
        if (r->inserted != undoing) {
            if (r->bytes)
                r->bytes->restore(grid, r->first);
            r->bytes.reset();
            // Ranges already noted are moved before the new one is added, so every range names the
            // rows where they now are.
            shiftForInsert(result.rows, r->first, r->count);
            result.rows.emplace_back(r->first, r->count);
            result.focusRow = r->first;
        } else {
            r->bytes = std::make_unique<RowBytes>();
            r->bytes->capture(grid, r->first, r->count);
            grid.DeleteRows(r->first, r->count);
            // Example: with ten data rows, removing rows 9 and 10 puts the focus on row 8;
            // removing rows 3 and 4 puts it on the new row 3.
            shiftForRemove(result.rows, r->first, r->count);
            // The row that took the removed rows' place, else the one before them.
            result.focusRow = std::min(r->first, book_.dataRowCount());
        }
        return;
    }
    if (auto* p = std::get_if<PlaceholderChange>(&change.what)) {
        book_.setPlaceholder(undoing ? p->before : p->after);
        return;
    }
    if (auto* g = std::get_if<GroupsChange>(&change.what))
        book_.applyGroupList(undoing ? g->before : g->after);
}

} // namespace lv::book
