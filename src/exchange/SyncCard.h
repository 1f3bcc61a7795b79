#pragma once
// A server's card as the sync sees it: the contact's 13 cells, its picture, and every
// content line as it came, so a card can be written back with what the table has no
// column for (a birthday, a second e-mail, a phone's own fields) unchanged.
//
// Each column is carried by the first property of its kind ("claims" it): FN (and N)
// the name, the first TEL typed CELL the mobile, the first WORK the office, the first
// other voice number the home telephone, the first ORG, EMAIL, non-work URL, NOTE and
// CATEGORIES their columns, the first non-work ADR the address and the postcode, the
// first X-QQ or IMPP "qq:" the QQ number. Every other line is the card's own.

#include "exchange/VCardExport.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv::exchange {

// A contact's 13 cells (index 1 to 13; 0 unused), GBK, as the book holds them: no
// comma (made "，") and no line break (made a blank).
using SyncFields = std::array<std::string, 14>;

// Returns a server value made fit for a cell of the book.
std::string cellOfValue(std::string_view gbk);

// Returns the 64-bit FNV-1a hash of the 13 cells joined as a book line.
std::uint64_t fieldsHash(const SyncFields& fields);
// Returns a hash of bytes (a picture), 0 for none.
std::uint64_t bytesHash(std::string_view bytes);

struct SyncCard {
    std::string uid;
    std::string version;            // "3.0" when the card said nothing usable
    SyncFields fields;              // the photo column stays empty: see photo
    std::string photo;              // the PHOTO's bytes, empty for none
    std::vector<std::string> lines; // every content line but BEGIN, END, VERSION and PHOTO
};

// Reads the first card of a vCard text; false when there is none.
bool readSyncCard(std::string_view text, SyncCard& out);

// Returns the cells that stored lines (a SyncCard's lines) carry.
SyncFields fieldsOfLines(const std::vector<std::string>& lines);

// Writes a card of cells. Columns whose cell equals what the original lines carry
// (originalFields) keep the original's lines; the others get lines of their own. The
// original's other lines follow unchanged; the UID is uid; the picture, when given,
// goes last. Returns the card and, in lines, its content lines as stored.
std::string writeSyncCard(const SyncFields& fields, const std::string& uid, const std::vector<std::string>& original,
                          const SyncFields& originalFields, std::string_view photo, std::string_view photoName,
                          std::vector<std::string>& lines);

} // namespace lv::exchange
