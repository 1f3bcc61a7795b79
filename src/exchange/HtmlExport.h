#pragma once
// The contact table as an HTML page: a head with a style sheet, a heading, one table
// of the exported columns and a footer, each column as wide as its longest text.
//
// Two things differ from a page written straight from the cells: every text is
// HTML-escaped, since a contact field must never put markup or script into the page,
// and only http:, https: and mailto: addresses become links. The head declares the
// GBK charset, which today's browsers otherwise guess.

#include "exchange/Export.h"

#include <string>
#include <string_view>

namespace lv::exchange {

// Writes the page of the selected contacts and exported columns.
ExportResult exportHtml(const book::ContactBook& book, const ExportSelection& selection, const std::string& path,
                        const ExportProgress& progress = {});

// Appends text with &, <, >, " and ' written as character references.
void appendHtmlEscaped(std::string_view text, std::string& out);

// Returns true when an address may become a link: it starts with http:, https: or
// mailto:, in any case.
bool isLinkAddress(std::string_view address);

} // namespace lv::exchange
