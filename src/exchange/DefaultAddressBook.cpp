/*
 * Finds the desktop's default address book and collects its vCard texts. It tries GNOME's contacts
 * database first, then the .vcf files in KDE's contacts folder, then the address book of
 * Thunderbird's default profile. The SQLite books are never opened where they lie: readCopied
 * makes a DatabaseCopy in a fresh temporary folder, together with its write-ahead log, and
 * readColumn queries that copy. The folder is removed when the copy goes out of scope. Rows reach
 * the caller's list only after the whole query has succeeded, and importDefaultAddressBook hands
 * the texts to the vCard import.
 */
#include "exchange/DefaultAddressBook.h"

#include "base/FileIo.h"
#include "base/ProfileFile.h"
#include "base/Text.h"
#include "exchange/VCardImport.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace lv::exchange {

namespace fs = std::filesystem;

namespace {

// Database wraps the handle even when sqlite3_open_v2 fails, because SQLite can return a handle on
// failure and that handle must still be closed.
struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// A copy of a database and its write-ahead log in a folder of its own, removed with
// it: the owner may hold the database locked, and we must never write to it.
class DatabaseCopy {
public:
    // Any failure leaves path_ empty: the source is not a regular file, there is no temporary
    // directory, mkdtemp fails, or the copy fails. mkdtemp fills in the XXXXXX in place, which is
    // why it gets pattern's writable buffer.
    explicit DatabaseCopy(const std::string& path)
    {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec))
            return;
        std::string pattern = (fs::temp_directory_path(ec) / "lorvane-abook-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data()))
            return;
        // folder_ is set before the copy is attempted, so the destructor also removes a folder
        // whose copy failed.
        folder_ = pattern;
        const fs::path copy = fs::path(folder_) / "copy.db";
        if (!fs::copy_file(path, copy, ec))
            return;
        // Recent changes may still sit in the log; SQLite applies it to the copy.
        if (fs::is_regular_file(path + "-wal", ec))
            fs::copy_file(path + "-wal", copy.string() + "-wal", ec);
        path_ = copy.string();
    }
    ~DatabaseCopy()
    {
        std::error_code ec;
        if (!folder_.empty())
            fs::remove_all(folder_, ec);
    }
    DatabaseCopy(const DatabaseCopy&) = delete;
    DatabaseCopy& operator=(const DatabaseCopy&) = delete;

    // Returns the copy's path, or an empty text when it could not be made.
    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

// Runs a query over a database and appends the text of each row's first column.
// Opened for writing, though only read: SQLite applies a copied log to the copy then.
bool readColumn(const std::string& path, const char* query, std::vector<std::string>& out)
{
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // The handle is owned before the result is checked, so a failed open is still closed on
    // return.
    const Database db(raw);
    if (opened != SQLITE_OK)
        return false;
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db.get(), query, -1, &rawStatement, nullptr) != SQLITE_OK)
        return false;
    const Statement statement(rawStatement);
    int step;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        // The column is read as a blob so the text keeps the bytes as stored. NULL and empty
        // values add no entry rather than an empty card.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement.get(), 0));
        const int size = sqlite3_column_bytes(statement.get(), 0);
        if (bytes && size > 0)
            out.emplace_back(bytes, static_cast<std::size_t>(size));
    }
    // Gives true only when stepping reached the end; an error partway returns false with some rows
    // already appended to out.
    return step == SQLITE_DONE;
}

// copy is declared first and destroyed last, after readColumn has closed its statement and
// database, so the folder is removed only once nothing holds the copy. Rows are read into a local
// list, so cards stays untouched on failure.
bool readCopied(const std::string& databasePath, const char* query, std::vector<std::string>& cards)
{
    const DatabaseCopy copy(databasePath);
    std::vector<std::string> read;
    if (copy.path().empty() || !readColumn(copy.path(), query, read))
        return false;
    cards.insert(cards.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && text::equalsNoCase(s.substr(0, prefix.size()), prefix);
}

} // namespace

DesktopPlaces DesktopPlaces::fromEnvironment()
{
    DesktopPlaces places;
    const char* home = std::getenv("HOME");
    // With HOME unset, home is empty and dataHome becomes "/.local/share".
    places.home = home ? home : "";
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    places.dataHome = data && data[0] == '/' ? data : places.home + "/.local/share";
    return places;
}

bool readGnomeCards(const std::string& databasePath, std::vector<std::string>& cards)
{
    return readCopied(databasePath, "SELECT vcard FROM folder_id", cards);
}

bool readThunderbirdCards(const std::string& databasePath, std::vector<std::string>& cards)
{
    return readCopied(databasePath, "SELECT value FROM properties WHERE name = '_vCard' ORDER BY rowid", cards);
}

// Candidates are gathered in order of preference: the Default of each installs.ini section, then
// the Default of each Install section in profiles.ini, then Profile sections marked Default=1,
// then every Profile section. The first candidate holding abook.sqlite wins, so a profile listed
// twice does no harm.
std::string thunderbirdDefaultProfile(const std::string& thunderbirdFolder)
{
    const fs::path base(thunderbirdFolder);
    std::vector<fs::path> candidates;
    // installs.ini names the default profile of each installation.
    const ProfileFile installs((base / "installs.ini").string());
    for (const std::string& section : installs.sectionNames())
        if (std::string d = installs.readString(section, "Default", "", 4096); !d.empty())
            candidates.push_back(base / d);
    const ProfileFile profiles((base / "profiles.ini").string());
    const std::vector<std::string> sections = profiles.sectionNames();
    for (const std::string& section : sections)
        if (startsWithNoCase(section, "Install"))
            if (std::string d = profiles.readString(section, "Default", "", 4096); !d.empty())
                candidates.push_back(base / d);
    // Then the profile marked default, then any.
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& section : sections) {
            if (!startsWithNoCase(section, "Profile") || (pass == 0 && profiles.readInt(section, "Default", 0) != 1))
                continue;
            const std::string path = profiles.readString(section, "Path", "", 4096);
            if (path.empty())
                continue;
            // IsRelative defaults to 1; only an explicit 0 takes Path as it stands.
            candidates.push_back(profiles.readInt(section, "IsRelative", 1) ? base / path : fs::path(path));
        }
    std::error_code ec;
    for (const fs::path& candidate : candidates)
        if (fs::is_regular_file(candidate / "abook.sqlite", ec))
            return candidate.string();
    return {};
}

DefaultAddressBook findDefaultAddressBook(const DesktopPlaces& places)
{
    DefaultAddressBook found;
    std::error_code ec;
    const fs::path data(places.dataHome);

    const std::string gnome = (data / "evolution/addressbook/system/contacts.db").string();
    // GNOME counts only when its database could be read; otherwise found.cards stays empty for the
    // KDE search.
    if (fs::is_regular_file(gnome, ec) && readGnomeCards(gnome, found.cards)) {
        found.kind = AddressBookKind::Gnome;
        found.path = gnome;
        return found;
    }

    const fs::path kde = data / "contacts";
    std::vector<fs::path> files;
    // A missing or unreadable folder sets ec, so the loop does not run and files stays empty.
    for (fs::directory_iterator it(kde, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".vcf" && it->is_regular_file(ec))
            files.push_back(it->path());
    // Sorting by path gives the cards a fixed order, whatever order the directory lists them in.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        FileBuffer bytes;
        if (readWholeFile(file.string(), bytes).ok())
            found.cards.emplace_back(bytes.view());
    }
    // Any file read, even an empty one, adds an entry, so KDE wins as soon as one .vcf file could
    // be read.
    if (!found.cards.empty()) {
        found.kind = AddressBookKind::Kde;
        found.path = kde.string();
        return found;
    }

    const std::string profile = thunderbirdDefaultProfile((fs::path(places.home) / ".thunderbird").string());
    if (!profile.empty()) {
        const std::string abook = (fs::path(profile) / "abook.sqlite").string();
        if (readThunderbirdCards(abook, found.cards)) {
            found.kind = AddressBookKind::Thunderbird;
            found.path = abook;
            return found;
        }
    }
    // The None result carries no cards.
    found.cards.clear();
    return found;
}

ImportResult importDefaultAddressBook(book::ContactBook& book, ImportMode mode, const ImportProgress& progress,
                                      const DesktopPlaces& places)
{
    const DefaultAddressBook found = findDefaultAddressBook(places);
    // The views point into found.cards, which lives until the return, so they stay valid
    // throughout the import.
    const std::vector<std::string_view> texts(found.cards.begin(), found.cards.end());
    return importVCardTexts(book, texts, mode, progress);
}

ImportResult importDefaultAddressBook(book::ContactBook& book, ImportMode mode, const ImportProgress& progress)
{
    return importDefaultAddressBook(book, mode, progress, DesktopPlaces::fromEnvironment());
}

} // namespace lv::exchange
