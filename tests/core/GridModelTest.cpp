/*
 * Tests GridModel, the table behind the grid view: its shape and fixed rows and columns, cell
 * texts and attributes, focus, selection and hover, sizes and positions, colour schemes, clipboard
 * text, and loading comma-separated lines from memory or from files. Loaded rows keep pointing
 * into the FileBuffer they came from, and a row is copied aside only when one of its texts really
 * changes. Several tests check that rows stay in that state, and that remembered field places and
 * search flags follow rows as they are inserted, deleted and edited. Tests that pass a
 * FixedMeasurer get exact sizes from it.
 */
#include "base/Gbk.h"
#include "support/FakePrompt.h"
#include "support/FixedMeasurer.h"
#include "support/TempDir.h"
#include "ui/grid/GridModel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

namespace lv::ui::grid {
namespace {

using test::FixedMeasurer;

// Copies bytes into a FileBuffer in the form a read file would arrive in, so AppendLines can be
// tested without the disk.
FileBuffer bufferOf(const std::string& bytes)
{
    FileBuffer b;
    b.bytes.reset(new char[bytes.size() + 1]);
    std::memcpy(b.bytes.get(), bytes.data(), bytes.size());
    b.size = bytes.size();
    return b;
}

// The main window's table: 1 row, 14 columns, title row and number column fixed.
struct MainShapeGrid : ::testing::Test {
    FixedMeasurer measurer;
    ui::grid::GridModel grid{0, 0, 0, 0, &measurer};
    void SetUp() override
    {
        grid.SetRowCount(1);
        grid.SetColumnCount(14);
        grid.SetFixedColumnCount(1);
        grid.SetFixedRowCount(1);
        grid.SetColumnWidth(0, 100);
    }
};

TEST(GridModelDefaults, SizesFollowTheFontOrFallBackWithoutMeasurer)
{
    ui::grid::GridModel plain;
    EXPECT_EQ(plain.GetDefaultCell(false, false).margin, 3u);
    EXPECT_EQ(plain.GetDefaultCell(false, false).width, 40);
    EXPECT_EQ(plain.GetDefaultCell(false, false).height, 16);

    FixedMeasurer m;
    ui::grid::GridModel measured(2, 2, 0, 0, &m);
    // margin = one space; width = " XXXXXXXXXXXX "; height = 3/2 of the line.
    EXPECT_EQ(measured.GetDefaultCell(false, false).margin, 7u);
    // FixedMeasurer makes a space 7 wide, so 14 characters are 98 wide. A line height of 14 makes
    // a row 14 * 3 / 2 = 21 high, and both normal and fixed cells take that height, as do the
    // existing row 1 and column 1.
    EXPECT_EQ(measured.GetDefaultCell(false, false).width, 14 * 7);
    EXPECT_EQ(measured.GetDefaultCell(true, true).height, 21);
    EXPECT_EQ(measured.GetRowHeight(1), 21);
    EXPECT_EQ(measured.GetColumnWidth(1), 98);
}

TEST_F(MainShapeGrid, StartsWithTitleRowOnlyAndAppendsRowOne)
{
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    // With no position given, InsertRow appends after the last row, returns its index and puts the
    // text in column 0.
    EXPECT_EQ(grid.InsertRow(" "), 1);
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetCellText(1, 0), " ");
    // A row of one line of text is as high as the title row.
    EXPECT_EQ(grid.GetRowHeight(1), grid.GetRowHeight(0));
    // An empty text falls back to the default cell height.
    EXPECT_EQ(grid.InsertRow(""), 2);
    EXPECT_EQ(grid.GetRowHeight(2), grid.GetDefaultCell(false, false).height);
}

TEST_F(MainShapeGrid, InsertRowRejectsFixedAndOutOfRangePositionsAndMovesFocus)
{
    grid.InsertRow("a");
    grid.InsertRow("b");
    // Row 0 is fixed and 3 equals the row count, so both positions are refused. Inserting at 2
    // pushes the old row 2 down to row 3, and the focus on it moves with it.
    EXPECT_EQ(grid.InsertRow("x", 0), -1);
    EXPECT_EQ(grid.InsertRow("x", 3), -1);
    grid.SetFocusCell(2, 1);
    EXPECT_EQ(grid.InsertRow("c", 2), 2);
    EXPECT_EQ(grid.GetFocusCell(), (ui::grid::CellId{3, 1}));
    EXPECT_EQ(grid.GetCellText(3, 0), "b");
    // Inserting a row marks the grid modified.
    EXPECT_TRUE(grid.GetModified());
}

TEST(GridModelShape, InsertRowIntoColumnlessGridAddsAColumn)
{
    ui::grid::GridModel grid;
    // With no columns and no fixed rows the new row is row 0, and a column is added to hold its
    // text.
    EXPECT_EQ(grid.InsertRow("only"), 0);
    EXPECT_EQ(grid.GetColumnCount(), 1);
    EXPECT_EQ(grid.GetCellText(0, 0), "only");
}

TEST(GridModelShape, ShrinkingBelowFixedCountsLowersThem)
{
    ui::grid::GridModel grid(5, 5, 3, 3);
    // Fixed counts are lowered to fit the smaller shape, and raising the fixed row count above the
    // row count adds rows.
    grid.SetRowCount(2);
    grid.SetColumnCount(1);
    EXPECT_EQ(grid.GetFixedRowCount(), 2);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);
    grid.SetFixedRowCount(4);
    EXPECT_EQ(grid.GetRowCount(), 4);
}

TEST_F(MainShapeGrid, DeleteRowMovesOrClearsTheFocusAndClearsSelection)
{
    for (const char* t : {"1", "2", "3"})
        grid.InsertRow(t);
    // Deleting row 1, above the focus, moves the focus up from row 3 to row 2 and drops every
    // selected range. Deleting the focused row itself leaves no focus, and a row past the end is
    // refused.
    grid.SetFocusCell(3, 2);
    grid.SetSelectedRange({1, 1, 2, 2});
    EXPECT_TRUE(grid.DeleteRow(1));
    EXPECT_EQ(grid.GetFocusCell(), (ui::grid::CellId{2, 2}));
    EXPECT_TRUE(grid.selectedRanges().empty());
    EXPECT_TRUE(grid.DeleteRow(2));
    EXPECT_EQ(grid.GetFocusCell(), ui::grid::CellId{});
    EXPECT_FALSE(grid.DeleteRow(5));
    EXPECT_EQ(grid.GetCellText(1, 0), "2");
}

TEST(GridModelShape, DeleteDataRowsKeepsFixedRows)
{
    ui::grid::GridModel grid(4, 2, 1, 0);
    // DeleteDataRows removes the 3 rows that aren't fixed and leaves the title row and its text.
    grid.SetCellText(0, 0, "title");
    grid.DeleteDataRows();
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetCellText(0, 0), "title");
}

TEST(GridModelCells, InvalidCellsFailAndReadEmpty)
{
    ui::grid::GridModel grid(2, 2);
    // Rows or columns outside the 2 x 2 grid, negative heights and a CellItem left at its defaults
    // are all refused. Reading a missing cell gives empty text or -1.
    EXPECT_FALSE(grid.SetCellText(2, 0, "x"));
    EXPECT_FALSE(grid.SetCellText(0, -1, "x"));
    EXPECT_EQ(grid.GetCellText(5, 5), "");
    EXPECT_EQ(grid.GetRowHeight(7), -1);
    EXPECT_EQ(grid.GetColumnWidth(-1), -1);
    EXPECT_FALSE(grid.SetRowHeight(0, -3));
    EXPECT_FALSE(grid.SetCellItem(ui::grid::CellItem{}));
}

TEST(GridModelCells, SetCellItemSetsOnlyMaskedAttributes)
{
    ui::grid::GridModel grid(2, 2);
    grid.SetCellText(1, 1, "keep");
    ui::grid::CellItem item;
    item.row = 1;
    item.col = 1;
    // Only the image and text colour are in the mask, so the text "ignored" isn't written and the
    // back colour stays kDefaultColour. The change still sets kStateModified on the cell.
    item.mask = kItemImage | kItemTextColour;
    item.text = "ignored";
    item.image = 4;
    item.textColour = rgb(1, 2, 3);
    ASSERT_TRUE(grid.SetCellItem(item));
    EXPECT_EQ(grid.GetCellText(1, 1), "keep");
    EXPECT_EQ(grid.GetItemImage(1, 1), 4);
    EXPECT_EQ(grid.GetItemFgColour(1, 1), rgb(1, 2, 3));
    EXPECT_EQ(grid.GetItemImage(1, 0), -1);
    EXPECT_EQ(grid.GetItemBkColour(1, 1), ui::grid::kDefaultColour);
    EXPECT_TRUE(grid.GetItemState(1, 1) & kStateModified);
}

TEST(GridModelCells, StateBitsFollowPositionFocusAndSelection)
{
    ui::grid::GridModel grid(3, 3, 1, 1);
    grid.SetFocusCell(1, 1);
    grid.SetSelectedRange({1, 1, 2, 2});
    // Cell 0,0 lies in both the fixed row and the fixed column, so all three fixed bits are set.
    EXPECT_EQ(grid.GetItemState(0, 0) & (kStateFixed | kStateFixedRow | kStateFixedCol),
              kStateFixed | kStateFixedRow | kStateFixedCol);
    EXPECT_EQ(grid.GetItemState(1, 1) & (kStateFocused | kStateSelected), kStateFocused | kStateSelected);
    EXPECT_EQ(grid.GetItemState(2, 2) & kStateFocused, 0u);
    // kStateReadOnly blocks editing of that one cell; fixed cells such as 0,1 can't be edited
    // either.
    grid.SetItemState(2, 2, kStateReadOnly);
    EXPECT_FALSE(grid.IsCellEditable(2, 2));
    EXPECT_TRUE(grid.IsCellEditable(2, 1));
    EXPECT_FALSE(grid.IsCellEditable(0, 1));
}

TEST(GridModelCells, ComboClassKeepsTextAndCarriesOptions)
{
    ui::grid::GridModel grid(2, 2);
    grid.SetCellText(1, 1, gbk("朋友"));
    // Combo options are refused until the cell's class is Combo. Switching the class keeps the
    // text, and the combo style defaults to kComboDropDown.
    EXPECT_FALSE(grid.SetComboOptions(1, 1, {"a"}));
    ASSERT_TRUE(grid.SetCellClass(1, 1, ui::grid::CellClass::Combo));
    EXPECT_TRUE(grid.SetComboOptions(1, 1, {gbk("所有人"), gbk("朋友")}));
    EXPECT_EQ(grid.GetCellText(1, 1), gbk("朋友"));
    EXPECT_EQ(grid.GetComboOptions(1, 1).size(), 2u);
    EXPECT_EQ(grid.GetComboStyle(1, 1), kComboDropDown);
    EXPECT_FALSE(grid.SetCellClass(3, 1, ui::grid::CellClass::Combo));
}

TEST_F(MainShapeGrid, FocusColumnIsRaisedButTitleRowStaysSoNoRecordIsCurrent)
{
    grid.InsertRow("1");
    std::vector<std::string> events;
    grid.onSelectionChanging = [&](ui::grid::CellId c) { events.push_back("changing " + std::to_string(c.row) + "," + std::to_string(c.col)); };
    grid.onSelectionChanged = [&](ui::grid::CellId c) { events.push_back("changed " + std::to_string(c.row) + "," + std::to_string(c.col)); };
    // Column 0 is fixed, so focus asked for at 1,0 is moved to the first data column, and the
    // callbacks report 1,1; the call returns an empty CellId here. The title row is not moved off,
    // so focus at 0,1 stays there.
    EXPECT_EQ(grid.SetFocusCell(1, 0), ui::grid::CellId{});
    EXPECT_EQ(grid.GetFocusCell(), (ui::grid::CellId{1, 1}));
    grid.SetFocusCell(0, 1);
    EXPECT_EQ(grid.GetFocusCell(), (ui::grid::CellId{0, 1}));
    grid.SetFocusCell(-1, -1);
    EXPECT_EQ(grid.GetFocusCell(), ui::grid::CellId{});
    // Each change fires onSelectionChanging and then onSelectionChanged, both with the cell that
    // actually got the focus.
    EXPECT_EQ(events, (std::vector<std::string>{"changing 1,1", "changed 1,1", "changing 0,1", "changed 0,1",
                                                "changing -1,-1", "changed -1,-1"}));
}

TEST(GridModelSizes, RowPositionsSkipHiddenRows)
{
    // Heights 10 10 0 0 10 10 give row 4 a top of 20 and a total of 40, and y 20 skips the two
    // hidden rows.
    ui::grid::GridModel grid(6, 1);
    for (int r = 0; r < 6; ++r)
        grid.SetRowHeight(r, 10);
    grid.SetRowHeight(2, 0);
    grid.SetRowHeight(3, 0);
    EXPECT_EQ(grid.rowTop(4), 20);
    EXPECT_EQ(grid.totalHeight(), 40);
    EXPECT_EQ(grid.rowAtY(0), 0);
    EXPECT_EQ(grid.rowAtY(19), 1);
    EXPECT_EQ(grid.rowAtY(20), 4);
    EXPECT_EQ(grid.rowAtY(39), 5);
    EXPECT_EQ(grid.rowAtY(40), -1);
    // A single change after the positions were built is applied in place.
    grid.SetRowHeight(0, 30);
    // With row 0 now 30 high, row 4 starts at 30 + 10 = 40 and y 25 is still in row 0. Deleting
    // row 0 leaves 10 0 0 10 10, so the old row 4, now row 3, starts at 10.
    EXPECT_EQ(grid.rowTop(4), 40);
    EXPECT_EQ(grid.rowAtY(25), 0);
    grid.DeleteRow(0);
    EXPECT_EQ(grid.rowTop(3), 10);
}

TEST_F(MainShapeGrid, FitColumnsToTextKeepsHiddenColumnsHidden)
{
    grid.SetCellText(0, 1, gbk("姓名"));
    grid.InsertRow("1");
    grid.SetCellText(1, 1, "abcdefgh");
    grid.SetItemImage(1, 1, 0);
    grid.SetImageSize({16, 16});
    grid.SetColumnWidth(2, 0);
    grid.SetCellText(1, 2, "wide text here");
    // Both fits each visible column to its widest text. Column 1's widest is the 8 bytes of
    // abcdefgh, plus a margin on each side and the 16-wide image. Column 2 is 0 wide and stays
    // hidden.
    grid.FitColumnsToText(ui::grid::AutoSize::Both);
    const int margin = static_cast<int>(grid.GetDefaultCell(false, false).margin);
    EXPECT_EQ(grid.GetColumnWidth(1), 8 * FixedMeasurer::kByteWidth + 2 * margin + 16);
    EXPECT_EQ(grid.GetColumnWidth(2), 0);
    // TitleCells looks only at the title row, whose two GBK characters take 4 bytes and carry no
    // image.
    grid.FitColumnsToText(ui::grid::AutoSize::TitleCells);
    EXPECT_EQ(grid.GetColumnWidth(1), 4 * FixedMeasurer::kByteWidth + 2 * margin);
}

TEST(GridModelAppearance, ColourSchemesSetSixColoursAndOthersChangeNothing)
{
    ui::grid::GridModel grid(2, 2, 1, 1);
    // Scheme 0 sets the grid line and background colours, and the text and back colours of normal
    // and fixed cells. All three kinds of fixed default cell get the same pair.
    grid.ApplyColourScheme(0);
    EXPECT_EQ(grid.gridLineColour(), rgb(172, 172, 172));
    EXPECT_EQ(grid.gridBkColour(), rgb(242, 242, 242));
    EXPECT_EQ(grid.GetDefaultCell(false, false).textColour, rgb(0, 0, 196));
    EXPECT_EQ(grid.GetDefaultCell(false, false).backColour, rgb(227, 227, 227));
    for (auto [fr, fc] : {std::pair{true, false}, {false, true}, {true, true}}) {
        EXPECT_EQ(grid.GetDefaultCell(fr, fc).textColour, rgb(116, 58, 58));
        EXPECT_EQ(grid.GetDefaultCell(fr, fc).backColour, rgb(211, 209, 218));
    }
    grid.ApplyColourScheme(5);
    // After scheme 5, the effective colours of a title cell and a data cell are the scheme's.
    EXPECT_EQ(grid.effectiveTextColour(0, 1), rgb(255, 255, 255));
    EXPECT_EQ(grid.effectiveBackColour(1, 1), rgb(202, 204, 219));
    int redraws = 0;
    grid.onRedraw = [&] { ++redraws; };
    // Applying a scheme calls onRedraw once.
    grid.ApplyColourScheme(6);
    EXPECT_EQ(grid.gridLineColour(), rgb(97, 103, 143));
    EXPECT_EQ(redraws, 1);
}

TEST_F(MainShapeGrid, HoverColourMovesBetweenDataRowsAndNeverOntoTheTitleRow)
{
    for (const char* t : {"1", "2"})
        grid.InsertRow(t);
    auto rowColour = [&](int r) { return grid.GetItemFgColour(r, 5); };
    grid.HoverCell({1, 3}); // the first move only records the row
    EXPECT_EQ(rowColour(1), ui::grid::kDefaultColour);
    // Moving to another data row gives its data columns kHoverColour and restores the row it left.
    // The fixed column 0 keeps its default.
    grid.HoverCell({2, 3});
    EXPECT_EQ(rowColour(2), ui::grid::GridModel::kHoverColour);
    EXPECT_EQ(rowColour(1), ui::grid::kDefaultColour);
    EXPECT_EQ(grid.GetItemFgColour(2, 0), ui::grid::kDefaultColour); // fixed column untouched
    grid.HoverCell({1, 3});
    EXPECT_EQ(rowColour(1), ui::grid::GridModel::kHoverColour);
    EXPECT_EQ(rowColour(2), ui::grid::kDefaultColour);
    // Hovering the title row colours nothing and clears the row that had the colour.
    grid.HoverCell({0, 3});
    EXPECT_EQ(rowColour(0), ui::grid::kDefaultColour);
    EXPECT_EQ(rowColour(1), ui::grid::kDefaultColour);
    // ResetHotRow forgets the recorded row, so the next move again only records it.
    grid.ResetHotRow();
    grid.HoverCell({2, 3});
    EXPECT_EQ(rowColour(2), ui::grid::kDefaultColour);
}

TEST_F(MainShapeGrid, HoverAndIconsOverAWholeBookLeaveEveryRowInItsBuffer)
{
    // The hover recolours each row the pointer crosses and the name icons are set on
    // every row: neither may copy a row's texts out of the loaded file.
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += gbk("张") + std::to_string(i) + ",139" + std::to_string(i) + ",,,,,,,,,,group" +
                std::to_string(i % 4) + ",\r\n";
    // Each of the 3000 lines becomes one row after the title row.
    const int rows = grid.AppendLines(bufferOf(text), 1, 1);
    ASSERT_EQ(rows, 3000);
    for (int r = 1; r <= rows; ++r) {
        CellItem item;
        item.row = r;
        item.col = 1;
        item.mask = kItemText | kItemImage;
        // The text written back is the row's own text, so only the image is a real change.
        item.text = std::string(grid.cellText(r, 1));
        item.image = r % 4;
        grid.SetCellItem(item);
    }
    for (int pass = 0; pass < 2; ++pass)
        for (int r = 1; r <= rows; ++r)
            grid.HoverCell({r, 3});
    // Setting icons with unchanged texts and two hover passes over every row copied no row out of
    // the buffer.
    EXPECT_EQ(grid.materialisedRowCount(), 0);
    // The second pass ended on the last row, so only that row has the hover colour.
    EXPECT_EQ(grid.GetItemFgColour(rows, 5), ui::grid::GridModel::kHoverColour);
    EXPECT_EQ(grid.GetItemFgColour(rows - 1, 5), ui::grid::kDefaultColour);
    // Row 10 got image 10 % 4 = 2.
    EXPECT_EQ(grid.GetItemImage(10, 1), 2);
    for (int r = 1; r <= rows; ++r) {
        // Row r holds line r - 1 of the text, whose second field is 139 followed by that line's
        // number.
        ASSERT_NE(grid.loadedRecord(r).data(), nullptr) << r;
        ASSERT_EQ(grid.cellText(r, 2), "139" + std::to_string(r - 1)) << r;
    }
    // A grid loaded from the same text with nothing else done gives the texts to compare against.
    ui::grid::GridModel plain{0, 0, 0, 0, &measurer};
    plain.SetRowCount(1);
    plain.SetColumnCount(14);
    plain.SetFixedColumnCount(1);
    plain.SetFixedRowCount(1);
    plain.AppendLines(bufferOf(text), 1, 1);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < 14; ++c)
            ASSERT_EQ(grid.cellText(r, c), plain.cellText(r, c)) << r << "," << c;

    // A text that really changes copies its row, and only that one.
    grid.SetCellText(5, 2, "changed");
    EXPECT_EQ(grid.materialisedRowCount(), 1);
}

TEST_F(MainShapeGrid, LoadedLinesBecomeRowsWithFieldsFromColumnOne)
{
    const std::string text = gbk("张三,139,,,,,,,,,,朋友,\r\n") + "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u\r\n" +
                             "\r\n" + "last,123";
    // Four lines, the third empty and the last without a line ending, make rows 1 to 4. Column 0
    // gets each row's number, and the fields start at column 1.
    EXPECT_EQ(grid.AppendLines(bufferOf(text), 1, 1), 4);
    ASSERT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(grid.GetCellText(1, 0), "1");
    EXPECT_EQ(grid.GetCellText(4, 0), "4");
    EXPECT_EQ(grid.GetCellText(1, 1), gbk("张三"));
    // 朋友 is field 12 and lands in column 12; the trailing comma leaves column 13 empty.
    EXPECT_EQ(grid.GetCellText(1, 12), gbk("朋友"));
    EXPECT_EQ(grid.GetCellText(1, 13), "");
    EXPECT_EQ(grid.GetCellText(2, 13), "m"); // fields past the 13th are dropped
    EXPECT_EQ(grid.GetCellText(3, 1), "");
    EXPECT_EQ(grid.GetCellText(4, 2), "123");
    EXPECT_EQ(grid.GetCellText(4, 3), "");
    std::string_view cells[13];
    // cellTexts fills one view for each column of row 2, from column 1 to column 13.
    grid.cellTexts(2, 1, 13, cells);
    EXPECT_EQ(cells[0], "a");
    EXPECT_EQ(cells[12], "m");
    // Editing copies the row aside and leaves its other cells as they were.
    grid.SetCellText(2, 5, "edited");
    EXPECT_EQ(grid.GetCellText(2, 5), "edited");
    EXPECT_EQ(grid.GetCellText(2, 4), "d");
    EXPECT_EQ(grid.GetCellText(2, 0), "2");
    grid.SetFocusCell(2, 1);
    // Deleting row 1 moves the edited row up to row 1 with its edit, and the empty line's row to
    // row 2.
    grid.DeleteRow(1);
    EXPECT_EQ(grid.GetCellText(1, 5), "edited");
    EXPECT_EQ(grid.GetCellText(2, 1), "");
}

TEST(GridModelLoad, LoadFromFileBuildsTitlesAndRows)
{
    test::TempDir dir;
    FixedMeasurer m;
    ui::grid::GridModel grid(0, 0, 0, 0, &m);
    // The first line becomes the title row and sets 3 columns. The empty line still makes a row,
    // fields past the third are dropped, and the unterminated short line makes the last of 4 data
    // rows.
    const std::string path = dir.write("t.csv", gbk("省份,地区,区号\r\n河北,石家庄,0311\r\n\r\n北京,北京市,010,100000,extra\r\n短"));
    ASSERT_TRUE(grid.LoadFromFile(path).ok());
    ASSERT_EQ(grid.GetColumnCount(), 3);
    ASSERT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(grid.GetCellText(0, 2), gbk("区号"));
    // Title cells are centred, and column 1 is fitted to a width above 0.
    EXPECT_EQ(grid.GetItemFormat(0, 1) & kFormatCentre, kFormatCentre);
    EXPECT_EQ(grid.GetCellText(1, 0), gbk("河北"));
    EXPECT_EQ(grid.GetCellText(1, 2), "0311");
    EXPECT_EQ(grid.GetCellText(2, 0), "");
    EXPECT_EQ(grid.GetCellText(3, 2), "010");
    EXPECT_EQ(grid.GetCellText(4, 0), gbk("短"));
    EXPECT_EQ(grid.GetCellText(4, 1), "");
    EXPECT_GT(grid.GetColumnWidth(1), 0);

    // Loading again replaces everything, so a file of titles alone leaves just the title row.
    const std::string titles = dir.write("titles.csv", "a,b,c\r\n");
    ASSERT_TRUE(grid.LoadFromFile(titles).ok());
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetColumnCount(), 3);
}

TEST(GridModelLoad, LongLinesStayWhole)
{
    test::TempDir dir;
    ui::grid::GridModel grid;
    const std::string longField(3000, 'x');
    // A 3000-byte field keeps all its bytes in one cell.
    ASSERT_TRUE(grid.LoadFromFile(dir.write("l.csv", "a,b\n" + longField + ",tail\n")).ok());
    ASSERT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetCellText(1, 0), longField);
    EXPECT_EQ(grid.GetCellText(1, 1), "tail");
}

TEST(GridModelLoad, FailuresChangeNothingAndSayWhatToShow)
{
    test::TempDir dir;
    ui::grid::GridModel grid(3, 3);
    const std::string missing = dir.file("none.csv");
    // A file that can't be opened returns its errno and leaves the 3-row grid as it was. The
    // message to show is the file error for that path.
    const FileResult result = grid.LoadFromFile(missing);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(loadFailureMessage(missing, result), fileErrorMessage(missing, ENOENT));
    // A file that failed while it was read, after it opened.
    EXPECT_EQ(loadFailureMessage(missing, FileResult{EIO, true}), "Unable to Load grid data");
    // A refusal is a file error wherever it was found.
    EXPECT_EQ(loadFailureMessage(missing, FileResult{kFileTooLarge, true}), fileErrorMessage(missing, kFileTooLarge));
}

TEST(GridModelNavigation, NeighboursSkipHiddenRowsAndColumns)
{
    ui::grid::GridModel grid(8, 6);
    for (int r : {0, 2, 3, 4})
        grid.SetRowHeight(r, 0);
    for (int c : {1, 2})
        grid.SetColumnWidth(c, 0);
    struct Case {
        int from, after, before;
    };
    // Rows 0, 2, 3 and 4 are hidden, so the visible rows are 1, 5, 6 and 7. From -1 the next row
    // is 1. From a hidden row the search goes both ways from its place. From 8, past the end, the
    // row before is 7.
    for (const Case& t : {Case{-1, 1, -1}, Case{0, 1, -1}, Case{1, 5, -1}, Case{3, 5, 1}, Case{5, 6, 1},
                          Case{7, -1, 6}, Case{8, -1, 7}}) {
        SCOPED_TRACE(t.from);
        EXPECT_EQ(grid.visibleRowAfter(t.from), t.after);
        EXPECT_EQ(grid.visibleRowBefore(t.from), t.before);
    }
    // Columns 1 and 2 are hidden, so 0 and 3 are neighbours, and the first x past column 0 lands
    // in column 3.
    EXPECT_EQ(grid.visibleColAfter(0), 3);
    EXPECT_EQ(grid.visibleColBefore(3), 0);
    EXPECT_EQ(grid.visibleColAfter(5), -1);
    EXPECT_EQ(grid.visibleColBefore(0), -1);
    const int w = grid.GetColumnWidth(0);
    EXPECT_EQ(grid.colAtX(w - 1), 0);
    EXPECT_EQ(grid.colAtX(w), 3);
    EXPECT_EQ(grid.colAtX(-1), -1);
    EXPECT_EQ(grid.colAtX(grid.totalWidth()), -1);
}

TEST(GridModelNavigation, NeighboursJumpAcrossAMillionHiddenRows)
{
    // Only rows 0 and 1000001 stay visible, so neighbour searches step over a million hidden rows,
    // and row 500000, shown again, is found between them.
    ui::grid::GridModel grid(1'000'002, 1);
    for (int r = 1; r <= 1'000'000; ++r)
        grid.SetRowHeight(r, 0);
    EXPECT_EQ(grid.visibleRowAfter(0), 1'000'001);
    EXPECT_EQ(grid.visibleRowBefore(1'000'001), 0);
    grid.SetRowHeight(500'000, 5); // one change in place, then a logarithmic walk again
    EXPECT_EQ(grid.visibleRowAfter(0), 500'000);
    EXPECT_EQ(grid.visibleRowAfter(500'000), 1'000'001);
}

// A 3 x 4 table without fixed cells whose texts name their cells.
struct TextGrid : ::testing::Test {
    ui::grid::GridModel grid{3, 4};
    void SetUp() override
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                grid.SetCellText(r, c, std::to_string(r) + std::to_string(c));
    }
};

TEST_F(TextGrid, SelectionTextCoversTheBoundingRectangleWithUnselectedCellsEmpty)
{
    // The selection's rectangle spans rows 0 to 2 and columns 0 to 2. Unselected cells inside it
    // give empty fields. Columns are joined by tabs and rows by line feeds, with none after the
    // last row.
    grid.SetSelectedRange({0, 0, 0, 1});
    grid.AddSelectedRange({2, 2, 2, 2});
    EXPECT_EQ(grid.SelectionText(), "00\t01\t\n\t\t\n\t\t22");
    grid.SetSelectedRange({1, 3, 1, 3});
    EXPECT_EQ(grid.SelectionText(), "13");
    grid.ClearSelection();
    EXPECT_EQ(grid.SelectionText(), "");
}

TEST_F(TextGrid, PasteFillsExistingEditableCellsFromTheAnchor)
{
    grid.SetItemState(1, 2, kStateReadOnly);
    struct Case {
        const char* name;
        std::string text;
        int written;
        std::vector<std::string> row1; // columns 1..3 of row 1 afterwards
        std::vector<std::string> row2;
    };
    const Case cases[] = {
        {"tabs and CR LF, read-only cell kept", "a\tb\tc\r\nd\te\tf\r\n", 5, {"a", "12", "c"}, {"d", "e", "f"}},
        {"commas when no tab", "a,b\nc", 2, {"a", "12", "13"}, {"c", "22", "23"}},
        {"a tab keeps commas inside fields", "x,y\tz", 1, {"x,y", "12", "13"}, {"21", "22", "23"}},
        {"fields and lines past the table dropped", "a\tb\tc\td\te\n1\n2\n3", 3, {"a", "12", "c"}, {"1", "22", "23"}},
        {"empty line empties the cell", "\nq", 2, {"", "12", "13"}, {"q", "22", "23"}},
        {"nothing to paste", "", 0, {"11", "12", "13"}, {"21", "22", "23"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // SetUp rewrites every text before each case, and cell 1,2 stays read-only.
        SetUp();
        EXPECT_EQ(grid.PasteText({1, 1}, t.text), t.written);
        for (int c = 1; c <= 3; ++c) {
            EXPECT_EQ(grid.GetCellText(1, c), t.row1[static_cast<std::size_t>(c - 1)]);
            EXPECT_EQ(grid.GetCellText(2, c), t.row2[static_cast<std::size_t>(c - 1)]);
        }
    }
    // A grid that isn't editable pastes nothing.
    grid.options().editable = false;
    EXPECT_EQ(grid.PasteText({0, 0}, "zz"), 0);
    EXPECT_EQ(grid.GetCellText(0, 0), "00");
}

TEST_F(TextGrid, ClearingEmptiesOnlySelectedEditableCells)
{
    grid.SetItemState(0, 1, kStateReadOnly);
    // Of the 4 selected cells, 0,1 is read-only, so 3 are emptied; each one is marked modified,
    // and so is the grid.
    grid.SetSelectedRange({0, 0, 1, 1});
    grid.SetModified(false);
    EXPECT_EQ(grid.ClearSelectedCells(), 3);
    EXPECT_EQ(grid.GetCellText(0, 0), "");
    EXPECT_EQ(grid.GetCellText(0, 1), "01");
    EXPECT_EQ(grid.GetCellText(1, 1), "");
    EXPECT_EQ(grid.GetCellText(2, 0), "20");
    EXPECT_TRUE(grid.GetModified());
    EXPECT_TRUE(grid.GetItemState(1, 0) & kStateModified);
    // A grid that isn't editable clears nothing.
    grid.options().editable = false;
    grid.SetSelectedRange({2, 0, 2, 3});
    EXPECT_EQ(grid.ClearSelectedCells(), 0);
}

} // namespace
} // namespace lv::ui::grid

namespace lv::ui::grid {
namespace {

TEST(GridModelSearch, RowsMayHoldFollowsTheirLinesWhereverTheyMoved)
{
    ui::grid::GridModel grid(1, 4, 1, 1);
    grid.AppendLines(bufferOf("alpha,one\nbeta,two\ngamma,three\ndelta,one\n"), 1, 1);
    grid.AppendLines(bufferOf("epsilon,one\nzeta,six\n"), 1, 1);
    std::vector<std::uint8_t> may;
    // One flag per row: 1 where the row may hold the needle, 0 where its loaded line can't. Rows
    // 1, 4 and 5 come from lines that hold it.
    grid.rowsMayHold("one", may);
    // The title row is no loaded line, so it may hold anything.
    EXPECT_EQ(may, (std::vector<std::uint8_t>{1, 1, 0, 0, 1, 1, 0}));

    // Inserted, deleted and edited rows leave the others judged by their own lines.
    grid.InsertRow("x", 1);
    grid.SetCellText(1, 1, "no match");
    grid.DeleteRow(3);
    grid.InsertRow("y", 2);
    // Rows that no longer read from a loaded line, here the edited row and both inserted ones, get
    // 1. The other rows follow their own lines after the shifts.
    grid.rowsMayHold("one", may);
    // rows: title, edited, "y" (empty, kept aside), alpha, gamma, delta, epsilon, zeta
    EXPECT_EQ(may, (std::vector<std::uint8_t>{1, 1, 1, 1, 0, 1, 1, 0}));

    // A needle that spans two lines is in neither.
    grid.rowsMayHold("one\nbeta", may);
    // Row 3 is alpha, whose line ends before beta's line begins.
    EXPECT_EQ(may[3], 0);
}

} // namespace
} // namespace lv::ui::grid

namespace lv::ui::grid {
namespace {

TEST(GridModelSearch, RememberedFieldPlacesStayRightAsRowsComeAndGo)
{
    ui::grid::GridModel grid(1, 4, 1, 1);
    grid.AppendLines(bufferOf("a,b,c\nlong first field,x,y\n,,z\n"), 1, 1);
    // Remembers where column 3's field lies in each loaded line.
    grid.prepareColumnScan(3);
    auto column = [&] {
        std::string out;
        for (int r = 1; r < grid.GetRowCount(); ++r)
            out += std::string(grid.cellText(r, 3)) + "|";
        return out;
    };
    EXPECT_EQ(column(), "c|y|z|");
    EXPECT_EQ(column(), "c|y|z|"); // read again from the remembered places
    // Inserting before the long row, deleting the first row and editing the long row leaves n,
    // edited, z; a line appended afterwards is read right too.
    grid.InsertRow("new", 2);
    grid.SetCellText(2, 3, "n");
    grid.DeleteRow(1);
    grid.SetCellText(2, 3, "edited");
    EXPECT_EQ(column(), "n|edited|z|");
    grid.AppendLines(bufferOf("p,q,r\n"), 1, 4);
    EXPECT_EQ(column(), "n|edited|z|r|");
}

} // namespace
} // namespace lv::ui::grid

namespace lv::ui::grid {
namespace {

TEST(GridModelSearch, ARememberedColumnIsNotedWhileLoading)
{
    ui::grid::GridModel grid(1, 5, 1, 1);
    // Lines with fewer or more fields than columns are found by scanning later.
    grid.AppendLines(bufferOf("a,b,c,d\nshort\n,,third,x\n1,2,3,4,5,6\n"), 1, 1, 3);
    grid.AppendLines(bufferOf("p,q,r,s\r\n"), 1, 5, 3);
    std::string column;
    for (int r = 1; r < grid.GetRowCount(); ++r)
        column += std::string(grid.cellText(r, 3)) + "|";
    // With 5 columns, column 3 holds the third field: c, empty for the one-field line, third, and
    // 3 from the six-field line, whose fields past the fourth are dropped.
    EXPECT_EQ(column, "c||third|3|r|");
    EXPECT_EQ(grid.GetCellText(5, 4), "s");
}

} // namespace
} // namespace lv::ui::grid

namespace lv::ui::grid {
namespace {

// Every cell and height of two grids, row by row; empty when they are the same.
std::string firstDifference(const ui::grid::GridModel& a, const ui::grid::GridModel& b)
{
    // Checks the row count first, then each row's height and each cell's text, and names the first
    // mismatch.
    if (a.GetRowCount() != b.GetRowCount())
        return "rows " + std::to_string(a.GetRowCount()) + " vs " + std::to_string(b.GetRowCount());
    for (int r = 0; r < a.GetRowCount(); ++r) {
        if (a.GetRowHeight(r) != b.GetRowHeight(r))
            return "height of row " + std::to_string(r);
        for (int c = 0; c < a.GetColumnCount(); ++c)
            if (a.cellText(r, c) != b.cellText(r, c))
                return "row " + std::to_string(r) + " column " + std::to_string(c) + ": " +
                       std::string(a.cellText(r, c)) + " vs " + std::string(b.cellText(r, c));
    }
    return {};
}

// A book-like text of about bytes bytes: mostly full records, some short or long ones,
// empty lines and LF-only endings among the CR LF ones, and no line feed at the end.
std::string bookText(std::size_t bytes)
{
    std::string out;
    for (int i = 0; out.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        // Each run of 7 lines holds a one-field line, an empty line, a 14-field line ending in LF
        // alone, and four records whose second field is 0 to 299 r's.
        switch (i % 7) {
        case 0:
            out += "short" + n + "\r\n";
            break;
        case 1:
            out += "\r\n";
            break;
        case 2:
            out += "a" + n + ",1,2,3,4,5,6,7,8,9,10,g" + n + ",11,extra\n";
            break;
        default:
            out += "name" + n + "," + std::string(static_cast<std::size_t>(i % 300), 'r') + ",,,,,,,,,,g" +
                   std::to_string(i % 5) + ",\r\n";
        }
    }
    // The last line has no line ending, and its twelfth field is last group.
    return out + "last,,,,,,,,,,,last group,";
}

struct FileLoad : ::testing::Test {
    FixedMeasurer measurer;
    test::TempDir dir;
    // Both grids have the main table's shape, so rows loaded in the two ways can be compared cell
    // by cell.
    ui::grid::GridModel fromFile{1, 14, 1, 1, &measurer};
    ui::grid::GridModel fromMemory{1, 14, 1, 1, &measurer};
};

TEST_F(FileLoad, ABigFileReadInPartsGivesTheRowsOfOnePass)
{
    const std::string text = bookText(std::size_t{10} << 20); // big enough for every step to be split
    int added = 0;
    // AppendFile reads the file in parts and reports how many rows it added. AppendLines over the
    // whole text in one buffer must give the same rows and heights.
    ASSERT_TRUE(fromFile.AppendFile(dir.write("big.ctk", text), 1, 1, 12, &added).ok());
    ASSERT_EQ(fromMemory.AppendLines(bufferOf(text), 1, 1, 12), added);
    EXPECT_EQ(firstDifference(fromFile, fromMemory), "");
    // Rows start at 1 after the title, so the last row's number equals the count added.
    EXPECT_EQ(fromFile.GetCellText(added, 0), std::to_string(added));
    EXPECT_EQ(fromFile.GetCellText(added, 12), "last group");
}

TEST_F(FileLoad, AFileGrowingWhileReadGivesTheRowsOfOnePass)
{
    // Bytes added while the file is read continue its last line and move the buffer
    // the rows point into.
    const std::string first = bookText(std::size_t{1} << 20) + "\r\n";
    const std::string more = bookText(std::size_t{3} << 20);
    const std::string path = dir.write("growing.ctk", first);
    bool grown = false;
    // Appends more to the file during the first progress call and forwards every call, so
    // AppendFile gets a buffer that grew and moved.
    const auto growOnce = [&](const std::string& p, FileBuffer& out, const FileProgress& progress) {
        return readInParts(p, out, [&](int part, const char* base, std::size_t begin, std::size_t end) {
            if (!grown) {
                grown = true;
                dir.append("growing.ctk", more);
            }
            progress(part, base, begin, end);
        });
    };
    int added = 0;
    ASSERT_TRUE(fromFile.AppendFile(path, 1, 1, 12, &added, growOnce).ok());
    ASSERT_EQ(fromMemory.AppendLines(bufferOf(first + more), 1, 1, 12), added);
    EXPECT_EQ(firstDifference(fromFile, fromMemory), "");
}

TEST_F(FileLoad, PipesDevicesAndFilesPastTheLimitAddNoRows)
{
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0); // no writer: opening it to read would wait
    const std::string zero = dir.file("zero");
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    // The symlink leads to /dev/zero, which is refused all the same.
    EXPECT_EQ(fromFile.AppendFile(fifo, 1, 1, 12).error, kNotARegularFile);
    EXPECT_EQ(fromFile.AppendFile(zero, 1, 1, 12).error, kNotARegularFile);

    const std::string book = dir.write("book.ctk", bookText(std::size_t{1} << 20));
    // Builds a reader that passes the given size limit on to readInParts.
    const auto limited = [](std::size_t limit) {
        return [limit](const std::string& p, FileBuffer& out, const FileProgress& progress) {
            return readInParts(p, out, progress, limit);
        };
    };
    // A 1000-byte limit refuses the book of about 1 MiB and adds no row; a 2 MiB limit lets it
    // load.
    EXPECT_EQ(fromFile.AppendFile(book, 1, 1, 12, nullptr, limited(1000)).error, kFileTooLarge);
    EXPECT_EQ(fromFile.GetRowCount(), 1);
    EXPECT_TRUE(fromFile.AppendFile(book, 1, 1, 12, nullptr, limited(std::size_t{1} << 20 << 1)).ok());
    EXPECT_GT(fromFile.GetRowCount(), 1);
}

TEST_F(FileLoad, AFailedReadAddsNoRows)
{
    // Reading a directory fails with EISDIR, and no row is added.
    const FileResult r = fromFile.AppendFile(dir.path(), 1, 1, 12);
    EXPECT_EQ(r.error, EISDIR);
    EXPECT_EQ(fromFile.GetRowCount(), 1);
}

} // namespace
} // namespace lv::ui::grid
