#pragma once
// sync.ctk: what the book and the server held at the last sync, so the next one can
// tell which side changed what. A text file of our own, GBK and CR LF like the book:
//
//   LORVANE SYNC 1
//   address-book<TAB>https://dav.example.com/alice/contacts/
//   token<TAB>http://radicale.org/ns/sync/4f1c...
//   ctag<TAB>"4f1c..."
//   contact<TAB>uid<TAB>href<TAB>etag<TAB>hash of the fields<TAB>hash of the picture
//   fields<TAB>the 13 cells joined by ",", as a line of the book
//   line<TAB>a content line of the card as the server holds it (one record each)
//
// Tabs, line breaks and backslashes inside a value are written "\t", "\r", "\n", "\\".
// A record the reader does not know is passed over, so a later version can add some.

#include "base/FileResult.h"
#include "exchange/SyncCard.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv::exchange {

// One contact as it was when last synced.
struct SyncEntry {
    std::string uid;
    std::string href;
    std::string etag;          // empty: written, but the server's answer is not known yet
    SyncFields fields;         // the row's cells after the sync
    std::uint64_t hash = 0;    // fieldsHash(fields)
    std::uint64_t photoHash = 0; // bytesHash of the card's picture
    std::vector<std::string> lines; // the card's content lines (no picture)
};

struct SyncState {
    std::string addressBook;
    std::string token;
    std::string ctag;
    std::vector<SyncEntry> entries;
};

// Reads sync.ctk's bytes; false when they are no sync file of ours.
bool readSyncState(std::string_view bytes, SyncState& out);
// Returns the bytes of a sync file.
std::string writeSyncState(const SyncState& state);

// Loads a sync file; a missing file is an empty state and fine.
[[nodiscard]] FileResult loadSyncState(const std::string& path, SyncState& out);
// Replaces a sync file atomically.
[[nodiscard]] FileResult saveSyncState(const std::string& path, const SyncState& state);

} // namespace lv::exchange
