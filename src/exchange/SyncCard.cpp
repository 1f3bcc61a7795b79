#include "exchange/SyncCard.h"

#include "base/Text.h"
#include "book/ContactBook.h"
#include "exchange/VCardImport.h"
#include "exchange/VCardReader.h"

namespace lv::exchange {

namespace {

std::string_view part(const VCardProperty& p, std::size_t i) { return i < p.parts.size() ? p.parts[i] : std::string_view(); }


constexpr std::uint32_t kNotVoice = kVCardFax | kVCardPager;

// What a property carries. Address stands for the address and the postcode both.
constexpr int kClaimNone = 0;
constexpr int kClaimUid = 100;
constexpr int kClaimPhoto = 101;

// Decides, property by property in card order, which column each one carries.
class Claimer {
public:
    // Returns the column the property carries (kClaimNone when another property of its
    // kind came first or the table has no column for it).
    int claim(const VCardProperty& p)
    {
        const std::string& n = p.name;
        if (n == "UID")
            return kClaimUid;
        // Every picture of the card is the card's one picture: the first that has bytes.
        if (n == "PHOTO")
            return p.isBinary ? kClaimPhoto : kClaimNone;
        if (n == "FN")
            return takeFirst(kFn) ? book::kColName : kClaimNone;
        if (n == "N")
            return takeFirst(kN) ? book::kColName : kClaimNone;
        if (n == "TEL") {
            if (p.types & kNotVoice)
                return kClaimNone;
            const int col = (p.types & kVCardCell)   ? book::kColMobile
                            : (p.types & kVCardWork) ? book::kColOffice
                                                     : book::kColHome;
            return takeFirst(col) ? col : kClaimNone;
        }
        if (n == "ORG")
            return takeFirst(book::kColEmployer) ? book::kColEmployer : kClaimNone;
        if (n == "ADR")
            return !(p.types & kVCardWork) && takeFirst(book::kColAddress) ? book::kColAddress : kClaimNone;
        if (n == "EMAIL")
            return takeFirst(book::kColEmail) ? book::kColEmail : kClaimNone;
        if (n == "X-QQ" || (n == "IMPP" && text::toLowerAscii(part(p, 0).substr(0, 3)) == "qq:"))
            return takeFirst(n == "X-QQ" ? kXqq : kImpp) ? book::kColQQ : kClaimNone;
        if (n == "URL")
            return !(p.types & kVCardWork) && takeFirst(book::kColHomePage) ? book::kColHomePage : kClaimNone;
        if (n == "NOTE")
            return takeFirst(book::kColRemark) ? book::kColRemark : kClaimNone;
        if (n == "CATEGORIES")
            return takeFirst(book::kColGroup) ? book::kColGroup : kClaimNone;
        return kClaimNone;
    }

private:
    // Slots beyond the columns for the kinds that share one.
    enum Slot : int { kFn = 20, kN, kXqq, kImpp, kSlots };
    bool takeFirst(int slot)
    {
        if (taken_[static_cast<std::size_t>(slot)])
            return false;
        taken_[static_cast<std::size_t>(slot)] = true;
        return true;
    }
    std::array<bool, kSlots> taken_{};
};

std::string qqOf(const VCardProperty& p)
{
    std::string_view v = part(p, 0);
    if (p.name == "IMPP") {
        v.remove_prefix(3);
        while (!v.empty() && v.front() == '/')
            v.remove_prefix(1);
    }
    return std::string(v);
}

// Joins name parts family name first, as Chinese writes them.
std::string nameOfN(const VCardProperty& p)
{
    std::string out;
    for (std::size_t i = 0; i < 3; ++i)
        joinPart(out, part(p, i));
    return out;
}

std::string addressOf(const VCardProperty& adr)
{
    // Components: post office box, extended address, street, city, region, postcode,
    // country; written country first, as Chinese addresses are.
    std::string out;
    for (const std::size_t i : {6, 4, 3, 2, 1, 0})
        out.append(part(adr, i));
    return out;
}

bool readCard(std::string_view text, VCard& card)
{
    VCardReader reader(text);
    reader.keepLines(true);
    return reader.next(card);
}

std::string cardText(const std::vector<std::string>& lines)
{
    std::string text = "BEGIN:VCARD\r\n";
    for (const std::string& l : lines)
        text.append(l) += "\r\n";
    text += "END:VCARD\r\n";
    return text;
}

std::string versionOf(const std::vector<std::string>& lines)
{
    for (const std::string& l : lines)
        if (text::equalsNoCase(std::string_view(l).substr(0, 8), "VERSION:"))
            return std::string(text::trimSpace(std::string_view(l).substr(8)));
    return {};
}

} // namespace

std::string cellOfValue(std::string_view gbk)
{
    std::string out;
    out.reserve(gbk.size());
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        const char c = gbk[i];
        const auto trail = i + 1 < gbk.size() ? static_cast<unsigned char>(gbk[i + 1]) : 0;
        if (static_cast<unsigned char>(c) >= 0x81 && trail >= 0x40 && trail != 0x7F && trail != 0xFF) {
            // A double-byte character: its trail byte may look like ASCII ("@" of 丂),
            // but is never a comma or a line break; a lead byte without one is alone.
            out += c;
            out += gbk[++i];
        } else if (c == ',') {
            out += "\xA3\xAC";
        } else if (c == '\r' || c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::uint64_t bytesHash(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    std::uint64_t h = 1469598103934665603ULL;
    for (const unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ULL;
    return h;
}

std::uint64_t fieldsHash(const SyncFields& fields)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (int col = book::kColName; col < book::kColumnCount; ++col) {
        if (col > book::kColName)
            h = (h ^ static_cast<unsigned char>(',')) * 1099511628211ULL;
        for (const unsigned char c : fields[static_cast<std::size_t>(col)])
            h = (h ^ c) * 1099511628211ULL;
    }
    return h;
}

bool readSyncCard(std::string_view text, SyncCard& out)
{
    VCard card;
    if (!readCard(text, card))
        return false;
    out = SyncCard{};
    out.version = card.version == "4.0" ? "4.0" : "3.0";
    out.lines.push_back("VERSION:" + out.version);
    Claimer claimer;
    std::string formatted;
    std::string structured;
    for (const VCardProperty& p : card.properties) {
        const int col = claimer.claim(p);
        if (col == kClaimPhoto) {
            if (out.photo.empty())
                out.photo = p.binary;
            continue;
        }
        if (col == kClaimUid) {
            out.uid = std::string(part(p, 0));
            continue;
        }
        out.lines.push_back(p.line);
        std::string value;
        switch (col) {
        case kClaimNone: continue;
        case book::kColName:
            (p.name == "FN" ? formatted : structured) = p.name == "FN" ? std::string(part(p, 0)) : nameOfN(p);
            continue;
        case book::kColAddress:
            out.fields[book::kColAddress] = cellOfValue(addressOf(p));
            out.fields[book::kColPostcode] = cellOfValue(part(p, 5));
            continue;
        case book::kColQQ: value = qqOf(p); break;
        case book::kColMobile:
        case book::kColHome:
        case book::kColOffice: {
            // 4.0 writes numbers as addresses: "tel:+86-139-0000-0004".
            const std::string_view v = part(p, 0);
            value = text::toLowerAscii(v.substr(0, 4)) == "tel:" ? v.substr(4) : v;
            break;
        }
        default: value = part(p, 0); break;
        }
        std::string& cell = out.fields[static_cast<std::size_t>(col)];
        // X-QQ and IMPP both carry the QQ number; the first that has one says it.
        if (cell.empty())
            cell = cellOfValue(value);
    }
    out.fields[book::kColName] = cellOfValue(!formatted.empty() ? formatted : structured);
    return true;
}

SyncFields fieldsOfLines(const std::vector<std::string>& lines)
{
    SyncCard card;
    if (!readSyncCard(cardText(lines), card))
        return {};
    return card.fields;
}

std::string writeSyncCard(const SyncFields& fields, const std::string& uid, const std::vector<std::string>& original,
                          const SyncFields& originalFields, std::string_view photo, std::string_view photoName,
                          std::vector<std::string>& lines)
{
    const auto changed = [&](int col) {
        if (col == book::kColAddress || col == book::kColPostcode)
            return fields[book::kColAddress] != originalFields[book::kColAddress] ||
                   fields[book::kColPostcode] != originalFields[book::kColPostcode];
        return fields[static_cast<std::size_t>(col)] != originalFields[static_cast<std::size_t>(col)];
    };
    ContactCells cells{};
    for (int col = book::kColName; col < book::kColumnCount; ++col)
        cells[static_cast<std::size_t>(col)] = fields[static_cast<std::size_t>(col)];
    std::array<bool, book::kColumnCount> written{};
    std::string generated;
    // Splits the lines appendColumnLines wrote (folded, CR LF) back into logical lines.
    const auto addGenerated = [&](int col) {
        written[static_cast<std::size_t>(col)] = true;
        generated.clear();
        appendColumnLines(col, cells, generated);
        std::string line;
        for (std::size_t i = 0; i < generated.size(); ++i) {
            if (generated[i] == '\r') {
                ++i; // the LF
                if (i + 1 < generated.size() && generated[i + 1] == ' ') {
                    ++i; // a fold: the line goes on
                    continue;
                }
                lines.push_back(std::move(line));
                line.clear();
            } else {
                line += generated[i];
            }
        }
    };

    lines.clear();
    VCard card;
    const std::string version = versionOf(original) == "4.0" ? "4.0" : "3.0";
    lines.push_back("VERSION:" + version);
    lines.push_back("UID:" + uid);
    if (!original.empty() && readCard(cardText(original), card)) {
        Claimer claimer;
        for (const VCardProperty& p : card.properties) {
            const int col = claimer.claim(p);
            if (col == kClaimUid || col == kClaimPhoto)
                continue;
            if (col == kClaimNone || !changed(col)) {
                lines.push_back(p.line);
                continue;
            }
            // A changed column's lines go where its first line stood.
            if (!written[static_cast<std::size_t>(col)])
                addGenerated(col);
        }
    }
    for (const int col : kCardColumnOrder)
        if (!written[static_cast<std::size_t>(col)] && (changed(col) || original.empty()))
            addGenerated(col);

    std::string out = "BEGIN:VCARD\r\n";
    for (const std::string& l : lines) {
        // A line is read by what its first physical line says before the colon, so a
        // line is folded only after its colon; and a quoted-printable line of a 2.1
        // card never is: a fold just after an "=" would read as the value's own soft
        // break, the blank kept in the value.
        const std::size_t colon = l.find(':');
        const std::string head = text::toUpperAscii(std::string_view(l).substr(0, colon));
        if (colon == std::string::npos || colon + 1 >= 75 || head.find("QUOTED-PRINTABLE") != std::string::npos)
            out.append(l) += "\r\n";
        else
            appendFolded(l, out);
    }
    if (!photo.empty())
        appendPhotoLine(photo, photoName, out);
    out += "END:VCARD\r\n";
    return out;
}

} // namespace lv::exchange
