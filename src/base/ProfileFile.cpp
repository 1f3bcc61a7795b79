#include "base/ProfileFile.h"

#include "base/FileIo.h"
#include "base/Text.h"

#include <cerrno>
#include <optional>

namespace lv {

namespace {

constexpr std::size_t npos = std::string::npos;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlankTab(std::string_view s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

enum class LineKind { Other, Section, Entry };

// One line of the file as it stands, plus what the parser saw in it. Lines are
// rewritten only when their own value changes, so the text is kept verbatim.
struct Line {
    std::string text; // without its line end
    LineKind kind = LineKind::Other;
    std::string name;            // trimmed section name or key
    std::size_t afterEquals = 0; // entry lines: first byte after '='
    std::size_t valueBegin = 0;  // entry lines: first byte after '=' and its blanks
    bool inWantedSection = false;
};

Line parseLine(std::string_view text)
{
    Line line;
    line.text = std::string(text);
    const std::string_view body = trimBlankTab(text);
    if (body.empty() || body.front() == ';')
        return line;
    if (body.front() == '[') {
        // The last ']' closes the name: a GBK trail byte may itself be ']' (0x5D).
        const auto close = body.rfind(']');
        if (close != std::string_view::npos && close > 0) {
            line.kind = LineKind::Section;
            line.name = std::string(trimBlankTab(body.substr(1, close - 1)));
            return line;
        }
    }
    // '=' (0x3D) is below the GBK trail-byte range, so a byte search is safe here.
    const auto eq = text.find('=');
    if (eq == std::string_view::npos)
        return line;
    const std::string_view key = trimBlankTab(text.substr(0, eq));
    if (key.empty())
        return line;
    line.kind = LineKind::Entry;
    line.name = std::string(key);
    line.afterEquals = eq + 1;
    std::size_t v = eq + 1;
    while (v < text.size() && isBlank(text[v]))
        ++v;
    line.valueBegin = v;
    return line;
}

std::string_view valueOf(const Line& line)
{
    return trimBlankTab(std::string_view(line.text).substr(line.valueBegin));
}

// Splits at LF and drops one CR before it, so files with either line end read alike.
std::vector<Line> parseLines(std::string_view bytes, std::string_view section)
{
    std::vector<Line> lines;
    bool wanted = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        auto end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view text = bytes.substr(start, end - start);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        Line line = parseLine(text);
        if (line.kind == LineKind::Section)
            wanted = text::equalsNoCase(line.name, section);
        line.inWantedSection = wanted && line.kind != LineKind::Section;
        lines.push_back(std::move(line));
        start = next;
    }
    return lines;
}

// Duplicate sections are searched in order; the first key found wins.
std::size_t findEntry(const std::vector<Line>& lines, std::string_view key)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].inWantedSection && lines[i].kind == LineKind::Entry && text::equalsNoCase(lines[i].name, key))
            return i;
    return npos;
}

struct LoadedFile {
    int error = 0;
    bool exists = false;
    std::vector<Line> lines;
};

LoadedFile load(const std::string& path, std::string_view section)
{
    LoadedFile out;
    FileBuffer buffer;
    const FileResult r = readWholeFile(path, buffer);
    if (!r.ok()) {
        if (r.error != ENOENT)
            out.error = r.error;
        return out;
    }
    out.exists = true;
    out.lines = parseLines(buffer.view(), section);
    return out;
}

std::optional<std::string> findValue(const std::string& path, std::string_view section, std::string_view key)
{
    const LoadedFile file = load(path, trimBlankTab(section));
    const std::size_t i = findEntry(file.lines, trimBlankTab(key));
    if (i == npos)
        return std::nullopt;
    return std::string(valueOf(file.lines[i]));
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Names that would read back as something else are refused rather than written.
// A ']' inside a section name is fine: the reader takes the last one on the line.
bool storableSection(std::string_view section) { return !section.empty() && !hasLineBreak(section); }

bool storableKey(std::string_view key)
{
    return !key.empty() && !hasLineBreak(key) && key.find('=') == std::string_view::npos && key.front() != '['
        && key.front() != ';';
}

// Returns the header line of the first section with that name, or npos.
std::size_t findHeader(const std::vector<Line>& lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == LineKind::Section && text::equalsNoCase(lines[i].name, section))
            return i;
    return npos;
}

// Returns the header of the section, appending one when the file has none.
std::size_t ensureHeader(std::vector<Line>& lines, std::string_view section)
{
    const std::size_t header = findHeader(lines, section);
    if (header != npos)
        return header;
    lines.push_back(parseLine("[" + std::string(section) + "]"));
    return lines.size() - 1;
}

} // namespace

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {}

std::string ProfileFile::readString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::size_t bufferSize) const
{
    if (bufferSize == 0)
        return {};
    std::string value;
    if (auto found = findValue(path_, section, key)) {
        value = std::move(*found);
    } else {
        // The Windows function drops trailing blanks of the default as well.
        while (!defaultValue.empty() && defaultValue.back() == ' ')
            defaultValue.remove_suffix(1);
        value = std::string(defaultValue);
    }
    if (value.size() > bufferSize - 1)
        value.resize(bufferSize - 1);
    return value;
}

int ProfileFile::readInt(std::string_view section, std::string_view key, int defaultValue) const
{
    const auto found = findValue(path_, section, key);
    return found ? text::leadingInt(*found) : defaultValue;
}

ProfileSection ProfileFile::readSection(std::string_view section) const
{
    const LoadedFile file = load(path_, trimBlankTab(section));
    ProfileSection out;
    out.error = file.error;
    out.fileExists = file.exists;
    out.sectionExists = findHeader(file.lines, trimBlankTab(section)) != npos;
    for (const Line& line : file.lines)
        if (line.inWantedSection && line.kind == LineKind::Entry)
            out.entries.push_back({line.name, std::string(valueOf(line))});
    return out;
}

std::vector<std::string> ProfileFile::sectionNames() const
{
    std::vector<std::string> names;
    for (const Line& line : load(path_, {}).lines)
        if (line.kind == LineKind::Section)
            names.push_back(line.name);
    return names;
}

bool ProfileFile::writeString(std::string_view section, std::string_view key, std::string_view value) const
{
    return writeEntries(section, {{std::string(key), std::string(value)}});
}

bool ProfileFile::writeEntries(std::string_view section, const std::vector<ProfileEntry>& entries) const
{
    section = trimBlankTab(section);
    if (!storableSection(section))
        return false;
    for (const auto& e : entries)
        if (!storableKey(trimBlankTab(e.key)) || hasLineBreak(e.value))
            return false;

    LoadedFile file = load(path_, section);
    if (file.error != 0)
        return false;
    std::vector<Line>& lines = file.lines;

    for (const auto& e : entries) {
        const std::string_view key = trimBlankTab(e.key);
        const std::size_t found = findEntry(lines, key);
        if (found != npos) {
            // The blanks after '=' stay unless the value brings its own: kept
            // before " x", they would add one more blank at every save of " x".
            Line& line = lines[found];
            const bool ownBlanks = !e.value.empty() && isBlank(e.value.front());
            line.text.replace(ownBlanks ? line.afterEquals : line.valueBegin, npos, e.value);
            continue;
        }
        // A new key joins the last non-blank line of the first such section, so the
        // blank line that separates it from the next section stays after it.
        const std::size_t header = ensureHeader(lines, section);
        std::size_t at = header + 1;
        for (std::size_t i = header + 1; i < lines.size() && lines[i].inWantedSection; ++i)
            if (!trimBlankTab(lines[i].text).empty())
                at = i + 1;
        Line entry = parseLine(std::string(key) + "=" + e.value);
        entry.inWantedSection = true;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    }
    ensureHeader(lines, section);

    AtomicFile out(path_);
    if (!out.open().ok())
        return false;
    for (const auto& line : lines) {
        out.write(line.text);
        out.write("\r\n");
    }
    return out.commit().ok();
}

} // namespace lv
