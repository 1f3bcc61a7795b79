// The build's making of the lookup files from the reference data of data/: the
// lines each file gets, the sources it refuses, and the project's own data.

#include "base/Gbk.h"
#include "base/Text.h"
#include "support/TempDir.h"
#include "tools/LookupFiles.h"
#include "tools/LookupSources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lv::tools {
namespace {

// Each maker turns a UTF-8 CSV source into GBK text with CR LF line ends: a line of column titles,
// then one line per record with its key first.
TEST(LookupSourcesTest, EachFileGetsItsTitlesThenItsKeyedRecords)
{
    struct Case {
        // A pointer to one of the three makers, so all three cases run through the same loop.
        LookupFileText (*make)(std::string_view);
        std::string csv;
        std::string lines; // UTF-8, made GBK for the comparison
        const char* why;
    };
    const Case cases[] = {
        {&makePostNo,
         "province,place,area_code,postcode\n北京,北京市,010,100000\n香港,香港中西区,852,\n",
         "编号,省份或地区,区号,邮编\r\n1,北京市,010,100000\r\n2,香港中西区,852,\r\n",
         "places numbered in order; an empty postcode stays empty"},
        {&makePhoneNo,
         "name_zh,name_en,iso2,calling_code\r\n中国,China,CN,86\r\n安提瓜和巴布达,Antigua & Barbuda,AG,1-268\r\n",
         "代码,国家或地区,电话代号\r\nCN,中国,86\r\nAG,安提瓜和巴布达,1-268\r\n",
         "keyed by the ISO code; the English name left out; CR LF sources read too"},
        {&makeWorldTime,
         "place_zh,place_en,utc_offset,diff_from_beijing\n加德满都,Kathmandu,+05:45,-2.25\n北京,Beijing,+08:00,0\n"
         "St. John's,St. John's,-03:30,-11.5\n",
         "英文名,地名,时差\r\nKathmandu,加德满都,-2小时15分\r\nBeijing,北京,0\r\nSt. John's,St. John's,-11小时30分\r\n",
         "keyed by the English name; the difference in words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const LookupFileText made = c.make(c.csv);
        ASSERT_TRUE(made.ok()) << made.error;
        // For example, "-2.25" hours from Beijing becomes minus two hours fifteen minutes, written
        // in words.
        EXPECT_EQ(made.bytes, gbk(c.lines));
    }
}

TEST(LookupSourcesTest, DifferencesInHoursBecomeHoursAndMinutes)
{
    struct Case {
        const char* hours;
        const char* words;
    };
    // Accepted forms are an optional sign, whole hours up to 13, and an optional fraction of .25,
    // .5 or .75. A zero hour part is dropped, so "+0.75" gives "+45分", and plain "0" stays "0".
    // Anything else gives an empty string: an overlong fraction, a bare sign or point, a unit,
    // "25".
    const Case cases[] = {
        {"-13", "-13小时"},   {"+1", "+1小时"},     {"-2.5", "-2小时30分"}, {"-2.25", "-2小时15分"},
        {"+0.75", "+45分"},   {"-0.5", "-30分"},    {"0", "0"},            {"+4.75", "+4小时45分"},
        {"", ""},             {"+", ""},            {"1.33", ""},          {"2.", ""},
        {"1.5h", ""},         {"25", ""},           {"-3.250", ""},        {"x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeDifferenceText(c.hours), c.words) << c.hours;
}

TEST(LookupSourcesTest, SourcesThatBreakTheFilesRulesAreRefusedWithTheirLine)
{
    const std::string header = "province,place,area_code,postcode\n";
    struct Case {
        std::string csv;
        const char* error;
    };
    const Case cases[] = {
        {"province,place,code,postcode\n", "cn_areas.csv:1: the header is not \"province,place,area_code,postcode\""},
        {"", "cn_areas.csv:1: the header is not \"province,place,area_code,postcode\""},
        {header + "北京,北京市,010\n", "cn_areas.csv:2: the line has 3 fields, not 4"},
        {header + "北京,北京市,010,100000\n北京,,010,100000\n", "cn_areas.csv:3: the line has no name"},
        {header + "河北,石家庄市,0311,050000\n", "cn_areas.csv:2: the place does not begin with its province"},
        {header + "华北,华北石家庄市,0311,050000\n", "cn_areas.csv:2: the province is not one of the region names"},
        {header + "北京,北京市😀,010,100000\n", "cn_areas.csv:2: the line has no GBK form"},
        {header + "北京,北京市" + std::string(1020, 'x') + ",010,100000\n",
         "cn_areas.csv:2: the line is longer than 1023 bytes in GBK"},
    };
    for (const Case& c : cases) {
        const LookupFileText made = makePostNo(c.csv);
        // A refused source gives no bytes at all, never part of a file.
        EXPECT_EQ(made.error, c.error);
        EXPECT_TRUE(made.bytes.empty());
    }
}

TEST(LookupSourcesTest, TheProjectsDataGivesEveryRegionItsPlaces)
{
    // LORVANE_TEST_DATA is a path set by the build; the project's data folder lies two levels
    // above it.
    const std::string data = std::string(LORVANE_TEST_DATA) + "/../../data/";
    const LookupFileText postNo = makePostNo(test::TempDir::contents(data + "cn_areas.csv"));
    ASSERT_TRUE(postNo.ok()) << postNo.error;
    std::set<std::string_view> regionsWithPlaces;
    // Lines split on line feeds keep their trailing CR, but only the start of the place field is
    // compared, so the CR does no harm.
    for (const std::string_view line : text::split(postNo.bytes, '\n')) {
        const std::vector<std::string_view> fields = text::split(line, ',');
        if (fields.size() < 2)
            continue;
        // A region counts once any place name begins with its GBK form.
        for (const std::string_view region : kRegionNames)
            if (fields[1].starts_with(gbk(region)))
                regionsWithPlaces.insert(region);
    }
    EXPECT_EQ(regionsWithPlaces.size(), kRegionNames.size());

    // For the other two sources the test only requires that building succeeds.
    for (const auto& [file, make] : {std::pair{"intl_codes.csv", &makePhoneNo}, {"world_time.csv", &makeWorldTime}}) {
        const LookupFileText made = make(test::TempDir::contents(data + file));
        EXPECT_TRUE(made.ok()) << made.error;
    }
}

} // namespace
} // namespace lv::tools
