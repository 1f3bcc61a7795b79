#pragma once
// What the three pages of the lookup sheet share: a grid over one lookup file of the
// program folder, the global search box with its picture button, and the search
// that box runs. A page sets itself up the first time the sheet shows it.

#include "tools/LookupTable.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

class QLineEdit;
class QRadioButton;

namespace lv {
class Prompt;
}

namespace lv::ui {
class CIconButton;
}

namespace lv::ui::grid {
class CGridCtrl;
}

namespace lv::tools {

class CLookupPage : public QWidget {
    Q_OBJECT
public:
    // Makes a page whose tab reads title, over the file fileName of programDirectory.
    CLookupPage(const QString& title, const std::string& programDirectory, std::string_view fileName,
                Prompt& prompt, QWidget* parent = nullptr);

    // Returns the tab's text.
    const QString& title() const { return title_; }
    // Returns the page's grid.
    ui::grid::CGridCtrl& grid() { return *grid_; }
    // Returns the path of the page's lookup file.
    const std::string& path() const { return path_; }
    // Sets the page up the first time it is called; later calls do nothing.
    void ensureInitialised();
    // Returns whether the page was set up.
    bool initialised() const { return initialised_; }

protected:
    // Sets the page up: fills its grid or its lists.
    virtual void OnInitPage() = 0;
    // Runs the global search of the search button and of Enter in the box.
    virtual void OnSearch() = 0;

    // Lays the page out: on the left the grid, with note below it when given; on the
    // right the frame of the search row "全局搜索：" with the search choices below it,
    // and under the frame the index control, labelled indexLabel.
    void layOut(std::initializer_list<QRadioButton*> choices, const QString& indexLabel, QWidget* index,
                QWidget* note = nullptr);
    // Runs a global search on col with the box's text trimmed of blanks: an empty text
    // is refused; otherwise, under the wait cursor, beforeSearch runs (a lazy load)
    // and then the search; no record found is reported.
    void runSearch(int col, const std::function<void()>& beforeSearch = {});
    // Loads the page's file into the table at widths; a failure is reported and the
    // grid keeps what it showed. Returns true when the file loaded.
    bool loadTable(std::span<const int> widths);
    // Makes the grid as wide as columns of widths with the vertical scroll bar beside them.
    void fitGridWidth(std::span<const int> widths);
    // Scrolls the record a filter moved the focus to into view (nothing for -1).
    void showFocusRow(int row);

    Prompt& prompt_;
    ui::grid::CGridCtrl* grid_ = nullptr;
    LookupTable table_;
    QLineEdit* searchEdit_ = nullptr;
    ui::CIconButton* searchButton_ = nullptr;

private:
    QString title_;
    std::string path_;
    bool initialised_ = false;
};

} // namespace lv::tools
