#pragma once
// Changing contacts one at a time from the main window: delete, move up and move
// down. Each refuses with a message when no record is current and ends with the book
// marked modified.

namespace lv::book {
class ContactBook;
}

namespace lv::app {

class RecordEditing {
public:
    explicit RecordEditing(book::ContactBook& book) : book_(book) {}

    // Deletes the current record after asking; the last one leaves the placeholder row.
    void DeleteRecord();
    // Swaps the current record with the nearest shown row above it.
    void MoveUp();
    // Swaps the current record with the nearest shown row below it.
    void MoveDown();

private:
    void move(int step, const char* refusalUtf8);

    book::ContactBook& book_;
};

} // namespace lv::app
