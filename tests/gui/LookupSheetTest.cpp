// The lookup sheet "通讯附录" driven as a user would: the page each command opens,
// the searches and filters of the three pages with their messages and focus moves,
// and pages over files that are missing or hold no records.

#include "app/CAddressBookDlg.h"
#include "base/Gbk.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"
#include "tools/CLookupPage.h"
#include "tools/CPagePostNO.h"
#include "tools/CSheetInfo.h"
#include "tools/LookupFiles.h"
#include "tools/LookupSources.h"
#include "ui/CIconButton.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lv::tools {
namespace {

using Names = std::vector<std::string>;

// SetUp writes these tables in GBK. Each starts with a title row, followed by records with a key
// in column 0. Record 5's place name begins with a blank, so matching at the start of a name and
// matching inside it give different results.
const char* const kPostNo = "编号,省份或地区,区号,邮编\r\n"
                            "1,北京市,010,100000\r\n"
                            "2,北京市东城区,010,100010\r\n"
                            "3,河北石家庄市,0311,050000\r\n"
                            "4,河北邯郸市,0310,056000\r\n"
                            "5, 北京郊外,0100,101000\r\n"
                            "6,广东广州市,020,510000\r\n";
// One country name is in Latin letters so letter case can be tested. Two dial codes contain 86 (86
// and 886), so matching inside a value can be seen.
const char* const kPhoneNo = "代码,国家或地区,电话代号\r\n"
                             "CN,中国,86\r\n"
                             "CF,中非共和国,236\r\n"
                             "US,USA,1\r\n"
                             "JP,日本,81\r\n"
                             "TW,中国台湾,886\r\n";
// The places are not in sorted order, so the sorting of the place list shows. 北京 and 北京东 share a
// prefix, so a prefix match and an exact choice give different results.
const char* const kWorldTime = "英文名,地名,时差\r\n"
                               "New York,纽约,-13小时\r\n"
                               "Tokyo,东京,+1小时\r\n"
                               "Beijing,北京,0\r\n"
                               "Beijing East,北京东,0\r\n"
                               "London,伦敦,-8小时\r\n";

// Types text as the keyboard does, one character at a time; a character without a key
// code comes as the text of its key event, as an input method sends it.
void type(QWidget* target, const QString& text)
{
    // ASCII goes through keyClick so it carries a real key code. Any other character is sent as a
    // press with key 0 and the character as its text, with no release sent.
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(target, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

// Each test gets its own temporary directory and a FakePrompt that records every message. The
// sheet is held by pointer so open() can build it later with the chosen starting page.
struct LookupSheetTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    std::unique_ptr<CSheetInfo> sheet;

    void SetUp() override
    {
        // gbk turns the UTF-8 literals into the byte form the pages read.
        dir.write("PostNo.ctk", gbk(kPostNo));
        dir.write("PhoneNo.ctk", gbk(kPhoneNo));
        dir.write("WorldTime.ctk", gbk(kWorldTime));
    }
    void open(CSheetInfo::Page page)
    {
        // The sheet reads its files from dir.path() and reports through prompt.
        sheet = std::make_unique<CSheetInfo>(dir.path(), prompt, page);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }
    CLookupPage& page(CSheetInfo::Page which) { return sheet->page(which); }
    ui::grid::GridModel& model(CSheetInfo::Page which) { return page(which).grid().model(); }
    template <typename T = QWidget>
    T* child(CSheetInfo::Page which, const char* name)
    {
        // EXPECT is used here instead of ASSERT because this function returns a value. A missing
        // child logs a failure and returns null.
        T* found = page(which).findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Returns the place names of the shown records; each has the title row's height.
    Names shown(CSheetInfo::Page which)
    {
        // Row 0 is the title row, and filtered-out rows are hidden with height 0. Every shown row
        // must have the title row's height, so a row brought back at another height fails.
        const ui::grid::GridModel& m = model(which);
        Names out;
        for (int row = 1; row < m.GetRowCount(); ++row) {
            if (m.GetRowHeight(row) == 0)
                continue;
            EXPECT_EQ(m.GetRowHeight(row), m.GetRowHeight(0)) << "row " << row;
            // Column 1 holds the place name, because column 0 is the key column once the file is
            // loaded.
            out.push_back(toUtf8(m.GetCellText(row, 1)));
        }
        return out;
    }
    // Types text into the page's search box and presses its search button.
    void search(CSheetInfo::Page which, const QString& text)
    {
        auto* edit = child<QLineEdit>(which, "searchEdit");
        edit->setFocus();
        edit->selectAll();
        type(edit, text);
        // When the text is empty, nothing typed replaces the selection, so Delete clears it.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        QTest::mouseClick(child<ui::CIconButton>(which, "searchButton"), Qt::LeftButton);
    }
    // Chooses a region of the area-code page's index as the keyboard does.
    void chooseRegion(const QString& region)
    {
        // The combo box is set one entry before the target and then moved with Down, so the change
        // comes from the keyboard as a user's choice would. For the first entry this starts from
        // −1, which means no entry.
        auto* list = child<QComboBox>(CSheetInfo::kPagePostNO, "regionList");
        const int index = list->findText(region);
        ASSERT_GE(index, 0);
        list->setCurrentIndex(index - 1);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex(), index);
    }
    ui::grid::CellId focus(CSheetInfo::Page which) { return model(which).GetFocusCell(); }
};

TEST_F(LookupSheetTest, EachCommandOpensTheSheetOnItsPage)
{
    dir.write("book.ctk", "");
    // The main window is built over an empty book file; only its lookup commands are used.
    app::CAddressBookDlg window(dir.path(), prompt, dir.file("registry.ini"));
    struct Case {
        int command;
        CSheetInfo::Page page;
        QString tab;
    };
    const Case cases[] = {
        {app::kCmdAreaLookup, CSheetInfo::kPagePostNO, QStringLiteral("国内邮编区号查询")},
        {app::kCmdIntlLookup, CSheetInfo::kPageWorld, QStringLiteral("国际电话代号查询")},
        {app::kCmdWorldTime, CSheetInfo::kPageWorldTime, QStringLiteral("国际时差查询")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab.toStdString());
        bool seen = false;
        // The sheet runs modally inside OnCommand, so the checks run from a zero-delay timer that
        // fires once the modal loop is running. reject() then ends the loop so that OnCommand
        // returns.
        QTimer::singleShot(0, [&] {
            auto* opened = qobject_cast<CSheetInfo*>(QApplication::activeModalWidget());
            ASSERT_NE(opened, nullptr);
            seen = true;
            EXPECT_EQ(opened->windowTitle(), QStringLiteral("通讯附录"));
            EXPECT_EQ(opened->currentPage(), c.page);
            auto* tabs = opened->findChild<QTabWidget*>("tabs");
            EXPECT_EQ(tabs->tabText(tabs->currentIndex()), c.tab);
            // Only the page shown was set up; the others wait until chosen.
            for (const auto p : {CSheetInfo::kPagePostNO, CSheetInfo::kPageWorld, CSheetInfo::kPageWorldTime})
                EXPECT_EQ(opened->page(p).initialised(), p == c.page) << p;
            opened->reject();
        });
        window.OnCommand(c.command);
        // seen proves the timer found a modal sheet. If none was open, the ASSERT inside the
        // lambda only returns from the lambda.
        EXPECT_TRUE(seen);
    }
    // Opening any page says nothing through the prompt.
    EXPECT_TRUE(prompt.texts().empty());
}

TEST_F(LookupSheetTest, AreaCodePageShowsItsTitlesAndRegionsBeforeReadingTheFile)
{
    open(CSheetInfo::kPagePostNO);
    const ui::grid::GridModel& m = model(CSheetInfo::kPagePostNO);
    // Before the file is read, the grid holds only the title row with three columns and no key
    // column.
    ASSERT_EQ(m.GetRowCount(), 1);
    ASSERT_EQ(m.GetColumnCount(), 3);
    const char* titles[] = {"省份或地区", "区号", "邮编"};
    const int widths[] = {110, 52, 73};
    for (int col = 0; col < 3; ++col) {
        EXPECT_EQ(toUtf8(m.GetCellText(0, col)), titles[col]);
        EXPECT_EQ(m.GetColumnWidth(col), widths[col]);
    }
    auto* regions = child<QComboBox>(CSheetInfo::kPagePostNO, "regionList");
    QStringList names;
    for (int i = 0; i < regions->count(); ++i)
        names << regions->itemText(i);
    EXPECT_EQ(names, QStringLiteral("河北 河南 辽宁 吉林 黑龙江 上海 天津 北京 重庆 内蒙古 山西 陕西 宁夏 甘肃 青海 安徽 "
                                    "山东 江苏 浙江 湖南 湖北 江西 福建 广东 广西 海南 云南 贵州 四川 西藏 新疆 台湾 "
                                    "香港 澳门")
                         .split(' '));
    // No region is chosen at first, and searching by name is the default.
    EXPECT_EQ(regions->currentIndex(), -1);
    EXPECT_TRUE(child<QRadioButton>(CSheetInfo::kPagePostNO, "byName")->isChecked());
    EXPECT_FALSE(static_cast<CPagePostNO&>(page(CSheetInfo::kPagePostNO)).loaded());
}

TEST_F(LookupSheetTest, AreaCodeSearchesLookInTheChosenColumn)
{
    open(CSheetInfo::kPagePostNO);
    struct Case {
        const char* choice;
        QString text;
        Names shown;
    };
    // Searches match text anywhere in the chosen column, after trimming blanks. "0000" by postcode
    // finds 100000, 050000 and 510000 but not 100010. "010" by area code also finds 0100. "100000"
    // finds nothing when searching by area code.
    const Case cases[] = {
        {"byAreaCode", QStringLiteral("010"), {"北京市", "北京市东城区", " 北京郊外"}},
        {"byName", QStringLiteral("  北京 "), {"北京市", "北京市东城区", " 北京郊外"}},
        {"byName", QStringLiteral("石家庄"), {"河北石家庄市"}},
        {"byPostcode", QStringLiteral("0000"), {"北京市", "河北石家庄市", "广东广州市"}},
        {"byAreaCode", QStringLiteral("100000"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QTest::mouseClick(child<QRadioButton>(CSheetInfo::kPagePostNO, c.choice), Qt::LeftButton);
        // The log is cleared each round, so only this search's messages count.
        prompt.shown.clear();
        search(CSheetInfo::kPagePostNO, c.text);
        EXPECT_EQ(shown(CSheetInfo::kPagePostNO), c.shown);
        // Exactly one message is expected when nothing matches, and none otherwise.
        EXPECT_EQ(prompt.texts(), c.shown.empty() ? std::vector<std::string>{"没有搜索到满足条件的记录！"}
                                                  : std::vector<std::string>{});
    }
    // The loaded table: the key column hidden, the others at their widths.
    const ui::grid::GridModel& m = model(CSheetInfo::kPagePostNO);
    // After loading, a fourth column appears in front: the key column at width 0, with the others
    // keeping their title widths.
    const int widths[] = {0, 110, 52, 73};
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(m.GetColumnWidth(col), widths[col]) << col;
    // The busy cursor set while reading must be removed afterwards.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LookupSheetTest, AnEmptySearchTextIsRefusedBeforeTheFileIsRead)
{
    open(CSheetInfo::kPagePostNO);
    // Both an empty text and a text of blanks only get a single reminder, with its title and an
    // information icon.
    for (const QString& text : {QString(), QStringLiteral("   ")}) {
        prompt.shown.clear();
        search(CSheetInfo::kPagePostNO, text);
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].text, "请在搜索框中填入搜索条件！");
        EXPECT_EQ(prompt.shown[0].title, "提醒");
        EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Information);
    }
    // The refused search must not read the file, so the grid still holds only the title row.
    EXPECT_FALSE(static_cast<CPagePostNO&>(page(CSheetInfo::kPagePostNO)).loaded());
    EXPECT_EQ(model(CSheetInfo::kPagePostNO).GetRowCount(), 1);
}

TEST_F(LookupSheetTest, ARegionReplacesWhatASearchShowedAndReadsTheFileFirst)
{
    open(CSheetInfo::kPagePostNO);
    // A region matches places whose names start with it. The first search read the file, and the
    // region shows its rows with no message.
    chooseRegion(QStringLiteral("北京"));
    // " 北京郊外" begins with a blank: not a place of 北京.
    EXPECT_EQ(shown(CSheetInfo::kPagePostNO), (Names{"北京市", "北京市东城区"}));
    // A search replaces the region's rows. Here nothing matches, so the no-match message appears.
    search(CSheetInfo::kPagePostNO, QStringLiteral("上海"));
    EXPECT_EQ(shown(CSheetInfo::kPagePostNO), Names{});
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"没有搜索到满足条件的记录！"});
    // The search box still holds its text; the region alone decides.
    chooseRegion(QStringLiteral("河北"));
    EXPECT_EQ(shown(CSheetInfo::kPagePostNO), (Names{"河北石家庄市", "河北邯郸市"}));
    // A region with no places empties the grid without a message, so the count stays at one.
    chooseRegion(QStringLiteral("澳门"));
    EXPECT_EQ(shown(CSheetInfo::kPagePostNO), Names{});
    EXPECT_EQ(prompt.texts().size(), 1u) << "a region without places says nothing";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LookupSheetTest, AMissingAreaCodeFileIsReportedOnceAndFindsNothing)
{
    // Opening the page does not touch the file. The first search reports the missing path and then
    // finds nothing. The second search only finds nothing, and choosing a region is silent.
    std::filesystem::remove(dir.file("PostNo.ctk"));
    open(CSheetInfo::kPagePostNO);
    EXPECT_TRUE(prompt.texts().empty());
    search(CSheetInfo::kPagePostNO, QStringLiteral("北京"));
    search(CSheetInfo::kPagePostNO, QStringLiteral("北京"));
    chooseRegion(QStringLiteral("北京"));
    const std::string missing = "找不到文件“" + dir.file("PostNo.ctk") + "”。";
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{missing, "没有搜索到满足条件的记录！",
                                                        "没有搜索到满足条件的记录！"}));
    const ui::grid::GridModel& m = model(CSheetInfo::kPagePostNO);
    // The table stays at its title row, with no key column added.
    EXPECT_EQ(m.GetRowCount(), 1);
    EXPECT_EQ(toUtf8(m.GetCellText(0, 0)), "省份或地区");
}

TEST_F(LookupSheetTest, TheHiddenKeyColumnCannotBeDraggedOpen)
{
    open(CSheetInfo::kPageWorld);
    // The country page reads its file when shown, so the key column is already at width 0.
    ui::grid::CGridCtrl& grid = page(CSheetInfo::kPageWorld).grid();
    const ui::grid::GridModel& m = grid.model();
    ASSERT_EQ(m.GetColumnWidth(0), 0);
    // Drags run along the title row, where column edges can be grabbed.
    const int y = grid.GetCellRect(0, 1).center().y();
    const auto drag = [&](int from, int to) {
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, QPoint(from, y));
        QTest::mouseMove(grid.viewport(), QPoint(to, y));
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, QPoint(to, y));
    };
    // A drag starting right by the hidden column's edge must leave it at width 0 and column 1 at
    // 130.
    drag(1, 41);
    EXPECT_EQ(m.GetColumnWidth(0), 0);
    EXPECT_EQ(m.GetColumnWidth(1), 130);
    // The country column's own edge still resizes it, and only it.
    drag(130, 170);
    EXPECT_EQ(m.GetColumnWidth(1), 170);
    EXPECT_EQ(m.GetColumnWidth(0), 0);
}

TEST_F(LookupSheetTest, TypingIntoTheCountryIndexFiltersAtEveryKeystroke)
{
    open(CSheetInfo::kPageWorld);
    const ui::grid::GridModel& m = model(CSheetInfo::kPageWorld);
    const int widths[] = {0, 130, 87};
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(m.GetColumnWidth(col), widths[col]) << col;
    // The grid cannot be edited.
    EXPECT_FALSE(m.options().editable);

    auto* index = child<QLineEdit>(CSheetInfo::kPageWorld, "indexEdit");
    index->setFocus();
    // The index shows names that start with what has been typed so far, and focus moves to the
    // first shown row: 中国 is record 1, so the focus is (1,1).
    type(index, QStringLiteral("中"));
    EXPECT_EQ(shown(CSheetInfo::kPageWorld), (Names{"中国", "中非共和国", "中国台湾"}));
    EXPECT_EQ(focus(CSheetInfo::kPageWorld), (ui::grid::CellId{1, 1}));
    type(index, QStringLiteral("国台"));
    EXPECT_EQ(shown(CSheetInfo::kPageWorld), Names{"中国台湾"});
    EXPECT_EQ(focus(CSheetInfo::kPageWorld), (ui::grid::CellId{5, 1}));
    // Clearing the index shows all 5 records again.
    index->clear();
    EXPECT_EQ(shown(CSheetInfo::kPageWorld).size(), 5u);
    // Typing the index ignores letter case: "usa" shows USA, which is record 3.
    type(index, QStringLiteral("usa"));
    EXPECT_EQ(shown(CSheetInfo::kPageWorld), Names{"USA"});
    EXPECT_EQ(focus(CSheetInfo::kPageWorld), (ui::grid::CellId{3, 1}));
    // When nothing matches, focus falls back to cell (1,1), and the index never shows a message.
    type(index, QStringLiteral("x"));
    EXPECT_EQ(shown(CSheetInfo::kPageWorld), Names{});
    EXPECT_EQ(focus(CSheetInfo::kPageWorld), (ui::grid::CellId{1, 1}));
    EXPECT_TRUE(prompt.texts().empty());
}

TEST_F(LookupSheetTest, TheCountrySearchIsCaseSensitiveAndLooksInTheChosenColumn)
{
    open(CSheetInfo::kPageWorld);
    // The search button, unlike the index, respects letter case: "usa" finds nothing and gives the
    // message, while "US" finds the record.
    search(CSheetInfo::kPageWorld, QStringLiteral("usa"));
    EXPECT_EQ(shown(CSheetInfo::kPageWorld), Names{});
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"没有搜索到满足条件的记录！"});
    search(CSheetInfo::kPageWorld, QStringLiteral("US"));
    EXPECT_EQ(shown(CSheetInfo::kPageWorld), Names{"USA"});
    // Searching by dial code matches inside the value: "86" finds both 86 and 886.
    QTest::mouseClick(child<QRadioButton>(CSheetInfo::kPageWorld, "byDialCode"), Qt::LeftButton);
    search(CSheetInfo::kPageWorld, QStringLiteral("86"));
    EXPECT_EQ(shown(CSheetInfo::kPageWorld), (Names{"中国", "中国台湾"}));
    // Only the first, failed search produced a message.
    EXPECT_EQ(prompt.texts().size(), 1u);
}

TEST_F(LookupSheetTest, EnterInTheSearchBoxSearchesAndKeepsTheSheetOpen)
{
    open(CSheetInfo::kPageWorld);
    auto* edit = child<QLineEdit>(CSheetInfo::kPageWorld, "searchEdit");
    edit->setFocus();
    type(edit, QStringLiteral("日本"));
    // Return must run the search and not act as the sheet's default button. The sheet stays open
    // with result 0.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(shown(CSheetInfo::kPageWorld), Names{"日本"});
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), 0);
}

TEST_F(LookupSheetTest, ThePlaceListIsSortedAndFiltersByTypingAndByChoosing)
{
    open(CSheetInfo::kPageWorldTime);
    auto* places = child<QComboBox>(CSheetInfo::kPageWorldTime, "placeList");
    QStringList entries;
    for (int i = 0; i < places->count(); ++i)
        entries << places->itemText(i);
    // The list holds the file's place names in sorted order, not in the order they appear in the
    // file.
    EXPECT_EQ(entries, QStringLiteral("北京 北京东 东京 伦敦 纽约").split(' '));
    EXPECT_EQ(model(CSheetInfo::kPageWorldTime).GetColumnWidth(2), 88);

    places->lineEdit()->setFocus();
    // Typing filters the places by prefix and focuses the first match: 北京 is record 3.
    type(places->lineEdit(), QStringLiteral("北京"));
    EXPECT_EQ(shown(CSheetInfo::kPageWorldTime), (Names{"北京", "北京东"}));
    EXPECT_EQ(focus(CSheetInfo::kPageWorldTime), (ui::grid::CellId{3, 1}));

    // Choosing the entry 北京 shows that name only; 北京东 merely begins with it.
    places->setCurrentIndex(-1);
    // Down from no entry selects entry 0. A chosen entry shows only the exact name, unlike typing,
    // which matches by prefix.
    QTest::keyClick(places, Qt::Key_Down);
    ASSERT_EQ(places->currentIndex(), 0);
    EXPECT_EQ(places->currentText(), QStringLiteral("北京"));
    EXPECT_EQ(shown(CSheetInfo::kPageWorldTime), Names{"北京"});
    QTest::keyClick(places, Qt::Key_Down);
    EXPECT_EQ(shown(CSheetInfo::kPageWorldTime), Names{"北京东"});
    EXPECT_EQ(focus(CSheetInfo::kPageWorldTime), (ui::grid::CellId{4, 1}));
    // Neither typing nor choosing adds entries to the list.
    EXPECT_EQ(places->count(), 5) << "nothing typed or chosen is added to the list";

    // The search matches inside names and keeps file order: 东京, 北京, 北京东 are records 2, 3 and 4.
    search(CSheetInfo::kPageWorldTime, QStringLiteral("京"));
    EXPECT_EQ(shown(CSheetInfo::kPageWorldTime), (Names{"东京", "北京", "北京东"}));
    EXPECT_TRUE(prompt.texts().empty());
}

TEST_F(LookupSheetTest, PagesOverFilesWithoutRecordsShowEmptyTablesAndFindNothing)
{
    // The time file is left with only its title row, and the phone file is removed.
    dir.write("WorldTime.ctk", gbk("英文名,地名,时差\r\n"));
    std::filesystem::remove(dir.file("PhoneNo.ctk"));
    open(CSheetInfo::kPageWorldTime);
    // With no records the place list is empty, and a search gives only the no-match message, with
    // no file report.
    EXPECT_EQ(child<QComboBox>(CSheetInfo::kPageWorldTime, "placeList")->count(), 0);
    search(CSheetInfo::kPageWorldTime, QStringLiteral("北京"));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"没有搜索到满足条件的记录！"});

    // The country page reads its file when first chosen.
    prompt.shown.clear();
    // Changing the tab to the country page makes it read its file for the first time. The missing
    // path is reported once.
    sheet->findChild<QTabWidget*>("tabs")->setCurrentIndex(CSheetInfo::kPageWorld);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "找不到文件“" + dir.file("PhoneNo.ctk") + "”。");
    const ui::grid::GridModel& m = model(CSheetInfo::kPageWorld);
    EXPECT_EQ(m.GetRowCount(), 1);
    // Unlike the area page, this page keeps its key column in the titles even without a file, so
    // column 1 holds the country title and column 0 has width 0.
    EXPECT_EQ(toUtf8(m.GetCellText(0, 1)), "国家或地区");
    EXPECT_EQ(m.GetColumnWidth(0), 0);
    // Typing into the index says nothing; only the search adds the no-match message.
    type(child<QLineEdit>(CSheetInfo::kPageWorld, "indexEdit"), QStringLiteral("中"));
    search(CSheetInfo::kPageWorld, QStringLiteral("中"));
    EXPECT_EQ(prompt.texts().back(), "没有搜索到满足条件的记录！");
}

TEST_F(LookupSheetTest, TheSuppliedTablesAnswerEveryPage)
{
    // The source tables sit two levels above the test-data path given at build time.
    const std::string data = std::string(LORVANE_TEST_DATA) + "/../../data/";
    // Each source file is paired with the converter that turns it into the bytes a page reads. The
    // result is written under the file name that page opens.
    const std::pair<const char*, LookupFileText (*)(std::string_view)> sources[] = {
        {"cn_areas.csv", &makePostNo}, {"intl_codes.csv", &makePhoneNo}, {"world_time.csv", &makeWorldTime}};
    const std::string_view files[] = {kPostNoFile, kPhoneNoFile, kWorldTimeFile};
    for (std::size_t i = 0; i < 3; ++i) {
        const LookupFileText made = sources[i].second(test::TempDir::contents(data + sources[i].first));
        // A failed conversion stops the test and shows the converter's error text.
        ASSERT_TRUE(made.ok()) << made.error;
        dir.write(std::string(files[i]), made.bytes);
    }
    open(CSheetInfo::kPagePostNO);
    // If this environment variable names a folder, shoot saves a PNG of the sheet after each page
    // is checked. If it is unset, shoot does nothing.
    const QByteArray shots = qgetenv("LORVANE_LOOKUP_PNG_DIR");
    const auto shoot = [&](const char* name) {
        if (!shots.isEmpty()) {
            EXPECT_TRUE(sheet->grab().save(QString::fromLocal8Bit(shots) + "/" + name + ".png"));
        }
    };
    const auto cell = [&](CSheetInfo::Page p, int row, int col) {
        return toUtf8(model(p).GetCellText(row, col));
    };

    chooseRegion(QStringLiteral("香港"));
    const Names hongKong = shown(CSheetInfo::kPagePostNO);
    ASSERT_FALSE(hongKong.empty());
    // The names are UTF-8, and each of the two characters takes three bytes, so the first 6 bytes
    // must be the region name.
    for (const std::string& place : hongKong)
        EXPECT_EQ(place.substr(0, 6), "香港") << place;
    QTest::mouseClick(child<QRadioButton>(CSheetInfo::kPagePostNO, "byAreaCode"), Qt::LeftButton);
    search(CSheetInfo::kPagePostNO, QStringLiteral("010"));
    EXPECT_EQ(shown(CSheetInfo::kPagePostNO).front(), "北京市");
    shoot("area-codes");

    sheet->findChild<QTabWidget*>("tabs")->setCurrentIndex(CSheetInfo::kPageWorld);
    type(child<QLineEdit>(CSheetInfo::kPageWorld, "indexEdit"), QStringLiteral("中"));
    // The index moves focus to the first matching row; that row's name and dial code are then
    // checked.
    const int china = focus(CSheetInfo::kPageWorld).row;
    EXPECT_EQ(cell(CSheetInfo::kPageWorld, china, 1), "中国");
    EXPECT_EQ(cell(CSheetInfo::kPageWorld, china, 2), "86");
    shoot("dialling-codes");

    sheet->findChild<QTabWidget*>("tabs")->setCurrentIndex(CSheetInfo::kPageWorldTime);
    type(child<QComboBox>(CSheetInfo::kPageWorldTime, "placeList")->lineEdit(), QStringLiteral("纽约"));
    // Typing into the place list's edit focuses the matching row, whose time offset column is then
    // read.
    const int newYork = focus(CSheetInfo::kPageWorldTime).row;
    EXPECT_EQ(cell(CSheetInfo::kPageWorldTime, newYork, 2), "-13小时");
    shoot("world-time");
    // The real tables load with no message on any page.
    EXPECT_TRUE(prompt.texts().empty());
}

} // namespace
} // namespace lv::tools
