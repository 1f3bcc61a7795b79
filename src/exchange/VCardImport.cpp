/*
 * Turns vCard texts into rows of the contact book. A VCardReader, given the wanted filter, yields
 * cards one by one. VCardMapper::map fills one cell per column from a card's properties. Values
 * without a column, or clashing with a cell already filled, become "label:value" entries in the
 * remark column, each ending in a tab. ImportRows takes the cells row by row, and progress counts
 * the source bytes read so far. An embedded picture is stored in the photo folder under a name
 * made from a hash of its bytes, and that name fills the photo cell.
 */
#include "exchange/VCardImport.h"

#include "base/FileIo.h"
#include "base/Gbk.h"
#include "base/Text.h"
#include "book/ContactBook.h"
#include "book/PhotoName.h"
#include "exchange/ImportRows.h"
#include "exchange/ImportSupport.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace lv::exchange {

namespace {

// Gives an empty view for a missing component, so callers may ask for any index.
std::string_view part(const VCardProperty& p, std::size_t i) { return i < p.parts.size() ? p.parts[i] : std::string_view(); }

// Types that a label of another address book gives its group's properties:
// "item1.X-ABLabel:_$!<HomePage>!$_", "item2.X-ABLabel:work fax".
std::uint32_t typesOfLabel(std::string_view label)
{
    // Words are matched anywhere in the lowered label: "_$!<HomePage>!$_" gives home, "work fax"
    // gives work and fax, "iPhone" gives cell.
    const std::string l = text::toLowerAscii(label);
    std::uint32_t types = 0;
    const auto has = [&](const char* word) { return l.find(word) != std::string::npos; };
    if (has("home"))
        types |= kVCardHome;
    if (has("work"))
        types |= kVCardWork;
    if (has("mobile") || has("cell") || has("iphone"))
        types |= kVCardCell;
    if (has("fax"))
        types |= kVCardFax;
    if (has("pager"))
        types |= kVCardPager;
    return types;
}

// The types a property may carry itself; only when it has none of them does its label's types
// count.
constexpr std::uint32_t kPlaceTypes = kVCardHome | kVCardWork | kVCardCell | kVCardFax | kVCardPager;

// Returns "country province city street" as the address column holds it.
std::string addressOf(const VCardProperty& adr)
{
    // Components: post office box, extended address, street, city, region, postcode,
    // country.
    std::string out;
    // Largest place first: country, region, city, street, extended address, post office box; the
    // postcode is left out. {"", "", "1 Main St", "Springfield", "IL", "62701", "USA"} gives "USA
    // IL Springfield 1 Main St".
    joinPart(out, part(adr, 6));
    joinPart(out, part(adr, 4));
    joinPart(out, part(adr, 3));
    joinPart(out, part(adr, 2));
    joinPart(out, part(adr, 1));
    joinPart(out, part(adr, 0));
    return out;
}

// 64-bit FNV-1a with its usual offset basis and prime. It only names photo files, and savePhoto
// handles two pictures with the same hash.
std::uint64_t fnv1a(std::string_view bytes)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ULL;
    return h;
}

// Tells the format by the leading signature bytes of JPEG, PNG, GIF and BMP files. Anything else
// gives an empty text, and savePhoto then stores nothing.
std::string pictureExtension(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xFF\xD8\xFF")
        return "jpg";
    if (bytes.substr(0, 8) == "\x89PNG\r\n\x1A\n")
        return "png";
    if (bytes.substr(0, 4) == "GIF8")
        return "gif";
    if (bytes.substr(0, 2) == "BM")
        return "bmp";
    return {};
}

} // namespace

void joinPart(std::string& out, std::string_view part)
{
    const auto isAsciiAlnum = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    if (part.empty())
        return;
    // A space goes in only between two ASCII letters or digits, so "Zhang" and "San" become "Zhang
    // San", while parts in other characters join directly. Empty parts are skipped, so no
    // separators pile up.
    if (!out.empty() && isAsciiAlnum(out.back()) && isAsciiAlnum(part.front()))
        out += ' ';
    out.append(part);
}

std::string savePhoto(const std::string& photoDirectory, std::string_view bytes)
{
    const std::string extension = pictureExtension(bytes);
    if (extension.empty())
        return {};
    std::error_code ec;
    // The error is ignored; a folder that cannot be made shows up as the open failure below.
    std::filesystem::create_directories(photoDirectory, ec);
    char hash[17];
    // Sixteen hex digits plus the terminating zero fill the 17 bytes.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(bytes)));
    // Tries "vcard-<hash>.ext", then "vcard-<hash>-1.ext" up to suffix 99. If a file with the same
    // bytes already exists, its name is reused, so a picture found in many cards or in repeated
    // imports is stored once. After 100 names that all hold other pictures, nothing is saved.
    for (int k = 0; k < 100; ++k) {
        const std::string name =
            std::string("vcard-") + hash + (k ? "-" + std::to_string(k) : std::string()) + "." + extension;
        const std::string path = joinPath(photoDirectory, name);
        FileBuffer existing;
        if (readWholeFile(path, existing).ok()) {
            if (existing.view() == bytes)
                return name;
            continue; // another picture with the same hash
        }
        AtomicFile file(path);
        if (!file.open().ok())
            return {};
        file.write(bytes);
        return file.commit().ok() ? name : std::string();
    }
    return {};
}

bool VCardMapper::wanted(std::string_view n)
{
    // The reader's filter: only these exact names reach map. X-ABLABEL supplies the labels, and
    // the KIND properties let group cards be skipped.
    static const std::string_view names[] = {
        "FN",  "N",   "EMAIL", "NOTE",       "TEL",   "ORG",  "TITLE",     "NICKNAME",
        "URL", "ADR", "X-QQ",  "IMPP",       "CATEGORIES", "PHOTO", "KIND", "X-ADDRESSBOOKSERVER-KIND",
        "X-ABLABEL",
    };
    for (std::string_view name : names)
        if (n == name)
            return true;
    return false;
}

void VCardMapper::put(int column, std::string_view value)
{
    if (value.empty())
        return;
    std::string& cell = cells_[static_cast<std::size_t>(column)];
    // The first value takes the column, and an equal repeat is dropped. Two EMAILs "a@x" and "b@x"
    // leave "a@x" in the cell and add the Email column's title with ":b@x" and a tab to the
    // remark.
    if (cell.empty())
        cell = value;
    else if (cell != value)
        entry(book::columnTitle(column) + ":", value);
}

void VCardMapper::entry(std::string_view label, std::string_view value)
{
    std::string& remark = cells_[book::kColRemark];
    remark.append(label).append(value) += '\t';
}

bool VCardMapper::map(const VCard& card)
{
    // The mapper is reused for every card, so the last card's cells are cleared first.
    for (auto& c : cells_)
        c.clear();
    struct Label {
        std::string_view group;
        std::string_view text;
    };
    std::vector<Label> labels;
    for (const VCardProperty& p : card.properties) {
        // A group card yields no row; the caller skips it when false is returned.
        if ((p.name == "KIND" || p.name == "X-ADDRESSBOOKSERVER-KIND") && text::toLowerAscii(part(p, 0)) == "group")
            return false;
        // Labels are gathered in a first pass because a label may come after the property it
        // names.
        if (p.name == "X-ABLABEL" && !p.group.empty())
            labels.push_back({p.group, part(p, 0)});
    }
    const auto labelOf = [&](const VCardProperty& p) -> std::string_view {
        if (!p.group.empty())
            for (const Label& l : labels)
                if (l.group == p.group)
                    return l.text;
        return {};
    };

    static const std::string remarkLabel = gbk("备注:"), titleLabel = gbk("职务:"), nickLabel = gbk("昵称:"),
                             pagerLabel = gbk("寻呼机:"), workFaxLabel = gbk("公司传真:"),
                             homeFaxLabel = gbk("家庭传真:"), workPageLabel = gbk("公司网页:"),
                             departmentLabel = gbk("部门:"), workAddressLabel = gbk("公司地址:"),
                             workPostcodeLabel = gbk("公司所在地的邮政编码:");
    std::string formatted;
    const VCardProperty* structuredName = nullptr;
    bool categories = false;
    bool photo = false;
    for (const VCardProperty& p : card.properties) {
        const std::string_view label = labelOf(p);
        std::uint32_t types = p.types;
        // A property's own place type wins over its label's.
        if (!(types & kPlaceTypes))
            types |= typesOfLabel(label);
        const std::string_view value = part(p, 0);
        const std::string& n = p.name;
        // A property whose label is "qq" goes to the QQ column whatever its name, ahead of the
        // checks by name.
        if (text::toLowerAscii(label) == "qq" && !p.isBinary) {
            put(book::kColQQ, value);
        } else if (n == "FN") {
            // Only the first FN is kept; N is used only when no FN has text.
            if (formatted.empty())
                formatted = value;
        } else if (n == "N") {
            if (!structuredName)
                structuredName = &p;
        } else if (n == "EMAIL") {
            put(book::kColEmail, value);
        } else if (n == "NOTE") {
            entry(remarkLabel, value);
        } else if (n == "TEL") {
            // 4.0 writes numbers as addresses: "tel:+86-139-0000-0004".
            const std::string_view number = text::toLowerAscii(value.substr(0, 4)) == "tel:" ? value.substr(4) : value;
            // Untyped, voice, or typed only by what this table has no column for: home.
            if (types & kVCardCell)
                put(book::kColMobile, number);
            else if (types & kVCardPager)
                entry(pagerLabel, number);
            else if (types & kVCardFax)
                entry(types & kVCardWork ? workFaxLabel : homeFaxLabel, number);
            else if (types & kVCardWork)
                put(book::kColOffice, number);
            else
                put(book::kColHome, number);
        } else if (n == "ORG") {
            // The first component is the employer. The remaining units are joined into one
            // department entry.
            put(book::kColEmployer, value);
            std::string units;
            for (std::size_t i = 1; i < p.parts.size(); ++i)
                joinPart(units, p.parts[i]);
            if (!units.empty())
                entry(departmentLabel, units);
        } else if (n == "TITLE") {
            entry(titleLabel, value);
        } else if (n == "NICKNAME") {
            entry(nickLabel, value);
        } else if (n == "URL") {
            if (types & kVCardWork)
                entry(workPageLabel, value);
            else
                put(book::kColHomePage, value);
        } else if (n == "ADR") {
            const std::string address = addressOf(p);
            // A work address and its postcode become remark entries. Any other ADR fills the
            // address and postcode columns, and a later different one goes to the remark through
            // put.
            if (types & kVCardWork) {
                if (!address.empty())
                    entry(workAddressLabel, address);
                if (!part(p, 5).empty())
                    entry(workPostcodeLabel, part(p, 5));
            } else {
                put(book::kColAddress, address);
                put(book::kColPostcode, part(p, 5));
            }
        } else if (n == "X-QQ") {
            put(book::kColQQ, value);
        } else if (n == "IMPP") {
            if (text::toLowerAscii(value.substr(0, 3)) == "qq:") {
                std::string_view qq = value.substr(3);
                while (!qq.empty() && qq.front() == '/')
                    qq.remove_prefix(1);
                put(book::kColQQ, qq);
            }
        } else if (n == "CATEGORIES") {
            if (!categories) {
                categories = true;
                put(book::kColGroup, value);
            }
        } else if (n == "PHOTO") {
            // Only the first picture that is stored is used. If saving fails, photo stays false,
            // put ignores the empty name, and a later PHOTO is tried.
            if (!photo && p.isBinary) {
                const std::string name = savePhoto(photoDirectory_, p.binary);
                photo = !name.empty();
                put(book::kColPhoto, name);
            }
        }
    }
    std::string& name = cells_[book::kColName];
    if (!formatted.empty()) {
        name = formatted;
    } else if (structuredName) {
        // Family name first, as Chinese names are written: family, given, middle.
        joinPart(name, part(*structuredName, 0));
        joinPart(name, part(*structuredName, 1));
        joinPart(name, part(*structuredName, 2));
    }
    return true;
}

ImportResult importVCardTexts(book::ContactBook& book, const std::vector<std::string_view>& texts, ImportMode mode,
                              const ImportProgress& progress)
{
    ImportResult result;
    std::int64_t total = 0;
    for (auto t : texts)
        total += static_cast<std::int64_t>(t.size());
    std::size_t index = 0;
    std::int64_t before = 0; // bytes of the texts already read
    std::unique_ptr<VCardReader> reader;
    VCard card;
    // Makes a reader for each text in turn. before adds up the sizes of the texts already
    // finished, so before plus the reader's offset is a byte position across all texts, comparable
    // with total.
    const auto nextCard = [&] {
        while (index < texts.size()) {
            if (!reader)
                reader = std::make_unique<VCardReader>(texts[index], &VCardMapper::wanted);
            if (reader->next(card))
                return true;
            before += static_cast<std::int64_t>(texts[index].size());
            reader.reset();
            ++index;
        }
        return false;
    };
    // A source without a card is no address book: it changes nothing.
    if (!nextCard())
        return result;
    result.opened = true;
    if (mode == ImportMode::Replace)
        book.grid().DeleteDataRows();
    VCardMapper mapper(book::photoFolder(book.programDirectory()));
    // A card's row is shorter than the card: no property names, pictures left out,
    // UTF-8's three bytes a character two in GBK.
    ImportRows rows(book, progress, total, static_cast<std::size_t>(total) + 65536);
    do {
        // Group cards add no row but still advance the progress below.
        if (mapper.map(card)) {
            for (int c = book::kColName; c < book::kColumnCount; ++c)
                rows.cell(mapper.cell(c));
            rows.endRow();
        }
        // A false answer from reached ends the loop; the rows taken so far are still finished
        // below.
        if (!rows.reached(before + static_cast<std::int64_t>(reader->offset())))
            break;
    } while (nextCard());
    result.added = rows.finish();
    result.cancelled = rows.cancelled();
    settlePlaceholder(book, mode, result.added);
    return result;
}

ImportResult importVCardFile(book::ContactBook& book, const std::string& path, ImportMode mode,
                             const ImportProgress& progress)
{
    FileBuffer file;
    // A source that cannot be read gives a default result, with opened left false.
    if (!readSource(book, path, file))
        return {};
    return importVCardTexts(book, {file.view()}, mode, progress);
}

} // namespace lv::exchange
