/*
 * Writes the selected contacts to one HTML page through an AtomicFile. exportHtml first measures
 * the exported cells of every row to size the columns, then writes the head, a title row, one
 * table row per selected contact and the footer. Every cell text goes through appendHtmlEscaped.
 * Email cells always become mailto: links, and home-page cells become links only when
 * isLinkAddress accepts them. The footer is written only when the walk ran to its end, and
 * finishExport decides whether the file is kept.
 */
#include "exchange/HtmlExport.h"

#include "base/Gbk.h"
#include "base/Text.h"
#include "exchange/ExportSupport.h"

namespace lv::exchange {

namespace {

// Each exported column is this many pixels wide per byte of its longest text.
constexpr std::size_t kPixelsPerByte = 13;

// The page's fixed text, passed through gbk() to match the charset that its meta tag declares.
std::string pageHead()
{
    return gbk("<html>\r\n<head>\r\n"
               "<meta http-equiv='Content-Type' content='text/html; charset=gbk'>\r\n"
               "<title>Lorvane</title>\r\n"
               "<style type='text/css'><!--"
               "A:link {text-decoration: none; font-size:12pt;color:BLACK}"
               "A:visited {text-decoration: none; font-size:12pt;color:RED}"
               "A:active {text-decoration: none; font-size:12pt}"
               "A:hover {text-decoration:none;color:red;background-color:yellow }"
               "--></style>"
               "</head>\r\n<Body background='Back139.gif'>"
               "<blockquote>\r\n<h3 align='center'><font color='#0000FF' size='4'>我的通讯录</font></h3>\r\n"
               "</blockquote>\r\n"
               "<div align='center'><center>\r\n");
}

// The footer's name is written as character references: as a bare "<Lorvane>" a
// browser takes it for a tag and shows "------ 提供------".
std::string pageEnd()
{
    return gbk("</TBODY>\r\n</table></center></div>\r\n"
               "<br><br><h3 align='center'><font color='#0000FF' size='4'>------&lt;Lorvane&gt; 提供------</font></h3>"
               "</body>\r\n</html>");
}

// The same text is both the link target (after scheme) and the shown text, and it is escaped both
// times so a quote in it cannot close the href attribute. With an empty scheme, the address itself
// is the target.
void appendLink(std::string_view scheme, std::string_view text, std::string& out)
{
    out += "<a href='";
    out += scheme;
    appendHtmlEscaped(text, out);
    out += "'>";
    appendHtmlEscaped(text, out);
    out += "</a>";
}

} // namespace

void appendHtmlEscaped(std::string_view text, std::string& out)
{
    // Byte by byte is safe in GBK: these five are ASCII below 0x40 and a double-byte
    // character's trail byte is 0x40 or above, so none hides inside a character.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
}

bool isLinkAddress(std::string_view address)
{
    for (const std::string_view scheme : {"http:", "https:", "mailto:"})
        if (address.size() >= scheme.size() && text::equalsNoCase(address.substr(0, scheme.size()), scheme))
            return true;
    return false;
}

ExportResult exportHtml(const book::ContactBook& book, const ExportSelection& selection, const std::string& path,
                        const ExportProgress& progress)
{
    const ui::grid::GridModel& grid = book.grid();
    // There is one slot per column from kFirstExportColumn through kLastExportColumn inclusive,
    // whether that column is selected or not; a slot's index is col - kFirstExportColumn.
    constexpr int kFields = kLastExportColumn - kFirstExportColumn + 1;

    // Widths from every row of the table, the title row and the rows of other groups too.
    std::size_t longest[kFields] = {};
    std::string_view fields[kFields];
    for (int r = 0; r <= book.dataRowCount(); ++r) {
        grid.cellTexts(r, kFirstExportColumn, kFields, fields);
        for (int i = 0; i < kFields; ++i)
            longest[i] = std::max(longest[i], fields[i].size());
    }
    // Built once, in the order of selection.columns, so every row reuses the same strings. Widths
    // count bytes: a column whose longest text is 11 bytes gets 11 × 13 = 143, and a two-byte GBK
    // character counts double.
    std::vector<std::string> cellStarts; // "<td width='W'>" per exported column
    for (const int col : selection.columns)
        cellStarts.push_back("<td width='" + text::fromInt(static_cast<long long>(longest[col - kFirstExportColumn] * kPixelsPerByte)) + "'>");

    AtomicFile out(path);
    // Nothing has been written yet, so a failed open only reports the error.
    if (const FileResult opened = out.open(); !opened.ok())
        return cannotCreateResult(path, opened);

    // piece is the one buffer reused for the head and then for every row, each of which is written
    // as soon as it is built.
    std::string piece = pageHead();
    piece += "<table border='1' cols='" + text::fromInt(static_cast<long long>(selection.columns.size())) +
             "' bordercolorlight='#FF0000' bordercolordark='#FFFF00'><TBODY>\r\n";
    piece += "<tr>\r\n";
    for (std::size_t i = 0; i < selection.columns.size(); ++i) {
        piece += cellStarts[i];
        piece += "<div align='center'><font color='#0000FF'>";
        appendHtmlEscaped(grid.cellText(0, selection.columns[i]), piece);
        piece += "</font></div></td>\r\n";
    }
    piece += "</tr>\r\n";
    out.write(piece);

    const std::string empty = gbk(" 空 ");
    std::int64_t written = 0;
    // The lambda refills fields for each selected row, since the loop above left it holding the
    // last row of the table.
    const bool done = forEachSelectedRow(book, selection, progress, [&](int r) {
        grid.cellTexts(r, kFirstExportColumn, kFields, fields);
        piece.assign("<tr>\r\n");
        for (std::size_t i = 0; i < selection.columns.size(); ++i) {
            const int col = selection.columns[i];
            const std::string_view cell = fields[col - kFirstExportColumn];
            piece += cellStarts[i];
            piece += "<div align='center'><font color='#226633'>";
            // The empty check comes first, so an empty email cell shows the blank text rather than
            // an empty mailto link. The email column is linked whatever its prefix, while the home
            // page falls back to plain escaped text unless its scheme is accepted.
            if (cell.empty())
                piece += empty;
            else if (col == book::kColEmail)
                appendLink("mailto:", cell, piece);
            else if (col == book::kColHomePage && isLinkAddress(cell))
                appendLink("", cell, piece);
            else
                appendHtmlEscaped(cell, piece);
            piece += "</font></div></td>\r\n";
        }
        piece += "</tr>\r\n";
        out.write(piece);
        ++written;
    });
    // The footer is added only when the walk was not cancelled; written counts the rows actually
    // written, for the result.
    if (done)
        out.write(pageEnd());
    return finishExport(out, path, done, written, PromptIcon::Warning);
}

} // namespace lv::exchange
