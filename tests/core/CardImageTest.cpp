// The picture files of a business card: the device-independent bitmap block, the BMP
// file around it, the rows handed to libjpeg, and the JPEG writer's refusals. Saved
// files are opened by independent readers: ImageMagick's identify and libjpeg's djpeg.

#include "tools/DibImage.h"
#include "tools/JpegWriter.h"

#include "support/Shell.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lv::tools {
namespace {

// Reads the four bytes starting at at as a little-endian unsigned number: the loop starts from the
// highest byte and shifts left by 8 each time, so the bytes 36 00 00 00 give 54. There is no
// bounds check, so at + 3 must lie inside bytes; the header test asserts the file size first for
// this reason.
std::uint32_t le32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// Asks the shell's command -v whether the tool is on the search path, throwing its output away;
// only the exit code counts, 0 meaning found. Tests that run an outside reader skip themselves
// when this is false.
bool haveTool(const char* tool) { return test::runShell(std::string("command -v ") + tool + " >/dev/null").code == 0; }

// A 32-bit picture whose pixel (x, y) from the top is red x, green y, blue 7.
DibImage gradient(int width, int height)
{
    // The optional from makeDib is dereferenced unchecked, so the size and depth must be ones it
    // accepts. Each value is cast to 8 bits, so coordinates wrap modulo 256: pixel x 300 gets red
    // 44.
    DibImage image = *makeDib(width, height, 32);
    for (int y = 0; y < height; ++y) {
        // Rows are asked for from the top, so the loop needs no knowledge of the order in which
        // the block keeps them.
        std::uint8_t* row = dibRowFromTop(image, y);
        for (int x = 0; x < width; ++x) {
            // Four bytes per pixel at 32 bits, in memory order blue, green, red; the fourth byte
            // keeps whatever makeDib left in it.
            row[4 * x] = 7;
            row[4 * x + 1] = static_cast<std::uint8_t>(y);
            row[4 * x + 2] = static_cast<std::uint8_t>(x);
        }
    }
    return image;
}

// Returns the top-down RGB rows of an image, or the error text.
std::vector<std::string> rgbRows(const DibImage& image, std::string* errorOut = nullptr)
{
    const DibHeader h = *readDibHeader(image);
    // Every row gets its full size of 3 bytes per pixel before any pointer is taken, and neither
    // the vector nor the strings grow afterwards, so the raw pointers stay valid through the
    // conversion.
    std::vector<std::string> rows(static_cast<std::size_t>(h.height), std::string(3 * static_cast<std::size_t>(h.width), '\0'));
    std::vector<std::uint8_t*> pointers;
    for (std::string& r : rows)
        pointers.push_back(reinterpret_cast<std::uint8_t*>(r.data()));
    std::string error;
    // The row size is passed in bytes, 3 per pixel, which is 1086 for a width of 362. The error
    // text is copied out even on success, and a failure turns into an empty vector.
    const bool ok = dibToRgbRows(&image, 3 * h.width, pointers.data(), error);
    if (errorOut)
        *errorOut = error;
    return ok ? rows : std::vector<std::string>{};
}

// Three bytes in red, green, blue order, the layout of one converted pixel, so expected rows are
// written as sums of these.
std::string rgb(int r, int g, int b) { return {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)}; }

TEST(CardImageTest, BmpHeaderOffsetsAndSizes)
{
    struct Case {
        const char* why;
        int width, height, bits;
        std::uint32_t offset;
        std::uint32_t fileSize;
    };
    // The offset is 14 bytes of file header plus 40 of info header plus 4 bytes per colour-table
    // entry: 256 entries give 1078, 16 give 118 and 2 give 62. Rows round up to 4 bytes: 362 bytes
    // to 364, three 24-bit pixels from 9 to 12, three 16-bit pixels from 6 to 8, five 4-bit pixels
    // from 3 to 4, and 33 one-bit pixels from 5 to 8.
    const Case cases[] = {
        {"a 32-bit display: no colour table", 362, 202, 32, 54, 54 + 4 * 362 * 202},
        {"an 8-bit display: 256 colours", 362, 202, 8, 1078, 1078 + 364 * 202},
        {"24 bits: rows padded to 4 bytes", 3, 2, 24, 54, 54 + 12 * 2},
        {"16 bits of an odd width: padded too", 3, 2, 16, 54, 54 + 8 * 2},
        {"4 bits: 16 colours", 5, 1, 4, 118, 118 + 4},
        {"1 bit: 2 colours", 33, 1, 1, 62, 62 + 8},
    };
    // One folder serves all cases, and each write replaces card.bmp.
    const test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<DibImage> image = makeDib(c.width, c.height, c.bits);
        ASSERT_TRUE(image);
        ASSERT_TRUE(writeBmp(dir.file("card.bmp"), &*image));
        const std::string file = dir.read("card.bmp");
        // Asserted, not expected, so the fixed-offset reads below never run past a short file.
        ASSERT_EQ(file.size(), c.fileSize);
        EXPECT_EQ(file.substr(0, 2), "BM");
        // The fields at 2, 10, 14, 18, 22 and 34 are the total size, pixel offset, info header
        // size, width, height and pixel byte count.
        EXPECT_EQ(le32(file, 2), c.fileSize);
        EXPECT_EQ(le32(file, 6), 0u); // both reserved words
        EXPECT_EQ(le32(file, 10), c.offset);
        EXPECT_EQ(le32(file, 14), 40u);
        EXPECT_EQ(le32(file, 18), static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(le32(file, 22), static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(le32(file, 34), dibImageSize(c.width, c.height, c.bits));
        // Everything after the 14-byte file header equals the image's block byte for byte, so the
        // block holds the info header, colour table and pixels in file order.
        EXPECT_EQ(file.substr(14), std::string(image->block.begin(), image->block.end()));
    }
}

// A null image and a path inside a folder that does not exist are both answered with false.
TEST(CardImageTest, BmpWriterRefusals)
{
    const test::TempDir dir;
    EXPECT_FALSE(writeBmp(dir.file("none.bmp"), nullptr));
    const DibImage image = *makeDib(2, 2, 32);
    EXPECT_FALSE(writeBmp(dir.file("missing/card.bmp"), &image));
}

TEST(CardImageTest, IdentifyReadsTheBmpAsWritten)
{
    if (!haveTool("identify"))
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    const test::TempDir dir;
    const DibImage image = gradient(362, 202);
    ASSERT_TRUE(writeBmp(dir.file("card.bmp"), &image));
    // identify must report BMP3 and the width and height as written; the exact match leaves no
    // room for a trailing newline.
    EXPECT_EQ(test::runShell("identify -format '%m %w %h' '" + dir.file("card.bmp") + "'").out, "BMP3 362 202");
    // The top-left pixel of the picture: red 0, green 0, blue 7; the bottom-right one
    // red 255 (361 in 8 bits), green 201.
    EXPECT_EQ(test::runShell("convert '" + dir.file("card.bmp") + "' -format '%[pixel:p{0,0}] %[pixel:p{3,201}]' info:")
                  .out,
              "srgb(0,0,7) srgb(3,201,7)");
}

TEST(CardImageTest, RowsComeOutTopDownForEveryDepth)
{
    // 32 and 24 bits: blue, green, red in memory.
    for (const int bits : {32, 24}) {
        SCOPED_TRACE(bits);
        DibImage image = *makeDib(2, 2, bits);
        const int size = bits / 8;
        std::uint8_t* top = dibRowFromTop(image, 0);
        // Bytes go in blue, green, red order, so the expected RGB reverses them: 1, 2, 3 reads
        // back as 3, 2, 1. size steps to the second pixel, which sits 4 or 3 bytes further on.
        top[0] = 1, top[1] = 2, top[2] = 3;
        top[size] = 4, top[size + 1] = 5, top[size + 2] = 6;
        // Only the first byte of the bottom row is set, and that byte is blue, giving 0, 0, 9; the
        // pixels never written read as zero.
        dibRowFromTop(image, 1)[0] = 9;
        EXPECT_EQ(rgbRows(image), (std::vector<std::string>{rgb(3, 2, 1) + rgb(6, 5, 4), rgb(0, 0, 9) + rgb(0, 0, 0)}));
    }
}

TEST(CardImageTest, SixteenBitLevels)
{
    struct Case {
        int level;
        int expected;
    };
    // The table fits level × 8 + 8 capped at 255, with 0 kept as 0: 16 gives 136, and 31 would
    // give 256, so it gives 255.
    const Case cases[] = {{0, 0}, {1, 16}, {2, 24}, {16, 136}, {30, 248}, {31, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(levelOf5Bits(c.level), c.expected);
    }
    // Red in bits 10 to 14, green 5 to 9, blue 0 to 4; an odd width pads the row.
    DibImage image = *makeDib(1, 2, 16);
    // 31 << 10 | 1 << 5 | 16 is 0x7C30, stored low byte first as 0x30 then 0x7C; it reads back as
    // red 255, green 16, blue 136. The second row is never written and comes out black.
    const std::uint16_t top = (31 << 10) | (1 << 5) | 16;
    dibRowFromTop(image, 0)[0] = top & 0xFF;
    dibRowFromTop(image, 0)[1] = top >> 8;
    EXPECT_EQ(rgbRows(image), (std::vector<std::string>{rgb(255, 16, 136), rgb(0, 0, 0)}));
}

TEST(CardImageTest, PalettedRowsGoThroughTheColourTable)
{
    struct Case {
        int bits;
        std::uint8_t firstByte; // the two pixels of the top row
    };
    // Pixel 0 takes entry 1, pixel 1 entry 2 (1 bit: entries 1 and 0).
    const Case cases[] = {{8, 1}, {4, 0x12}, {1, 0x80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        DibImage image = *makeDib(2, 1, c.bits);
        std::uint8_t* table = dibColourTable(image);
        // Four bytes per entry, blue, green, red and a zero: entry 0 reads as 30, 20, 10, entry 1
        // as 60, 50, 40 and entry 2 as 90, 80, 70.
        const std::uint8_t entries[] = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0};
        std::copy(std::begin(entries), std::end(entries), table);
        std::uint8_t* row = dibRowFromTop(image, 0);
        // At 4 bits, 0x12 puts index 1 in the high nibble for the first pixel and 2 in the low
        // one. At 1 bit, 0x80 sets only the top bit, so the second pixel takes entry 0. At 8 bits
        // each pixel has its own byte, hence row[1].
        row[0] = c.firstByte;
        if (c.bits == 8)
            row[1] = 2;
        const std::string second = c.bits == 1 ? rgb(30, 20, 10) : rgb(90, 80, 70);
        EXPECT_EQ(rgbRows(image), (std::vector<std::string>{rgb(60, 50, 40) + second}));
    }
}

TEST(CardImageTest, RowConversionRefusals)
{
    std::string error;
    std::uint8_t buffer[12];
    std::uint8_t* rows[] = {buffer};
    EXPECT_FALSE(dibToRgbRows(nullptr, 3, rows, error));
    EXPECT_EQ(error, "Invalid input data");
    const DibImage image = *makeDib(1, 1, 24);
    // Cleared before each call so that every expected message must come from that call.
    error.clear();
    EXPECT_FALSE(dibToRgbRows(&image, 0, rows, error));
    EXPECT_EQ(error, "Invalid input data");

    DibImage twoBits = image;
    // Byte 14 of the info header is the low byte of the bit count, and 2 is a depth the converter
    // refuses.
    twoBits.block[14] = 2;
    error.clear();
    EXPECT_FALSE(dibToRgbRows(&twoBits, 3, rows, error));
    EXPECT_EQ(error, "Invalid bitmap bit count");

    DibImage cut = image;
    // A 1 by 1 picture at 24 bits needs a padded row of 4 bytes, so 2 pixel bytes are too few.
    cut.block.resize(kDibHeaderSize + 2);
    error.clear();
    EXPECT_FALSE(dibToRgbRows(&cut, 3, rows, error));
    EXPECT_EQ(error, "Invalid input data");
}

TEST(CardImageTest, JpegWriterRefusesBadInput)
{
    const test::TempDir dir;
    const DibImage image = gradient(4, 4);
    struct Case {
        const char* why;
        const DibImage* image;
        int quality;
        std::string path;
    };
    const Case cases[] = {
        {"quality 101", &image, 101, dir.file("a.jpg")},
        {"quality -1", &image, -1, dir.file("a.jpg")},
        {"an empty file name", &image, 100, ""},
        {"no image", nullptr, 100, dir.file("a.jpg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Preset so the check proves the writer overwrites the text rather than leaving it.
        std::string error = "left over";
        EXPECT_FALSE(writeJpeg(c.image, c.quality, c.path, &error));
        EXPECT_EQ(error, "Invalid input data");
    }
    // With a null error pointer, even otherwise valid input is refused.
    EXPECT_FALSE(writeJpeg(&image, 100, dir.file("a.jpg"), nullptr));
    // None of the refused calls, all aimed at a.jpg, may have created it.
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.jpg")));
}

TEST(CardImageTest, JpegWriterCannotOpenAFileInAMissingFolder)
{
    const test::TempDir dir;
    const DibImage image = gradient(4, 4);
    std::string error;
    const std::string path = dir.file("missing/card.jpg");
    EXPECT_FALSE(writeJpeg(&image, 100, path, &error));
    // The message names the full path that failed to open.
    EXPECT_EQ(error, "Cannot open " + path);
}

TEST(CardImageTest, AFatalLibraryErrorIsShownAndLeavesNoFile)
{
    // Wider than any JPEG may be (65,500 pixels), though the bitmap itself is sound.
    DibImage image = *makeDib(100, 1, 32);
    // 70,000 goes into the width field at block offset 4, low byte first, and the block grows to
    // hold one row of 4-byte pixels at that width, so only the JPEG size limit can object.
    const std::uint32_t width = 70000;
    for (int i = 0; i < 4; ++i)
        image.block[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(width >> (8 * i));
    image.block.resize(kDibHeaderSize + 4 * width);
    const test::TempDir dir;
    std::vector<std::string> shown;
    std::string error;
    EXPECT_FALSE(writeJpeg(&image, 100, dir.file("wide.jpg"), &error, [&](const std::string& m) { shown.push_back(m); }));
    EXPECT_NE(error.find("65500"), std::string::npos) << error;
    // The callback receives exactly one message, the same text that lands in error.
    EXPECT_EQ(shown, std::vector<std::string>{error});
    EXPECT_FALSE(std::filesystem::exists(dir.file("wide.jpg")));
}

TEST(CardImageTest, DjpegDecodesTheJpegAsABaselinePictureOfTheCard)
{
    if (!haveTool("djpeg"))
        GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
    const test::TempDir dir;
    const DibImage image = gradient(362, 202);
    // Preset and expected empty after success, so a successful write clears the error text.
    std::string error = "left over";
    ASSERT_TRUE(writeJpeg(&image, 100, dir.file("card.jpg"), &error));
    EXPECT_TRUE(error.empty());
    const std::string file = dir.read("card.jpg");
    ASSERT_GE(file.size(), 4u);
    // Every JPEG file starts with the start-of-image marker FF D8.
    EXPECT_EQ(file.substr(0, 2), "\xFF\xD8");
    // Baseline: a start-of-frame 0 marker and no progressive one.
    EXPECT_NE(file.find("\xFF\xC0"), std::string::npos);
    EXPECT_EQ(file.find("\xFF\xC2"), std::string::npos);

    const test::ShellRun ppm = test::runShell("djpeg -pnm '" + dir.file("card.jpg") + "' | head -c 15");
    EXPECT_EQ(ppm.out, "P6\n362 202\n255\n");
    if (haveTool("identify")) {
        EXPECT_EQ(test::runShell("identify -format '%m %w %h %[colorspace] %Q' '" + dir.file("card.jpg") + "'").out,
                  "JPEG 362 202 sRGB 100");
        // Quality 100 keeps a pixel within a step or two of what it was.
        const std::string pixel = test::runShell("convert '" + dir.file("card.jpg") + "' -format '%[fx:int(255*p{200,100}.r)] "
                                                 "%[fx:int(255*p{200,100}.g)] %[fx:int(255*p{200,100}.b)]' info:")
                                      .out;
        int r = 0, g = 0, b = 0;
        ASSERT_EQ(std::sscanf(pixel.c_str(), "%d %d %d", &r, &g, &b), 3) << pixel;
        // At (200, 100) the gradient put red 200, green 100, blue 7, none of which wrapped; fx
        // gives values from 0 to 1 and int(255*…) truncates, hence a tolerance of 2.
        EXPECT_NEAR(r, 200, 2);
        EXPECT_NEAR(g, 100, 2);
        EXPECT_NEAR(b, 7, 2);
    }
}

} // namespace
} // namespace lv::tools
