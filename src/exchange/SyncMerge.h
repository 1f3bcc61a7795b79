#pragma once
// The three-way rule of the sync, for one contact: what the row and the server's card
// become, given what both held at the last sync. No files, no network: the rule alone.

#include "exchange/SyncCard.h"

#include <string>

namespace lv::exchange {

// One contact's three versions. The server's are as the card's lines carry them, so a
// value the table cannot hold exactly (a line break, a comma) is compared as the
// table would hold it on both sides and never taken for a change.
struct MergeInput {
    const SyncFields& base;         // the row at the last sync
    const SyncFields& local;        // the row now
    const SyncFields& serverThen;   // the card at the last sync
    const SyncFields& serverNow;    // the card now
    bool serverPhotoChanged = false;
    std::string serverPhotoName;    // the card's picture as saved in the photo folder now
};

struct MergeResult {
    SyncFields fields;   // the row after the sync
    int conflicts = 0;   // fields changed differently on both sides
    bool rowChanged = false;  // fields differ from local
    bool cardChanged = false; // the server must be sent fields
};

// Merges field by field: a field changed on one side takes that side's value; one
// changed differently on both keeps the local value, and the server's goes into the
// remark as "同步冲突:<column>:<value>" (once, however often the sync is repeated).
MergeResult mergeContact(const MergeInput& in);

// Returns the remark with a conflict note appended, unless it holds that note already.
std::string withConflictNote(const std::string& remark, int column, const std::string& serverValue);

} // namespace lv::exchange
