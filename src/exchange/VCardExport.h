#pragma once
// The selected contacts as vCard 3.0 cards (UTF-8, CR LF, lines folded at 75 octets),
// each column as the property other address books read it as:
//
//   姓名 FN and N · 移动电话 TEL;TYPE=CELL · 住宅电话 TEL;TYPE=HOME · 办公电话 TEL;TYPE=WORK
//   工作单位 ORG · 通讯地址 and 邮编 ADR;TYPE=HOME (street, postal code) · Email EMAIL
//   OICQ X-QQ and IMPP:qq: · 个人主页 URL · 备注 NOTE · 组别 CATEGORIES
//   相片 PHOTO, the picture itself in base64, when its file is in the photo folder
//
// Only the ticked columns are written, and only where they hold text; FN and N, which
// every card needs, always are. Values are escaped (\\ \, \; \n), each and every one,
// since readers unescape them all.

#include "exchange/Export.h"

#include "base/FileIo.h"

#include <array>
#include <string>
#include <string_view>

namespace lv::exchange {

// Writes the cards of the selected contacts.
ExportResult exportVCard(const book::ContactBook& book, const ExportSelection& selection, const std::string& path,
                         const ExportProgress& progress = {});

// A contact's cells by column (1 to 13; index 0 unused), GBK.
using ContactCells = std::array<std::string_view, 14>;

// The order the columns' properties go in a card.
inline constexpr int kCardColumnOrder[] = {1, 2, 3, 5, 4, 6, 8, 9, 10, 11, 12};

// Appends the content lines that carry a column: FN and N for the name (always, even
// empty), ADR for the address and the postcode together (either column gives it),
// X-QQ and IMPP for the QQ number, one property for each other column, nothing for
// an empty cell or the photo.
void appendColumnLines(int col, const ContactCells& cells, std::string& out);

// Reads the picture a photo cell names, when it is a bare name of a file in the photo
// folder that is neither empty nor too big for a card.
bool readPhotoFile(const std::string& photoDirectory, std::string_view gbkName, FileBuffer& out);

// Appends the PHOTO line of a picture, its type told by the file name's extension.
void appendPhotoLine(std::string_view bytes, std::string_view fileName, std::string& out);

// Appends a value with backslash, comma, semicolon and line breaks escaped.
void appendVCardEscaped(std::string_view utf8, std::string& out);

// Appends a content line folded into lines of at most 75 octets, each continuation
// starting with a blank, never inside a UTF-8 character; then CR LF.
void appendFolded(std::string_view line, std::string& out);

} // namespace lv::exchange
