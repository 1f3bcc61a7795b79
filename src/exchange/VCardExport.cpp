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
        card_.assign("BEGIN:VCARD\r\nVERSION:3.0\r\n");
        const std::string name = value(book::kColName);
        property("FN:", name);
        property("N:", name + ";;;;");
        simple("TEL;TYPE=CELL:", book::kColMobile);
        simple("TEL;TYPE=HOME:", book::kColHome);
        simple("TEL;TYPE=WORK:", book::kColOffice);
        simple("ORG:", book::kColEmployer);
        const std::string street = value(book::kColAddress);
        const std::string postcode = value(book::kColPostcode);
        if (!street.empty() || !postcode.empty())
            property("ADR;TYPE=HOME:", ";;" + street + ";;;" + postcode + ";");
        simple("EMAIL;TYPE=INTERNET:", book::kColEmail);
        if (const std::string qq = value(book::kColQQ); !qq.empty()) {
            property("X-QQ:", qq);
            property("IMPP:", "qq:" + qq);
        }
        simple("URL:", book::kColHomePage);
        simple("NOTE:", book::kColRemark);
        simple("CATEGORIES:", book::kColGroup);
        photo();
        card_ += "END:VCARD\r\n";
        return card_;
    }

private:
    // Returns a ticked column's escaped UTF-8 text (empty when not ticked).
    std::string value(int col)
    {
        if (!ticked_[static_cast<std::size_t>(col)])
            return {};
        utf8_.clear();
        appendUtf8(fields_[static_cast<std::size_t>(col)], utf8_);
        std::string escaped;
        appendVCardEscaped(utf8_, escaped);
        return escaped;
    }
    void property(std::string_view head, const std::string& escapedValue)
    {
        line_.assign(head);
        line_ += escapedValue;
        appendFolded(line_, card_);
    }
    void simple(std::string_view head, int col)
    {
        if (const std::string v = value(col); !v.empty())
            property(head, v);
    }
    // The photo column is no entry of the field list: its picture goes in whenever the
    // file is there, a bare name in the photo folder.
    void photo()
    {
        if (!book::isBarePhotoName(fields_[book::kColPhoto]))
            return;
        const std::string name = toUtf8(fields_[book::kColPhoto]);
        FileBuffer bytes;
        if (!readWholeFile(joinPath(photoDir_, name), bytes, kMaxPhotoBytes).ok() || bytes.size == 0)
            return;
        std::string encoded(sodium_base64_ENCODED_LEN(bytes.size, sodium_base64_VARIANT_ORIGINAL), '\0');
        sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char*>(bytes.bytes.get()),
                          bytes.size, sodium_base64_VARIANT_ORIGINAL);
        encoded.resize(encoded.size() - 1); // the terminating zero
        const std::string_view type = photoType(name);
        line_.assign("PHOTO;ENCODING=b");
        if (!type.empty()) {
            line_ += ";TYPE=";
            line_ += type;
        }
        line_ += ':';
        line_ += encoded;
        appendFolded(line_, card_);
    }

    const book::ContactBook& book_;
    std::string photoDir_;
    std::array<bool, book::kColumnCount> ticked_{};
    std::array<std::string_view, book::kColumnCount> fields_{};
    std::string card_;
    std::string line_;
    std::string utf8_;
};

} // namespace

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
