/*
 * Drives CGridCtrl inside a shown, active window with QTest mouse, key and wheel events. It then
 * checks the model the grid owns (focus cell, selected ranges, cell text and modified marks), the
 * signals it emits through QSignalSpy, and pixels grabbed from its viewport. Cell text is kept in
 * the model as GBK bytes, so the tests convert with gbk and qStringToGbk and compare bytes. The
 * fixture's grid has a title row and a number column, with data cells from row 1 and column 1, and
 * most tests first place the focus with MoveFocusTo. The last test builds a million-row grid of
 * its own, outside the window.
 */
#include "base/Gbk.h"
#include "ui/Fonts.h"
#include "ui/QtText.h"
#include "ui/ZTitleTip.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CInPlaceList.h"
#include "ui/grid/CViewPrintPreview.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace lv::ui {
namespace {

using ui::grid::CellId;

// Waits for a condition the event loop brings about.
template <typename F>
bool waitFor(F condition, int ms = 3000)
{
    return QTest::qWaitFor(condition, ms);
}

// Counts the pixels of a rectangle that are mostly the hover blue: antialiased text
// mixes it with the white background, but black text never turns blue.
int bluePixels(const QImage& image, const QRect& rect)
{
    int count = 0;
    // Clipped to the image, so callers may pass rectangles that run past the viewport.
    const QRect r = rect & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pure blue (0, 0, 255) counts; white, black and grey never do, since their blue minus
            // red is 0.
            if (c.blue() > 150 && c.blue() - c.red() > 100)
                ++count;
        }
    return count;
}

// Counts the pixels of a rectangle that have exactly one colour.
int pixelsOf(const QImage& image, const QRect& rect, const QColor& colour)
{
    int count = 0;
    const QRect r = rect & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

// Sends a typed character the keyboard has no key code for.
void typeText(QWidget* target, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

// A window with a small contact grid (title row, number column, three text columns)
// and a line edit to take the keyboard focus away.
struct GridCtrlTest : ::testing::Test {
    QWidget window;
    ui::grid::CGridCtrl* grid = nullptr;
    QLineEdit* other = nullptr;

    void SetUp() override
    {
        grid = new ui::grid::CGridCtrl(&window, 1, 4, 1, 1);
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("other"));
        grid->setGeometry(0, 0, 520, 260);
        other->setGeometry(0, 270, 100, 24);
        window.resize(520, 300);
        ui::grid::GridModel& m = grid->model();
        const char* titles[] = {"", "姓名", "移动电话", "备注"};
        for (int c = 0; c < 4; ++c)
            m.SetCellText(0, c, gbk(titles[c]));
        const char* rows[][3] = {{"张三", "13900001111", "老同学"},
                                 {"李四", "13700002222", "同事"},
                                 {"王五", "13600003333", ""},
                                 {"赵六", "13500004444", ""}};
        for (int r = 0; r < 4; ++r) {
            // InsertRow's argument is the row's number text; the returned index is where the data
            // cells go, rows 1 to 4 here.
            const int row = m.InsertRow(std::to_string(r + 1));
            for (int c = 0; c < 3; ++c)
                m.SetCellText(row, c + 1, gbk(rows[r][c]));
        }
        // 40 + 3 × 120 = 400 pixels fits inside the 520-pixel grid, so every column is on screen.
        m.SetColumnWidth(0, 40);
        for (int c = 1; c < 4; ++c)
            m.SetColumnWidth(c, 120);
        // Without this, the setup's own edits would count as a change in the tests that check
        // GetModified.
        m.SetModified(false);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // Keystrokes and focus changes only reach the grid once its window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }

    QWidget* viewport() const { return grid->viewport(); }
    QPoint centre(int row, int col) const { return grid->GetCellRect(row, col).center(); }
    QImage shot() const { return viewport()->grab().toImage(); }
    // Spans from column 1 to the viewport's right edge, which leaves the number column out of the
    // hover checks.
    QRect rowRect(int row) const
    {
        const QRect r = grid->GetCellRect(row, 1);
        return QRect(r.left(), r.top(), viewport()->width() - r.left(), r.height());
    }
    // Null while no editor is open, and also when the open editor is not a line edit, as with a
    // combo cell.
    QLineEdit* lineEditor() const { return qobject_cast<QLineEdit*>(grid->inPlaceEditor()); }
    ui::grid::CellId focus() const { return grid->model().GetFocusCell(); }
};

TEST_F(GridCtrlTest, HoverColourMovesBetweenTwoDataRowsAndNeverOntoTheTitleRow)
{
    // The first move only records the row; from then on the row under the pointer
    // turns blue and the row left behind takes the colour of the new row's cell.
    QTest::mouseMove(viewport(), centre(1, 2));
    QImage image = shot();
    EXPECT_EQ(bluePixels(image, rowRect(1)), 0);
    EXPECT_EQ(grid->model().hotRow(), 1);

    for (int round = 0; round < 2; ++round) {
        QTest::mouseMove(viewport(), centre(2, 1));
        image = shot();
        EXPECT_GT(bluePixels(image, rowRect(2)), 20);
        EXPECT_EQ(bluePixels(image, rowRect(1)), 0);

        QTest::mouseMove(viewport(), centre(1, 3));
        image = shot();
        EXPECT_GT(bluePixels(image, rowRect(1)), 20);
        EXPECT_EQ(bluePixels(image, rowRect(2)), 0);
    }

    // Over the title row hotRow becomes 0, yet neither that row nor the row left behind is painted
    // blue.
    QTest::mouseMove(viewport(), centre(0, 2));
    image = shot();
    EXPECT_EQ(bluePixels(image, rowRect(0)), 0);
    EXPECT_EQ(bluePixels(image, rowRect(1)), 0);
    EXPECT_EQ(bluePixels(image, QRect(QPoint(0, 0), viewport()->size())), 0);
    EXPECT_EQ(grid->model().hotRow(), 0);

    // After a reset the next move is again only recorded, as the very first one was.
    grid->ResetHotRow();
    QTest::mouseMove(viewport(), centre(3, 1));
    EXPECT_EQ(bluePixels(shot(), rowRect(3)), 0);
}

TEST_F(GridCtrlTest, KeysMoveTheFocusPastHiddenRowsAndColumnsAndShiftExtends)
{
    ui::grid::GridModel& m = grid->model();
    // Twenty more rows make data rows 1 to 24; rows 2, 3 and 24 and column 2 are then hidden.
    for (int i = 0; i < 20; ++i)
        m.InsertRow("x");
    m.SetRowHeight(2, 0);
    m.SetRowHeight(3, 0);
    m.SetRowHeight(24, 0);
    m.SetColumnWidth(2, 0);
    grid->MoveFocusTo(1, 1);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        ui::grid::CellId expected;
    };
    // Traced: Down from row 1 skips the hidden rows 2 and 3 and lands on row 4; Up and Left stop
    // at the first data row and column; Right skips column 2; Tab at the last shown column wraps
    // to column 1 of the next shown row, 4; Ctrl+End lands on row 23 because row 24 is hidden.
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, {4, 1}},     {Qt::Key_Up, Qt::NoModifier, {1, 1}},
        {Qt::Key_Up, Qt::NoModifier, {1, 1}},       {Qt::Key_Right, Qt::NoModifier, {1, 3}},
        {Qt::Key_Left, Qt::NoModifier, {1, 1}},     {Qt::Key_Left, Qt::NoModifier, {1, 1}},
        {Qt::Key_End, Qt::NoModifier, {1, 3}},      {Qt::Key_Home, Qt::NoModifier, {1, 1}},
        {Qt::Key_Tab, Qt::NoModifier, {1, 3}},      {Qt::Key_Tab, Qt::NoModifier, {4, 1}},
        {Qt::Key_Backtab, Qt::ShiftModifier, {1, 3}}, {Qt::Key_End, Qt::ControlModifier, {23, 3}},
        {Qt::Key_Home, Qt::ControlModifier, {1, 1}},
    };
    for (const Step& s : steps) {
        QTest::keyClick(grid, s.key, s.modifiers);
        EXPECT_EQ(focus(), s.expected) << "after key " << s.key;
    }

    // Page Down goes a screen further; the moved-to cell is scrolled into view.
    QTest::keyClick(grid, Qt::Key_PageDown);
    EXPECT_GT(focus().row, 8);
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);
    // The last shown cell must lie wholly inside the viewport after the scroll.
    EXPECT_TRUE(viewport()->rect().contains(grid->GetCellRect(23, 3)));

    // Shift extends from where the selection started, over the hidden rows.
    grid->MoveFocusTo(1, 1);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(m.selectedRanges().size(), 1u);
    // Rows 1 to 4 and columns 1 to 3, with hidden rows 2 and 3 and hidden column 2 included.
    EXPECT_EQ(m.selectedRanges()[0], (ui::grid::CellRange{1, 1, 4, 3}));
    QTest::keyClick(grid, Qt::Key_Down);
    // A plain Down from (4, 3) collapses the selection onto the new focus cell (5, 3).
    EXPECT_EQ(m.selectedRanges()[0], (ui::grid::CellRange{5, 3, 5, 3}));
}

TEST_F(GridCtrlTest, WhatOpensAnEditDecidesItsTextAndCaret)
{
    struct Case {
        const char* name;
        int key; // 0: a second click on the focus cell
        QString typed;
        QString text;
        int caret;
        QString selected;
    };
    // Enter, F2 and a second click keep the text with the caret at its end; Backspace drops the
    // last character; space selects the whole text; a letter or a typed Chinese character replaces
    // it.
    const Case cases[] = {
        {"click", 0, {}, "abc", 3, {}},
        {"Enter", Qt::Key_Return, {}, "abc", 3, {}},
        {"F2", Qt::Key_F2, {}, "abc", 3, {}},
        {"Backspace", Qt::Key_Backspace, {}, "ab", 2, {}},
        {"space", Qt::Key_Space, {}, "abc", 3, "abc"},
        {"letter", Qt::Key_X, {}, "x", 1, {}},
        {"Chinese character", 0, QStringLiteral("李"), QStringLiteral("李"), 1, {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        grid->model().SetCellText(1, 1, "abc");
        grid->MoveFocusTo(1, 1);
        // Every case starts with (1, 1) already focused, so the click case is a second click on
        // that cell.
        if (!t.typed.isEmpty())
            typeText(grid, t.typed);
        else if (t.key == 0)
            QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(1, 1));
        else
            QTest::keyClick(grid, static_cast<Qt::Key>(t.key));
        QLineEdit* editor = lineEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), t.text);
        EXPECT_EQ(editor->cursorPosition(), t.caret);
        EXPECT_EQ(editor->selectedText(), t.selected);
        EXPECT_EQ(editor->geometry().topLeft(), grid->GetCellRect(1, 1).topLeft());
        // The editor sits on the cell's top-left corner and uses the cell's font.
        EXPECT_EQ(editor->font(), grid->cellFont(1, 1));
        QTest::keyClick(editor, Qt::Key_Escape);
        // Waits because the editor may be removed only once the event loop runs.
        EXPECT_TRUE(waitFor([&] { return grid->inPlaceEditor() == nullptr; }));
    }
    // A first click on another cell only moves the focus there.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(2, 2));
    EXPECT_EQ(focus(), (ui::grid::CellId{2, 2}));
    EXPECT_EQ(grid->inPlaceEditor(), nullptr);
}

TEST_F(GridCtrlTest, WhatEndsAnEditDecidesTheTextTheFocusAndTheModifiedMarks)
{
    ui::grid::GridModel& m = grid->model();
    // Row 2 is hidden, so a Down that moves the focus from row 1 lands on row 3.
    m.SetRowHeight(2, 0);
    struct Case {
        const char* name;
        bool byClick;
        Qt::Key key; // Key_unknown: the focus goes to another widget
        Qt::KeyboardModifiers modifiers;
        bool ends;
        std::string text;
        ui::grid::CellId focusAfter;
        int endKey;
    };
    const std::string changed = gbk("张三") + "Z";
    // endKey is the key the endEdit signal reports: 0 when the focus leaves, and -1 when the edit
    // does not end. After a click the editor takes Down and Left as caret moves, while Ctrl+Down
    // still ends the edit.
    const Case cases[] = {
        {"Enter keeps", false, Qt::Key_Return, Qt::NoModifier, true, changed, {1, 1}, Qt::Key_Return},
        {"Tab keeps", false, Qt::Key_Tab, Qt::NoModifier, true, changed, {1, 1}, Qt::Key_Tab},
        {"Escape restores", false, Qt::Key_Escape, Qt::NoModifier, true, gbk("张三"), {1, 1}, Qt::Key_Escape},
        {"lost focus keeps", false, Qt::Key_unknown, Qt::NoModifier, true, changed, {1, 1}, 0},
        {"Down keeps and moves past the hidden row", false, Qt::Key_Down, Qt::NoModifier, true, changed, {3, 1},
         Qt::Key_Down},
        {"Right keeps and moves", false, Qt::Key_Right, Qt::NoModifier, true, changed, {1, 2}, Qt::Key_Right},
        {"PageDown keeps and moves", false, Qt::Key_PageDown, Qt::NoModifier, true, changed, {4, 1},
         Qt::Key_PageDown},
        {"Down after a click moves the caret", true, Qt::Key_Down, Qt::NoModifier, false, gbk("张三"), {1, 1}, -1},
        {"Left after a click moves the caret", true, Qt::Key_Left, Qt::NoModifier, false, gbk("张三"), {1, 1}, -1},
        {"Ctrl+Down after a click keeps and moves", true, Qt::Key_Down, Qt::ControlModifier, true, changed, {3, 1},
         Qt::Key_Down},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Each case resets the cell's text, its state and the grid's modified flag, so marks from
        // earlier cases do not carry over.
        m.SetCellText(1, 1, gbk("张三"));
        m.SetItemState(1, 1, 0);
        m.SetModified(false);
        grid->setFocus();
        grid->MoveFocusTo(1, 1);
        if (t.byClick)
            QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(1, 1));
        else
            QTest::keyClick(grid, Qt::Key_Return);
        QLineEdit* editor = lineEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "Z");
        // Created after typing, so it counts only the ending.
        QSignalSpy ended(grid, &ui::grid::CGridCtrl::endEdit);
        if (t.key == Qt::Key_unknown)
            other->setFocus();
        else
            QTest::keyClick(editor, t.key, t.modifiers);

        EXPECT_EQ(grid->inPlaceEditor() == nullptr, t.ends);
        EXPECT_EQ(m.GetCellText(1, 1), t.text);
        EXPECT_EQ(focus(), t.focusAfter);
        // The modified flag and the cell's kStateModified bit are expected exactly when the stored
        // text changed.
        const bool changedText = t.text == changed;
        EXPECT_EQ(m.GetModified(), changedText);
        EXPECT_EQ((m.GetItemState(1, 1) & ui::grid::kStateModified) != 0, changedText);
        if (t.ends) {
            ASSERT_EQ(ended.size(), 1);
            EXPECT_EQ(ended[0][0].toInt(), 1);
            EXPECT_EQ(ended[0][1].toInt(), 1);
            EXPECT_EQ(ended[0][2].toInt(), t.endKey);
        } else {
            EXPECT_EQ(ended.size(), 0);
            // Closes the editor that the key left open, before the next case starts.
            QTest::keyClick(editor, Qt::Key_Escape);
        }
    }
    // Text typed back to what the cell held is no change at all.
    m.SetCellText(1, 1, gbk("张三"));
    m.SetModified(false);
    grid->setFocus();
    grid->MoveFocusTo(1, 1);
    QTest::keyClick(grid, Qt::Key_Return);
    // Backspace followed by the same character gives back the original text, so nothing is marked.
    QTest::keyClick(lineEditor(), Qt::Key_Backspace);
    typeText(lineEditor(), QStringLiteral("三"));
    QTest::keyClick(lineEditor(), Qt::Key_Return);
    EXPECT_FALSE(m.GetModified());
}

TEST_F(GridCtrlTest, AnEditorOpenedAndLeftStoresNothingSoBytesThatDoNotDecodeSurvive)
{
    ui::grid::GridModel& m = grid->model();
    struct Case {
        std::string bytes;
        Qt::Key ending;
        const char* why;
    };
    const Case cases[] = {
        {"5", Qt::Key_Return, "the code page's euro byte"},
        {"aÿ" "b", Qt::Key_Return, "a byte that is never a lead byte"},
        {"À", Qt::Key_Tab, "a lead byte cut off at the end"},
        {"x y", Qt::Key_Down, "a lead byte before a blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case stores raw bytes and clears the marks, then opens and closes the editor
        // without typing.
        m.SetCellText(1, 3, c.bytes);
        m.SetItemState(1, 3, 0);
        m.SetModified(false);
        grid->setFocus();
        grid->MoveFocusTo(1, 3);
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_NE(lineEditor(), nullptr);
        QTest::keyClick(lineEditor(), c.ending);
        EXPECT_EQ(grid->inPlaceEditor(), nullptr);
        EXPECT_EQ(m.GetCellText(1, 3), c.bytes);
        EXPECT_FALSE(m.GetModified());
    }
    // Typed text still goes in, with the euro sign as its single byte.
    m.SetCellText(1, 3, "5");
    grid->MoveFocusTo(1, 3);
    QTest::keyClick(grid, Qt::Key_Return);
    // Typed by code point, the way an input method would deliver it.
    typeText(lineEditor(), QString(QChar(0x20AC)));
    QTest::keyClick(lineEditor(), Qt::Key_Return);
    EXPECT_EQ(m.GetCellText(1, 3), "5\x80");
    EXPECT_TRUE(m.GetModified());
}

TEST_F(GridCtrlTest, EditorWidensWithItsTextUpToTheViewportEdge)
{
    grid->MoveFocusTo(1, 2);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = lineEditor();
    ASSERT_NE(editor, nullptr);
    // The editor opens at the cell's width.
    const int start = editor->width();
    EXPECT_EQ(start, grid->GetCellRect(1, 2).width());
    QTest::keyClicks(editor, "-0123456789");
    EXPECT_GT(editor->width(), start);
    // It grows to fit its text plus the width of two spaces.
    EXPECT_GE(editor->width(), editor->fontMetrics().horizontalAdvance(editor->text() + "  "));
    QTest::keyClicks(editor, QString(80, QLatin1Char('9')));
    // With 80 more digits it stops at the viewport's last pixel column.
    EXPECT_EQ(editor->geometry().right(), viewport()->width() - 1);
}

TEST_F(GridCtrlTest, BeginEditCanRefuseAndDeleteClearsBetweenBeginAndEnd)
{
    QStringList events;
    bool refuse = true;
    // beginEdit hands over a bool that the handler may set to refuse the edit; refuse starts out
    // true.
    QObject::connect(grid, &ui::grid::CGridCtrl::beginEdit, [&](int row, int col, bool* cancel) {
        events << QStringLiteral("begin %1,%2").arg(row).arg(col);
        *cancel = refuse;
    });
    QObject::connect(grid, &ui::grid::CGridCtrl::endEdit, [&](int row, int col, int key) {
        events << QStringLiteral("end %1,%2 %3").arg(row).arg(col).arg(key == Qt::Key_Delete ? "Delete" : "?");
    });
    grid->MoveFocusTo(2, 3);
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(grid->inPlaceEditor(), nullptr);
    EXPECT_EQ(grid->model().GetCellText(2, 3), gbk("同事"));
    // Both F2 and Delete asked and were refused, so no endEdit came and the text stayed.
    EXPECT_EQ(events, (QStringList{"begin 2,3", "begin 2,3"}));

    events.clear();
    refuse = false;
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(grid->model().GetCellText(2, 3), "");
    EXPECT_TRUE(grid->model().GetModified());
    // An allowed Delete asks once, clears the cell, marks the grid and ends with Key_Delete.
    EXPECT_EQ(events, (QStringList{"begin 2,3", "end 2,3 Delete"}));

    // A read-only grid neither edits nor clears, and asks nobody.
    events.clear();
    // With editing off, Delete, a letter and a second click must all be ignored without emitting
    // beginEdit.
    grid->model().options().editable = false;
    grid->MoveFocusTo(1, 3);
    QTest::keyClick(grid, Qt::Key_Delete);
    QTest::keyClick(grid, Qt::Key_A);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(1, 3));
    EXPECT_EQ(grid->model().GetCellText(1, 3), gbk("老同学"));
    EXPECT_EQ(grid->inPlaceEditor(), nullptr);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(GridCtrlTest, ComboCellOpensAListOfItsOptions)
{
    ui::grid::GridModel& m = grid->model();
    m.SetCellClass(2, 3, ui::grid::CellClass::Combo);
    m.SetComboOptions(2, 3, {gbk("家人"), gbk("同事"), gbk("朋友")});
    grid->MoveFocusTo(2, 3);
    // The focus is already on (2, 3), so this is a second click, which opens the list.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(2, 3));
    auto* list = qobject_cast<ui::grid::CInPlaceList*>(grid->inPlaceEditor());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    EXPECT_TRUE(list->isEditable());
    // The list starts on the option that matches the cell's text.
    EXPECT_EQ(list->currentText(), QStringLiteral("同事"));
    list->setCurrentIndex(2);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(grid->inPlaceEditor(), nullptr);
    EXPECT_EQ(m.GetCellText(2, 3), gbk("朋友"));

    // Typed text that is no option is kept too: the style lets the user type.
    QTest::keyClick(grid, Qt::Key_Backspace);
    list = qobject_cast<ui::grid::CInPlaceList*>(grid->inPlaceEditor());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), QStringLiteral("朋"));
    typeText(list->lineEdit(), QStringLiteral("党"));
    // Losing the focus stores the typed text even though it is not one of the options.
    other->setFocus();
    EXPECT_EQ(grid->inPlaceEditor(), nullptr);
    EXPECT_EQ(m.GetCellText(2, 3), gbk("朋党"));
}

TEST_F(GridCtrlTest, DraggingATitleBorderPastTheColumnHidesItAndDraggingItBackUnhides)
{
    ui::grid::GridModel& m = grid->model();
    const QRect col2 = grid->GetCellRect(0, 2);
    const int y = col2.center().y();
    const QPoint border(col2.right() - 1, y); // within the capture range of the right edge
    QTest::mousePress(viewport(), Qt::LeftButton, {}, border);
    // Drags to 30 pixels left of the column's own left edge, past any width of zero or more.
    QTest::mouseMove(viewport(), QPoint(col2.left() - 30, y));
    // While dragging, one inverted line follows the pointer and nothing is resized yet.
    const QImage dragging = shot();
    const QColor under = dragging.pixelColor(col2.left() - 30, grid->GetCellRect(3, 1).center().y());
    EXPECT_EQ(under, QColor(0, 0, 0)); // the white background, inverted
    EXPECT_EQ(m.GetColumnWidth(2), 120);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(col2.left() - 30, y));
    // Released past the left edge, the column is hidden at width 0.
    EXPECT_EQ(m.GetColumnWidth(2), 0);
    EXPECT_EQ(grid->GetCellRect(0, 3).left(), col2.left());
    // The point 5 pixels inside the old column now belongs to column 3.
    EXPECT_EQ(grid->GetCellFromPt(QPoint(col2.left() + 5, y)), (ui::grid::CellId{0, 3}));

    // Unhiding is on: the hidden column sits on the edge and opens again.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(col2.left() + 1, y));
    QTest::mouseMove(viewport(), QPoint(col2.left() + 51, y));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(col2.left() + 51, y));
    EXPECT_EQ(m.GetColumnWidth(2), 50);
    EXPECT_EQ(m.GetColumnWidth(1), 120);

    // Without hiding, a drag to zero changes nothing; without unhiding, the edge of a
    // hidden column resizes the shown one before it.
    m.options().allowColHide = false;
    // Column 2 is now 50 wide; dragged 20 pixels past its left edge, it keeps that width.
    const QRect narrow = grid->GetCellRect(0, 2);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(narrow.right(), y));
    QTest::mouseMove(viewport(), QPoint(narrow.left() - 20, y));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(narrow.left() - 20, y));
    EXPECT_EQ(m.GetColumnWidth(2), 50);
    m.SetColumnWidth(2, 0);
    m.options().hiddenColUnhide = false;
    // With unhiding off, the same kind of press resizes column 1 instead: 120 + 10 = 130.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(col2.left(), y));
    QTest::mouseMove(viewport(), QPoint(col2.left() + 10, y));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(col2.left() + 10, y));
    EXPECT_EQ(m.GetColumnWidth(2), 0);
    EXPECT_EQ(m.GetColumnWidth(1), 130);
}

TEST_F(GridCtrlTest, DoubleClickOnABorderFitsTheShownColumnOrRowBeforeIt)
{
    ui::grid::GridModel& m = grid->model();
    m.SetCellText(1, 1, gbk("欧阳明月和她的长名字"));
    // Column 2 is hidden and unhiding is off, so the border at column 1's right edge belongs to
    // column 1.
    m.SetColumnWidth(2, 0);
    const QRect col1 = grid->GetCellRect(0, 1);
    m.options().hiddenColUnhide = false;
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, QPoint(col1.right(), col1.center().y()));
    // Column 1 is fitted to the extent the model reports for its long cell.
    EXPECT_EQ(m.GetColumnWidth(1), m.cellExtent(1, 1).width);
    EXPECT_EQ(m.GetColumnWidth(2), 0);

    m.SetItemImage(2, 1, 0);
    // A 40-pixel-high image on a cell in row 2 makes a double-click on that row's bottom border
    // set the row to 40.
    m.SetImageSize({16, 40});
    const QRect row2 = grid->GetCellRect(2, 0);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, QPoint(row2.center().x(), row2.bottom()));
    EXPECT_EQ(m.GetRowHeight(2), 40);
}

TEST_F(GridCtrlTest, ClicksBecomeSignalsWithTheirCells)
{
    QSignalSpy clicked(grid, &ui::grid::CGridCtrl::clicked);
    QSignalSpy doubled(grid, &ui::grid::CGridCtrl::doubleClicked);
    QSignalSpy right(grid, &ui::grid::CGridCtrl::rightClicked);
    QSignalSpy changed(grid, &ui::grid::CGridCtrl::selectionChanged);
    // Editing is off so that clicks do not open editors.
    grid->model().options().editable = false;

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(3, 2));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 3);
    EXPECT_EQ(clicked[0][1].toInt(), 2);
    ASSERT_EQ(changed.size(), 1);
    // selectionChanged is expected once for the click, with the row as its first argument.
    EXPECT_EQ(changed[0][0].toInt(), 3);

    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, centre(2, 1));
    ASSERT_EQ(doubled.size(), 1);
    EXPECT_EQ(doubled[0][0].toInt(), 2);
    EXPECT_EQ(doubled[0][1].toInt(), 1);

    QTest::mouseClick(viewport(), Qt::RightButton, {}, centre(4, 3));
    // Near the viewport's bottom-right corner, past the last column, no cell is hit, which is
    // reported as -1, -1.
    QTest::mouseClick(viewport(), Qt::RightButton, {}, QPoint(viewport()->width() - 5, viewport()->height() - 5));
    ASSERT_EQ(right.size(), 2);
    EXPECT_EQ(right[0][0].toInt(), 4);
    EXPECT_EQ(right[0][1].toInt(), 3);
    // The third argument is the click point in global coordinates.
    EXPECT_EQ(right[0][2].toPoint(), viewport()->mapToGlobal(centre(4, 3)));
    EXPECT_EQ(right[1][0].toInt(), -1);
    EXPECT_EQ(right[1][1].toInt(), -1);

    // Pressing on one cell and letting go on another is a drag, not a click.
    clicked.clear();
    QTest::mousePress(viewport(), Qt::LeftButton, {}, centre(1, 1));
    QTest::mouseMove(viewport(), centre(2, 2));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, centre(2, 2));
    EXPECT_EQ(clicked.size(), 0);
    ASSERT_EQ(grid->model().selectedRanges().size(), 1u);
    // The drag selects from the pressed cell to the released one.
    EXPECT_EQ(grid->model().selectedRanges()[0], (ui::grid::CellRange{1, 1, 2, 2}));
}

TEST_F(GridCtrlTest, TitleClicksSelectAColumnARowOrEverything)
{
    ui::grid::GridModel& m = grid->model();
    struct Case {
        ui::grid::CellId title;
        ui::grid::CellRange selected;
    };
    // Column 2's title selects data rows 1 to 4 in that column; row 3's title selects its columns
    // 1 to 3; the corner selects every data cell.
    for (const Case& t : {Case{{0, 2}, {1, 2, 4, 2}}, Case{{3, 0}, {3, 1, 3, 3}}, Case{{0, 0}, {1, 1, 4, 3}}}) {
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(t.title.row, t.title.col));
        ASSERT_EQ(m.selectedRanges().size(), 1u);
        EXPECT_EQ(m.selectedRanges()[0], t.selected);
    }
    // With fixed-row selection off, a click on a column title selects nothing.
    m.options().fixedRowSelection = false;
    m.ClearSelection();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(0, 3));
    EXPECT_TRUE(m.selectedRanges().empty());
}

TEST_F(GridCtrlTest, CopyPutsTheSelectionOnTheClipboardAndPasteAndCutNeedAnEditableGrid)
{
    QApplication::clipboard()->clear();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(1, 1));
    // Shift-click extends the selection from (1, 1) to (2, 2).
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(2, 2));
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // Columns are split by tabs and rows by a newline, with no line end after the last row.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("张三\t13900001111\n李四\t13700002222"));

    grid->model().options().editable = false;
    grid->MoveFocusTo(3, 1);
    // Read-only, so paste and cut must leave (3, 1) as it was.
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(grid->model().GetCellText(3, 1), gbk("王五"));

    grid->model().options().editable = true;
    // Shift+Insert pastes the 2 by 2 block with its top-left on the focus (3, 1), filling rows 3
    // and 4 in columns 1 and 2.
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(grid->model().GetCellText(3, 1), gbk("张三"));
    EXPECT_EQ(grid->model().GetCellText(4, 2), "13700002222");
    // Ctrl+X puts the focus cell on the clipboard and empties the cell.
    QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("张三"));
    EXPECT_EQ(grid->model().GetCellText(3, 1), "");
}

// A text ends in an ellipsis exactly when it is wider than its cell: cut, it looks as
// its elided form written in the cell; a text just as wide as the cell is drawn whole.
TEST_F(GridCtrlTest, ATextIsElidedOnlyWhenItDoesNotFitItsCell)
{
    ui::grid::GridModel& m = grid->model();
    const QFontMetrics fm(toQFont(m.GetItemFont(1, 3)));
    // Processes events so the grid has repainted after each change before the text area is
    // grabbed.
    const auto textPixels = [&] {
        QCoreApplication::processEvents();
        return shot().copy(grid->GetTextRect(1, 3));
    };

    const QString whole = QStringLiteral("北京市海淀区中关村南大街五号院");
    m.SetCellText(1, 3, qStringToGbk(whole));
    const QImage cut = textPixels();
    const QString elided = fm.elidedText(whole, Qt::ElideRight, grid->GetTextRect(1, 3).width());
    ASSERT_NE(elided, whole);
    m.SetCellText(1, 3, qStringToGbk(elided));
    // The long text, clipped, must look the same as its elided form drawn whole, so the grid
    // elides to the cell's text width.
    EXPECT_EQ(textPixels(), cut);

    // Just as wide as the cell's text area, then far narrower than it.
    const QString fits = QStringLiteral("老同学ABC");
    m.SetCellText(1, 3, qStringToGbk(fits));
    // What the column spends outside its text area, used to make the text area exactly as wide as
    // the text.
    const int margins = m.GetColumnWidth(3) - grid->GetTextRect(1, 3).width();
    m.SetColumnWidth(3, fm.horizontalAdvance(fits) + margins);
    const QImage exact = textPixels();
    m.SetColumnWidth(3, 400);
    // Widening the column must not change the part already drawn, which shows the exactly fitting
    // text had no ellipsis.
    EXPECT_EQ(textPixels().copy(exact.rect()), exact);
    m.SetCellText(1, 3, qStringToGbk(fm.elidedText(fits, Qt::ElideRight, exact.width() - 1)));
    m.SetColumnWidth(3, fm.horizontalAdvance(fits) + margins);
    // The same text elided to one pixel less looks different, which shows the exact image held the
    // whole text.
    EXPECT_NE(textPixels(), exact);
}

TEST_F(GridCtrlTest, AClippedCellShowsItsWholeTextInATitleTipAndAFittingOneNone)
{
    ui::grid::GridModel& m = grid->model();
    const QString whole = QStringLiteral("北京市海淀区中关村南大街五号院");
    m.SetCellText(1, 3, qStringToGbk(whole));
    auto* tip = grid->findChild<ZTitleTip*>(QStringLiteral("titleTip"));
    ASSERT_NE(tip, nullptr);

    QTest::mouseMove(viewport(), centre(2, 3));
    // Cell (2, 3) holds short text that fits, so no tip shows.
    EXPECT_FALSE(tip->isVisible());
    QTest::mouseMove(viewport(), centre(1, 3));
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->text(), whole);
    const QRect text = grid->GetTextRect(1, 3);
    // The tip is placed so that its text, after the cell's margin, starts where the cell's text
    // starts on screen.
    EXPECT_EQ(tip->geometry().left() + static_cast<int>(m.GetItemMargin(1, 3)),
              viewport()->mapToGlobal(text.topLeft()).x());
    EXPECT_GT(tip->width(), text.width());
    // Its text is drawn whole: there is ink in the part of the tip beyond the cell.
    const QImage picture = tip->grab().toImage();
    // The cell's right edge in the tip's coordinates; the tip must reach at least 10 pixels beyond
    // it.
    const int cellRight = viewport()->mapToGlobal(grid->GetCellRect(1, 3).topRight()).x() - tip->geometry().left();
    ASSERT_LT(cellRight, picture.width() - 10);
    int ink = 0;
    for (int y = 2; y < picture.height() - 2; ++y)
        for (int x = cellRight + 1; x < picture.width() - 2; ++x)
            ink += picture.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(ink, 10);

    QTest::mouseMove(viewport(), centre(1, 2));
    EXPECT_FALSE(tip->isVisible());
    QTest::mouseMove(viewport(), centre(1, 3));
    ASSERT_TRUE(tip->isVisible());
    // A key press hides the tip as well.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_FALSE(tip->isVisible());

    // A click on the tip reaches the cell below it.
    QTest::mouseMove(viewport(), centre(2, 2));
    QTest::mouseMove(viewport(), centre(1, 3));
    ASSERT_TRUE(tip->isVisible());
    QSignalSpy clicked(grid, &ui::grid::CGridCtrl::clicked);
    // The viewport point is converted to the tip's own coordinates, so the click lands over the
    // cell.
    const QPoint onTip = tip->mapFromGlobal(viewport()->mapToGlobal(centre(1, 3)));
    QTest::mouseClick(tip, Qt::LeftButton, {}, onTip);
    EXPECT_FALSE(tip->isVisible());
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 1);
    EXPECT_EQ(clicked[0][1].toInt(), 3);

    // With title tips turned off, the tip stays hidden.
    m.options().titleTips = false;
    QTest::mouseMove(viewport(), centre(2, 3));
    QTest::mouseMove(viewport(), centre(1, 3));
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(GridCtrlTest, WheelScrollsByRowsPerNotchSkippingHiddenRows)
{
    ui::grid::GridModel& m = grid->model();
    // Forty more rows give data rows 1 to 44.
    for (int i = 0; i < 40; ++i)
        m.InsertRow(std::to_string(i + 5));
    m.SetRowHeight(2, 0);
    m.options().rowsPerWheelNotch = 3;
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->topDataRow(), 1);
    const QPoint at = centre(3, 2);
    QWheelEvent down(at, viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &down);
    // One notch down passes three shown rows, 1, 3 and 4, skipping hidden row 2, so row 5 is on
    // top.
    EXPECT_EQ(grid->topDataRow(), 5);
    // Row 5 sits right below the title row, so the grid scrolls by whole rows.
    EXPECT_EQ(grid->GetCellRect(5, 1).top(), grid->GetCellRect(0, 1).bottom() + 1);
    QWheelEvent up(at, viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &up);
    EXPECT_EQ(grid->topDataRow(), 1);
}

TEST_F(GridCtrlTest, DraggingBelowTheGridScrollsOnItsOwnAndExtendsTheSelection)
{
    ui::grid::GridModel& m = grid->model();
    for (int i = 0; i < 40; ++i)
        m.InsertRow(std::to_string(i + 5));
    QCoreApplication::processEvents();
    QTest::mousePress(viewport(), Qt::LeftButton, {}, centre(1, 1));
    QTest::mouseMove(viewport(), QPoint(centre(1, 1).x(), viewport()->height() + 20));
    // Held below the viewport, the grid keeps scrolling on its own; the test waits until three
    // rows have gone past.
    EXPECT_TRUE(waitFor([&] { return grid->topDataRow() >= 4; }));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(centre(1, 1).x(), viewport()->height() + 20));
    const int top = grid->topDataRow();
    // After the release, nothing should scroll further during this wait.
    QTest::qWait(100);
    EXPECT_EQ(grid->topDataRow(), top); // stops with the button
    ASSERT_EQ(m.selectedRanges().size(), 1u);
    EXPECT_EQ(m.selectedRanges()[0].minRow, 1);
    // The selection runs from the pressed row down to rows reached only by scrolling.
    EXPECT_GT(m.selectedRanges()[0].maxRow, 8);
}

TEST_F(GridCtrlTest, PrintingUsesTheCaptionOfTheWindowAndPreviewTakesItsPlace)
{
    window.setWindowTitle(QStringLiteral("我的通讯录"));
    QString docName;
    bool parentIsGrid = false;
    // The print dialog is modal, so this runs inside its event loop: it reads the document name
    // and the parent, then rejects the dialog.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            docName = dialog->printer()->docName();
            parentIsGrid = dialog->parentWidget() == grid;
            dialog->reject();
        }
    });
    grid->PrintGrid();
    EXPECT_EQ(docName, QStringLiteral("我的通讯录"));
    EXPECT_TRUE(parentIsGrid);

    grid->PrintPreview();
    ui::grid::CViewPrintPreview* preview = ui::grid::CViewPrintPreview::current();
    ASSERT_NE(preview, nullptr);
    // The preview hides the window while it is open and shows it again when closed.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(preview->printer().docName(), QStringLiteral("我的通讯录"));
    preview->close();
    EXPECT_TRUE(window.isVisible());
}

TEST(GridCtrlLarge, MillionRowGridWithHalfTheRowsHiddenScrollsToTheMiddleAndPaintsTheRightRows)
{
    ui::grid::CGridCtrl grid(nullptr, 1, 4, 1, 1);
    grid.resize(400, 300);
    ui::grid::GridModel& m = grid.model();
    constexpr int kRows = 1'000'000;
    std::string lines;
    // Each line is 14 bytes, so 16 per row is enough.
    lines.reserve(kRows * 16);
    for (int r = 0; r < kRows; ++r)
        lines += "name,123,note\n";
    FileBuffer buffer;
    buffer.bytes.reset(new char[lines.size()]);
    std::memcpy(buffer.bytes.get(), lines.data(), lines.size());
    buffer.size = lines.size();
    // AppendLines takes the buffer by move and is expected to return the number of rows it added.
    ASSERT_EQ(m.AppendLines(std::move(buffer), 1, 1), kRows);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    // Half a million height changes settle the scroll bars once, not each time.
    QSignalSpy ranges(grid.verticalScrollBar(), &QScrollBar::rangeChanged);
    // Hides every even data row, which is 500,000 height changes.
    for (int r = 2; r <= kRows; r += 2)
        m.SetRowHeight(r, 0);
    QCoreApplication::processEvents();
    // At most two range changes, so the grid settles its scroll bars once for the whole batch.
    EXPECT_LE(ranges.size(), 2);

    // Shown: rows 1, 3, 5, ...; the k-th of them starts k row heights below the titles.
    const int h = m.GetRowHeight(1);
    const int fh = m.GetRowHeight(0);
    // Worked: the title height plus 500,000 shown rows of h pixels each, less the viewport height.
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), fh + (kRows / 2) * h - grid.viewport()->height());
    for (int c = 1; c < 4; ++c) {
        m.SetItemBkColour(500'001, c, ui::grid::rgb(0, 200, 0));
        m.SetItemBkColour(500'002, c, ui::grid::rgb(200, 0, 0));
        m.SetItemBkColour(500'003, c, ui::grid::rgb(0, 0, 200));
    }
    // The 250,000 shown rows 1, 3, …, 499,999 are scrolled past, so row 500,001 is on top.
    grid.verticalScrollBar()->setValue(250'000 * h);
    EXPECT_EQ(grid.topDataRow(), 500'001);

    const QImage image = grid.viewport()->grab().toImage();
    const int x = grid.GetCellRect(500'001, 2).center().x();
    // Right under the titles is green row 500,001; the next drawn row is blue row 500,003, because
    // hidden red row 500,002 is never painted.
    EXPECT_EQ(image.pixelColor(x, fh + 2), QColor(0, 200, 0));
    EXPECT_EQ(image.pixelColor(x, fh + h + 2), QColor(0, 0, 200));
    EXPECT_EQ(pixelsOf(image, image.rect(), QColor(200, 0, 0)), 0);
}

} // namespace
} // namespace lv::ui
