#pragma once
// The frequent-contact list of usual.ctk: names linked to contacts by their name cell
// alone, and what the frequent-contacts dialog does to them. The dialog shows this
// list and its picker; every rule lives here.

#include "base/FileIo.h"

#include <string>
#include <vector>

namespace lv::book {
class ContactBook;
}

namespace lv::exchange {

// Reads the names of a frequent-contact file: one per line, each read whole however
// long it is (cutting a long name in pieces would make names no contact has). An
// empty line is an empty name; a CR before the line feed is no part of the name.
[[nodiscard]] FileResult readUsualNames(const std::string& path, std::vector<std::string>& names);

// Writes names, each followed by CR LF, replacing the file at once.
[[nodiscard]] FileResult writeUsualNames(const std::string& path, const std::vector<std::string>& names);

// An item of the picker: a data row's name, ticked when the list holds it.
struct UsualPick {
    std::string name;
    bool ticked = false;
};

class UsualList {
public:
    explicit UsualList(book::ContactBook& book);

    // Loads usual.ctk from the program directory and drops the names that no contact
    // has (the file keeps them until the list is next written). A file that cannot be
    // read is reported and the list starts empty.
    void open();

    const std::vector<std::string>& names() const { return names_; }
    bool isModified() const { return modified_; }

    // Returns the data rows whose name cell equals the name at index, in table order.
    std::vector<int> rowsOf(int index) const;
    // Removes the name at index.
    void remove(int index);
    // Moves the name at index up or down one place; returns where it is now (index
    // itself when it could not move).
    int moveUp(int index);
    int moveDown(int index);

    // Returns the picker's items: every data row's name in row order, empty names and
    // duplicates included, ticked when the list holds that name.
    std::vector<UsualPick> pickerItems() const;
    // Makes the ticked items' names, in picker order, the list.
    void setPicked(const std::vector<UsualPick>& items);

    // Writes usual.ctk when the list was changed. A failure is reported; returns
    // whether the file now holds the list.
    bool save();

private:
    book::ContactBook& book_;
    std::vector<std::string> names_;
    bool modified_ = false;
};

} // namespace lv::exchange
