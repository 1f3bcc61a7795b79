/*
 * Runs ContactBook against a grid model, a fake prompt that records every message and hands out
 * queued answers, a fixed text measurer and a temporary folder. Each test gets a fresh fixture
 * whose SetUp shapes the grid first, and most tests then write a book.ctk into the folder and load
 * it the way startup does. The cases pin the file format byte for byte: thirteen comma-separated
 * fields, CR LF endings, and text kept as its own bytes. They also cover the placeholder row of a
 * missing book, name-column group icons, shown-field lists, the modified and saved status, the
 * save and exit dialogues, and settings-file failures.
 */
#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "book/Settings.h"
#include "support/FakePrompt.h"
#include "support/FaultyFileCalls.h"
#include "support/FixedMeasurer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/resource.h>

namespace lv::book {
namespace {

using test::FakePrompt;

// Members are built in declaration order: grid needs measurer's address, and book needs grid,
// prompt and dir's path, so reordering them would pass unbuilt objects to the constructors.
struct ContactBookTest : ::testing::Test {
    test::TempDir dir;
    FakePrompt prompt;
    test::FixedMeasurer measurer;
    ui::grid::GridModel grid{0, 0, 0, 0, &measurer};
    ContactBook book{grid, prompt, dir.path()};

    // Shaping runs before any load so the fourteen columns and the title row exist when rows are
    // added.
    void SetUp() override { book.Shape(); }

    // Starts the way the main window does, from a book.ctk holding bytes.
    void startWith(const std::string& bytes)
    {
        dir.write("book.ctk", bytes);
        // Groups are read before the book is loaded, the same order the startup path uses.
        book.loadGroupsFromSettings();
        book.startupLoad();
    }
    // Converts a UTF-8 record to GBK and adds the CR LF that SaveBook writes, so a loaded line and
    // its saved form can be compared directly.
    std::string line(const std::string& utf8Fields) { return gbk(utf8Fields) + "\r\n"; }
};

TEST_F(ContactBookTest, ShapeGivesTitlesAndFixedRowAndColumn)
{
    // Column 0 is the fixed number column, so fourteen columns hold the thirteen fields; the
    // corner cell at (0,0) has no title.
    EXPECT_EQ(grid.GetColumnCount(), 14);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);
    EXPECT_EQ(grid.GetColumnWidth(0), 100);
    EXPECT_EQ(toUtf8(grid.GetCellText(0, 1)), "姓名");
    EXPECT_EQ(grid.GetCellText(0, 8), "Email");
    EXPECT_EQ(toUtf8(grid.GetCellText(0, 13)), "相片");
    EXPECT_EQ(grid.GetCellText(0, 0), "");
}

TEST_F(ContactBookTest, BookWrittenReadAndWrittenAgainIsByteIdentical)
{
    // The last record starts with bytes that are not readable text; the round trip must write them
    // back unchanged, with no conversion.
    const std::string original = line("张三,13900001111,010-1234,某公司,,北京,100000,a@b.cn,123,www.x.cn,备注,朋友,") +
                                 line("李四,,,,,,,,,,,,") + line("Smith,1,2,3,4,5,6,7,8,9,10,同事,p.jpg") +
                                 std::string("\x81\x30\xFF,bad bytes stay,,,,,,,,,,,\r\n");
    startWith(original);
    // Height 0 hides row 2, yet SaveBook still writes it, which is why the copy equals the
    // original.
    grid.SetRowHeight(2, 0); // hidden rows are written too
    ASSERT_TRUE(book.SaveBook(dir.file("copy.ctk")).ok());
    EXPECT_EQ(dir.read("copy.ctk"), original);

    // A second book on its own grid loads the copy and edits only row 1's remark; the expected
    // file is that one changed line followed by the original bytes from the second record on.
    ui::grid::GridModel again(0, 0, 0, 0, &measurer);
    ContactBook second(again, prompt, dir.path());
    second.Shape();
    ASSERT_TRUE(second.LoadBook(dir.file("copy.ctk")));
    second.grid().SetCellText(1, kColRemark, gbk("改过"));
    ASSERT_TRUE(second.SaveBook(dir.file("edited.ctk")).ok());
    EXPECT_EQ(dir.read("edited.ctk"),
              line("张三,13900001111,010-1234,某公司,,北京,100000,a@b.cn,123,www.x.cn,改过,朋友,") +
                  original.substr(original.find(gbk("李四"))));
}

TEST_F(ContactBookTest, LoadBookSplitsRecordsAsWritten)
{
    // Four lines: a short one, one with 21 fields, an empty one, and a last one with no line
    // ending; each becomes one row.
    startWith(gbk("甲,1\r\n") + "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u\r\n" + "\r\n" + gbk("王五,13912345678"));
    ASSERT_EQ(book.dataRowCount(), 4);
    EXPECT_FALSE(book.placeholder());
    // Only the first thirteen fields are kept, so column 13 of row 2 holds the thirteenth field,
    // m.
    EXPECT_EQ(grid.GetCellText(2, 13), "m");
    EXPECT_EQ(grid.GetCellText(3, 0), "3");
    EXPECT_EQ(grid.GetCellText(3, 1), "");
    EXPECT_EQ(toUtf8(grid.GetCellText(4, 1)), "王五");
    EXPECT_EQ(grid.GetCellText(4, 2), "13912345678");
    for (int c = 3; c <= 13; ++c)
        EXPECT_EQ(grid.GetCellText(4, c), "") << c;
    ASSERT_TRUE(book.SaveBook(dir.file("out.ctk")).ok());
    // On save every record is padded or cut to thirteen fields, and the empty line becomes twelve
    // commas.
    EXPECT_EQ(dir.read("out.ctk"), gbk("甲,1,,,,,,,,,,,\r\n") + "a,b,c,d,e,f,g,h,i,j,k,l,m\r\n" + ",,,,,,,,,,,,\r\n" +
                                       gbk("王五,13912345678,,,,,,,,,,,\r\n"));
}

TEST_F(ContactBookTest, ALoadedLineIsWrittenAsItsOwnBytesOnlyWithThirteenFieldsAndCrLf)
{
    const std::string thirteen = "a,b,c,d,e,f,g,h,i,j,k,l,m";
    // 12 + 256 commas: a count kept in a byte must not come round to 12.
    std::string many = thirteen;
    // The loop adds 256 fields, giving 12 + 256 = 268 commas; 268 counted in a byte wraps to 12,
    // which would make the line look like exactly thirteen fields.
    for (int i = 0; i < 256; ++i)
        many += ",x";
    const struct {
        std::string in;
        std::string out;
        const char* why;
    } cases[] = {
        {thirteen + "\r\n", thirteen + "\r\n", "as loaded"},
        {thirteen + "\n", thirteen + "\r\n", "a line feed alone becomes CR LF"},
        {thirteen, thirteen + "\r\n", "the last line without an ending gets one"},
        {many + "\r\n", thirteen + "\r\n", "fields past the thirteenth are dropped"},
        {"a,b\r\n", "a,b,,,,,,,,,,,\r\n", "missing fields are added empty"},
    };
    // Each case gets a fresh grid and book, so rows from one case cannot carry into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ui::grid::GridModel table(0, 0, 0, 0, &measurer);
        ContactBook loaded(table, prompt, dir.path());
        loaded.Shape();
        dir.write("in.ctk", c.in);
        ASSERT_TRUE(loaded.LoadBook(dir.file("in.ctk")));
        ASSERT_TRUE(loaded.SaveBook(dir.file("out.ctk")).ok());
        EXPECT_EQ(dir.read("out.ctk"), c.out);
    }
}

TEST_F(ContactBookTest, LongLineIsOneRecord)
{
    // A 2500-byte field must stay in one cell; the line must not be split into two records.
    const std::string remark(2500, 'r');
    startWith("long," + remark + ",,,,,,,,,,,\r\nnext,,,,,,,,,,,,\r\n");
    ASSERT_EQ(book.dataRowCount(), 2);
    EXPECT_EQ(grid.GetCellText(1, 2), remark);
    EXPECT_EQ(grid.GetCellText(2, 1), "next");
}

TEST_F(ContactBookTest, LinesAcrossTheReadPiecesStayWhole)
{
    // A book read in pieces of a few hundred kilobytes: lines cross the pieces' edges,
    // and one line is longer than a piece.
    std::string bytes;
    // 30000 generated lines, then one 700000-byte field, then a last line with no ending, give
    // 30002 rows.
    for (int i = 0; i < 30000; ++i)
        bytes += "name" + std::to_string(i) + ",139" + std::to_string(i) + ",,,,,,,,,,group,\r\n";
    const std::string huge(700000, 'h');
    bytes += "big," + huge + ",,,,,,,,,,,\r\n";
    bytes += "last,1,,,,,,,,,,,";
    startWith(bytes);
    ASSERT_EQ(book.dataRowCount(), 30002);
    for (int i : {0, 4999, 5000, 12345, 29999})
        EXPECT_EQ(grid.GetCellText(i + 1, 2), "139" + std::to_string(i)) << i;
    // Row 30000 holds the last generated line, the one built with i = 29999.
    EXPECT_EQ(grid.GetCellText(30000, kColGroup), "group");
    EXPECT_EQ(grid.GetCellText(30001, 2), huge);
    EXPECT_EQ(grid.GetCellText(30002, 1), "last");
    EXPECT_EQ(grid.GetCellText(30002, 0), "30002");
    ASSERT_TRUE(book.SaveBook(dir.file("again.ctk")).ok());
    // Only the last line lacked an ending, so the saved file is the input plus one CR LF.
    EXPECT_EQ(dir.read("again.ctk"), bytes + "\r\n");
}

// With no book.ctk, one prompt names the file and a single numbered placeholder row is shown.
TEST_F(ContactBookTest, MissingBookGivesNumberedPlaceholderThatSavesAsTwelveCommas)
{
    book.loadGroupsFromSettings();
    book.startupLoad();
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_NE(prompt.shown[0].text.find("book.ctk"), std::string::npos);
    EXPECT_EQ(book.dataRowCount(), 1);
    EXPECT_EQ(grid.GetCellText(1, 0), "1");
    EXPECT_TRUE(book.placeholder());
    book.SetModified();
    book.SaveCommand();
    // A placeholder row saves as thirteen empty fields, that is, twelve commas and CR LF.
    EXPECT_EQ(dir.read("book.ctk"), ",,,,,,,,,,,,\r\n");

    ui::grid::GridModel next(0, 0, 0, 0, &measurer);
    ContactBook restarted(next, prompt, dir.path());
    restarted.Shape();
    restarted.startupLoad();
    EXPECT_EQ(restarted.dataRowCount(), 1);
    // After a restart, the row read from that file is an ordinary record, not the placeholder.
    EXPECT_FALSE(restarted.placeholder());
}

TEST_F(ContactBookTest, PipeOrDeviceAsTheBookIsRefusedLikeAnUnreadableFile)
{
    // Reading either would never end: a pipe without a writer blocks on opening, and
    // /dev/zero never runs out of bytes.
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "link to /dev/zero");
        test::TempDir own;
        const std::string path = own.file("book.ctk");
        // mkfifo creates a named pipe; symlink instead makes book.ctk point at /dev/zero.
        ASSERT_EQ(pipe ? ::mkfifo(path.c_str(), 0600) : ::symlink("/dev/zero", path.c_str()), 0);
        FakePrompt shown;
        ui::grid::GridModel table(0, 0, 0, 0, &measurer);
        ContactBook started(table, shown, own.path());
        started.Shape();
        started.startupLoad();
        ASSERT_EQ(shown.shown.size(), 1u);
        // Both cases report the path as not a regular file and fall back to one placeholder row.
        EXPECT_NE(shown.shown[0].text.find("不是普通文件"), std::string::npos) << shown.shown[0].text;
        EXPECT_NE(shown.shown[0].text.find("book.ctk"), std::string::npos);
        EXPECT_TRUE(started.placeholder());
        EXPECT_EQ(started.dataRowCount(), 1);
    }
}

TEST_F(ContactBookTest, NameIconsFollowTrimmedGroupsAndTheDisplayFlag)
{
    // Group cells and box names are compared after trimming: the cell with a blank and a tab
    // matches the box entry for 朋友 (icon 7), the box name with blanks matches 同事 (icon 9), and an
    // unknown group gets 0.
    startWith(line("a,,,,,,,,,,, 朋友\t,") + line("b,,,,,,,,,,,陌生,") + line("c,,,,,,,,,,,同事,"));
    book.setGroupBox({{gbk("所有人"), 1}, {gbk("朋友"), 7}, {gbk(" 同事 "), 9}});
    book.RefreshNameIcons();
    EXPECT_EQ(grid.GetItemImage(1, kColName), 7);
    EXPECT_EQ(grid.GetItemImage(2, kColName), 0);
    EXPECT_EQ(grid.GetItemImage(3, kColName), 9);
    // Setting an icon leaves the name text unchanged.
    EXPECT_EQ(grid.GetCellText(1, kColName), "a");
    // With icon display off, every data row's name has no image, shown as -1.
    book.setGroupIconDisplay(false);
    book.RefreshNameIcons();
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(grid.GetItemImage(r, kColName), -1);
}

// Icons are worked out from the group cell when read, using the box kept by the last
// RefreshNameIcons, so editing a group cell changes its icon at once.
TEST_F(ContactBookTest, NameIconsFollowTheGroupCellsByTheBoxOfTheLastRefresh)
{
    startWith(line("a,,,,,,,,,,,朋友,") + line("b,,,,,,,,,,,陌生,"));
    book.setGroupBox({{gbk("所有人"), 1}, {gbk("朋友"), 7}, {gbk("同事"), 9}});
    book.RefreshNameIcons();
    EXPECT_EQ(grid.GetItemImage(0, kColName), -1); // the title has none
    grid.SetCellText(2, kColGroup, gbk("同事"));
    EXPECT_EQ(grid.GetItemImage(2, kColName), 9);
    // A new box counts from the next refresh on.
    book.setGroupBox({{gbk("所有人"), 1}, {gbk("朋友"), 3}});
    EXPECT_EQ(grid.GetItemImage(1, kColName), 7);
    book.RefreshNameIcons();
    EXPECT_EQ(grid.GetItemImage(1, kColName), 3);
    EXPECT_EQ(grid.GetItemImage(2, kColName), 0);
    // Refreshing stores no rows: only the title row and the row whose cell was set are held.
    EXPECT_EQ(grid.materialisedRowCount(), 2); // the title row and the edited row
}

TEST_F(ContactBookTest, ShownFieldListHidesOtherColumns)
{
    startWith(line("a,1,,,,,,x@y,,,,,"));
    struct Case {
        const char* text;
        int count;
        std::vector<int> shown;
    };
    // Count caps how many listed names are used: two shows columns 1 and 8 beside column 0, one
    // leaves only column 0, and the twelve-name list shows columns 0 to 12 and hides column 13.
    const Case cases[] = {
        {"姓名,Email", 2, {0, 1, 8}},
        {"姓名,Email", 1, {0}},
        {"姓名,移动电话,住宅电话,工作单位,办公电话,通讯地址,邮编,Email,OICQ,个人主页,备注,组别", 12,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const auto& c : cases) {
        // Widths are reset to 50 before each case, so every case starts with all columns showing.
        for (int col = 1; col < kColumnCount; ++col)
            grid.SetColumnWidth(col, 50);
        book.ApplyShownFields(gbk(c.text), c.count, 0);
        std::vector<int> shown;
        for (int col = 0; col < kColumnCount; ++col)
            if (grid.GetColumnWidth(col) > 0)
                shown.push_back(col);
        EXPECT_EQ(shown, c.shown) << c.text << " / " << c.count;
    }
    // Applying a field list also leaves the grid read-only and sets its grid-line colour.
    EXPECT_FALSE(grid.options().editable);
    EXPECT_EQ(grid.gridLineColour(), ui::grid::rgb(172, 172, 172));
}

TEST_F(ContactBookTest, ModifiedAndSavedStatesDriveStatusAndLamp)
{
    int notified = 0;
    // The counter shows that SetModified and SetSaved each notify once, two calls in all.
    book.onStatusChanged = [&] { ++notified; };
    EXPECT_EQ(toUtf8(book.pane0()), "  通讯录已保存，请浏览");
    EXPECT_EQ(book.lamp(), LampColour::Saved);
    book.SetModified();
    EXPECT_TRUE(book.isModified());
    EXPECT_EQ(toUtf8(book.pane0()), "  通讯录已修改，请保存");
    EXPECT_EQ(static_cast<int>(book.lamp()), 0);
    book.SetSaved();
    EXPECT_EQ(static_cast<int>(book.lamp()), 16);
    EXPECT_EQ(notified, 2);
}

TEST_F(ContactBookTest, SaveCommandDoesNothingUnlessModified)
{
    // Right after loading the book is unmodified, so SaveCommand shows nothing and writes nothing.
    startWith(line("a,,,,,,,,,,,,"));
    book.SaveCommand();
    EXPECT_TRUE(prompt.shown.empty());
    grid.SetCellText(1, 1, "b");
    book.SetModified();
    book.SaveCommand();
    // Once modified, SaveCommand writes the file, shows one information prompt and clears the
    // modified flag.
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"保存成功！"});
    EXPECT_EQ(prompt.shown[0].title, "提醒");
    EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Information);
    EXPECT_FALSE(book.isModified());
    EXPECT_EQ(dir.read("book.ctk"), "b,,,,,,,,,,,,\r\n");
}

TEST_F(ContactBookTest, ExitDialoguePaths)
{
    struct Case {
        bool modified;
        std::deque<bool> answers;
        bool closes;
        std::vector<std::string> asked;
        bool savedAfter;
    };
    const std::string saveQ = "你已经对通讯录进行更改!!\n需要保存更改吗？";
    const std::string sure = "你确定退出Lorvane吗？";
    // The fake prompt answers in queue order; a modified book is first asked whether to save, a
    // yes adds a success line in front of the exit question, and an unmodified book is asked only
    // whether to exit.
    const Case cases[] = {
        {false, {true}, true, {sure}, false},
        {false, {false}, false, {sure}, false},
        {true, {true, true}, true, {saveQ, "保存成功!\n" + sure}, true},
        {true, {true, false}, false, {saveQ, "保存成功!\n" + sure}, true},
        {true, {false, true}, true, {saveQ, sure}, false},
        {true, {false, false}, false, {saveQ, sure}, false},
    };
    for (const auto& c : cases) {
        FakePrompt p;
        ui::grid::GridModel g(0, 0, 0, 0, &measurer);
        ContactBook b(g, p, dir.path());
        b.Shape();
        // The placeholder gives the book a row, and book.ctk is removed, so whether the file
        // exists afterwards shows whether a save happened.
        b.appendPlaceholderRow();
        std::remove(dir.file("book.ctk").c_str());
        if (c.modified)
            b.SetModified();
        p.answers = c.answers;
        EXPECT_EQ(b.ExitDialogue(), c.closes);
        EXPECT_EQ(p.texts(), c.asked);
        for (const auto& s : p.shown)
            EXPECT_EQ(s.icon, PromptIcon::Question);
        EXPECT_EQ(b.isModified(), c.modified && !c.savedAfter);
        EXPECT_EQ(std::ifstream(dir.file("book.ctk")).good(), c.savedAfter);
    }
}

TEST_F(ContactBookTest, FailedSaveKeepsThePreviousFileAndTheBookModified)
{
    const std::string before = line("旧的,1,,,,,,,,,,,");
    startWith(before);
    // Each added row is at least 40 + 12 commas + CR LF = 54 bytes, so 200 rows are about 10800
    // bytes, well past the 2000-byte limit.
    for (int i = 0; i < 200; ++i) {
        grid.InsertRow(" ");
        grid.SetCellText(book.dataRowCount(), 1, std::string(40, 'n'));
    }
    book.SetModified();
    // A file-size limit makes the write fail part-way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 2000;
    setrlimit(RLIMIT_FSIZE, &small);
    prompt.answers = {true, false};
    const bool closes = book.ExitDialogue();
    // The limit is restored before checking, so the test's own file reads and later tests are not
    // cut short.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(closes);
    // After the failed save the file error is shown, and the exit question begins with a failure
    // line; the second answer, no, keeps the window open.
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"你已经对通讯录进行更改!!\n需要保存更改吗？",
                                                        "Unable to save grid list\n“" + dir.file("book.ctk") +
                                                            "”：文件超出了允许的大小",
                                                        "保存失败!\n你确定退出Lorvane吗？"}));
    EXPECT_EQ(dir.read("book.ctk"), before);
    EXPECT_TRUE(book.isModified());
    // No file with .tmp in its name may remain in the folder after the failed write.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(ContactBookTest, SaveIntoMissingDirectoryShowsTheFileError)
{
    startWith(line("a,,,,,,,,,,,,"));
    // A save into a folder that does not exist returns an error and shows one prompt with the
    // file-not-found text.
    EXPECT_FALSE(book.SaveBook(dir.file("no/such/dir/book.ctk")).ok());
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_NE(prompt.shown[0].text.find("找不到文件"), std::string::npos);
}

TEST_F(ContactBookTest, AnUnreadableSettingsFileIsSaidAndNotWrittenForTheRun)
{
    struct Case {
        const char* why;
        bool folder;        // lorv.ini is a folder; else opening it is refused
        std::string message; // after the quoted path
    } cases[] = {
        {"a folder named lorv.ini", true, "是一个文件夹，不是文件。"},
        {"no permission to read it", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string program = dir.file(c.folder ? "folder" : "refused");
        std::filesystem::create_directory(program);
        const std::string ini = program + "/lorv.ini";
        const std::string users = gbk("[ctk]\r\nUI Style=4\r\nGroup List=家|友\r\nGroup List Count=2\r\n");
        if (c.folder)
            std::filesystem::create_directory(ini);
        else
            std::ofstream(ini, std::ios::binary) << users;
        prompt.shown.clear();
        {
            // FaultyFileCalls makes opening lorv.ini for reading fail with EACCES in the refused
            // case; the inner block ends the injection before the prompt and Settings checks.
            test::FaultyFileCalls calls(c.folder ? test::FileStep::None : test::FileStep::OpenToRead, EACCES);
            calls.onlyFile = "lorv.ini";
            ContactBook b(grid, prompt, program);
            EXPECT_EQ(b.checkSettingsFile().error, c.folder ? EISDIR : EACCES);
            b.loadGroupsFromSettings();
            // Either failure falls back to the six default groups.
            EXPECT_EQ(b.groupBox().size(), 6u) << "the defaults stand in";
        }
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{c.folder ? "“" + ini + "”" + c.message
                                                                     : "拒绝访问文件“" + ini + "”。"});
        // The cause goes while the program runs; the defaults still must not be written.
        if (c.folder)
            std::filesystem::remove(ini);
        // A Settings built afterwards for the same folder still holds its writes, so the hold
        // outlives the ContactBook that found the fault, even once a folder cause has been
        // removed.
        const Settings settings(program);
        EXPECT_TRUE(settings.writesHeld());
        EXPECT_FALSE(settings.writeWindowPosition(10, 20));
        EXPECT_FALSE(settings.writeGroups({{"x", 1}}));
        if (c.folder)
            EXPECT_FALSE(std::filesystem::exists(ini));
        else
            EXPECT_EQ(test::TempDir::contents(ini), users);
    }
    // A readable file, or none at all, is fine, and writes go on.
    prompt.shown.clear();
    // In the fixture's folder the settings file is readable or absent: the check passes with no
    // prompt, writes go through, and the check still passes after a write.
    EXPECT_TRUE(book.checkSettingsFile().ok());
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_TRUE(Settings(dir.path()).writeWindowPosition(10, 20));
    EXPECT_TRUE(book.checkSettingsFile().ok());
}

TEST_F(ContactBookTest, RenumberAndShowAllRows)
{
    startWith(line("a,,,,,,,,,,,,") + line("b,,,,,,,,,,,,") + line("c,,,,,,,,,,,,"));
    // Inserting at row 2 gives four rows whose numbers RenumberRows rewrites as 1 to 4.
    grid.InsertRow(" ", 2);
    book.RenumberRows();
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(grid.GetCellText(r, 0), std::to_string(r));
    book.hideRow(1);
    book.hideRow(3);
    EXPECT_FALSE(book.isRowVisible(3));
    book.ShowAllRows();
    // ShowAllRows gives every data row the title row's height again.
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(grid.GetRowHeight(r), grid.GetRowHeight(0)) << r;
}

TEST_F(ContactBookTest, RecordCountTexts)
{
    // The second row's group has a leading blank.
    startWith(line("a,,,,,,,,,,,朋友,") + line("b,,,,,,,,,,, 朋友,") + line("c,,,,,,,,,,,朋友,"));
    EXPECT_EQ(toUtf8(totalText(3)), " 总共3条记录");
    EXPECT_EQ(toUtf8(totalTextPlain(3)), "总共3条记录");
    EXPECT_EQ(toUtf8(book.recordCountFor(3)), " 总共3条记录");
    // Index 2 of the default box is 朋友, since index 0 is the all-contacts entry.
    book.setGroupSelection(2);
    EXPECT_EQ(toUtf8(book.selectedGroupName()), "朋友");
    // The row whose group has a leading blank is not counted, so three rows give 2 members.
    EXPECT_EQ(toUtf8(book.recordCountFor(3)), "总共3条记录  朋友组有2人");
    EXPECT_EQ(toUtf8(book.recordCountFor(2, -1)), "总共2条记录  朋友组有1人");
}

TEST_F(ContactBookTest, FirstStartHasTheSixDefaultGroups)
{
    book.loadGroupsFromSettings();
    std::vector<std::string> names;
    // A first start with no settings gives six default groups, each with icon 0, the first one
    // selected, and group icons shown.
    for (const auto& g : book.groupBox()) {
        names.push_back(toUtf8(g.name));
        EXPECT_EQ(g.icon, 0);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"所有人", "同学", "朋友", "同事", "家庭", "亲戚"}));
    EXPECT_EQ(book.groupSelection(), 0);
    EXPECT_TRUE(book.groupIconDisplay());
}

} // namespace
} // namespace lv::book
