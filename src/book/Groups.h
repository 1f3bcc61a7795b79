#pragma once
// The groups settings page without its window: a working copy of the group list
// (names with icon numbers), its selection, the icon chooser and the display box.
// List changes stay in the copy until Accept; renaming and deleting a group act on
// the contact table at once, because the contacts follow the group name. From the
// first rename or deletion until Accept or the page's end, the table's changes and
// the list Accept gives the book are one step of the book's history.

#include "book/ContactBook.h"
#include "book/EditHistory.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lv::book {

class GroupsPage {
public:
    // The new-group dialog: shown holding initial, returns the typed name or nullopt
    // when cancelled. It checks nothing, so any text is a name.
    using NameDialog = std::function<std::optional<std::string>(const std::string& initial)>;

    // The icon chooser offers icons 0 to 14; icon 15 can only come from lorv.ini.
    static constexpr int kIconChoices = 15;

    // Binds the page to the contact book it acts on; the list starts empty until Load.
    explicit GroupsPage(ContactBook& book);
    ~GroupsPage();
    GroupsPage(const GroupsPage&) = delete;
    GroupsPage& operator=(const GroupsPage&) = delete;

    // Fills the list from lorv.ini and ticks the display box from the book's flag.
    void Load();

    // Appends the name the dialog returns with icon 0; a cancelled dialog adds nothing.
    void Add(const NameDialog& newName);
    // Renames the selected group (not item 0) and every contact cell holding its name.
    void Rename(const NameDialog& newName);
    // Deletes the selected group after asking, and with it every contact of the group.
    void Delete();
    // Moves the selected item one place up; item 0 and item 1 stay.
    void MoveUp();
    // Moves the selected item one place down; item 0 and the last item stay.
    void MoveDown();
    // Selects chooser entry icon and gives its number to the selected item.
    void ChooseIcon(int icon);

    // Applies the list to the book's group box and icons and writes it to lorv.ini;
    // returns false when a write failed (the page itself reports nothing).
    [[nodiscard]] bool Accept();

    // Returns the items of the working list, in order.
    const std::vector<GroupItem>& items() const { return items_; }
    // Returns the number of items.
    int count() const { return static_cast<int>(items_.size()); }
    // Returns item index; index must be in range.
    const GroupItem& item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    // Returns the selected item, -1 when none.
    int selection() const { return selection_; }
    // Selects an item; anything out of range clears the selection.
    void setSelection(int index);
    // Returns the selected chooser entry.
    int chosenIcon() const { return chosenIcon_; }
    // Returns whether the display box is ticked.
    bool iconDisplay() const { return iconDisplay_; }
    // Ticks or clears the display box.
    void setIconDisplay(bool on) { iconDisplay_ = on; }

private:
    bool hasSelection() const { return selection_ >= 0 && selection_ < count(); }
    int firstMemberRow(const std::string& name) const;
    void deleteMembers(const std::string& name, int fromRow);
    void swapItems(int a, int b);
    void noteStep(std::string description);

    ContactBook& book_;
    std::vector<GroupItem> items_;
    int selection_ = -1;
    int chosenIcon_ = 0;
    bool iconDisplay_ = true;
    std::optional<EditStep> step_;
};

} // namespace lv::book
