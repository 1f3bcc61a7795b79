// The lookup pages' table: loading a lookup file into a grid, and the global search,
// prefix, equality and region filters that show and hide its records.

#include "base/Gbk.h"
#include "support/FakePrompt.h"
#include "support/FixedMeasurer.h"
#include "support/TempDir.h"
#include "tools/LookupFiles.h"
#include "tools/LookupTable.h"
#include "ui/grid/GridModel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace lv::tools {
namespace {

using Names = std::vector<std::string>;

// Fixture joining a lookup table to a grid model that measures text through the fixed measurer.
// Members are built in declaration order, so the grid exists before the table that is given it.
// Each test starts from an empty grid.
struct LookupTableTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    test::FixedMeasurer measurer;
    ui::grid::GridModel grid{0, 0, 0, 0, &measurer};
    LookupTable table{grid};

    // Loads a file of records "key,name,code" (UTF-8 lines) under a header.
    void load(const std::string& utf8Records, std::span<const int> widths = kPhoneNoWidths)
    {
        // The header and the records are converted to GBK and joined by CRLF, so the file holds
        // one title row followed by the records. An empty utf8Records leaves a file with only the
        // header.
        const std::string path = dir.write("PhoneNo.ctk", gbk("代码,国家或地区,电话代号\r\n" + utf8Records));
        // An ASSERT inside a helper returns only from load. A failed load is recorded as fatal,
        // but the calling test goes on with an unloaded grid.
        ASSERT_TRUE(table.Load(path, widths).ok());
    }
    // Returns the names of the shown records; every shown one has the title row's height.
    Names shown() const
    {
        Names out;
        // Row 0 is the title row, so records start at row 1. A record is hidden by setting its row
        // height to 0.
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            if (grid.GetRowHeight(row) == 0)
                continue;
            // Showing a record again must restore the full height, not just any non-zero height,
            // so each visible row is compared with the title row.
            EXPECT_EQ(grid.GetRowHeight(row), grid.GetRowHeight(0)) << "row " << row;
            out.push_back(toUtf8(grid.GetCellText(row, kPlaceColumn)));
        }
        return out;
    }
};

// The records probe the filters: spaces around 英国, mixed-case Latin names, a double-byte name that
// holds the byte of a Latin letter, and codes 0100 and 010 where one contains the other.
const char* const kCountries = "CN,中国,86\r\n"
                               "CF,中非共和国,236\r\n"
                               "TW,中国台湾,886\r\n"
                               "US,USA,1\r\n"
                               "GB,  英国 ,44\r\n"
                               "DE,德国,49\r\n"
                               "X1,丄丁,0100\r\n"
                               "X2,usage,010\r\n";

TEST_F(LookupTableTest, LoadHidesTheKeyAndLocksTheTable)
{
    load(kCountries);
    // One title row plus the eight records of kCountries.
    EXPECT_EQ(grid.GetRowCount(), 9);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetFixedColumnCount(), 0);
    EXPECT_EQ(toUtf8(grid.GetCellText(0, 1)), "国家或地区");
    EXPECT_EQ(toUtf8(grid.GetCellText(1, 0)), "CN");
    // The key column (column 0) is loaded but given width 0, which hides it. With hiddenColUnhide
    // false, the user cannot drag it open again.
    const int widths[] = {0, 130, 87};
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(grid.GetColumnWidth(col), widths[col]) << col;
    EXPECT_FALSE(grid.options().editable);
    EXPECT_FALSE(grid.options().allowDragAndDrop);
    EXPECT_FALSE(grid.options().hiddenColUnhide);
    EXPECT_EQ(table.recordCount(), 8);
    EXPECT_EQ(shown().size(), 8u);
}

TEST_F(LookupTableTest, AFileThatCannotBeReadLeavesTheTitlesShown)
{
    // Titles and widths are given without their first entry, the key column, so three columns are
    // showing before the load is tried.
    table.ShowTitles(std::span(kPostNoTitles).subspan(1), std::span(kPostNoWidths).subspan(1));
    // The file is never written, so opening fails with ENOENT, and the title row that ShowTitles
    // set up must stay as it was.
    const FileResult result = table.Load(dir.file("PostNo.ctk"), kPostNoWidths);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(toUtf8(grid.GetCellText(0, 0)), "省份或地区");
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetItemFormat(0, 0) & ui::grid::kFormatCentre, ui::grid::kFormatCentre);
    EXPECT_EQ(grid.GetColumnWidth(0), 110);
    EXPECT_EQ(grid.GetColumnWidth(2), 73);
    // With no records every filter finds nothing: GlobalSearch returns false and PrefixFilter
    // returns -1.
    EXPECT_FALSE(table.GlobalSearch(1, gbk("北京")));
    EXPECT_EQ(table.PrefixFilter(gbk("北")), -1);
    EXPECT_TRUE(table.PlaceNames().empty());
}

TEST_F(LookupTableTest, GlobalSearchFindsExactBytesInTheTrimmedCell)
{
    load(kCountries);
    struct Case {
        int col;
        const char* text;
        Names shown;
        const char* why;
    };
    // GlobalSearch matches bytes anywhere in the trimmed cell, case-sensitively, stepping by
    // character. So the byte of A inside 丄 does not match, and only USA is shown for A.
    const Case cases[] = {
        {2, "010", {"丄丁", "usage"}, "anywhere in the code: 0100 as well as 010"},
        {1, "中国", {"中国", "中国台湾"}, "anywhere in the name"},
        {1, "usa", {"usage"}, "letters are case-sensitive: USA is not found"},
        {1, "英国", {"  英国 "}, "the cell is trimmed, the text found inside it"},
        {1, "A", {"USA"}, "丄 ends in the byte of A, but no character there is A"},
        {2, "86", {"中国", "中国台湾"}, "86 and 886"},
        {1, "法国", {}, "nothing holds it: every record hidden"},
    };
    // Each search is applied to every record, not to what the last case left shown, so the cases
    // do not depend on their order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // GlobalSearch returns true exactly when at least one record is left shown.
        EXPECT_EQ(table.GlobalSearch(c.col, gbk(c.text)), !c.shown.empty());
        EXPECT_EQ(shown(), c.shown);
    }
}

TEST_F(LookupTableTest, PrefixFilterComparesTheTrimmedNameIgnoringCaseAndMovesTheFocus)
{
    load(kCountries);
    struct Case {
        const char* text;
        Names shown;
        int focusRow;
        const char* why;
    };
    // focusRow is the grid row of the first shown record. For usa, USA is row 4, after CN, CF and
    // TW. With no match the call returns -1, yet the focus still goes to row 1.
    const Case cases[] = {
        {"中", {"中国", "中非共和国", "中国台湾"}, 1, "every name that begins with it"},
        {"usa", {"USA", "usage"}, 4, "letters ignore case"},
        {" 英 ", {"  英国 "}, 5, "the text and the cell are both trimmed"},
        {"中国台湾省", {}, 1, "longer than every name: none, the focus on the first record"},
        {"", {"中国", "中非共和国", "中国台湾", "USA", "  英国 ", "德国", "丄丁", "usage"}, 1, "empty: everyone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // PrefixFilter returns the row it put the focus on, or -1 when no record is shown.
        EXPECT_EQ(table.PrefixFilter(gbk(c.text)), c.shown.empty() ? -1 : c.focusRow);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(grid.GetFocusCell(), (ui::grid::CellId{c.focusRow, kPlaceColumn}));
    }
}

TEST_F(LookupTableTest, EqualityFilterShowsExactlyThatName)
{
    // The spaces around the third 北京 show that equality is tested after trimming. 北京东 shows that
    // the whole name must match.
    load("A,北京,0\r\nB,北京东,0\r\nC, 北京 ,0\r\nD,东京,+1小时\r\nE,Lima,-13小时\r\n");
    // Returns the row of the first match, row 1. The bare 北 later matches no record, because a
    // prefix alone does not count.
    EXPECT_EQ(table.EqualityFilter(gbk("北京")), 1);
    EXPECT_EQ(shown(), (Names{"北京", " 北京 "}));
    // LIMA is plain ASCII, so it needs no GBK conversion. Matching Lima at row 5 shows that
    // letters are compared ignoring case.
    EXPECT_EQ(table.EqualityFilter("LIMA"), 5);
    EXPECT_EQ(shown(), (Names{"Lima"}));
    EXPECT_EQ(grid.GetFocusCell(), (ui::grid::CellId{5, kPlaceColumn}));
    EXPECT_EQ(table.EqualityFilter(gbk("北")), -1);
    EXPECT_EQ(shown(), Names{});
}

TEST_F(LookupTableTest, RegionFilterComparesTheFirstBytesOfTheUntrimmedName)
{
    // Records in the post-number layout. Record 3 starts with a space, so its name begins with a
    // byte other than 北.
    load("1,北京市东城区,010,100010\r\n2,河北石家庄市,0311,050000\r\n3, 北京市西城区,010,100032\r\n"
         "4,北京市,010,100000\r\n",
         kPostNoWidths);
    // RegionFilter compares the leading bytes without trimming, so " 北京市西城区" stays hidden while
    // 北京市 is shown.
    EXPECT_TRUE(table.RegionFilter(gbk("北京")));
    EXPECT_EQ(shown(), (Names{"北京市东城区", "北京市"}));
    EXPECT_TRUE(table.RegionFilter(gbk("河北")));
    EXPECT_EQ(shown(), (Names{"河北石家庄市"}));
    EXPECT_FALSE(table.RegionFilter(gbk("澳门")));
    EXPECT_EQ(shown(), Names{});
}

TEST_F(LookupTableTest, TheLastRunDecidesWhatIsShown)
{
    load(kCountries);
    EXPECT_FALSE(table.GlobalSearch(1, gbk("法国")));
    EXPECT_EQ(shown(), Names{});
    EXPECT_EQ(table.PrefixFilter(gbk("德")), 6);
    EXPECT_EQ(shown(), Names{"德国"});
    // After PrefixFilter has left only 德国, a search of column 2 for 4 shows both 44 and 49. Each
    // run sets the visibility of every record again instead of narrowing the last result.
    EXPECT_TRUE(table.GlobalSearch(2, "4"));
    EXPECT_EQ(shown(), (Names{"  英国 ", "德国"}));
}

TEST_F(LookupTableTest, AHeaderOnlyFileHasNoPlacesAndFindsNothing)
{
    load("");
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_TRUE(table.PlaceNames().empty());
    EXPECT_FALSE(table.GlobalSearch(1, "x"));
    EXPECT_EQ(table.PrefixFilter(""), -1);
    // With no records the focus is {-1, -1}. When records exist but none match, the focus stays on
    // row 1 instead.
    EXPECT_EQ(grid.GetFocusCell(), (ui::grid::CellId{-1, -1}));
}

TEST_F(LookupTableTest, PlaceNamesComeInTableOrderAndTheListSortsThem)
{
    // 纽约 appears twice to show that PlaceNames keeps duplicates.
    load("1,纽约,-13\r\n2,bern,-7\r\n3,阿布贾,-7\r\n4,Apia,+5\r\n5,北京,0\r\n6,纽约,-13\r\n");
    Names names;
    for (const std::string& place : table.PlaceNames())
        names.push_back(toUtf8(place));
    EXPECT_EQ(names, (Names{"纽约", "bern", "阿布贾", "Apia", "北京", "纽约"}));
    names.clear();
    // sortedForList returns a sorted copy; PlaceNames itself stays in table order.
    for (const std::string& place : sortedForList(table.PlaceNames()))
        names.push_back(toUtf8(place));
    // Letters ignore case; the common characters follow pinyin, as GBK orders them.
    EXPECT_EQ(names, (Names{"Apia", "bern", "阿布贾", "北京", "纽约", "纽约"}));
}

TEST_F(LookupTableTest, SearchOutcomesAreReportedAsNotices)
{
    // Found adds no notice. EmptyText and NoMatch each add one Information notice with the title
    // 提醒.
    reportSearch(prompt, SearchOutcome::EmptyText);
    reportSearch(prompt, SearchOutcome::NoMatch);
    reportSearch(prompt, SearchOutcome::Found);
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[0].text, "请在搜索框中填入搜索条件！");
    EXPECT_EQ(prompt.shown[1].text, "没有搜索到满足条件的记录！");
    for (const auto& s : prompt.shown) {
        EXPECT_EQ(s.title, "提醒");
        EXPECT_EQ(s.icon, PromptIcon::Information);
    }
}

TEST_F(LookupTableTest, LoadFailuresSayWhetherTheFileOpened)
{
    const std::string path = dir.file("WorldTime.ctk");
    // The second field of FileResult says whether the file opened. A file that never opened gets a
    // warning naming its path. A file that opened but could not be read gets a fixed English
    // message with no icon.
    reportLoadFailure(prompt, path, FileResult{ENOENT, false});
    reportLoadFailure(prompt, path, FileResult{EIO, true});
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[0].text, "找不到文件“" + path + "”。");
    EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompt.shown[1].text, "Unable to Load grid data");
    EXPECT_EQ(prompt.shown[1].icon, PromptIcon::None);
}

} // namespace
} // namespace lv::tools
