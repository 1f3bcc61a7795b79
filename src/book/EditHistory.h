#pragma once
// Undo and redo of the contact table. The grid tells the history of every text and
// row change (GridObserver), so no edit path can slip past it; a command only names
// its step:
//
//     book.history().beginStep(gbk("合并联系人 ") + name);
//     ... any number of changes through the grid or the book ...
//     book.history().endStep();
//
// (or EditStep step(book.history(), description); for the same around a scope).
// Steps nest: only the outermost one counts. A change made while no step is open
// still becomes a step of its own, described as "编辑", so it can be undone too.
//
// A step keeps only what it changed: a cell's old and new text, where rows were
// inserted, and the rows it removed, as the bytes of their cells, once. Rows in the
// table are never copied: an inserted row's bytes are taken only when an undo removes
// it again, and a removed row's bytes are given back when an undo restores it. So a
// replacing import of a whole book keeps that book once, not once per step.
//
// Bound (Limits): at most 1,000 steps; beyond 100 the oldest are also dropped while the
// stored bytes pass 512 MiB, so a hundred steps are always there. Loading another book, or a change of the table's
// shape, clears the history: nothing recorded before would name the same cells.

#include "book/ContactBook.h"
#include "ui/grid/GridObserver.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::book {

// What an undo or redo did, for the window.
struct StepResult {
    std::string description;
    // Rows the step changed, inserted or brought back, as [first, first + count).
    std::vector<std::pair<int, int>> rows;
    // The row to make current, 0 for none.
    int focusRow = 0;
};

class EditHistory final : public ui::grid::GridObserver {
public:
    // How much the history keeps: at most steps steps; beyond keptSteps the oldest also
    // go while the stored bytes pass bytes.
    struct Limits {
        std::size_t steps = 1000;
        std::size_t keptSteps = 100;
        std::size_t bytes = std::size_t{512} << 20;
    };

    explicit EditHistory(ContactBook& book);
    ~EditHistory() override;
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // Opens a step (GBK description, shown as "已撤销: " + description); nested calls
    // only count the depth. Every change until the matching endStep belongs to it.
    void beginStep(std::string description);
    // Closes the step opened last; the outermost one is kept when it changed anything.
    void endStep();
    // Gives the open step a description when it has none yet; a second, different one
    // makes it fallback.
    void describeStep(std::string description, std::string_view fallback);

    // Forgets every step; the book as it is becomes the saved state when not modified.
    void clear();
    // Notes that the book as it is now is what its file holds.
    void markSaved();

    bool canUndo() const;
    bool canRedo() const;
    // Returns the description of the step an undo (redo) would take back (again).
    std::string undoDescription() const;
    std::string redoDescription() const;
    // Takes back the last step; nullopt when there is none.
    std::optional<StepResult> undo();
    // Makes the last undone step again; nullopt when there is none.
    std::optional<StepResult> redo();
    // Returns true when the table differs from the saved state by the steps between.
    bool modifiedAtCurrent() const;

    // Returns the number of steps that can be undone (redone).
    std::size_t undoCount() const;
    std::size_t redoCount() const;
    // Returns the bytes the steps keep of texts and rows.
    std::size_t storedBytes() const { return storedBytes_; }
    // Sets how much is kept (a test's smaller limits); applies from the next step on.
    void setLimits(Limits limits) { limits_ = limits; }
    const Limits& limits() const { return limits_; }
    // Called when what can be undone or redone may have changed.
    std::function<void()> onChanged;

    // Stops recording while it lives (a load, the history's own replays).
    class Pause {
    public:
        explicit Pause(EditHistory& history) : history_(history) { ++history_.paused_; }
        ~Pause() { --history_.paused_; }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        EditHistory& history_;
    };

    // Called by the book when its placeholder flag or group list changes.
    void placeholderChanging(bool before, bool after);
    void groupsChanging(const std::vector<GroupItem>& before, const std::vector<GroupItem>& after);

    // GridObserver
    void cellChanging(int row, int col, std::string_view before, std::string_view after) override;
    void rowsInserted(int first, int count) override;
    void rowsRemoving(int first, int count) override;
    void reshaped() override;

    struct Step;
    struct Change;
    class RowBytes;

private:
    bool recording() const { return paused_ == 0 && !applying_; }
    Step& openStep();
    void record(Change change, bool changesBook);
    void sealLoose();
    void push(std::unique_ptr<Step> step);
    void trim();
    void changed() const
    {
        if (onChanged)
            onChanged();
    }
    std::optional<StepResult> replay(bool undoing);
    void apply(Change& change, bool undoing, StepResult& result);

    ContactBook& book_;
    std::vector<std::unique_ptr<Step>> steps_;
    std::size_t done_ = 0;           // steps_[0, done_) can be undone, the rest redone
    std::ptrdiff_t saved_ = 0;       // done_ of the saved state, -1 when out of reach
    std::unique_ptr<Step> open_;     // the step being recorded
    int depth_ = 0;                  // nesting of beginStep
    bool loose_ = false;             // open_ was opened by a change, not by beginStep
    int paused_ = 0;
    bool applying_ = false;
    std::size_t storedBytes_ = 0;
    Limits limits_;
};

// Records the changes made while it lives as one step of history.
class EditStep {
public:
    EditStep(EditHistory& history, std::string description) : history_(history)
    {
        history_.beginStep(std::move(description));
    }
    ~EditStep() { history_.endStep(); }
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;

private:
    EditHistory& history_;
};

} // namespace lv::book
