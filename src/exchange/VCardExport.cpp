#include "exchange/VCardExport.h"

#include "base/FileIo.h"
#include "base/Gbk.h"
#include "base/Text.h"
#include "book/PhotoName.h"
#include "exchange/ExportSupport.h"
#include "exchange/TextCodec.h"

#include <sodium.h>

#include <array>

namespace lv::exchange {

namespace {

constexpr std::size_t kLineOctets = 75;
// A photo larger than this is no portrait; it is left out rather than put in every card.
constexpr std::size_t kMaxPhotoBytes = std::size_t{16} << 20;

// Returns the type a photo's file name suggests, or an empty text.
std::string_view photoType(std::string_view name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    const std::string ext = text::toLowerAscii(name.substr(dot + 1));
    if (ext == "jpg" || ext == "jpeg")
        return "JPEG";
    if (ext == "gif")
        return "GIF";
    if (ext == "png")
        return "PNG";
    if (ext == "bmp")
        return "BMP";
    return {};
}

// Escapes a GBK cell as a UTF-8 vCard value.
std::string escapedValue(std::string_view gbkCell)
{
    std::string utf8;
    appendUtf8(gbkCell, utf8);
    std::string escaped;
    appendVCardEscaped(utf8, escaped);
    return escaped;
}

void property(std::string_view head, std::string_view escaped, std::string& out)
{
    std::string line(head);
    line += escaped;
    appendFolded(line, out);
}

void simple(std::string_view head, std::string_view gbkCell, std::string& out)
{
    if (!gbkCell.empty())
        property(head, escapedValue(gbkCell), out);
}

// Writes the cards one contact at a time.
class CardWriter {
public:
    CardWriter(const book::ContactBook& book, const ExportSelection& selection)
        : book_(book), photoDir_(book::photoFolder(book.programDirectory()))
    {
        for (const int col : selection.columns)
            if (col >= kFirstExportColumn && col <= kLastExportColumn)
                ticked_[static_cast<std::size_t>(col)] = true;
    }

    // Returns the card of a data row.
    const std::string& card(int row)
    {
        book_.grid().cellTexts(row, 1, book::kColumnCount - 1, fields_.data() + 1);
        ContactCells cells{};
        for (int col = book::kColName; col < book::kColumnCount; ++col)
            if (ticked_[static_cast<std::size_t>(col)])
                cells[static_cast<std::size_t>(col)] = fields_[static_cast<std::size_t>(col)];
        card_.assign("BEGIN:VCARD\r\nVERSION:3.0\r\n");
        for (const int col : kCardColumnOrder)
            appendColumnLines(col, cells, card_);
        photo();
        card_ += "END:VCARD\r\n";
        return card_;
    }

private:
    void photo()
    {
        FileBuffer bytes;
        if (readPhotoFile(photoDir_, fields_[book::kColPhoto], bytes))
            appendPhotoLine(bytes.view(), toUtf8(fields_[book::kColPhoto]), card_);
    }

    const book::ContactBook& book_;
    std::string photoDir_;
    std::array<bool, book::kColumnCount> ticked_{};
    std::array<std::string_view, book::kColumnCount> fields_{};
    std::string card_;
};

} // namespace

void appendColumnLines(int col, const ContactCells& cells, std::string& out)
{
    const auto cell = [&](int c) { return cells[static_cast<std::size_t>(c)]; };
    switch (col) {
    case book::kColName: {
        // FN and N go in every card, empty or not: readers need them.
        const std::string name = escapedValue(cell(book::kColName));
        property("FN:", name, out);
        property("N:", name + ";;;;", out);
        break;
    }
    case book::kColMobile: simple("TEL;TYPE=CELL:", cell(col), out); break;
    case book::kColHome: simple("TEL;TYPE=HOME:", cell(col), out); break;
    case book::kColOffice: simple("TEL;TYPE=WORK:", cell(col), out); break;
    case book::kColEmployer: simple("ORG:", cell(col), out); break;
    case book::kColAddress:
    case book::kColPostcode: {
        const std::string street = escapedValue(cell(book::kColAddress));
        const std::string postcode = escapedValue(cell(book::kColPostcode));
        if (!street.empty() || !postcode.empty())
            property("ADR;TYPE=HOME:", ";;" + street + ";;;" + postcode + ";", out);
        break;
    }
    case book::kColEmail: simple("EMAIL;TYPE=INTERNET:", cell(col), out); break;
    case book::kColQQ:
        if (const std::string qq = escapedValue(cell(col)); !qq.empty()) {
            property("X-QQ:", qq, out);
            property("IMPP:", "qq:" + qq, out);
        }
        break;
    case book::kColHomePage: simple("URL:", cell(col), out); break;
    case book::kColRemark: simple("NOTE:", cell(col), out); break;
    case book::kColGroup: simple("CATEGORIES:", cell(col), out); break;
    default: break;
    }
}

bool readPhotoFile(const std::string& photoDirectory, std::string_view gbkName, FileBuffer& out)
{
    // The photo column is no entry of the field list: its picture goes in whenever the
    // file is there, a bare name in the photo folder.
    if (!book::isBarePhotoName(gbkName))
        return false;
    return readWholeFile(joinPath(photoDirectory, toUtf8(gbkName)), out, kMaxPhotoBytes).ok() && out.size > 0;
}

void appendPhotoLine(std::string_view bytes, std::string_view fileName, std::string& out)
{
    std::string encoded(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    encoded.resize(encoded.size() - 1); // the terminating zero
    const std::string_view type = photoType(fileName);
    std::string line("PHOTO;ENCODING=b");
    if (!type.empty()) {
        line += ";TYPE=";
        line += type;
    }
    line += ':';
    line += encoded;
    appendFolded(line, out);
}

void appendVCardEscaped(std::string_view utf8, std::string& out)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ',': out += "\\,"; break;
        case ';': out += "\\;"; break;
        case '\n': out += "\\n"; break;
        case '\r':
            out += "\\n";
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
            break;
        default: out += c;
        }
    }
}

void appendFolded(std::string_view line, std::string& out)
{
    std::size_t room = kLineOctets;
    while (line.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut; // back to the start of the character
        // Bytes that are no UTF-8 (a 2.1 card's GBK line kept as it came) have no
        // character start to go back to: cut where the room ends.
        if (cut == 0)
            cut = room;
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        room = kLineOctets - 1; // the blank takes one octet
    }
    out.append(line);
    out += "\r\n";
}

ExportResult exportVCard(const book::ContactBook& book, const ExportSelection& selection, const std::string& path,
                         const ExportProgress& progress)
{
    AtomicFile out(path);
    if (const FileResult opened = out.open(); !opened.ok())
        return cannotCreateResult(path, opened);
    CardWriter writer(book, selection);
    std::int64_t written = 0;
    const bool done = forEachSelectedRow(book, selection, progress, [&](int r) {
        out.write(writer.card(r));
        ++written;
    });
    return finishExport(out, path, done, written, PromptIcon::None);
}

} // namespace lv::exchange
