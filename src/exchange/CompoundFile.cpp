#include "exchange/CompoundFile.h"

#include "exchange/LittleEndian.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace lv::exchange {

namespace {

constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

constexpr std::size_t kEntriesPerSector = kSectorSize / 4;  // allocation-table entries
constexpr std::size_t kHeaderDifatEntries = 109;            // table sectors the header lists
constexpr std::size_t kDifatEntriesPerSector = kEntriesPerSector - 1; // the last links on
constexpr std::size_t kDirectoryEntrySize = 128;

enum EntryType : unsigned { kUnused = 0, kStream = 2, kRoot = 5 };

std::size_t sectorsFor(std::size_t bytes) { return (bytes + kSectorSize - 1) / kSectorSize; }

// Appends one directory entry: its name, type, black in the red-black tree, no
// siblings, and its child, first sector and size.
void putEntry(std::string& out, std::u16string_view name, EntryType type, std::uint32_t child, std::uint32_t start,
              std::uint32_t size)
{
    const std::size_t begin = out.size();
    for (const char16_t unit : name)
        put16(out, unit);
    out.resize(begin + 64, '\0');
    put16(out, name.empty() ? 0 : static_cast<unsigned>((name.size() + 1) * 2)); // with its terminator
    put8(out, type);
    put8(out, type == kUnused ? 0 : 1);
    put32(out, kNoEntry); // left sibling
    put32(out, kNoEntry); // right sibling
    put32(out, child);
    out.resize(out.size() + 16 + 4 + 8 + 8, '\0'); // class id, state bits, two times
    put32(out, start);
    put32(out, size);
    put32(out, 0); // the high half of the size, always 0 in version 3
    out.resize(begin + kDirectoryEntrySize, '\0');
}

} // namespace

void writeCompoundDocument(std::u16string_view streamName, const std::vector<std::string_view>& stream,
                           const ByteSink& sink)
{
    std::size_t contentBytes = 0;
    for (const std::string_view piece : stream)
        contentBytes += piece.size();
    const std::size_t streamBytes = std::max(contentBytes, kMiniStreamCutoff);
    const std::size_t streamSectors = sectorsFor(streamBytes);
    const std::size_t directorySector = streamSectors;

    // The allocation table covers every sector, its own and those that list it too.
    std::size_t fatSectors = 1;
    std::size_t difatSectors = 0;
    for (;;) {
        difatSectors = fatSectors > kHeaderDifatEntries
                           ? (fatSectors - kHeaderDifatEntries + kDifatEntriesPerSector - 1) / kDifatEntriesPerSector
                           : 0;
        if (fatSectors * kEntriesPerSector >= streamSectors + 1 + fatSectors + difatSectors)
            break;
        ++fatSectors;
    }
    const std::size_t firstFat = directorySector + 1;
    const std::size_t firstDifat = firstFat + fatSectors;
    const auto sectorNumber = [](std::size_t n) { return static_cast<std::uint32_t>(n); };

    std::string header;
    header.reserve(kSectorSize);
    header += "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    header.append(16, '\0'); // class id
    put16(header, 0x003E);   // minor version
    put16(header, 0x0003);   // major version: 512-byte sectors
    put16(header, 0xFFFE);   // little-endian
    put16(header, 9);        // sector size 2^9
    put16(header, 6);        // mini sector size 2^6
    header.append(6, '\0');
    put32(header, 0); // directory sectors: always 0 in version 3
    put32(header, sectorNumber(fatSectors));
    put32(header, sectorNumber(directorySector));
    put32(header, 0); // transactions
    put32(header, static_cast<std::uint32_t>(kMiniStreamCutoff));
    put32(header, kEndOfChain); // no mini allocation table
    put32(header, 0);
    put32(header, difatSectors ? sectorNumber(firstDifat) : kEndOfChain);
    put32(header, sectorNumber(difatSectors));
    for (std::size_t i = 0; i < kHeaderDifatEntries; ++i)
        put32(header, i < fatSectors ? sectorNumber(firstFat + i) : kFreeSector);
    sink(header);

    for (const std::string_view piece : stream)
        sink(piece);
    const std::string padding(streamSectors * kSectorSize - contentBytes, '\0');
    sink(padding);

    std::string directory;
    directory.reserve(kSectorSize);
    putEntry(directory, u"Root Entry", kRoot, 1, kEndOfChain, 0);
    putEntry(directory, streamName, kStream, kNoEntry, 0, static_cast<std::uint32_t>(streamBytes));
    putEntry(directory, u"", kUnused, kNoEntry, 0, 0);
    putEntry(directory, u"", kUnused, kNoEntry, 0, 0);
    sink(directory);

    std::string fat;
    fat.reserve(fatSectors * kSectorSize);
    for (std::size_t s = 0; s + 1 < streamSectors; ++s)
        put32(fat, sectorNumber(s + 1));
    put32(fat, kEndOfChain); // the stream's last sector
    put32(fat, kEndOfChain); // the directory's only sector
    for (std::size_t i = 0; i < fatSectors; ++i)
        put32(fat, kFatSector);
    for (std::size_t i = 0; i < difatSectors; ++i)
        put32(fat, kDifatSector);
    while (fat.size() < fatSectors * kSectorSize)
        put32(fat, kFreeSector);
    sink(fat);

    // The table sectors past the header's 109, 127 a sector, each sector naming the next.
    std::string difat;
    for (std::size_t d = 0; d < difatSectors; ++d) {
        for (std::size_t i = 0; i < kDifatEntriesPerSector; ++i) {
            const std::size_t listed = kHeaderDifatEntries + d * kDifatEntriesPerSector + i;
            put32(difat, listed < fatSectors ? sectorNumber(firstFat + listed) : kFreeSector);
        }
        put32(difat, d + 1 < difatSectors ? sectorNumber(firstDifat + d + 1) : kEndOfChain);
    }
    sink(difat);
}

} // namespace lv::exchange

