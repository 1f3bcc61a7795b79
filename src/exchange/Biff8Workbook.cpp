#include "exchange/Biff8Workbook.h"

#include "exchange/LittleEndian.h"
#include "exchange/TextCodec.h"

#include <algorithm>

namespace lv::exchange {

namespace {

// Record types.
constexpr unsigned kBof = 0x0809;
constexpr unsigned kEof = 0x000A;
constexpr unsigned kCodePage = 0x0042;
constexpr unsigned kWindow1 = 0x003D;
constexpr unsigned kFont = 0x0031;
constexpr unsigned kXf = 0x00E0;
constexpr unsigned kStyle = 0x0293;
constexpr unsigned kBoundSheet = 0x0085;
constexpr unsigned kSupBook = 0x01AE;
constexpr unsigned kExternSheet = 0x0017;
constexpr unsigned kName = 0x0018;
constexpr unsigned kSst = 0x00FC;
constexpr unsigned kContinue = 0x003C;
constexpr unsigned kExtSst = 0x00FF;
constexpr unsigned kDimensions = 0x0200;
constexpr unsigned kLabelSst = 0x00FD;
constexpr unsigned kWindow2 = 0x023E;

constexpr std::size_t kMaxRecordData = 8224;
constexpr unsigned kCellXf = 15;         // the first XF after the 15 style XFs
constexpr unsigned kTextFormat = 49;     // the built-in number format "@"
constexpr std::size_t kStringsPerMark = 8;
constexpr std::size_t kMaxIndexBuckets = 128;

void putRecord(std::string& out, unsigned type, const std::string& data)
{
    put16(out, type);
    put16(out, static_cast<unsigned>(data.size()));
    out += data;
}

std::string bof(unsigned substream)
{
    std::string d;
    put16(d, 0x0600); // BIFF8
    put16(d, substream);
    put16(d, 0x0DBB); // build
    put16(d, 0x07CC); // year
    put32(d, 0);      // file history
    put32(d, 0x06);   // lowest version that reads it: BIFF8
    return d;
}

// An XF record: style XFs are the defaults the cell XFs derive from.
std::string xf(bool style)
{
    std::string d;
    put16(d, 0);                          // font 0
    put16(d, style ? 0 : kTextFormat);    // number format
    put16(d, style ? 0xFFF5 : 0x0001);    // locked; a style XF has no parent (0xFFF)
    put8(d, 0x20);                        // aligned to the bottom
    put8(d, 0);                           // no rotation
    put8(d, 0);                           // no indent
    put8(d, style ? 0 : 0x04);            // a cell XF sets its own number format
    put32(d, 0);                          // no borders
    put32(d, 0);
    put16(d, 0x40 | (0x41 << 7));         // pattern colours: system foreground, background
    return d;
}

} // namespace

Biff8Workbook::Biff8Workbook(std::string sheetName, int columns)
    : sheetName_(std::move(sheetName)), columns_(std::clamp(columns, 1, kMaxColumns))
{
    // The string table record starts with the two counts, filled in by finish().
    put16(strings_, kSst);
    put16(strings_, 0);
    put32(strings_, 0);
    put32(strings_, 0);
}

void Biff8Workbook::addRow(const std::string_view* cells)
{
    std::string record;
    put16(record, kLabelSst);
    put16(record, 10);
    put16(record, static_cast<unsigned>(rows_));
    put16(record, 0);     // the column
    put16(record, kCellXf);
    put32(record, 0);     // the string's number
    for (int c = 0; c < columns_; ++c) {
        if (cells[c].empty())
            continue;
        patch16(record, 6, static_cast<unsigned>(c));
        patch32(record, 10, stringIndex(cells[c]));
        cells_ += record;
    }
    ++rows_;
}

std::uint32_t Biff8Workbook::stringIndex(std::string_view gbk)
{
    ++totalRefs_;
    const auto [index, added] = known_.add(gbk);
    if (added) {
        units_.clear();
        appendUtf16(gbk, units_);
        if (units_.size() > kMaxCellUnits) {
            // Cut between characters, not inside a surrogate pair.
            std::size_t cut = kMaxCellUnits;
            if (units_[cut - 1] >= 0xD800 && units_[cut - 1] <= 0xDBFF)
                --cut;
            units_.resize(cut);
        }
        appendString(units_);
    }
    return index;
}

std::size_t Biff8Workbook::roomInRecord() const { return kMaxRecordData - (strings_.size() - recordStart_ - 4); }

void Biff8Workbook::endRecord() { patch16(strings_, recordStart_ + 2, static_cast<unsigned>(strings_.size() - recordStart_ - 4)); }

void Biff8Workbook::startContinue()
{
    endRecord();
    recordStart_ = strings_.size();
    put16(strings_, kContinue);
    put16(strings_, 0);
}

void Biff8Workbook::appendString(const std::u16string& units)
{
    const bool wide = std::any_of(units.begin(), units.end(), [](char16_t u) { return u > 0xFF; });
    const std::size_t unitBytes = wide ? 2 : 1;
    // The header (length and flags) and the first character stay in one record.
    if (roomInRecord() < 3 + (units.empty() ? 0 : unitBytes))
        startContinue();
    if ((known_.size() - 1) % kStringsPerMark == 0)
        marks_.emplace_back(strings_.size(), strings_.size() - recordStart_);
    put16(strings_, static_cast<unsigned>(units.size()));
    put8(strings_, wide ? 1 : 0);
    for (std::size_t i = 0; i < units.size();) {
        if (roomInRecord() < unitBytes) {
            // The rest goes on in the next record, behind a flags byte of its own.
            startContinue();
            put8(strings_, wide ? 1 : 0);
        }
        const std::size_t take = std::min(units.size() - i, roomInRecord() / unitBytes);
        for (std::size_t k = i; k < i + take; ++k) {
            if (wide)
                put16(strings_, units[k]);
            else
                put8(strings_, units[k]);
        }
        i += take;
    }
}

std::string Biff8Workbook::globalsBeforeStrings(std::size_t& sheetOffsetAt) const
{
    std::string out;
    putRecord(out, kBof, bof(0x0005));
    std::string d;
    put16(d, 1200); // texts are UTF-16
    putRecord(out, kCodePage, d);

    d.clear();
    put16(d, 0);      // window position and size, in twips
    put16(d, 0);
    put16(d, 0x4000);
    put16(d, 0x2000);
    put16(d, 0x0038); // scroll bars and sheet tabs shown
    put16(d, 0);      // the first sheet is active
    put16(d, 0);
    put16(d, 1);      // one sheet selected
    put16(d, 600);    // tab bar width
    putRecord(out, kWindow1, d);

    // Font 4 is never read, so five records give fonts 0 to 3 and 5; all are 宋体 12.
    d.clear();
    put16(d, 240);    // height in twentieths of a point
    put16(d, 0);
    put16(d, 0x7FFF); // automatic colour
    put16(d, 400);    // normal weight
    put16(d, 0);
    put8(d, 0);
    put8(d, 0);
    put8(d, 0x86);    // GB2312 character set
    put8(d, 0);
    put8(d, 2);       // the name: two characters, UTF-16
    put8(d, 1);
    put16(d, 0x5B8B); // 宋
    put16(d, 0x4F53); // 体
    for (int i = 0; i < 5; ++i)
        putRecord(out, kFont, d);

    for (int i = 0; i < 15; ++i)
        putRecord(out, kXf, xf(true));
    putRecord(out, kXf, xf(false));

    d.clear();
    put16(d, 0x8000); // built-in style of XF 0
    put8(d, 0);       // Normal
    put8(d, 0xFF);
    putRecord(out, kStyle, d);

    d.clear();
    put32(d, 0); // the sheet's place in the stream, known once the strings are
    put8(d, 0);  // visible
    put8(d, 0);  // worksheet
    put8(d, static_cast<unsigned>(sheetName_.size()));
    put8(d, 0);
    d += sheetName_;
    sheetOffsetAt = out.size() + 4;
    putRecord(out, kBoundSheet, d);

    if (!rangeName_.empty()) {
        // A name reaches its sheet through this workbook's own entry in the list of
        // referenced sheets.
        d.clear();
        put16(d, 1);      // sheets
        put16(d, 0x0401); // this workbook
        putRecord(out, kSupBook, d);
        d.clear();
        put16(d, 1);
        put16(d, 0); // entry 0 of the books
        put16(d, 0); // from the first sheet
        put16(d, 0); // to the first sheet
        putRecord(out, kExternSheet, d);

        d.clear();
        put16(d, 0); // visible, not a function, not built in
        put8(d, 0);
        put8(d, static_cast<unsigned>(rangeName_.size()));
        put16(d, 11); // the formula's size
        put16(d, 0);
        put16(d, 0);  // workbook-wide
        put32(d, 0);
        put8(d, 0);   // the name in one byte a character
        d += rangeName_;
        put8(d, 0x3B); // an area on another sheet, by reference
        put16(d, 0);   // reference entry 0
        put16(d, 0);   // first row
        put16(d, static_cast<unsigned>(std::max(rows_, 1) - 1));
        put16(d, 0);   // first column, absolute
        put16(d, static_cast<unsigned>(columns_ - 1));
        putRecord(out, kName, d);
    }
    return out;
}

std::string Biff8Workbook::stringIndexRecord(std::size_t stringsAt) const
{
    // At most 128 buckets: a string table of many strings gets buckets of more strings.
    const std::size_t step = std::max<std::size_t>(1, (marks_.size() + kMaxIndexBuckets - 1) / kMaxIndexBuckets);
    std::string d;
    put16(d, static_cast<unsigned>(step * kStringsPerMark));
    for (std::size_t i = 0; i < marks_.size(); i += step) {
        put32(d, static_cast<std::uint32_t>(stringsAt + marks_[i].first));
        put16(d, static_cast<unsigned>(marks_[i].second));
        put16(d, 0);
    }
    std::string out;
    putRecord(out, kExtSst, d);
    return out;
}

std::vector<std::string_view> Biff8Workbook::finish()
{
    endRecord();
    patch32(strings_, 4, totalRefs_);
    patch32(strings_, 8, static_cast<std::uint32_t>(known_.size()));

    std::size_t sheetOffsetAt = 0;
    head_ = globalsBeforeStrings(sheetOffsetAt);
    tail_ = stringIndexRecord(head_.size());
    putRecord(tail_, kEof, {});
    patch32(head_, sheetOffsetAt, static_cast<std::uint32_t>(head_.size() + strings_.size() + tail_.size()));

    sheetHead_.clear();
    putRecord(sheetHead_, kBof, bof(0x0010));
    std::string d;
    put32(d, 0);
    put32(d, static_cast<std::uint32_t>(rows_)); // one past the last row
    put16(d, 0);
    put16(d, static_cast<unsigned>(columns_)); // one past the last column
    put16(d, 0);
    putRecord(sheetHead_, kDimensions, d);

    sheetTail_.clear();
    d.clear();
    put16(d, 0x06B6); // grid lines, headings, zeros, outline symbols; selected and shown
    put16(d, 0);      // top row
    put16(d, 0);      // left column
    put32(d, 0x40);   // heading colour: automatic
    put16(d, 0);
    put16(d, 0);
    put32(d, 0);
    putRecord(sheetTail_, kWindow2, d);
    putRecord(sheetTail_, kEof, {});

    return {head_, strings_, tail_, sheetHead_, cells_, sheetTail_};
}

} // namespace lv::exchange
