#pragma once
// The contact table and its book file: the main window's grid seen as contacts, with
// the running numbers, group icons, placeholder row, modified state, status texts,
// the group box, and the save and exit dialogues. The window shows what this holds;
// every rule about the data lives here so it can be checked without a display.

#include "base/FileResult.h"
#include "ui/grid/GridModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv {
class Prompt;
}

namespace lv::book {

class EditHistory;

// The files of the program directory that the program replaces.
inline constexpr std::string_view kBookFileName = "book.ctk";
inline constexpr std::string_view kFrequentFileName = "usual.ctk";

// Columns of the contact table.
enum Column : int {
    kColNumber = 0,
    kColName = 1,
    kColMobile,
    kColHome,
    kColEmployer,
    kColOffice,
    kColAddress,
    kColPostcode,
    kColEmail,
    kColQQ,
    kColHomePage,
    kColRemark,
    kColGroup,
    kColPhoto,
    kColumnCount
};

// Returns the GBK title of a contact-table column (empty for column 0).
const std::string& columnTitle(int col);

// The colours of the status lamp.
enum class LampColour : int { Modified = 0, Saved = 16 };

// One item of the group box: a group's name and, as item data, its icon number.
struct GroupItem {
    std::string name;
    int icon = 0;
    friend bool operator==(const GroupItem&, const GroupItem&) = default;
};

// Group membership, each in the form one caller needs.
// Returns true when the group cell equals name byte for byte (groups page, group e-mail).
bool isMemberExact(std::string_view groupCell, std::string_view name);
// Returns true when the blank-trimmed cell equals name ignoring ASCII case (filters).
bool isMemberFolded(std::string_view groupCell, std::string_view trimmedName);

// Returns the message of a save that failed after the file was opened: the fixed text,
// then on its own line the file and the system's reason.
std::string saveFailedMessage(const std::string& path, int error);

// Status texts.
std::string savedText();                // "  通讯录已保存，请浏览"
std::string modifiedText();             // "  通讯录已修改，请保存"
std::string totalText(int n);           // " 总共%d条记录"
std::string totalTextPlain(int n);      // "总共%d条记录"
// "总共%d条记录  " followed by name joined to "组有%d人".
std::string groupCountText(int n, std::string_view name, int members);
// "总共%d条记录  " followed by "找到%d人" (quick find).
std::string foundCountText(int n, int found);

class ContactBook {
public:
    ContactBook(ui::grid::GridModel& grid, Prompt& prompt, std::string programDirectory);
    ~ContactBook();
    // Stops recording the grid's changes; called before the grid goes, when it goes first.
    void detachFromGrid();
    ContactBook(const ContactBook&) = delete;
    ContactBook& operator=(const ContactBook&) = delete;

    ui::grid::GridModel& grid() { return grid_; }
    const ui::grid::GridModel& grid() const { return grid_; }
    Prompt& prompt() { return prompt_; }
    const std::string& programDirectory() const { return programDir_; }
    // Returns the path of a data file in the program directory.
    std::string dataPath(std::string_view fileName) const;

    // --- the table ------------------------------------------------------------------
    // Gives the grid the table's shape and writes the column titles.
    void Shape();
    // Returns N, the number of data rows.
    int dataRowCount() const { return grid_.GetRowCount() - 1; }
    // Returns the text of a data cell (empty outside the table).
    std::string_view cell(int row, int col) const { return grid_.cellText(row, col); }
    // Writes r into column 0 of every data row.
    void RenumberRows();
    // Gives every name cell the icon of its row's group by the group box as it now is
    // (none when icons are off), then repaints. The icon is worked out from the row's
    // group cell whenever the cell is drawn, so it follows later edits of that cell.
    void RefreshNameIcons();
    // Returns the icon number that a group cell gets in the name column (-1 for none).
    int iconForGroup(std::string_view groupCell) const;
    // Gives every hidden data row the title row's height.
    void ShowAllRows();
    void hideRow(int row) { grid_.SetRowHeight(row, 0); }
    void showRow(int row) { grid_.SetRowHeight(row, grid_.GetRowHeight(0)); }
    bool isRowVisible(int row) const { return grid_.GetRowHeight(row) >= 1; }
    // Returns the current record: the focus row when it is 1 or more, else 0.
    int currentRecord() const;
    // Hides every column whose title is not in the shown-field list, applies the
    // colour scheme, makes the grid read-only and fits the columns.
    void ApplyShownFields(std::string_view fieldText, int fieldCount, int colourScheme);

    // --- the book file --------------------------------------------------------------
    // Appends one data row per record of the file; false when it cannot be opened.
    bool LoadBook(const std::string& path);
    // Writes every data row to path, replacing it atomically. A failure is shown
    // through the prompt and returned with its cause; path is then as it was.
    [[nodiscard]] FileResult SaveBook(const std::string& path);
    // Loads book.ctk at start: the rows, their icons, and the placeholder row when the
    // book could not be opened. Returns whether the book was read.
    bool startupLoad();

    // --- state -------------------------------------------------------------------------
    // Marks the book changed: flag, pane 0 and lamp.
    void SetModified();
    // Marks the book saved: flag, pane 0 and lamp.
    void SetSaved();
    bool isModified() const { return modified_; }
    // Clears the modified flag without touching the status (start-up).
    void clearModified() { modified_ = false; }
    const std::string& pane0() const { return pane0_; }
    LampColour lamp() const { return lamp_; }
    const std::string& recordCountText() const { return pane1_; }
    void setRecordCountText(std::string text);
    bool placeholder() const { return placeholder_; }
    void setPlaceholder(bool on);
    // Appends the blank placeholder row and sets the flag.
    void appendPlaceholderRow();
    // Called whenever pane 0, pane 1 or the lamp change.
    std::function<void()> onStatusChanged;

    // --- undo and redo ------------------------------------------------------------------
    // Returns the history of the table's changes.
    EditHistory& history() { return *history_; }
    const EditHistory& history() const { return *history_; }
    // Takes back the last step and shows what it did: the rows it touched are shown
    // and renumbered, the row it touched made current, the status tells what was
    // undone, or the saved text when the book is back as saved. Returns that status
    // text, or nullopt when there was nothing to undo.
    std::optional<std::string> Undo();
    // Makes the last undone step again, shown as Undo shows.
    std::optional<std::string> Redo();
    // Gives the group box, the icons and lorv.ini this group list (undo of group edits).
    void applyGroupList(const std::vector<GroupItem>& items);

    // --- commands ---------------------------------------------------------------------
    // Saves book.ctk when modified, with the success message; returns the outcome
    // (ok when there was nothing to save).
    FileResult SaveCommand();
    // Runs the exit dialogue; returns true when the window should close.
    [[nodiscard]] bool ExitDialogue();
    // Before the program must end without the exit dialogue: offers to save a modified
    // book; returns false when the user asked to save and the save failed.
    [[nodiscard]] bool OfferSaveBeforeEnd();

    // --- group box --------------------------------------------------------------------
    const std::vector<GroupItem>& groupBox() const { return groupBox_; }
    // Replaces the group box items and selects item 0 (or none when empty).
    void setGroupBox(std::vector<GroupItem> items);
    // Returns the selected group box item, -1 when none.
    int groupSelection() const { return groupSel_; }
    void setGroupSelection(int index);
    // Returns the selected item's name, or an empty text.
    std::string selectedGroupName() const;
    bool groupIconDisplay() const { return iconDisplay_; }
    void setGroupIconDisplay(bool on) { iconDisplay_ = on; }
    // Called when the group box items or its selection change.
    std::function<void()> onGroupBoxChanged;

    // Checks at start that lorv.ini can be read. When it cannot, shows the file error
    // and holds its writes for the run: the defaults used instead must not replace
    // the user's settings once the file can be read again.
    [[nodiscard]] FileResult checkSettingsFile();
    // Reads the group box and icon flag from lorv.ini.
    void loadGroupsFromSettings();
    // Returns the number of rows from 0 to N whose group cell equals name byte for
    // byte (row 0 counts only for a group named like the column title).
    int countExactMembers(std::string_view name) const;
    // Returns pane 1 as the record commands rebuild it: the total with the group box on
    // item 0, else the total followed by the chosen group's exact member count.
    std::string recordCountFor(int total, int memberAdjust = 0) const;

private:
    ui::grid::GridModel& grid_;
    Prompt& prompt_;
    std::string programDir_;
    bool modified_ = false;
    bool placeholder_ = false;
    std::string pane0_;
    std::string pane1_;
    LampColour lamp_ = LampColour::Saved;
    std::vector<GroupItem> groupBox_;
    int groupSel_ = -1;
    bool iconDisplay_ = true;
    std::unique_ptr<EditHistory> history_;
    bool observing_ = true;

    std::optional<std::string> replay(bool undoing);
};

} // namespace lv::book
