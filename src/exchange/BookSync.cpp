/*
 * Syncs the contact book both ways with one CardDAV address book. syncBook picks the address book,
 * discovering the first one when the account names none, and runs a SyncRun whose run() keeps a
 * fixed order: load the sync.ctk state into old_, ask the collection's state, list the server's
 * changes by sync token or by ctag, fetch changed cards, read the grid rows, match old entries to
 * rows, decide per entry, apply the planned row changes and save the book, send the writes, then
 * store the new token or ctag and next_. decide() fills the row change lists and writes_, which
 * applyToBook() and write() then consume. The SyncReport collects the counts and the outcome that
 * stopped the run, and message() turns them into text.
 */
#include "exchange/BookSync.h"

#include "exchange/CardDavXml.h"

#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "book/PhotoName.h"
#include "exchange/SyncMerge.h"
#include "exchange/SyncState.h"
#include "exchange/VCardImport.h"

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace lv::exchange {

namespace {

using carddav::Failure;
using carddav::Outcome;

// Sync files are written again after this many cards, so a sync broken off while
// sending thousands of cards does not send them all again.
constexpr int kSaveStateEvery = 1000;
// A card changed again between our fetch and our write is fetched and merged this
// often before the sync gives up on it for this time.
constexpr int kPreconditionRetries = 3;

// Returns a random version-4 UUID as 36 lowercase hex characters with dashes. The static runs
// sodium_init once before the first randombytes_buf, the version and variant bits are then forced
// into bytes 6 and 8, and snprintf writes 36 characters plus the terminator into out[37].
std::string newUid()
{
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    unsigned char b[16];
    randombytes_buf(b, sizeof b);
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // the variant of RFC 4122
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return out;
}

bool isEmptyContact(const SyncFields& f)
{
    // Element 0 is left out of the test, so a row counts as empty when every field from index 1 on
    // is empty.
    return std::all_of(f.begin() + 1, f.end(), [](const std::string& s) { return s.empty(); });
}

// The 12 cells a card carries as text: a picture is named differently on each side.
std::uint64_t textHash(SyncFields f)
{
    // f is a copy taken by value, so clearing the photo here leaves the caller's fields untouched.
    f[book::kColPhoto].clear();
    return fieldsHash(f);
}

// What the server says of one card this time.
struct ServerCard {
    // The href as the server wrote it; server_ keys it through comparablePath.
    std::string href;
    std::string etag;
    // Set by a removal in the change list, by a full listing that lacks a known href, or by a
    // fetch that did not return the card.
    bool deleted = false;
    // True only when readSyncCard parsed the fetched data; an unparsed card is treated neither as
    // changed nor as new.
    bool fetched = false;
    SyncCard card;
};

// A write to make on the server.
struct Write {
    enum class Kind { Put, Delete } kind = Kind::Put;
    std::size_t entry = 0; // index into the new state's entries
    std::string card;
    std::string ifMatch;   // empty: a new card
    int row = 0;           // the row it came from, 0 for none
    // The card as at the last sync (for a new card, as sent), to merge against when
    // the server says it changed since.
    SyncFields baseFields;
    std::vector<std::string> baseLines;
    std::uint64_t basePhotoHash = 0;
};

// One sync run. It holds references to the book, client, options and report, so all of them must
// outlive it, as they do for the temporary made in syncBook.
class SyncRun {
public:
    SyncRun(book::ContactBook& book, carddav::Client& client, const SyncOptions& options, SyncReport& report)
        : book_(book), client_(client), options_(options), report_(report),
          photoDir_(book::photoFolder(book.programDirectory())), statePath_(book.dataPath(kSyncFileName))
    {
    }

    void run();

private:
    // Records the outcome and returns false, so a step can end with return fail(o).
    bool fail(const Outcome& o)
    {
        report_.outcome = o;
        return false;
    }
    // With no callback the run always goes on; a callback returning false cancels it.
    bool progress(int done, int total) const { return !options_.progress || options_.progress(done, total); }
    bool cancelled()
    {
        report_.outcome = {Failure::Cancelled, 0, {}};
        return false;
    }

    bool loadState();
    bool listServer(const carddav::CollectionState& collection);
    bool fetchChanged();
    void readRows();
    void matchRows();
    // Links the lowest row of range (key, row) pairs that no contact has yet and returns
    // it, or 0 when every one is taken.
    template <typename Range>
    int takeFreeRow(Range range)
    {
        // Row numbers start at 1, so 0 means none. The scan keeps the smallest free row in the
        // range and marks it linked; for example, with rows 7, 3 and 5 under one key and row 3
        // already linked, it returns 5.
        int best = 0;
        for (auto it = range.first; it != range.second; ++it)
            if (!rowLinked_[static_cast<std::size_t>(it->second)] && (best == 0 || it->second < best))
                best = it->second;
        if (best != 0)
            rowLinked_[static_cast<std::size_t>(best)] = true;
        return best;
    }
    void decide();
    SyncFields photoNamed(const SyncCard& card) const;
    std::string photoBytes(std::string_view name) const;
    void putCard(std::size_t entryIndex, const SyncFields& fields, const std::vector<std::string>& original,
                 const SyncFields& originalFields, const std::string& ifMatch, int row);
    bool applyToBook();
    bool write();
    // Writes sync.ctk with the writes up to lastDone made.
    void savePartial(int lastDone, const std::vector<bool>& gone) const;
    bool retryAfterPrecondition(Write& w);
    void adoptToken(const std::string& listedToken, bool tokenMode);

    book::ContactBook& book_;
    carddav::Client& client_;
    const SyncOptions& options_;
    SyncReport& report_;
    std::string photoDir_;
    std::string statePath_;

    SyncState old_;
    SyncState next_;
    // The server's cards this time, by href key; only what changed in token mode.
    std::unordered_map<std::string, ServerCard> server_;
    // True when the listing covers every card, so a known href missing from it counts as deleted
    // on the server.
    bool fullListing_ = false;
    // The token from the change list; adoptToken may replace it with a newer one before it is
    // stored.
    std::string listedToken_;

    // Data rows 1..N as fields; rowOf_[e] is the row of old entry e (0: deleted here).
    std::vector<SyncFields> rows_;
    // Indexed like rows_; false for blank rows and for the placeholder row.
    std::vector<bool> isContact_;
    std::vector<int> rowOf_;
    // Rows already claimed by an old entry or by a card new on the server; rows still free after
    // decide() are sent as new cards.
    std::vector<bool> rowLinked_;

    // Changes for the book.
    std::vector<std::pair<int, SyncFields>> rowSets_;
    std::vector<int> rowDeletes_;
    std::vector<SyncFields> rowAppends_;
    // Filled in decide() order and sent in that order by write().
    std::vector<Write> writes_;
};

bool SyncRun::loadState()
{
    const FileResult loaded = loadSyncState(statePath_, old_);
    // An EILSEQ result lets the run go on with whatever old_ holds; any other error ends it as a
    // protocol failure.
    if (!loaded.ok() && loaded.error != EILSEQ)
        return fail({Failure::Protocol, 0, fileErrorMessage(statePath_, loaded.error)});
    // Another address book's state says nothing about this one: start afresh (matching
    // the server's cards to equal rows, so nothing is doubled).
    if (old_.addressBook != client_.account().addressBook)
        old_ = SyncState{};
    // next_ starts with no entries but the address book; decide() fills it.
    old_.addressBook = client_.account().addressBook;
    next_.addressBook = old_.addressBook;
    return true;
}

bool SyncRun::listServer(const carddav::CollectionState& collection)
{
    std::vector<carddav::Resource> listed;
    // In token mode an empty stored token, or a change list the server marks as full, is a
    // complete listing.
    if (collection.syncCollection) {
        carddav::ChangeList changes = client_.changesSince(old_.token);
        if (!changes.outcome.ok())
            return fail(changes.outcome);
        fullListing_ = changes.full || old_.token.empty();
        listedToken_ = changes.newToken;
        listed = std::move(changes.changed);
        for (const std::string& href : changes.removed) {
            ServerCard& s = server_[carddav::comparablePath(href)];
            s.href = href;
            s.deleted = true;
        }
    } else {
        // An unchanged ctag returns with server_ empty, so decide() sees no change on the server.
        if (!old_.ctag.empty() && old_.ctag == collection.ctag)
            return true; // nothing changed there
        if (const Outcome o = client_.listAll(listed); !o.ok())
            return fail(o);
        fullListing_ = true;
    }
    for (carddav::Resource& r : listed) {
        // Keys go through comparablePath here and at every later lookup of an href, so each lookup
        // uses the same form.
        ServerCard& s = server_[carddav::comparablePath(r.href)];
        s.href = std::move(r.href);
        s.etag = std::move(r.etag);
    }
    if (fullListing_) {
        // Whatever we knew that the listing lacks is gone from the server.
        for (const SyncEntry& e : old_.entries)
            if (!e.etag.empty() && !server_.count(carddav::comparablePath(e.href))) {
                ServerCard& s = server_[carddav::comparablePath(e.href)];
                s.href = e.href;
                s.deleted = true;
            }
    }
    return true;
}

bool SyncRun::fetchChanged()
{
    // Only hrefs not known before, or whose listed etag differs from the stored one, are fetched;
    // an equal etag leaves fetched false.
    std::unordered_map<std::string, const SyncEntry*> known;
    for (const SyncEntry& e : old_.entries)
        known[carddav::comparablePath(e.href)] = &e;
    std::vector<std::string> hrefs;
    for (auto& [key, s] : server_) {
        if (s.deleted)
            continue;
        const auto k = known.find(key);
        if (k == known.end() || k->second->etag != s.etag)
            hrefs.push_back(s.href);
    }
    if (hrefs.empty())
        return true;
    if (!progress(0, static_cast<int>(hrefs.size())))
        return cancelled();
    std::vector<carddav::Card> cards;
    if (const Outcome o = client_.fetch(hrefs, cards); !o.ok())
        return fail(o);
    std::unordered_set<std::string> arrived;
    for (carddav::Card& c : cards) {
        const std::string key = carddav::comparablePath(c.href);
        ServerCard& s = server_[key];
        s.href = c.href;
        s.etag = c.etag;
        // readSyncCard's result decides fetched; the href and etag are recorded either way.
        s.fetched = readSyncCard(c.data, s.card);
        arrived.insert(key);
    }
    // A card deleted between the listing and the fetch is deleted.
    for (const std::string& href : hrefs)
        if (!arrived.count(carddav::comparablePath(href)))
            server_[carddav::comparablePath(href)].deleted = true;
    return true;
}

void SyncRun::readRows()
{
    const int n = book_.dataRowCount();
    // rows_, isContact_ and rowLinked_ are indexed by row number, with slot 0 unused.
    rows_.resize(static_cast<std::size_t>(n) + 1);
    isContact_.assign(static_cast<std::size_t>(n) + 1, false);
    rowLinked_.assign(static_cast<std::size_t>(n) + 1, false);
    std::array<std::string_view, book::kColumnCount> cells{};
    for (int r = 1; r <= n; ++r) {
        // cellTexts fills cells[1] onward with columns 1 to kColumnCount - 1; the copy below takes
        // them from kColName on.
        book_.grid().cellTexts(r, 1, book::kColumnCount - 1, cells.data() + 1);
        SyncFields& f = rows_[static_cast<std::size_t>(r)];
        for (int c = book::kColName; c < book::kColumnCount; ++c)
            f[static_cast<std::size_t>(c)] = cells[static_cast<std::size_t>(c)];
        // The placeholder and blank rows are no contacts.
        isContact_[static_cast<std::size_t>(r)] = !(book_.placeholder() && n == 1) && !isEmptyContact(f);
    }
}

void SyncRun::matchRows()
{
    // First every contact whose row is as it was, then by name those edited since.
    std::unordered_multimap<std::uint64_t, int> byHash;
    std::unordered_multimap<std::string, int> byName;
    // Rows go in from the bottom, but takeFreeRow takes the lowest free row among equal keys, so
    // duplicates are claimed top to bottom in entry order: with equal rows 4 and 9 and two entries
    // holding those fields, the first entry gets 4 and the second gets 9.
    for (int r = static_cast<int>(rows_.size()) - 1; r >= 1; --r) {
        if (!isContact_[static_cast<std::size_t>(r)])
            continue;
        byHash.emplace(fieldsHash(rows_[static_cast<std::size_t>(r)]), r);
        byName.emplace(rows_[static_cast<std::size_t>(r)][book::kColName], r);
    }
    rowOf_.assign(old_.entries.size(), 0);
    const auto take = [&](auto& index, const auto& key, std::size_t e) {
        rowOf_[e] = takeFreeRow(index.equal_range(key));
    };
    for (std::size_t e = 0; e < old_.entries.size(); ++e)
        take(byHash, fieldsHash(old_.entries[e].fields), e);
    // The name pass looks only at entries the hash pass left unmatched, so an exact match is never
    // taken by an earlier entry's name match; entries still at 0 count as deleted here.
    for (std::size_t e = 0; e < old_.entries.size(); ++e)
        if (rowOf_[e] == 0)
            take(byName, old_.entries[e].fields[book::kColName], e);
}

// A card with a photo is saved into photoDir_ and the name savePhoto returns goes into the photo
// cell; without a photo, the card's own photo cell is kept.
SyncFields SyncRun::photoNamed(const SyncCard& card) const
{
    SyncFields f = card.fields;
    if (!card.photo.empty())
        f[book::kColPhoto] = savePhoto(photoDir_, card.photo);
    return f;
}

std::string SyncRun::photoBytes(std::string_view name) const
{
    FileBuffer bytes;
    // An empty name and an unreadable file both give empty bytes, and the card is then written
    // without a photo.
    if (name.empty() || !readPhotoFile(photoDir_, name, bytes))
        return {};
    return std::string(bytes.view());
}

// Queues a Put for next_ entry entryIndex and updates that entry to the lines, fields and photo
// hash being sent; original and originalFields are handed to writeSyncCard along with the fields.
void SyncRun::putCard(std::size_t entryIndex, const SyncFields& fields, const std::vector<std::string>& original,
                      const SyncFields& originalFields, const std::string& ifMatch, int row)
{
    SyncEntry& e = next_.entries[entryIndex];
    const std::string photo = photoBytes(fields[book::kColPhoto]);
    Write w;
    w.entry = entryIndex;
    w.ifMatch = ifMatch;
    w.row = row;
    // Copied before e is overwritten below, so for an existing card the base is the entry as it
    // stood before this put.
    w.baseFields = e.fields;
    w.baseLines = e.lines;
    w.basePhotoHash = e.photoHash;
    std::vector<std::string> lines;
    w.card = writeSyncCard(fields, e.uid, original, originalFields, photo, toUtf8(fields[book::kColPhoto]), lines);
    e.lines = std::move(lines);
    e.fields = fields;
    e.photoHash = bytesHash(photo);
    if (ifMatch.empty()) {
        w.baseFields = e.fields;
        w.baseLines = e.lines;
        w.basePhotoHash = e.photoHash;
    }
    writes_.push_back(std::move(w));
}

void SyncRun::decide()
{
    std::unordered_set<std::string> knownHrefs;
    for (std::size_t i = 0; i < old_.entries.size(); ++i) {
        const SyncEntry& e = old_.entries[i];
        knownHrefs.insert(carddav::comparablePath(e.href));
        // 0 means no row matched this entry, that is, the contact was deleted here.
        const int row = rowOf_[i];
        const auto found = server_.find(carddav::comparablePath(e.href));
        const ServerCard* s = found == server_.end() ? nullptr : &found->second;
        // An empty stored etag marks a card written down by write() before sending whose answer
        // was never recorded.
        const bool pending = e.etag.empty();
        // A card written last time whose answer never came, and that the server does
        // not list now, never arrived: it is new again.
        const bool serverGone = (s && s->deleted) || (pending && !s);
        // A card counts as changed on the server only when it was fetched, parsed and carries a
        // new etag.
        const bool serverChanged = s && !s->deleted && s->fetched && s->etag != e.etag;

        if (row == 0) {
            // Deleted here.
            if (serverGone)
                continue;
            if (serverChanged) {
                const SyncFields thenFields = fieldsOfLines(e.lines);
                // Compared with the card as sent at the last sync, rebuilt from the stored lines;
                // a new etag with equal text and photo still leads to the delete below.
                if (s->card.fields != thenFields || bytesHash(s->card.photo) != e.photoHash) {
                    // Changed there since: the change wins over the deletion.
                    SyncEntry& n = next_.entries.emplace_back(e);
                    n.fields = photoNamed(s->card);
                    n.etag = s->etag;
                    n.lines = s->card.lines;
                    n.photoHash = bytesHash(s->card.photo);
                    rowAppends_.push_back(n.fields);
                    ++report_.downloaded;
                    continue;
                }
            }
            Write w;
            w.kind = Write::Kind::Delete;
            w.entry = next_.entries.size();
            // When the server's card changed but matches the last sync, the delete is conditional
            // on the new etag; a mismatch in write() leads to retryAfterPrecondition.
            w.ifMatch = serverChanged ? s->etag : e.etag;
            w.baseFields = e.fields;
            w.baseLines = e.lines;
            w.basePhotoHash = e.photoHash;
            // write() marks the entry gone once the delete succeeds, and it is dropped from next_
            // then.
            next_.entries.push_back(e); // kept until the server has deleted it
            writes_.push_back(std::move(w));
            continue;
        }

        const SyncFields& local = rows_[static_cast<std::size_t>(row)];
        const bool localChanged = local != e.fields;
        if (serverGone) {
            // For example, a row unchanged since a confirmed sync follows the server's deletion; a
            // row changed here, or a card that never arrived, is sent again under the same href
            // with an empty ifMatch.
            if (!localChanged && !pending) {
                rowDeletes_.push_back(row);
                ++report_.deletedHere;
                continue;
            }
            // Changed here, or never arrived: it goes to the server as a new card.
            next_.entries.push_back(e);
            next_.entries.back().etag.clear();
            putCard(next_.entries.size() - 1, local, e.lines, fieldsOfLines(e.lines), {}, row);
            continue;
        }
        // thenFields is the server's card at the last sync; nowFields is the server's card now, or
        // that same base when it is unchanged.
        const SyncFields thenFields = fieldsOfLines(e.lines);
        const SyncFields& nowFields = serverChanged ? s->card.fields : thenFields;
        const bool photoChanged = serverChanged && bytesHash(s->card.photo) != e.photoHash;
        const std::string photoName =
            photoChanged && !s->card.photo.empty() ? savePhoto(photoDir_, s->card.photo) : std::string();
        // The photo handed to the merge is the newly saved server photo when it changed, otherwise
        // the name from the last sync.
        const MergeResult m =
            mergeContact({e.fields, local, thenFields, nowFields, photoChanged,
                          photoChanged ? photoName : e.fields[book::kColPhoto]});
        report_.conflicts += m.conflicts;
        if (m.rowChanged) {
            rowSets_.emplace_back(row, m.fields);
            ++report_.updatedHere;
        }
        // The new entry starts as the old one and takes the server's etag, lines and photo hash
        // when the card changed there.
        SyncEntry& n = next_.entries.emplace_back(e);
        if (serverChanged) {
            n.etag = s->etag;
            n.lines = s->card.lines;
            n.photoHash = bytesHash(s->card.photo);
        }
        if (m.cardChanged) {
            // Kept as it was until the server has the card: a sync broken off before
            // then still sees this side's change.
            const std::string ifMatch = n.etag;
            n = e;
            putCard(next_.entries.size() - 1, m.fields, serverChanged ? s->card.lines : e.lines, nowFields, ifMatch, row);
            continue;
        }
        // Nothing to send: the entry keeps the server's etag and lines with the merged fields.
        n.fields = m.fields;
    }

    // Cards new on the server: one equal to a row that is new here is that row (a
    // first sync of two copies of one book, or a sync broken off after adding rows).
    std::unordered_multimap<std::uint64_t, int> freeRows;
    // Indexed by textHash, so a row and a card whose photo files are named differently still
    // match.
    for (int r = static_cast<int>(rows_.size()) - 1; r >= 1; --r)
        if (isContact_[static_cast<std::size_t>(r)] && !rowLinked_[static_cast<std::size_t>(r)])
            freeRows.emplace(textHash(rows_[static_cast<std::size_t>(r)]), r);
    std::vector<const ServerCard*> arrivals;
    for (const auto& [key, s] : server_)
        if (!s.deleted && s.fetched && !knownHrefs.count(key))
            arrivals.push_back(&s);
    // Sorted by href so rows are appended in the same order whatever the hash map's order.
    std::sort(arrivals.begin(), arrivals.end(), [](const ServerCard* a, const ServerCard* b) { return a->href < b->href; });
    for (const ServerCard* s : arrivals) {
        SyncEntry& n = next_.entries.emplace_back();
        // A card without a UID uses its href as the entry's uid.
        n.uid = s->card.uid.empty() ? s->href : s->card.uid;
        n.href = s->href;
        n.etag = s->etag;
        n.lines = s->card.lines;
        n.photoHash = bytesHash(s->card.photo);
        // A matched row takes the card as it is: no row is appended and nothing counts as
        // downloaded.
        if (const int row = takeFreeRow(freeRows.equal_range(textHash(s->card.fields)))) {
            n.fields = rows_[static_cast<std::size_t>(row)];
            continue;
        }
        n.fields = photoNamed(s->card);
        rowAppends_.push_back(n.fields);
        ++report_.downloaded;
    }

    // Rows new here.
    for (int r = 1; r < static_cast<int>(rows_.size()); ++r) {
        if (!isContact_[static_cast<std::size_t>(r)] || rowLinked_[static_cast<std::size_t>(r)])
            continue;
        SyncEntry& n = next_.entries.emplace_back();
        n.uid = newUid();
        n.href = client_.hrefForNewCard(n.uid);
        putCard(next_.entries.size() - 1, rows_[static_cast<std::size_t>(r)], {}, {}, {}, r);
    }
}

// Runs once after decide() and again after write() when retries planned row changes. Cells are set
// only where their text differs, appends fill the placeholder row first, and the book is saved to
// book.ctk even when only earlier unsaved edits need it.
bool SyncRun::applyToBook()
{
    if (rowSets_.empty() && rowDeletes_.empty() && rowAppends_.empty()) {
        if (!book_.isModified())
            return true;
    } else {
        ui::grid::GridModel& grid = book_.grid();
        const auto setRow = [&](int row, const SyncFields& f) {
            for (int c = book::kColName; c < book::kColumnCount; ++c)
                if (grid.cellText(row, c) != f[static_cast<std::size_t>(c)])
                    grid.SetCellText(row, c, f[static_cast<std::size_t>(c)]);
        };
        for (const auto& [row, fields] : rowSets_)
            setRow(row, fields);
        for (const SyncFields& f : rowAppends_) {
            int row;
            if (book_.placeholder()) {
                book_.setPlaceholder(false);
                row = 1;
            } else {
                // InsertRow returns the number of the row it added, which setRow then fills.
                row = grid.InsertRow(" ");
            }
            setRow(row, f);
        }
        std::sort(rowDeletes_.begin(), rowDeletes_.end());
        // Deleting from the highest row down keeps each remaining number pointing at the row
        // decide() meant, since a deletion only shifts the rows after it.
        for (auto it = rowDeletes_.rbegin(); it != rowDeletes_.rend(); ++it)
            grid.DeleteRow(*it);
        if (book_.dataRowCount() == 0)
            book_.appendPlaceholderRow();
        book_.RenumberRows();
        book_.setRecordCountText(book::totalText(book_.dataRowCount()));
        book_.RefreshNameIcons();
        book_.SetModified();
    }
    // The book goes to disk before sync.ctk says what was sent.
    if (!book_.SaveBook(book_.dataPath(book::kBookFileName)).ok()) {
        // message() reports this before any outcome, and run() stops before anything is sent to
        // the server.
        report_.bookSaveFailed = true;
        return false;
    }
    book_.SetSaved();
    return true;
}

// Up to kPreconditionRetries rounds of fetching the card again, deciding anew and sending with the
// fetched etag; another 412 starts the next round.
bool SyncRun::retryAfterPrecondition(Write& w)
{
    // Someone changed the card since we read it: read it again, merge, try again.
    SyncEntry& n = next_.entries[w.entry];
    const SyncFields thenFields = fieldsOfLines(w.baseLines);
    for (int attempt = 0; attempt < kPreconditionRetries; ++attempt) {
        std::vector<carddav::Card> cards;
        if (const Outcome o = client_.fetch({n.href}, cards); !o.ok())
            return fail(o);
        if (cards.empty()) {
            // Deleted meanwhile: a deletion is done; a change is sent as new next time.
            if (w.kind == Write::Kind::Delete)
                n.etag.clear();
            return true;
        }
        SyncCard card;
        readSyncCard(cards.front().data, card);
        const bool photoChanged = bytesHash(card.photo) != w.basePhotoHash;
        const std::string photoName = photoChanged && !card.photo.empty() ? savePhoto(photoDir_, card.photo) : "";
        if (w.kind == Write::Kind::Delete) {
            // An unchanged card is deleted again with its new etag; a changed one is kept and
            // restored as a row, the change winning over the deletion as in decide().
            if (card.fields == thenFields && !photoChanged) {
                w.ifMatch = cards.front().etag;
            } else {
                n.fields = photoNamed(card);
                n.etag = cards.front().etag;
                n.lines = card.lines;
                n.photoHash = bytesHash(card.photo);
                rowAppends_.push_back(n.fields);
                ++report_.downloaded;
                return true;
            }
        } else {
            // sent is what putCard gave the entry and stands as the local side of the merge; base
            // is the entry from before that put.
            const SyncFields sent = n.fields;
            const SyncFields& base = w.baseFields;
            const MergeResult m = mergeContact(
                {base, sent, thenFields, card.fields, photoChanged, photoChanged ? photoName : base[book::kColPhoto]});
            report_.conflicts += m.conflicts;
            if (m.rowChanged && w.row > 0)
                rowSets_.emplace_back(w.row, m.fields);
            // When the merge leaves nothing to send, the entry takes the server's card and etag
            // and no write is made.
            if (!m.cardChanged) {
                n.fields = m.fields;
                n.etag = cards.front().etag;
                n.lines = card.lines;
                n.photoHash = bytesHash(card.photo);
                return true;
            }
            const std::string photo = photoBytes(m.fields[book::kColPhoto]);
            std::vector<std::string> lines;
            w.card = writeSyncCard(m.fields, n.uid, card.lines, card.fields, photo,
                                   toUtf8(m.fields[book::kColPhoto]), lines);
            n.fields = m.fields;
            n.lines = std::move(lines);
            n.photoHash = bytesHash(photo);
            w.ifMatch = cards.front().etag;
        }
        std::string etag;
        const Outcome o = w.kind == Write::Kind::Delete ? client_.remove(n.href, w.ifMatch)
                                                        : client_.put(n.href, w.card, w.ifMatch, etag);
        // A delete that finds the card already gone counts as done.
        if (o.ok() || (w.kind == Write::Kind::Delete && o.failure == Failure::NotFound)) {
            n.etag = w.kind == Write::Kind::Delete ? std::string() : etag;
            return true;
        }
        if (o.failure != Failure::PreconditionFailed)
            return fail(o);
    }
    // Reached only when every round ended in a precondition failure; the run then stops with
    // status 412.
    return fail({Failure::PreconditionFailed, 412, {}});
}

bool SyncRun::write()
{
    // The book holds what decide() planned; what a retry below plans is applied after.
    rowSets_.clear();
    rowAppends_.clear();
    rowDeletes_.clear();
    // New cards are written down before they are sent: a sync broken off after the
    // server took one then knows the card, and does not add it twice.
    if (std::any_of(writes_.begin(), writes_.end(),
                    [](const Write& w) { return w.kind == Write::Kind::Put && w.ifMatch.empty(); })) {
        // The old state plus each new card with an empty etag is saved before any send.
        SyncState pending = old_;
        for (const Write& w : writes_)
            if (w.kind == Write::Kind::Put && w.ifMatch.empty()) {
                SyncEntry e = next_.entries[w.entry];
                e.etag.clear();
                pending.entries.push_back(std::move(e));
            }
        if (const FileResult saved = saveSyncState(statePath_, pending); !saved.ok())
            return fail({Failure::Protocol, 0, fileErrorMessage(statePath_, saved.error)});
    }
    // Indexed by next_ entry; marks entries deleted on the server, which are dropped at the end.
    std::vector<bool> gone(next_.entries.size(), false);
    const int total = static_cast<int>(writes_.size());
    for (int i = 0; i < total; ++i) {
        Write& w = writes_[static_cast<std::size_t>(i)];
        if (!progress(i, total))
            return cancelled();
        SyncEntry& n = next_.entries[w.entry];
        if (w.kind == Write::Kind::Delete) {
            const Outcome o = client_.remove(n.href, w.ifMatch);
            if (o.ok() || o.failure == Failure::NotFound) {
                gone[w.entry] = true;
                ++report_.deletedThere;
                continue;
            }
            if (o.failure != Failure::PreconditionFailed)
                return fail(o);
            if (!retryAfterPrecondition(w))
                return false;
            // The retry clears the etag when the delete went through or the card was already gone.
            gone[w.entry] = n.etag.empty();
        } else {
            std::string etag;
            ++report_.puts;
            const Outcome o = client_.put(n.href, w.card, w.ifMatch, etag);
            if (o.ok())
                n.etag = etag;
            else if (o.failure != Failure::PreconditionFailed)
                return fail(o);
            else if (!retryAfterPrecondition(w))
                return false;
            // The counter follows w.ifMatch as it stands after any retry.
            ++(w.ifMatch.empty() ? report_.uploaded : report_.updatedThere);
        }
        // Every kSaveStateEvery writes, skipped once retries have planned book changes that are
        // not applied yet.
        if ((i + 1) % kSaveStateEvery == 0 && rowSets_.empty() && rowAppends_.empty())
            savePartial(i, gone);
    }
    // Applies what retries planned and saves the book again.
    if ((!rowSets_.empty() || !rowAppends_.empty()) && !applyToBook())
        return false;
    std::vector<SyncEntry> kept;
    kept.reserve(next_.entries.size());
    for (std::size_t k = 0; k < next_.entries.size(); ++k)
        if (!gone[k])
            kept.push_back(std::move(next_.entries[k]));
    next_.entries = std::move(kept);
    return true;
}

void SyncRun::savePartial(int lastDone, const std::vector<bool>& gone) const
{
    // What is sent so far, and the rest as it was before this sync; no token, so the
    // next sync lists everything and compares.
    SyncState partial = old_;
    partial.token.clear();
    partial.ctag.clear();
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t k = 0; k < partial.entries.size(); ++k)
        index[carddav::comparablePath(partial.entries[k].href)] = k;
    std::vector<bool> drop(partial.entries.size(), false);
    // For each write done so far: an entry not in the old state is added unless gone, an old entry
    // now gone is dropped, and any other entry is replaced by its new state. For example, after a
    // put to a new href, a delete and an update, the state gains one entry, loses one and changes
    // one.
    for (int k = 0; k <= lastDone; ++k) {
        const Write& done = writes_[static_cast<std::size_t>(k)];
        const SyncEntry& e = next_.entries[done.entry];
        const auto at = index.find(carddav::comparablePath(e.href));
        if (at == index.end()) {
            if (!gone[done.entry])
                partial.entries.push_back(e);
        } else if (gone[done.entry]) {
            drop[at->second] = true;
        } else {
            partial.entries[at->second] = e;
        }
    }
    std::vector<SyncEntry> kept;
    // drop covers only the old entries, so appended ones are always kept.
    for (std::size_t k = 0; k < partial.entries.size(); ++k)
        if (k >= drop.size() || !drop[k])
            kept.push_back(std::move(partial.entries[k]));
    partial.entries = std::move(kept);
    (void)saveSyncState(statePath_, partial);
}

void SyncRun::adoptToken(const std::string& listedToken, bool tokenMode)
{
    // Only token mode has a token; ctag mode is handled in run().
    if (!tokenMode)
        return;
    next_.token = listedToken;
    if (writes_.empty())
        return;
    // Our own writes come after the listed token. When nothing but them changed since,
    // the newer token saves listing them again next time; anything else, and the next
    // sync starts from the listed token and sees it.
    carddav::ChangeList since = client_.changesSince(listedToken);
    if (!since.outcome.ok() || since.full)
        return;
    std::unordered_map<std::string, const SyncEntry*> ours;
    for (const SyncEntry& e : next_.entries)
        ours[carddav::comparablePath(e.href)] = &e;
    for (const carddav::Resource& r : since.changed) {
        const auto it = ours.find(carddav::comparablePath(r.href));
        // Any change that is not one of ours with the etag we stored, or any removal of one of our
        // cards, keeps the listed token, so the next sync still lists it.
        if (it == ours.end() || it->second->etag.empty() || it->second->etag != r.etag)
            return;
    }
    for (const std::string& href : since.removed)
        if (ours.count(carddav::comparablePath(href)))
            return;
    next_.token = since.newToken;
}

void SyncRun::run()
{
    if (!loadState())
        return;
    const carddav::CollectionState collection = client_.state();
    if (!collection.outcome.ok()) {
        fail(collection.outcome);
        return;
    }
    if (!listServer(collection) || !fetchChanged())
        return;
    readRows();
    matchRows();
    decide();
    // The book is saved before anything is sent to the server.
    if (!applyToBook())
        return;
    if (!write())
        return;
    adoptToken(listedToken_, collection.syncCollection);
    if (!collection.syncCollection)
        next_.ctag = writes_.empty() ? collection.ctag : std::string();
    if (const FileResult saved = saveSyncState(statePath_, next_); !saved.ok())
        fail({Failure::Protocol, 0, fileErrorMessage(statePath_, saved.error)});
}

} // namespace

std::string SyncReport::message() const
{
    // A failed book save comes first, then a failed outcome, then the counts.
    if (bookSaveFailed)
        return gbk("通讯录无法保存，没有同步。");
    if (!outcome.ok())
        return gbk("同步没有完成: ") + carddav::describe(outcome);
    char text[512];
    std::snprintf(text, sizeof text, "%s", gbk("同步完成。").c_str());
    std::string out = text;
    const auto count = [&](int n, const char* utf8) {
        if (n > 0)
            out += "\n" + gbk(utf8) + std::to_string(n);
    };
    count(downloaded, "从服务器新增联系人: ");
    count(updatedHere, "按服务器更新联系人: ");
    count(deletedHere, "按服务器删除联系人: ");
    count(uploaded, "上传新联系人: ");
    count(updatedThere, "在服务器上更新联系人: ");
    count(deletedThere, "在服务器上删除联系人: ");
    count(conflicts, "两边都改过的字段（服务器的值已记入备注）: ");
    // No count was above zero, so the text is still the bare headline and a line saying nothing
    // changed is added.
    if (out == gbk("同步完成。"))
        out += gbk("\n两边都没有变化。");
    return out;
}

SyncReport syncBook(book::ContactBook& book, const carddav::Account& account, const SyncOptions& options)
{
    SyncReport report;
    carddav::Account chosen = account;
    // With no address book given, discovery runs with the same account and the first address book
    // found is used.
    if (chosen.addressBook.empty()) {
        carddav::Client finder(account);
        const carddav::Discovery found = finder.discover();
        if (!found.outcome.ok()) {
            report.outcome = found.outcome;
            return report;
        }
        if (found.addressBooks.empty()) {
            report.outcome = {Failure::NotAddressBook, 0, {}};
            return report;
        }
        chosen.addressBook = found.addressBooks.front().url;
    }
    // The client is built for the chosen address book, which loadState compares with the one in
    // sync.ctk.
    carddav::Client client(chosen);
    SyncRun(book, client, options, report).run();
    return report;
}

} // namespace lv::exchange
