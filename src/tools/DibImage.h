#pragma once
// A device-independent bitmap held in one block of memory, as a captured card is
// kept: a 40-byte header, a colour table for 1, 4 and 8 bits per pixel, and the pixel
// rows bottom row first, each padded to a multiple of 4 bytes. Numbers are
// little-endian. The BMP writer puts a 14-byte file header in front of the block.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lv::tools {

inline constexpr std::size_t kDibHeaderSize = 40;
inline constexpr std::size_t kBmpFileHeaderSize = 14;

// The header fields a reader of the block needs.
struct DibHeader {
    int width = 0;
    int height = 0; // positive: rows stored bottom-up
    int bitCount = 0;
    std::uint32_t imageSize = 0; // bytes of pixel rows
};

struct DibImage {
    std::vector<std::uint8_t> block;
};

// Returns the number of colour-table entries: 2, 16 or 256 for 1, 4 or 8 bits per
// pixel, none above.
int colourTableEntries(int bitCount);
// Returns the bytes of one pixel row, padded to a multiple of 4.
std::size_t dibStride(int width, int bitCount);
// Returns the bytes of all pixel rows: ((width × bits + 31) / 32 × 4) × height.
std::size_t dibImageSize(int width, int height, int bitCount);

// Returns a block of that size and depth with its header filled in, a colour table of
// zeros and black pixels; nullopt for a size or depth no bitmap has.
std::optional<DibImage> makeDib(int width, int height, int bitCount);

// Returns the header of a block, or nullopt when the block is too short to hold it.
std::optional<DibHeader> readDibHeader(const DibImage& image);
// Returns where the colour table starts (just after the header).
std::uint8_t* dibColourTable(DibImage& image);
// Returns the pixel row y counted from the top of the picture.
std::uint8_t* dibRowFromTop(DibImage& image, int y);

// Returns the 14 bytes a BMP file starts with for this block: "BM", the file size
// (block + 14), two reserved zeros and the offset of the pixel rows.
std::vector<std::uint8_t> bmpFileHeader(const DibImage& image);

// Writes the BMP file: its file header, then the whole block. False when there is no
// image or the file cannot be written; the file is then as it was.
[[nodiscard]] bool writeBmp(const std::string& path, const DibImage* image);

// Writes the picture as top-down RGB rows, three bytes a pixel: rows[i] gets picture
// row i, each rowBytes long (3 × width). False with the error text set ("Invalid input
// data", "Invalid bitmap bit count") when the block cannot be converted.
[[nodiscard]] bool dibToRgbRows(const DibImage* image, int rowBytes, std::uint8_t* const* rows, std::string& error);

// Returns the 8-bit level of a 5-bit level of a 16-bit pixel: 0, 16 for 1, 8 × v + 8,
// and 255 for 31.
std::uint8_t levelOf5Bits(int v);

} // namespace lv::tools
