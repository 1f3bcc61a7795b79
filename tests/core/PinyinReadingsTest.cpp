/*
 * Checks readingsOf, which gives a Unicode code point's pinyin readings with ü written as v. Also
 * checks that the table it reads from is, byte for byte, what scripts/gen-pinyin-table writes from
 * the go-pinyin dictionary.
 */
#include "app/PinyinReadings.h"
#include "support/SystemPython.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using lv::app::readingsOf;
using Readings = std::vector<std::string_view>;

// Every reading is kept, the common one first; surnames are read their own way.
TEST(PinyinReadingsTest, KnownCharactersHaveAllTheirReadings)
{
    struct Row {
        char32_t cp;
        const char* character;
        Readings readings;
    };
    // The rows reach past GB2312: GBK-only characters, U+3400 at the start of CJK Extension A, and
    // a code point past U+FFFF. Comparing whole vectors also fixes the order of the readings.
    const Row rows[] = {
        {0x5355, "单", {"dan", "chan", "shan"}},
        {0x66FE, "曾", {"ceng", "zeng"}},
        {0x884C, "行", {"xing", "hang", "heng"}},
        {0x957F, "长", {"zhang", "chang"}},
        {0x4EC7, "仇", {"chou", "qiu", "ju"}},
        {0x9555, "镕 (GBK, beyond GB2312)", {"rong"}},
        {0x5586, "喆 (GBK, beyond GB2312)", {"zhe"}},
        {0x3400, "㐀 (four bytes in GB18030)", {"qiu"}},
        {0x2A6A5, "𪚥 (beyond the BMP)", {"zhe"}},
        {0x5415, "吕 (ü is v)", {"lv"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.character);
        EXPECT_EQ(readingsOf(row.cp), row.readings);
    }
}

TEST(PinyinReadingsTest, SurnameReadingsArePresent)
{
    struct Row {
        char32_t cp;
        const char* character;
        std::string_view surname;
    };
    const Row rows[] = {{0x89E3, "解", "xie"}, {0x533A, "区", "ou"},  {0x6734, "朴", "piao"},
                        {0x67E5, "查", "zha"}, {0x76D6, "盖", "ge"}, {0x5355, "单", "shan"}};
    // Only that the surname reading is present is checked, not where it stands in the list.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.character);
        const Readings readings = readingsOf(row.cp);
        EXPECT_NE(std::find(readings.begin(), readings.end(), row.surname), readings.end());
    }
}

TEST(PinyinReadingsTest, NonHanHasNoReading)
{
    // ASCII, the ideographic comma, a full-width Latin letter and the last Unicode code point.
    for (const char32_t cp : {char32_t{'a'}, char32_t{0x3001}, char32_t{0xFF21}, char32_t{0x10FFFF}})
        EXPECT_TRUE(readingsOf(cp).empty()) << std::hex << static_cast<unsigned>(cp);
}

// The checked-in table is exactly what the generator writes from the packaged data.
TEST(PinyinReadingsTest, TableIsTheGeneratorsOutput)
{
    const std::string dict = "/usr/share/gocode/src/github.com/mozillazg/go-pinyin/pinyin_dict.go";
    if (std::ifstream(dict).fail())
        GTEST_SKIP() << dict << " is not installed";
    LV_REQUIRE_PYTHON_MODULE("unicodedata");
    // The repository root lies two levels above the test data directory; the script and the
    // checked-in table are both found from there.
    const std::string root = std::string(LORVANE_TEST_DATA) + "/../..";
    lv::test::TempDir dir;
    const std::string out = dir.path() + "/table.inc";
    const auto run = lv::test::runSystemPython(root + "/scripts/gen-pinyin-table", {dict, out});
    ASSERT_EQ(run.code, 0) << run.out;
    const auto slurp = [](const std::string& path) {
        std::ostringstream s;
        // Binary mode keeps line ends as written, so the comparison is byte for byte.
        s << std::ifstream(path, std::ios::binary).rdbuf();
        return s.str();
    };
    const std::string made = slurp(out);
    // A missing or unwritten output reads back as an empty string, and this check keeps such a
    // result from passing.
    EXPECT_FALSE(made.empty());
    EXPECT_TRUE(made == slurp(root + "/src/app/PinyinTable.inc"));
}

} // namespace
