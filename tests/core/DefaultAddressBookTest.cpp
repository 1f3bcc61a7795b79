/*
 * Tests finding and importing the desktop's default address book. Fixtures build SQLite databases
 * shaped like the GNOME data server's store and a mail client's abook.sqlite, plus vCard files in
 * a contacts folder, all under a home inside the temporary folder whose paths go into
 * DesktopPlaces. findDefaultAddressBook reports the kind it found, and importDefaultAddressBook
 * fills the fixture's book. The cases pin that the GNOME store beats the contacts folder, the
 * order files are read, how the mail client's profile is chosen from its ini files, reading a
 * database still open in write-ahead mode without changing it, and doing nothing when no book is
 * found.
 */
#include "exchange/DefaultAddressBook.h"
#include "support/BookFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lv::exchange {
namespace {

namespace fs = std::filesystem;

// A small SQLite database made by the test, with the schema of one address book.
class FixtureDatabase {
public:
    explicit FixtureDatabase(const std::string& path)
    {
        // Parent folders are made first so the database can be created at a nested path.
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    }
    ~FixtureDatabase() { sqlite3_close(db_); }
    FixtureDatabase(const FixtureDatabase&) = delete;
    FixtureDatabase& operator=(const FixtureDatabase&) = delete;

    // An ASSERT failure here leaves only this helper; the test goes on.
    void run(const std::string& sql) { ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    // Runs an insert with text parameters bound in order.
    void insert(const std::string& sql, const std::vector<std::string>& values)
    {
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
        for (std::size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(s, static_cast<int>(i + 1), values[i].c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
    }

private:
    sqlite3* db_ = nullptr;
};

std::string card(const std::string& version, const std::string& body)
{
    // The body must end with its own CR LF, since END:VCARD is added straight after it.
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

// GNOME's system address book as its data server keeps it: a summary of each
// contact in columns, the whole vCard in column vcard.
void makeGnomeBook(const std::string& path, const std::vector<std::string>& vcards)
{
    FixtureDatabase db(path);
    db.run("CREATE TABLE keys (key TEXT PRIMARY KEY, value TEXT, folder_id TEXT)");
    db.run("CREATE TABLE folders (folder_id TEXT PRIMARY KEY, version INTEGER, multivalues TEXT, lc_collate TEXT, "
           "countrycode VARCHAR(2))");
    db.run("CREATE TABLE folder_id (uid TEXT PRIMARY KEY, Rev TEXT, file_as TEXT, file_as_localized TEXT, "
           "nickname TEXT, full_name TEXT, given_name TEXT, family_name TEXT, email_1 TEXT, is_list INTEGER, "
           "vcard TEXT, bdata TEXT)");
    // The summary columns hold filler such as full_name x; the tests' expected names come from
    // each card's FN, not from these columns.
    int i = 0;
    for (const auto& v : vcards) {
        const std::string uid = "pas-id-" + std::to_string(++i);
        db.insert("INSERT INTO folder_id (uid, Rev, full_name, is_list, vcard) VALUES (?, ?, ?, 0, ?)",
                  {uid, "2024-01-01T00:00:00Z(1)", "x", v});
    }
}

// Thunderbird's personal address book: properties rows per card, the vCard among them.
void makeThunderbirdBook(FixtureDatabase& db, const std::vector<std::string>& vcards)
{
    db.run("CREATE TABLE properties (card TEXT, name TEXT, value TEXT)");
    db.run("CREATE TABLE lists (uid TEXT PRIMARY KEY, localId INTEGER, name TEXT, nickName TEXT, description TEXT)");
    db.run("CREATE TABLE list_cards (list TEXT, card TEXT, PRIMARY KEY(list, card))");
    int i = 0;
    for (const auto& v : vcards) {
        // Each card gets three property rows sharing its uid, and only _vCard carries its contact
        // data.
        const std::string uid = "c0ffee00-0000-4000-8000-00000000000" + std::to_string(++i);
        db.insert("INSERT INTO properties VALUES (?, 'DisplayName', ?)", {uid, "x"});
        db.insert("INSERT INTO properties VALUES (?, '_vCard', ?)", {uid, v});
        db.insert("INSERT INTO properties VALUES (?, 'LastModifiedDate', '1700000000')", {uid});
    }
}

struct DefaultAddressBookTest : test::BookFixture {
    DesktopPlaces places;
    void SetUp() override
    {
        BookFixture::SetUp();
        // All places point inside the temporary folder, so the real home is never read.
        places.home = dir.file("home");
        places.dataHome = dir.file("home/.local/share");
        fs::create_directories(places.dataHome);
    }
    std::string gnomePath() const { return places.dataHome + "/evolution/addressbook/system/contacts.db"; }
    std::string thunderbird() const { return places.home + "/.thunderbird"; }
    void writeFile(const std::string& path, const std::string& bytes) const
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (int r = 1; r <= book.dataRowCount(); ++r)
            out.push_back(toUtf8(grid.GetCellText(r, book::kColName)));
        return out;
    }
};

const std::string kEvolutionCard =
    card("3.0", "UID:pas-id-1\r\nX-EVOLUTION-FILE-AS:孙\\, 悟空\r\nFN:孙悟空\r\nN:孙;悟空;;;\r\n"
                "TEL;TYPE=CELL:13800000001\r\nEMAIL;X-EVOLUTION-UI-SLOT=1;TYPE=HOME:swk@example.cn\r\n"
                "REV:2024-01-01T00:00:00Z(1)\r\n");
const std::string kThunderbirdCard =
    card("4.0", "FN:猪八戒\r\nEMAIL;PREF=1:zbj@example.cn\r\nTEL;VALUE=TEXT;TYPE=cell:13800000002\r\n"
                "UID:c0ffee00-0000-4000-8000-000000000001\r\n");

TEST_F(DefaultAddressBookTest, GnomeIsFoundFirst)
{
    // The GNOME store wins even though the contacts folder also holds a card.
    makeGnomeBook(gnomePath(), {kEvolutionCard, card("3.0", "FN:沙僧\r\n")});
    writeFile(places.dataHome + "/contacts/a.vcf", card("3.0", "FN:KDE\r\n"));
    const DefaultAddressBook found = findDefaultAddressBook(places);
    EXPECT_EQ(found.kind, AddressBookKind::Gnome);
    importDefaultAddressBook(book, ImportMode::Replace, {}, places);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1|孙悟空|13800000001||||||swk@example.cn|||||",
                                                "2|沙僧||||||||||||"}));
}

TEST_F(DefaultAddressBookTest, KdeContactsComeNextInNameOrder)
{
    writeFile(places.dataHome + "/contacts/b.vcf", card("3.0", "FN:乙\r\n"));
    writeFile(places.dataHome + "/contacts/a.vcf", card("3.0", "FN:甲\r\n") + card("3.0", "FN:丙\r\n"));
    // Only .vcf files are read, in name order, so a.vcf's two cards come before b.vcf's, and
    // notes.txt is skipped.
    writeFile(places.dataHome + "/contacts/notes.txt", card("3.0", "FN:不是名片文件\r\n"));
    const DefaultAddressBook found = findDefaultAddressBook(places);
    EXPECT_EQ(found.kind, AddressBookKind::Kde);
    importDefaultAddressBook(book, ImportMode::Replace, {}, places);
    EXPECT_EQ(names(), (std::vector<std::string>{"甲", "丙", "乙"}));
}

TEST_F(DefaultAddressBookTest, ThunderbirdsDefaultProfileIsFoundThroughItsIniFiles)
{
    const struct {
        const char* installs;
        const char* profiles;
        const char* why;
    } cases[] = {
        {"[8216C80C92C4E828]\nDefault=Profiles/main.default-release\nLocked=1\n",
         "[Profile0]\nName=other\nIsRelative=1\nPath=Profiles/other.default\nDefault=1\n", "installs.ini first"},
        {nullptr, "[Install8216C80C92C4E828]\nDefault=Profiles/main.default-release\n\n[Profile0]\nName=other\n"
                  "IsRelative=1\nPath=Profiles/other.default\nDefault=1\n",
         "profiles.ini's installation section"},
        {nullptr, "[General]\nStartWithLastProfile=1\n\n[Profile1]\nName=other\nIsRelative=1\nPath=Profiles/other.default\n\n"
                  "[Profile0]\nName=main\nIsRelative=1\nPath=Profiles/main.default-release\nDefault=1\n",
         "the profile marked default"},
        {"[8216C80C92C4E828]\nDefault=Profiles/missing\n", "[Profile0]\nName=main\nIsRelative=0\nPath=@ABS@\n",
         "a named profile without an address book is passed over; an absolute path"},
    };
    // The cases: installs.ini beats profiles.ini's Default=1; an Install section in profiles.ini
    // does the same; otherwise the profile marked Default=1 wins even when listed second; and an
    // installs entry naming a folder with no abook.sqlite falls through to a profile with an
    // absolute path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(thunderbird());
        const std::string main = thunderbird() + "/Profiles/main.default-release";
        // Both profiles get an empty abook.sqlite, since only its presence is used in choosing.
        writeFile(main + "/abook.sqlite", "");
        writeFile(thunderbird() + "/Profiles/other.default/abook.sqlite", "");
        if (c.installs)
            writeFile(thunderbird() + "/installs.ini", c.installs);
        std::string profiles = c.profiles;
        if (const auto at = profiles.find("@ABS@"); at != std::string::npos)
            profiles.replace(at, 5, main);
        writeFile(thunderbird() + "/profiles.ini", profiles);
        EXPECT_EQ(fs::path(thunderbirdDefaultProfile(thunderbird())), fs::path(main));
    }
}

TEST_F(DefaultAddressBookTest, ThunderbirdIsReadFromACopyWithWhatIsStillInItsLog)
{
    writeFile(thunderbird() + "/installs.ini", "[X]\nDefault=Profiles/p.default-release\n");
    const std::string abook = thunderbird() + "/Profiles/p.default-release/abook.sqlite";
    // Thunderbird keeps the database open in write-ahead mode: the newest cards are in
    // the log, not yet in the database file.
    FixtureDatabase running(abook);
    // Write-ahead mode with auto-checkpoint off keeps the new rows in the -wal file; running stays
    // open through the test, like a running client.
    running.run("PRAGMA journal_mode=WAL");
    running.run("PRAGMA wal_autocheckpoint=0");
    makeThunderbirdBook(running, {kThunderbirdCard, card("4.0", "FN:唐僧\r\nKIND:individual\r\n"),
                                  card("4.0", "KIND:group\r\nFN:取经小组\r\n")});
    ASSERT_TRUE(fs::exists(abook + "-wal"));
    const auto before = fs::last_write_time(abook);
    const auto size = fs::file_size(abook);

    const DefaultAddressBook found = findDefaultAddressBook(places);
    EXPECT_EQ(found.kind, AddressBookKind::Thunderbird);
    // Three cards are found, but only two rows are imported: the card with KIND:group adds none.
    EXPECT_EQ(found.cards.size(), 3u);
    importDefaultAddressBook(book, ImportMode::Replace, {}, places);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1|猪八戒|13800000002||||||zbj@example.cn|||||",
                                                "2|唐僧||||||||||||"}));
    // An unchanged time and size show the database file was not written, so its log was not
    // checkpointed into it.
    EXPECT_EQ(fs::last_write_time(abook), before);
    EXPECT_EQ(fs::file_size(abook), size);
}

TEST_F(DefaultAddressBookTest, NoAddressBookAddsAndDeletesNothing)
{
    startWithContacts(2);
    writeFile(places.dataHome + "/contacts/readme.txt", "no cards here");
    // A file at the GNOME path that is not a database and a contacts folder with no .vcf file
    // together count as no address book.
    writeFile(gnomePath(), "not a database at all, and long enough to be read as one...............");
    EXPECT_EQ(findDefaultAddressBook(places).kind, AddressBookKind::None);
    const ImportResult result = importDefaultAddressBook(book, ImportMode::Replace, {}, places);
    EXPECT_FALSE(result.opened);
    EXPECT_EQ(book.dataRowCount(), 2);
    // Replace mode deletes nothing when nothing is found, and no prompt is shown.
    EXPECT_TRUE(prompt.shown.empty());
}

TEST(DesktopPlacesTest, TheDataFolderFollowsTheEnvironment)
{
    const char* oldHome = std::getenv("HOME");
    const char* oldData = std::getenv("XDG_DATA_HOME");
    // The values are copied, since a pointer from getenv may not stay valid after setenv.
    const std::string savedHome = oldHome ? oldHome : "";
    const std::string savedData = oldData ? oldData : "";
    ::setenv("HOME", "/home/u", 1);
    ::setenv("XDG_DATA_HOME", "/data/u", 1);
    EXPECT_EQ(DesktopPlaces::fromEnvironment().dataHome, "/data/u");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME is ignored, as the XDG base-directory rules say, and the fallback
    // is HOME/.local/share.
    EXPECT_EQ(DesktopPlaces::fromEnvironment().dataHome, "/home/u/.local/share");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DesktopPlaces::fromEnvironment().dataHome, "/home/u/.local/share");
    EXPECT_EQ(DesktopPlaces::fromEnvironment().home, "/home/u");
    ::setenv("HOME", savedHome.c_str(), 1);
    if (oldData)
        ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
}

} // namespace
} // namespace lv::exchange
