/*
 * Builds, inspects and converts device-independent bitmaps held in one byte block. makeDib lays
 * out the header, a zeroed colour table and the pixel rows. readDibHeader reads the size and depth
 * back, and dibRowFromTop, bmpFileHeader and dibToRgbRows all work out their offsets from those
 * fields, so the block must start with a header of that layout. writeBmp puts the 14-byte file
 * header in front of the block and writes both through an AtomicFile that it commits last.
 */
#include "tools/DibImage.h"

#include "base/AtomicFile.h"


namespace lv::tools {

namespace {

constexpr char kInvalidInput[] = "Invalid input data";

void put16(std::uint8_t* at, std::uint32_t v)
{
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

// The low half goes first, so 0x12345678 is stored as the bytes 78 56 34 12.
void put32(std::uint8_t* at, std::uint32_t v)
{
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
}

std::uint32_t get16(const std::uint8_t* at) { return at[0] | (static_cast<std::uint32_t>(at[1]) << 8); }

std::uint32_t get32(const std::uint8_t* at) { return get16(at) | (get16(at + 2) << 16); }

// Each entry is four bytes: 1024 bytes for 8 bits, none for 16, 24 or 32.
std::size_t tableBytes(int bitCount) { return 4 * static_cast<std::size_t>(colourTableEntries(bitCount)); }

bool knownBitCount(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// The bitmap's own limit keeps every size below in 32 bits.
constexpr int kMaxSide = 1 << 15;

} // namespace

int colourTableEntries(int bitCount) { return bitCount >= 1 && bitCount <= 8 ? 1 << bitCount : 0; }

std::size_t dibStride(int width, int bitCount)
{
    // Bits are rounded up to whole 32-bit words: width 5 at 24 bits is 120 bits, (120 + 31) / 32 =
    // 4 words, 16 bytes, which is 15 bytes of pixels and one of padding.
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32 * 4;
}

std::size_t dibImageSize(int width, int height, int bitCount)
{
    return dibStride(width, bitCount) * static_cast<std::size_t>(height);
}

std::optional<DibImage> makeDib(int width, int height, int bitCount)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !knownBitCount(bitCount))
        return std::nullopt;
    const std::size_t imageSize = dibImageSize(width, height, bitCount);
    DibImage image;
    // One zero-filled allocation leaves the colour table, the pixels and the header fields not set
    // below all zero.
    image.block.assign(kDibHeaderSize + tableBytes(bitCount) + imageSize, 0);
    std::uint8_t* h = image.block.data();
    put32(h, kDibHeaderSize);
    put32(h + 4, static_cast<std::uint32_t>(width));
    put32(h + 8, static_cast<std::uint32_t>(height));
    put16(h + 12, 1); // planes
    put16(h + 14, static_cast<std::uint32_t>(bitCount));
    put32(h + 16, 0); // no compression
    put32(h + 20, static_cast<std::uint32_t>(imageSize));
    return image;
}

std::optional<DibHeader> readDibHeader(const DibImage& image)
{
    // Only the length is checked; the fields are returned as stored.
    if (image.block.size() < kDibHeaderSize)
        return std::nullopt;
    const std::uint8_t* h = image.block.data();
    DibHeader header;
    header.width = static_cast<std::int32_t>(get32(h + 4));
    header.height = static_cast<std::int32_t>(get32(h + 8));
    header.bitCount = static_cast<int>(get16(h + 14));
    header.imageSize = get32(h + 20);
    return header;
}

std::uint8_t* dibColourTable(DibImage& image) { return image.block.data() + kDibHeaderSize; }

std::uint8_t* dibRowFromTop(DibImage& image, int y)
{
    // Expects a block that holds a header and y from 0 to height - 1. Rows are stored bottom-up,
    // so with height 200, y 0 is the stored row 199.
    const DibHeader h = *readDibHeader(image);
    const std::size_t bottomUp = static_cast<std::size_t>(h.height - 1 - y);
    return dibColourTable(image) + tableBytes(h.bitCount) + bottomUp * dibStride(h.width, h.bitCount);
}

std::vector<std::uint8_t> bmpFileHeader(const DibImage& image)
{
    const std::optional<DibHeader> h = readDibHeader(image);
    std::vector<std::uint8_t> out(kBmpFileHeaderSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(&out[2], static_cast<std::uint32_t>(image.block.size() + kBmpFileHeaderSize));
    // The pixel rows follow both headers and the table: 14 + 40 + 1024 = 1078 for 8 bits. A block
    // with no header counts as having no table, giving 54.
    put32(&out[10], static_cast<std::uint32_t>(kBmpFileHeaderSize + kDibHeaderSize + tableBytes(h ? h->bitCount : 0)));
    return out;
}

bool writeBmp(const std::string& path, const DibImage* image)
{
    // Nothing is opened for a null or empty block.
    if (!image || image->block.empty())
        return false;
    AtomicFile file(path);
    if (!file.open().ok())
        return false;
    const std::vector<std::uint8_t> header = bmpFileHeader(*image);
    file.write({reinterpret_cast<const char*>(header.data()), header.size()});
    file.write({reinterpret_cast<const char*>(image->block.data()), image->block.size()});
    // Success is the result of the commit, which comes only after both writes.
    return file.commit().ok();
}

std::uint8_t levelOf5Bits(int v)
{
    if (v <= 0)
        return 0;
    if (v == 1)
        return 16;
    if (v >= 31)
        return 255;
    // For example, 2 gives 24 and 30 gives 248.
    return static_cast<std::uint8_t>(8 * v + 8);
}

bool dibToRgbRows(const DibImage* image, int rowBytes, std::uint8_t* const* rows, std::string& error)
{
    const std::optional<DibHeader> h = image ? readDibHeader(*image) : std::nullopt;
    if (!h || rowBytes <= 0 || !rows) {
        error = kInvalidInput;
        return false;
    }
    if (!knownBitCount(h->bitCount)) {
        error = "Invalid bitmap bit count";
        return false;
    }
    // A 16-bit row is padded like any other: 2 × width alone would shear odd widths.
    const std::size_t stride = dibStride(h->width, h->bitCount);
    const std::size_t pixelsAt = kDibHeaderSize + tableBytes(h->bitCount);
    // After this check every source row lies inside the block, and each output row has room for
    // three bytes a pixel.
    if (h->width <= 0 || h->height <= 0 || h->width > kMaxSide || h->height > kMaxSide ||
        static_cast<std::size_t>(rowBytes) < 3 * static_cast<std::size_t>(h->width) ||
        image->block.size() < pixelsAt + stride * static_cast<std::size_t>(h->height)) {
        error = kInvalidInput;
        return false;
    }
    const std::uint8_t* table = image->block.data() + kDibHeaderSize;
    const std::uint8_t* pixels = image->block.data() + pixelsAt;
    for (int i = 0; i < h->height; ++i) {
        // Output row i is read from stored row height - 1 - i, which turns the bottom-up storage
        // top-down.
        const std::uint8_t* src = pixels + static_cast<std::size_t>(h->height - 1 - i) * stride;
        std::uint8_t* out = rows[i];
        for (int x = 0; x < h->width; ++x, out += 3) {
            switch (h->bitCount) {
            case 32:
            case 24: {
                // A 32-bit pixel takes four bytes and its fourth is skipped. Stored order is blue,
                // green, red, and the output is red, green, blue.
                const std::uint8_t* p = src + static_cast<std::size_t>(x) * (h->bitCount / 8);
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                break;
            }
            case 16: {
                // Five bits each of red, green and blue from the high end down; the top bit is not
                // read.
                const std::uint32_t v = get16(src + 2 * static_cast<std::size_t>(x));
                out[0] = levelOf5Bits(static_cast<int>((v >> 10) & 31));
                out[1] = levelOf5Bits(static_cast<int>((v >> 5) & 31));
                out[2] = levelOf5Bits(static_cast<int>(v & 31));
                break;
            }
            default: {
                // 1, 4 and 8 bits index the colour table, the leftmost pixel in the
                // highest bits of its byte.
                const int bits = h->bitCount;
                const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
                // For example, at 4 bits x = 3 starts at bit 12, which is byte 1 with shift 8 - 4
                // - 4 = 0, so its low nibble.
                const int shift = 8 - bits - static_cast<int>(bit % 8);
                const int index = (src[bit / 8] >> shift) & ((1 << bits) - 1);
                const std::uint8_t* entry = table + 4 * index;
                out[0] = entry[2];
                out[1] = entry[1];
                out[2] = entry[0];
                break;
            }
            }
        }
    }
    return true;
}

} // namespace lv::tools
