#pragma once
// Changing contacts one at a time from the main window: add, modify, delete, move up
// and move down. Each refuses with a message when no record is current and ends with
// the book marked modified; each change is one step of the book's history.

#include <array>
#include <optional>
#include <string>

namespace lv::book {
class ContactBook;
}

namespace lv::app {

// The record modes of the record dialog.
enum class RecordMode { View = 0, Modify = 1, Add = 2 };

// The twelve values of the record dialog: columns 1 to 12 of a contact.
using RecordValues = std::array<std::string, 12>;

// Returns true when a value holds the ASCII comma (double-byte characters skipped).
bool HasComma(const RecordValues& values);

// Returns the value with every line break replaced by a blank: a line break stored in
// the table would split the record in the book file.
std::string withoutLineBreaks(std::string_view value);

class RecordEditing {
public:
    explicit RecordEditing(book::ContactBook& book) : book_(book) {}

    // Starts EditRecord: returns the row the dialog works on (the current record for
    // view and modify, after telling the user when there is none), or for add the row
    // the new contact goes after, having moved the focus off every record.
    std::optional<int> BeginEdit(RecordMode mode);
    // Returns columns 1 to 12 of a row.
    RecordValues valuesOf(int row) const;
    // Writes the dialog's values into row g (modify).
    void ApplyModify(int g, const RecordValues& values);
    // Adds a contact after row p (add's OK); false when the user declined a duplicate name.
    bool ApplyAdd(int p, const RecordValues& values);
    // Adds a contact at the end ("再添"); false when the user declined a duplicate name.
    bool AddAgain(const RecordValues& values);

    // Deletes the current record after asking; the last one leaves the placeholder row.
    void DeleteRecord();
    // Swaps the current record with the nearest shown row above it.
    void MoveUp();
    // Swaps the current record with the nearest shown row below it.
    void MoveDown();

private:
    void move(int step, const char* refusalUtf8, const char* stepUtf8);
    bool confirmDuplicate(const std::string& name, bool questionIcon);
    int insertAfter(int p);
    void fill(int row, const RecordValues& values);

    book::ContactBook& book_;
};

} // namespace lv::app
