#include "tools/LookupSources.h"

#include "base/Gbk.h"
#include "base/Text.h"
#include "tools/LookupFiles.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <vector>

namespace lv::tools {

namespace {

// The grid reads a line into a 1024-byte buffer: a longer one would split in two.
constexpr std::size_t kMaxLineBytes = 1023;

// Returns true when GB18030 bytes use only GBK's one- and two-byte forms: a four-byte
// form ("\x81\x30\x81\x30") has a digit where GBK's trail byte stands.
bool isGbk(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!text::isLeadByte(static_cast<unsigned char>(bytes[i])))
            continue;
        if (i + 1 >= bytes.size())
            return false;
        const auto trail = static_cast<unsigned char>(bytes[++i]);
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF)
            return false;
    }
    return true;
}

// Builds a lookup file line by line from the records of a source.
class FileBuilder {
public:
    explicit FileBuilder(std::string_view sourceName) : sourceName_(sourceName) {}

    // Appends one line of fields (UTF-8); false, with the reason kept, when a field
    // holds a comma or the line has no GBK form or is too long.
    bool add(int sourceLine, std::span<const std::string_view> fields)
    {
        std::string utf8;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].find(',') != std::string_view::npos)
                return fail(sourceLine, "a field holds a comma");
            if (i > 0)
                utf8 += ',';
            utf8 += fields[i];
        }
        const std::string bytes = toGbk(utf8);
        if (toUtf8(bytes) != utf8 || !isGbk(bytes))
            return fail(sourceLine, "the line has no GBK form");
        if (bytes.size() > kMaxLineBytes)
            return fail(sourceLine, "the line is longer than 1023 bytes in GBK");
        out_.bytes += bytes;
        out_.bytes += "\r\n";
        return true;
    }

    bool fail(int sourceLine, std::string_view why)
    {
        if (out_.error.empty())
            out_.error = std::string(sourceName_) + ":" + std::to_string(sourceLine) + ": " + std::string(why);
        return false;
    }

    LookupFileText take()
    {
        if (!out_.ok())
            out_.bytes.clear();
        return std::move(out_);
    }

private:
    std::string_view sourceName_;
    LookupFileText out_;
};

// One record of a source: its line number (the header is line 1) and its fields.
struct SourceRow {
    int line = 0;
    std::vector<std::string_view> fields;
};

// Reads the records of a source whose header must be header; false, with the reason
// in builder, when the header differs, a line has another number of fields or its
// field nameField, the record's name, is empty.
bool readSource(std::string_view csv, std::string_view header, std::size_t nameField, FileBuilder& builder,
                std::vector<SourceRow>& rows)
{
    std::vector<std::string_view> lines = text::split(csv, '\n');
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    for (std::string_view& line : lines)
        if (line.ends_with('\r'))
            line.remove_suffix(1);
    if (lines.empty() || lines.front() != header)
        return builder.fail(1, "the header is not \"" + std::string(header) + "\"");
    const std::size_t columns = text::split(header, ',').size();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        std::vector<std::string_view> fields = text::split(lines[i], ',');
        if (fields.size() != columns)
            return builder.fail(lineNumber, "the line has " + std::to_string(fields.size()) + " fields, not "
                                                + std::to_string(columns));
        if (fields[nameField].empty())
            return builder.fail(lineNumber, "the line has no name");
        rows.push_back({lineNumber, std::move(fields)});
    }
    return true;
}

// A source file: its name, its header line and the field that names a record.
struct Source {
    std::string_view name;
    std::string_view header;
    std::size_t nameField = 0;
};

// Makes a lookup file from a source: the titles, then the lines addRecord(builder, row)
// adds for each record; it returns false, the reason kept in builder, to stop.
template <typename AddRecord>
LookupFileText makeFile(std::string_view csv, const Source& source, std::span<const std::string_view> titles,
                        AddRecord addRecord)
{
    FileBuilder builder(source.name);
    std::vector<SourceRow> rows;
    if (readSource(csv, source.header, source.nameField, builder, rows) && builder.add(1, titles)) {
        for (const SourceRow& row : rows)
            if (!addRecord(builder, row))
                break;
    }
    return builder.take();
}

} // namespace

LookupFileText makePostNo(std::string_view csvUtf8)
{
    int number = 0;
    return makeFile(csvUtf8, {"cn_areas.csv", "province,place,area_code,postcode", 1}, kPostNoTitles,
                    [&number](FileBuilder& builder, const SourceRow& row) {
                        const std::string_view province = row.fields[0];
                        const std::string_view place = row.fields[1];
                        if (std::find(kRegionNames.begin(), kRegionNames.end(), province) == kRegionNames.end())
                            return builder.fail(row.line, "the province is not one of the region names");
                        // The region index shows the places whose names begin with its entry.
                        if (!place.starts_with(province))
                            return builder.fail(row.line, "the place does not begin with its province");
                        const std::string key = std::to_string(++number);
                        const std::string_view fields[] = {key, place, row.fields[2], row.fields[3]};
                        return builder.add(row.line, fields);
                    });
}

LookupFileText makePhoneNo(std::string_view csvUtf8)
{
    return makeFile(csvUtf8, {"intl_codes.csv", "name_zh,name_en,iso2,calling_code", 0}, kPhoneNoTitles,
                    [](FileBuilder& builder, const SourceRow& row) {
                        const std::string_view fields[] = {row.fields[2], row.fields[0], row.fields[3]};
                        return builder.add(row.line, fields);
                    });
}

LookupFileText makeWorldTime(std::string_view csvUtf8)
{
    return makeFile(csvUtf8, {"world_time.csv", "place_zh,place_en,utc_offset,diff_from_beijing", 0},
                    kWorldTimeTitles, [](FileBuilder& builder, const SourceRow& row) {
                        const std::string difference = timeDifferenceText(row.fields[3]);
                        if (difference.empty())
                            return builder.fail(row.line, "the difference is not a number of hours");
                        const std::string_view fields[] = {row.fields[1], row.fields[0], difference};
                        return builder.add(row.line, fields);
                    });
}

std::string timeDifferenceText(std::string_view hours)
{
    std::string_view rest = hours;
    std::string sign;
    if (rest.starts_with('+') || rest.starts_with('-')) {
        sign = rest.front();
        rest.remove_prefix(1);
    }
    // Whole hours, then an optional fraction that must be a whole number of minutes.
    int whole = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), whole);
    if (error != std::errc() || end == rest.data() || whole > 24)
        return {};
    int minutes = 0;
    const std::string_view fraction(end, static_cast<std::size_t>(rest.data() + rest.size() - end));
    if (!fraction.empty()) {
        if (fraction.size() < 2 || fraction.size() > 3 || fraction.front() != '.'
            || !std::all_of(fraction.begin() + 1, fraction.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return {};
        const int hundredths = std::stoi(std::string(fraction.substr(1))) * (fraction.size() == 2 ? 10 : 1);
        if (hundredths * 60 % 100 != 0)
            return {};
        minutes = hundredths * 60 / 100;
    }
    if (whole == 0 && minutes == 0)
        return "0";
    std::string text = sign;
    if (whole > 0)
        text += std::to_string(whole) + "小时";
    if (minutes > 0)
        text += std::to_string(minutes) + "分";
    return text;
}

} // namespace lv::tools
