#pragma once
// What a grid tells one watcher of its texts and rows, so that an edit history sees
// every change whichever path makes it. Each call comes before the change when the
// watcher needs what is replaced, after it when it needs what is new.

#include <string_view>

namespace lv::ui::grid {

class GridObserver {
public:
    virtual ~GridObserver() = default;
    // Called before a cell's text changes from before to after (never when they are equal).
    virtual void cellChanging(int row, int col, std::string_view before, std::string_view after) = 0;
    // Called after count rows were inserted from first on.
    virtual void rowsInserted(int first, int count) = 0;
    // Called before rows [first, first + count) are removed.
    virtual void rowsRemoving(int first, int count) = 0;
    // Called after columns or fixed rows changed: rows and columns noted before no
    // longer name the same cells.
    virtual void reshaped() = 0;
};

} // namespace lv::ui::grid
