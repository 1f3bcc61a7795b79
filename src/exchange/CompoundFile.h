#pragma once
// A compound document (the container of Excel 97-2003 workbooks, version 3 with
// 512-byte sectors) that holds one stream in its root storage.
//
// Layout: the 512-byte header, the stream's sectors, one directory sector, then the
// sectors of the allocation table and, for a table of more than 109 sectors (a stream
// of over 6.8 MiB), the sectors that list the rest of them. Streams shorter than the
// 4096-byte cutoff would belong in the mini stream; the stream is padded to the
// cutoff instead, and readers stop at the workbook's end record before the padding.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace lv::exchange {

// Receives the bytes of the document in order.
using ByteSink = std::function<void(std::string_view)>;

// Writes a compound document whose root storage holds one stream named streamName
// (at most 31 UTF-16 units); the stream is the pieces one after the other, so a big
// stream built in parts is never copied into one.
void writeCompoundDocument(std::u16string_view streamName, const std::vector<std::string_view>& stream,
                           const ByteSink& sink);

// The sector size and the cutoff below which a stream belongs in the mini stream.
inline constexpr std::size_t kSectorSize = 512;
inline constexpr std::size_t kMiniStreamCutoff = 4096;

} // namespace lv::exchange
