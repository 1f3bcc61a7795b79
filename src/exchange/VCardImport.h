#pragma once
// vCards turned into contacts: each property mapped onto a column or a labelled
// remark entry, pictures saved into the photo folder.

#include "exchange/Import.h"
#include "exchange/VCardReader.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace lv::exchange {

// Appends a part of a name or an address as Chinese writes them, with nothing
// between, but with a blank between two ASCII words ("Smith" and "John" would run
// together).
void joinPart(std::string& out, std::string_view part);

// Saves a card's picture into the photo folder under a name taken from its bytes, so
// the same picture imported twice is one file. Returns the bare file name, or an
// empty text when the bytes are no JPEG, PNG, GIF or BMP picture (the kind is told
// by the bytes, not by the card's label) or cannot be written.
std::string savePhoto(const std::string& photoDirectory, std::string_view bytes);

// The cells of one card: columns 1 to 13 (index 0 unused).
class VCardMapper {
public:
    explicit VCardMapper(std::string photoDirectory) : photoDirectory_(std::move(photoDirectory)) {}

    // Maps a card; returns false for a card that is no contact (a distribution list).
    bool map(const VCard& card);
    const std::string& cell(int column) const { return cells_[static_cast<std::size_t>(column)]; }

    // Returns the upper-case names of the properties that map looks at.
    static bool wanted(std::string_view upperName);

private:
    // Fills a column with a value; a further, different value of a filled column
    // becomes a remark entry labelled with the column's title.
    void put(int column, std::string_view value);
    // Appends a remark entry: the label, the value and a tab.
    void entry(std::string_view label, std::string_view value);

    std::string photoDirectory_;
    std::array<std::string, 14> cells_;
};

// Imports the cards of several vCard texts as one source. When they hold no card at
// all nothing is deleted or added.
ImportResult importVCardTexts(book::ContactBook& book, const std::vector<std::string_view>& texts, ImportMode mode,
                              const ImportProgress& progress);

} // namespace lv::exchange
