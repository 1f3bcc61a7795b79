#pragma once
// The ways of narrowing the contact list: the group box, the index filter, the
// keyword search, the letter buttons, the initials edit, quick find and show-everyone. None of
// them removes or reorders a contact: each walks every data row once and gives it
// the title row's height (shown) or 0 (hidden), starting from scratch rather than
// narrowing what the previous filter left. The window passes what its controls hold.

#include <memory>
#include <string_view>

namespace lv::book {
class ContactBook;
}

namespace lv::app {

class QuickFindIndex;

class Finder {
public:
    explicit Finder(book::ContactBook& book);
    ~Finder();
    Finder(const Finder&) = delete;
    Finder& operator=(const Finder&) = delete;

    // Shows the members of the group chosen in the group box (everyone for item 0)
    // and rebuilds the record count text.
    void ApplyGroupFilter();

    // Shows the rows of the chosen group whose field (box item 0..9 for columns 1..10)
    // starts with indexText, ignoring ASCII case; an empty text shows the whole group.
    void IndexFilter(int fieldItem, std::string_view indexText);

    // Shows the rows of the chosen group holding searchText in any of columns 1..13,
    // reporting an empty keyword or no match through the prompt; returns true when a
    // row is shown.
    bool KeywordSearch(std::string_view searchText);

    // Follows an edit of the search text: an emptied text brings the chosen group
    // back, any other text only clears the current record until the search runs.
    void SearchEditReset(std::string_view searchText);

    // Shows exactly the rows of the chosen group (the search edit took the focus).
    void GroupReset();

    // Shows every contact whose surname has the pinyin initial letter (upper case),
    // in any group, and puts the group box back on item 0.
    void FilterByLetter(char letter);

    // Shows every contact, makes row 1 current and puts the group box on item 0.
    void ShowEveryone();

    // Shows the contacts whose name starts with characters of those pinyin initials
    // (everyone for an empty text) and puts the group box on item 0.
    void InitialsFilter(std::string_view initialsText);

    // Shows every contact that the quick-find text stands for (QuickFind.h), in any
    // group, counts them in the record count text and puts the group box on item 0;
    // an empty text shows everyone as ShowEveryone does. Returns the number shown.
    int QuickFind(std::string_view typed);

    // Makes what quick find keeps ready before its first search (the quick-find box took
    // the focus), so the first key typed does not wait for it.
    void PrepareQuickFind();

    // Returns the index quick find keeps (null before its first search).
    const QuickFindIndex* quickFindIndex() const { return quickIndex_.get(); }

private:
    book::ContactBook& book_;
    std::unique_ptr<QuickFindIndex> quickIndex_;
};

} // namespace lv::app
