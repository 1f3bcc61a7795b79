/*
 * Reads and writes the sync file as CR LF records: a magic line, then address-book, token and
 * ctag, then for each contact a contact record followed by its fields record and its line records.
 * Reading ties fields and line records to the latest contact record, recomputes the fields hash
 * from the cells, and drops entries lacking a UID or href. Loading and saving wrap this around a
 * whole-file read and an atomic write.
 */
#include "exchange/SyncState.h"

#include "base/AtomicFile.h"
#include "base/FileIo.h"
#include "base/Text.h"
#include "book/ContactBook.h"

#include <cerrno>
#include <charconv>

namespace lv::exchange {

namespace {

constexpr std::string_view kMagic = "LORVANE SYNC 1";

// Splits a record at its tabs.
std::vector<std::string_view> tabbed(std::string_view line)
{
    // Each tab ends one part, so "a<TAB>b<TAB>" gives "a", "b" and an empty last part, and an
    // empty line gives one empty part.
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t tab = line.find('\t');
        out.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return out;
        line.remove_prefix(tab + 1);
    }
}

std::uint64_t hexValue(std::string_view s)
{
    std::uint64_t v = 0;
    // A text that is not hex leaves v at 0; otherwise parsing stops at the first character that is
    // not a hex digit.
    std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return v;
}

void appendHex(std::uint64_t v, std::string& out)
{
    // Sixteen hex digits cover any 64-bit value, so the buffer never runs short.
    char buffer[17];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, 16).ptr;
    out.append(buffer, end);
}

// Splits a book line into its 13 cells; missing ones are empty, a 14th comma and
// what follows it go to the photo cell as the book's loader would not: no cell of
// ours holds a comma, so such a line was not written by us and is kept whole.
SyncFields cellsOf(std::string_view line)
{
    SyncFields f;
    int col = book::kColName;
    for (;;) {
        // Once col reaches the photo column, no comma is looked for, so the rest of the line,
        // commas included, becomes that cell. A line "a,b" gives "a" and "b" in the first two
        // cells and leaves the rest empty.
        const std::size_t comma = col < book::kColPhoto ? line.find(',') : std::string_view::npos;
        f[static_cast<std::size_t>(col)] = std::string(line.substr(0, comma));
        if (comma == std::string_view::npos)
            return f;
        line.remove_prefix(comma + 1);
        ++col;
    }
}

} // namespace

bool readSyncState(std::string_view bytes, SyncState& out)
{
    out = SyncState{};
    bool first = true;
    SyncEntry* entry = nullptr;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // A last line without a line feed still counts.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            if (line != kMagic)
                return false;
            first = false;
            continue;
        }
        const std::size_t tab = line.find('\t');
        const std::string_view kind = line.substr(0, tab);
        const std::string_view rest = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        if (kind == "address-book") {
            out.addressBook = text::tabUnescaped(rest);
        } else if (kind == "token") {
            out.token = text::tabUnescaped(rest);
        } else if (kind == "ctag") {
            out.ctag = text::tabUnescaped(rest);
        } else if (kind == "contact") {
            const auto parts = tabbed(rest);
            // Fields and line records attach to this entry until the next contact record comes;
            // before any contact record, they are passed over.
            entry = &out.entries.emplace_back();
            const auto at = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::string_view(); };
            entry->uid = text::tabUnescaped(at(0));
            entry->href = text::tabUnescaped(at(1));
            entry->etag = text::tabUnescaped(at(2));
            // The fourth part, the written fields hash, is not read: hash is computed from the
            // cells, here from empty ones and again when the fields record comes.
            entry->photoHash = hexValue(at(4));
            entry->hash = fieldsHash(entry->fields);
        } else if (kind == "fields" && entry) {
            entry->fields = cellsOf(rest);
            entry->hash = fieldsHash(entry->fields);
        } else if (kind == "line" && entry) {
            entry->lines.push_back(text::tabUnescaped(rest));
        }
    }
    // An entry without UID or href can be matched to nothing on the server.
    std::erase_if(out.entries, [](const SyncEntry& e) { return e.uid.empty() || e.href.empty(); });
    // Empty bytes never reach the magic check and read as no sync file.
    return !first;
}

std::string writeSyncState(const SyncState& state)
{
    std::string out(kMagic);
    out += "\r\n";
    const auto record = [&](std::string_view kind, std::string_view value) {
        out.append(kind) += '\t';
        text::appendTabEscaped(value, out);
        out += "\r\n";
    };
    record("address-book", state.addressBook);
    record("token", state.token);
    record("ctag", state.ctag);
    for (const SyncEntry& e : state.entries) {
        out += "contact\t";
        text::appendTabEscaped(e.uid, out);
        out += '\t';
        text::appendTabEscaped(e.href, out);
        out += '\t';
        text::appendTabEscaped(e.etag, out);
        out += '\t';
        // The hash is computed from the cells again rather than taken from e.hash.
        appendHex(fieldsHash(e.fields), out);
        out += '\t';
        appendHex(e.photoHash, out);
        // Cells are written unescaped: they hold no comma or line break, so the record reads back
        // whole.
        out += "\r\nfields\t";
        for (int col = book::kColName; col < book::kColumnCount; ++col) {
            if (col > book::kColName)
                out += ',';
            out += e.fields[static_cast<std::size_t>(col)];
        }
        out += "\r\n";
        for (const std::string& l : e.lines)
            record("line", l);
    }
    return out;
}

FileResult loadSyncState(const std::string& path, SyncState& out)
{
    out = SyncState{};
    FileBuffer file;
    const FileResult read = readWholeFile(path, file);
    // A missing file leaves out empty and reports success, so a first sync starts from nothing.
    if (read.error == ENOENT)
        return {};
    if (!read.ok())
        return read;
    // Bytes that are not a sync file of ours are reported as EILSEQ.
    if (!readSyncState(file.view(), out))
        return {EILSEQ};
    return {};
}

FileResult saveSyncState(const std::string& path, const SyncState& state)
{
    AtomicFile file(path);
    if (const FileResult opened = file.open(); !opened.ok())
        return opened;
    file.write(writeSyncState(state));
    return file.commit();
}

} // namespace lv::exchange
