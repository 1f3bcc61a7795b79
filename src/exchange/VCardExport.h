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

#include <string>
#include <string_view>

namespace lv::exchange {

// Writes the cards of the selected contacts.
ExportResult exportVCard(const book::ContactBook& book, const ExportSelection& selection, const std::string& path,
                         const ExportProgress& progress = {});

// Appends a value with backslash, comma, semicolon and line breaks escaped.
void appendVCardEscaped(std::string_view utf8, std::string& out);

// Appends a content line folded into lines of at most 75 octets, each continuation
// starting with a blank, never inside a UTF-8 character; then CR LF.
void appendFolded(std::string_view line, std::string& out);

} // namespace lv::exchange
