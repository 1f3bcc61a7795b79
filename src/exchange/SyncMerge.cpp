/*
 * Applies the three-way rule column by column: a side that changed wins, and a column changed
 * differently on both sides keeps the local value while the server's value goes into the remark. A
 * second pass compares the merged row with the local row and with the card to set the two change
 * flags.
 */
#include "exchange/SyncMerge.h"

#include "base/Gbk.h"
#include "book/ContactBook.h"

namespace lv::exchange {

std::string withConflictNote(const std::string& remark, int column, const std::string& serverValue)
{
    static const std::string label = gbk("同步冲突:");
    const std::string note = label + book::columnTitle(column) + ":" + serverValue;
    // The note holds both the column and the value, so repeating a sync with the same conflict
    // adds nothing.
    if (remark.find(note) != std::string::npos)
        return remark;
    if (remark.empty())
        return note;
    return remark + " " + note;
}

MergeResult mergeContact(const MergeInput& in)
{
    MergeResult r;
    std::vector<std::pair<int, std::string>> notes;
    for (int col = book::kColName; col < book::kColumnCount; ++col) {
        const auto c = static_cast<std::size_t>(col);
        const bool photo = col == book::kColPhoto;
        const std::string& now = photo ? in.serverPhotoName : in.serverNow[c];
        // The picture is compared through the caller's flag and saved file name, not through
        // serverNow's cell.
        const bool serverChanged = photo ? in.serverPhotoChanged : in.serverNow[c] != in.serverThen[c];
        const bool localChanged = in.local[c] != in.base[c];
        if (!serverChanged) {
            r.fields[c] = in.local[c];
        } else if (!localChanged || in.local[c] == now) {
            r.fields[c] = now;
        } else {
            r.fields[c] = in.local[c];
            notes.emplace_back(col, now);
        }
    }
    // Notes are appended only after every column is merged, so the remark's own merge, which may
    // itself conflict, cannot drop them. Example: base and serverThen "A", local "B", serverNow
    // "C" keeps "B" and appends the note for "C".
    std::string& remark = r.fields[book::kColRemark];
    for (const auto& [col, value] : notes) {
        remark = withConflictNote(remark, col, value);
        ++r.conflicts;
    }
    for (int col = book::kColName; col < book::kColumnCount; ++col) {
        const auto c = static_cast<std::size_t>(col);
        if (r.fields[c] != in.local[c])
            r.rowChanged = true;
        // What the card holds already, or what the last sync wrote and this side kept,
        // needs no writing: a value the card could not carry exactly would be sent at
        // every sync otherwise.
        const bool onCard = col == book::kColPhoto ? (!in.serverPhotoChanged && r.fields[c] == in.base[c]) ||
                                                         r.fields[c] == in.serverPhotoName
                                                   : r.fields[c] == in.serverNow[c];
        if (!onCard && r.fields[c] != in.base[c])
            r.cardChanged = true;
    }
    return r;
}

} // namespace lv::exchange
