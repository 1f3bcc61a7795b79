// Compound documents read back by xlrd's container reader, at the sizes where the
// layout changes: the mini-stream cutoff, a full allocation-table sector, and more
// table sectors than the header lists.

#include "exchange/CompoundFile.h"
#include "support/SystemPython.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace lv::exchange {
namespace {

// Each byte is (i * 7 + i / 511) & 0xFF, so the pattern shifts by one every 511 bytes. For
// example, byte 511 is (3577 + 1) & 0xFF = 250 rather than 249, which makes misplaced blocks
// unlikely to match.
std::string patterned(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + i / 511) & 0xFF);
    return s;
}

TEST(CompoundFileTest, StreamReadsBackWhole)
{
    LV_REQUIRE_PYTHON_MODULE("xlrd");
    test::TempDir dir;
    struct Case {
        const char* why;
        std::size_t bytes;
        std::size_t pieces;
    };
    const Case cases[] = {
        {"a short stream is padded to the mini-stream cutoff", 100, 1},
        {"exactly the cutoff", kMiniStreamCutoff, 2},
        {"one byte into a new sector", kMiniStreamCutoff + 1, 3},
        {"a stream that fills the first table sector with its neighbours", (128 - 3) * kSectorSize, 2},
        {"more table sectors than the header's 109", 8 * 1024 * 1024 + 12345, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string stream = patterned(c.bytes);
        std::vector<std::string_view> pieces;
        // Rounding the step up keeps the number of views at most c.pieces, and substr clamps the
        // last view. For example, 100 bytes in 1 piece gives a step of 101 and one view of all 100
        // bytes.
        const std::size_t step = c.bytes / c.pieces + 1;
        for (std::size_t at = 0; at < c.bytes; at += step)
            pieces.push_back(std::string_view(stream).substr(at, step));
        std::string document;
        writeCompoundDocument(u"Workbook", pieces, [&](std::string_view b) { document += b; });
        EXPECT_EQ(document.size() % kSectorSize, 0u);
        dir.write("doc.xls", document);
        // A stream shorter than the mini-stream cutoff is expected back zero-padded to the cutoff.
        // That is why the reported size at the end is max(bytes, cutoff) and not the stream's own
        // length.
        dir.write("expected", stream + std::string(c.bytes < kMiniStreamCutoff ? kMiniStreamCutoff - c.bytes : 0, '\0'));
        // Success means an exit code of 0 and output reading same followed by that size; on
        // failure the output is printed alongside.
        const test::ShellRun run = test::runSystemPython(LORVANE_TEST_DATA "/readers/compound_stream.py",
                                                          {dir.file("doc.xls"), "Workbook", dir.file("expected")});
        EXPECT_EQ(run.code, 0) << run.out;
        EXPECT_EQ(run.out, "same " + std::to_string(std::max(c.bytes, kMiniStreamCutoff)) + "\n");
    }
}

} // namespace
} // namespace lv::exchange
