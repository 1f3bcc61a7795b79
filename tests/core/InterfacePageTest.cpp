/*
 * Checks the settings page that picks which contact columns are shown and which list and window
 * styles apply. It checks the ticks the page loads, how out-of-range styles are read, and what
 * `Accept` does to column widths and to the keys in lorv.ini. It also checks which skin file each
 * window style maps to. The fixture's `open` follows startup: it writes the settings and the book,
 * loads the book, applies the shown fields from the settings, and only then loads the page.
 */
#include "settings/InterfacePage.h"

#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "book/Settings.h"
#include "support/BookFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lv::gbk;
using lv::toUtf8;
using lv::book::SettingKey;
using lv::settings::InterfacePage;

struct InterfacePageTest : lv::test::BookFixture {
    InterfacePage page{book};

    // Starts with two contacts and the shown fields and styles of lorv.ini lines.
    void open(const std::string& iniLines)
    {
        // The settings file is written in GBK under a [ctk] section header.
        dir.write("lorv.ini", gbk("[ctk]\r\n" + iniLines));
        // Two contacts with thirteen fields each; the last field is the photo.
        dir.write("book.ctk", gbk("李小明,13900001111,,北京大学,,,,lxm@example.com,12345,,,同学,p.jpg\r\n"
                                  "王五,,,,,,,,,,,朋友,\r\n"));
        book.startupLoad();
        const lv::book::Settings settings(dir.path());
        book.ApplyShownFields(settings.readText(SettingKey::FieldCheckedText),
                              settings.readInt(SettingKey::FieldCheckedCount), settings.uiStyle());
        page.Load();
    }
    std::vector<std::string> listed() const
    {
        std::vector<std::string> out;
        // "+" marks an item that is ticked as shown, "-" one that is not.
        for (const auto& f : page.fields())
            out.push_back(toUtf8(f.title) + (f.shown ? "+" : "-"));
        return out;
    }
    // A fresh `Settings` is read on each call, so it sees what `Accept` has just written.
    std::string ini(SettingKey key) const { return toUtf8(lv::book::Settings(dir.path()).readText(key)); }
    // Returns the width the grid's own fit gives a column now shown.
    int fittedWidth(int col)
    {
        // The current width is put back after the auto-size, so measuring the fitted width leaves
        // the grid unchanged.
        const int now = grid.GetColumnWidth(col);
        EXPECT_TRUE(grid.AutoSizeColumn(col, grid.options().autoSizeStyle));
        const int fitted = grid.GetColumnWidth(col);
        grid.SetColumnWidth(col, now);
        return fitted;
    }
};

TEST_F(InterfacePageTest, LoadTicksTheShownColumnsAndNeverOffersThePhoto)
{
    open("FieldCheckedText=姓名,Email,组别,相片\r\nFieldCheckedCount=4\r\n");
    // Only twelve items are listed: the photo is named in FieldCheckedText but is never offered.
    EXPECT_EQ(listed(), (std::vector<std::string>{"姓名+", "移动电话-", "住宅电话-", "工作单位-", "办公电话-",
                                                  "通讯地址-", "邮编-", "Email+", "OICQ-", "个人主页-", "备注-",
                                                  "组别+"}));
}

TEST_F(InterfacePageTest, StylesOutOfRangeReadAsTheFirst)
{
    // List styles 0 to 5 are kept and window styles 0 to 2 are kept. Anything else, such as 6, 3
    // or -1, reads as 0, and missing keys read as 0 too.
    const struct {
        const char* lines;
        int list;
        int window;
    } cases[] = {
        {"", 0, 0},
        {"UI Style=3\r\nSkinStyle=2\r\n", 3, 2},
        {"UI Style=5\r\nSkinStyle=1\r\n", 5, 1},
        {"UI Style=6\r\nSkinStyle=3\r\n", 0, 0},
        {"UI Style=-1\r\nSkinStyle=-1\r\n", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        open(c.lines);
        EXPECT_EQ(page.listStyle(), c.list);
        EXPECT_EQ(page.windowStyle(), c.window);
    }
}

TEST_F(InterfacePageTest, UntickingHidesAtOnceRefitsTheOthersAndWritesTheKeys)
{
    open("UI Style=3\r\n");
    // All twelve columns are set to a width no fit would give, so any column that is refitted
    // shows it.
    for (int c = 1; c <= 12; ++c)
        grid.SetColumnWidth(c, 200);
    // Item i stands for column i + 1, hence the minus one.
    page.setShown(lv::book::kColEmail - 1, false);
    page.setShown(lv::book::kColQQ - 1, false);
    page.setWindowStyle(2);
    ASSERT_TRUE(page.Accept());

    // Column 13, the photo, is checked too: it stays hidden along with the two unticked columns.
    for (int c = 1; c <= 13; ++c) {
        SCOPED_TRACE(c);
        const bool hidden = c == lv::book::kColEmail || c == lv::book::kColQQ || c == lv::book::kColPhoto;
        if (hidden)
            EXPECT_EQ(grid.GetColumnWidth(c), 0);
        else
            EXPECT_EQ(grid.GetColumnWidth(c), fittedWidth(c));
    }
    EXPECT_EQ(ini(SettingKey::FieldCheckedText), "姓名,移动电话,住宅电话,工作单位,办公电话,通讯地址,邮编,个人主页,备注,组别");
    // Twelve items less the two unticked gives 10.
    EXPECT_EQ(ini(SettingKey::FieldCheckedCount), "10");
    // The list style keeps the 3 it was read as, while the window style takes the 2 set above.
    EXPECT_EQ(ini(SettingKey::UiStyle), "3");
    EXPECT_EQ(ini(SettingKey::SkinStyle), "2");
}

TEST_F(InterfacePageTest, ATickedHiddenColumnComesBackFitted)
{
    open("FieldCheckedText=姓名\r\nFieldCheckedCount=1\r\n");
    // Only the name is shown, so the employer column starts at width 0.
    ASSERT_EQ(grid.GetColumnWidth(lv::book::kColEmployer), 0);
    page.setShown(lv::book::kColEmployer - 1, true);
    ASSERT_TRUE(page.Accept());
    EXPECT_GT(grid.GetColumnWidth(lv::book::kColEmployer), 0);
    EXPECT_EQ(grid.GetColumnWidth(lv::book::kColEmployer), fittedWidth(lv::book::kColEmployer));
    // Columns left unticked stay hidden.
    EXPECT_EQ(grid.GetColumnWidth(lv::book::kColMobile), 0);
    // The written names follow column order, not the order in which items were ticked.
    EXPECT_EQ(ini(SettingKey::FieldCheckedText), "姓名,工作单位");
}

TEST_F(InterfacePageTest, EveryItemTickedStillHidesThePhoto)
{
    open("");
    for (int i = 0; i < 12; ++i)
        page.setShown(i, true);
    ASSERT_TRUE(page.Accept());
    EXPECT_EQ(grid.GetColumnWidth(lv::book::kColPhoto), 0);
    // The count is 12 even though the photo stays hidden, because the photo is never one of the
    // items.
    EXPECT_EQ(ini(SettingKey::FieldCheckedCount), "12");
}

TEST(SkinFileTest, WindowStyles)
{
    EXPECT_EQ(lv::settings::skinFileOfStyle(0), "skin/neostyle/theme.ini");
    EXPECT_EQ(lv::settings::skinFileOfStyle(1), "skin/xpstyle/theme.ini");
    // Only styles 0 and 1 have a skin file; style 2 and out-of-range styles give an empty path.
    EXPECT_EQ(lv::settings::skinFileOfStyle(2), "");
    EXPECT_EQ(lv::settings::skinFileOfStyle(7), "");
}

} // namespace
