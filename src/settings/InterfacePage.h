#pragma once
// The interface settings page without its window: which columns the main list shows,
// its colour scheme and the main window's style. Accept hides and fits the columns of
// the contact table and writes the keys; the window loads the chosen skin.

#include <string>
#include <vector>

namespace lv::book {
class ContactBook;
}

namespace lv::settings {

// The list colour schemes, by number ("现代型(默认)" first).
inline constexpr int kListStyleCount = 6;
// The window styles: 0 and 1 are skins, 2 the plain window.
inline constexpr int kWindowStyleCount = 3;
inline constexpr int kPlainWindowStyle = 2;

// Returns the skin file of a window style relative to the program directory
// ("skin/neostyle/theme.ini"), or "" for the plain window and numbers out of range.
std::string skinFileOfStyle(int windowStyle);

class InterfacePage {
public:
    // One item of the field list: a column title and whether its box is ticked.
    struct Field {
        std::string title; // GBK
        bool shown = false;
    };

    explicit InterfacePage(book::ContactBook& book);

    // Lists the titles of columns 1 to 12, ticked when the column is shown, and reads
    // the list and window styles; numbers out of range read as 0.
    void Load();

    const std::vector<Field>& fields() const { return fields_; }
    // Ticks or clears item index (column index + 1); out of range does nothing.
    void setShown(int index, bool shown);
    int listStyle() const { return listStyle_; }
    void setListStyle(int style);
    int windowStyle() const { return windowStyle_; }
    void setWindowStyle(int style);

    // Returns the ticked titles joined by ",", as FieldCheckedText keeps them.
    std::string shownFieldText() const;
    // Returns how many items are ticked.
    int shownFieldCount() const;

    // Gives every column width 30, fits them to their texts, hides the unticked ones
    // and the photo column, and writes UI Style, FieldCheckedText, FieldCheckedCount
    // and SkinStyle. Returns false when a write failed.
    [[nodiscard]] bool Accept();

private:
    book::ContactBook& book_;
    std::vector<Field> fields_;
    int listStyle_ = 0;
    int windowStyle_ = 0;
};

} // namespace lv::settings
