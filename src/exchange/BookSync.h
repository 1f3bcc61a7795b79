#pragma once
// Two-way sync of the book with one CardDAV address book. The book has no contact
// identifiers, so sync.ctk beside it remembers each synced contact as it was at the
// last sync (its card's UID, href and ETag, its 13 fields and their hash, the card's
// properties the table has no column for); a sync finds the rows of those contacts
// again, sees what changed on each side since, and merges field by field:
//
//   changed here only   -> the server gets this side's value
//   changed there only  -> the row gets the server's value
//   changed differently -> the row keeps its value; the server's goes into the remark
//                          after "同步冲突:", so nothing is lost
//
// Order of writing, so that a sync broken off at any point leaves the book and
// sync.ctk consistent and the next sync completes it: the server's changes go into
// the rows and the book is saved; then sync.ctk records the cards about to be
// written; then the cards are written, each under its ETag; then sync.ctk is written
// again with what the server now holds.

#include "exchange/CardDav.h"

#include <functional>
#include <string>

namespace lv::book {
class ContactBook;
}

namespace lv::exchange {

inline constexpr std::string_view kSyncFileName = "sync.ctk";

// What a sync did.
struct SyncReport {
    carddav::Outcome outcome;  // the failure that stopped it, if one did
    bool bookSaveFailed = false; // the book could not be saved; nothing was sent
    int downloaded = 0;        // rows added from new server cards
    int updatedHere = 0;       // rows changed by server changes
    int deletedHere = 0;       // rows deleted because the server deleted their card
    int uploaded = 0;          // new cards written to the server
    int updatedThere = 0;      // cards changed on the server
    int deletedThere = 0;      // cards deleted on the server
    int conflicts = 0;         // fields both sides changed differently
    int puts = 0;              // PUT requests made
    bool ok() const { return outcome.ok() && !bookSaveFailed; }
    // Returns what the user is told, GBK: the counts, or what failed.
    std::string message() const;
};

struct SyncOptions {
    // Told the step's work done out of total; returning false cancels.
    std::function<bool(int done, int total)> progress;
};

// Syncs the whole book (hidden rows too) with the account's address book and saves
// the book when a row changed. A book with unsaved changes is saved with them: the
// server then holds them.
SyncReport syncBook(book::ContactBook& book, const carddav::Account& account, const SyncOptions& options = {});

} // namespace lv::exchange
