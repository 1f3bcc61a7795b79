// The sync's two readers of outside input on any bytes. As sync.ctk: what is read
// writes back to bytes that read the same again. As a server's card: its cells hold
// no comma and no line break. A card as a CardDAV server serves one (UTF-8 text
// without control bytes, and none of 2.1's quoted-printable, which 3.0 and 4.0
// forbid) also keeps its cells through its own lines, and written back with nothing
// changed still carries them and its picture.

#include "FuzzSupport.h"
#include "Utf8.h"

#include "base/Text.h"
#include "exchange/SyncCard.h"
#include "exchange/SyncState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

using namespace lv;
using namespace lv::exchange;

bool sameState(const SyncState& a, const SyncState& b)
{
    if (a.addressBook != b.addressBook || a.token != b.token || a.ctag != b.ctag || a.entries.size() != b.entries.size())
        return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const SyncEntry& x = a.entries[i];
        const SyncEntry& y = b.entries[i];
        if (x.uid != y.uid || x.href != y.href || x.etag != y.etag || x.fields != y.fields || x.hash != y.hash ||
            x.photoHash != y.photoHash || x.lines != y.lines)
            return false;
    }
    return true;
}

void checkState(std::string_view bytes)
{
    SyncState first;
    if (!readSyncState(bytes, first))
        return;
    SyncState second;
    FUZZ_CHECK(readSyncState(writeSyncState(first), second));
    // A cell with a line break cannot come back from a line of its own: such a file
    // was not written by us, and only the rest is held to the round trip.
    for (const SyncEntry& e : first.entries)
        for (const std::string& cell : e.fields)
            if (cell.find_first_of("\r\n") != std::string::npos)
                return;
    FUZZ_CHECK(sameState(first, second));
}

void checkCard(std::string_view bytes)
{
    SyncCard card;
    if (!readSyncCard(bytes, card))
        return;
    for (const std::string& cell : card.fields)
        FUZZ_CHECK(cell.find_first_of(",\r\n") == std::string::npos);
    const bool plainText = fuzz::isValidUtf8(bytes) &&
                           std::none_of(bytes.begin(), bytes.end(),
                                        [](char c) {
                                            return static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n' &&
                                                   c != '\t';
                                        }) &&
                           text::toUpperAscii(bytes).find("QUOTED-PRINTABLE") == std::string::npos;
    if (!plainText)
        return;
    FUZZ_CHECK(fieldsOfLines(card.lines) == card.fields);
    std::vector<std::string> lines;
    const std::string text =
        writeSyncCard(card.fields, card.uid.empty() ? "u" : card.uid, card.lines, card.fields, card.photo, "p.jpg", lines);
    SyncCard back;
    FUZZ_CHECK(readSyncCard(text, back));
    FUZZ_CHECK(back.fields == card.fields);
    FUZZ_CHECK(back.photo == card.photo);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::asText(data, size);
    checkState(bytes);
    checkCard(bytes);
    return 0;
}
