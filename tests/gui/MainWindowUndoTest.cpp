// Undo and redo in the main window: the menu items, their keys and the status text.

#include "app/CAddressBookDlg.h"
#include "base/Gbk.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"
#include "ui/BCMenu.h"
#include "ui/grid/CGridCtrl.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace lv::app {
namespace {

// Each test gets its own temp directory and fake prompt; open() must run first, because every
// helper below reaches the grid and actions through the window it creates.
struct MainWindowUndoTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    std::unique_ptr<CAddressBookDlg> window;

    void open(const char* utf8Book)
    {
        // The UTF-8 test text is passed through gbk() before writing, so tests can spell contacts
        // readably while the file on disk holds the converted bytes.
        dir.write("book.ctk", gbk(utf8Book));
        window = std::make_unique<CAddressBookDlg>(dir.path(), prompt, dir.file("registry.ini"));
        window->show();
        window->activateWindow();
        // Waiting until the window is active lets the later key clicks reach it and its shortcuts.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    ui::grid::GridModel& model() { return window->grid().model(); }
    std::string names()
    {
        std::string out;
        // Row 0 is skipped; each later row adds column 0, a colon, column 1 in UTF-8 and a space,
        // e.g. "1:甲 2:丙 " after the middle of three contacts is deleted.
        for (int r = 1; r < model().GetRowCount(); ++r)
            out += model().GetCellText(r, 0) + ":" + toUtf8(model().GetCellText(r, 1)) + " ";
        return out;
    }
    QString pane0() { return window->findChild<QLabel*>(QStringLiteral("pane0"))->text(); }
    // Menu actions are found by object name, "menu" followed by the command's id.
    QAction* undo() { return window->findChild<QAction*>(QStringLiteral("menu%1").arg(kCmdUndo)); }
    QAction* redo() { return window->findChild<QAction*>(QStringLiteral("menu%1").arg(kCmdRedo)); }
    void deleteRow(int row)
    {
        model().SetFocusCell(row, 1);
        // The fake prompt is loaded with a single true answer, used if the delete asks for
        // confirmation, so the test never blocks on a dialog.
        prompt.answers = {true};
        window->findChild<QAction*>("tool32783")->trigger(); // 删 除
    }
};

TEST_F(MainWindowUndoTest, TheRecordMenuOffersUndoAndRedoWithTheirKeysOnlyWhenThereIsSomething)
{
    open("甲,,,,,,,,,,,,\n乙,,,,,,,,,,,,\n");
    // The second menu-bar entry is taken as the record menu, and its title is checked next.
    QMenu* records = window->menuBar()->actions().at(1)->menu();
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->title(), QStringLiteral("记录操作(&R)"));
    ASSERT_GE(records->actions().size(), 2);
    EXPECT_EQ(records->actions().at(0), undo());
    EXPECT_EQ(records->actions().at(1), redo());
    EXPECT_EQ(undo()->text(), QStringLiteral("撤销(&Z)"));
    EXPECT_EQ(redo()->text(), QStringLiteral("重做(&Y)"));
    EXPECT_EQ(undo()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(redo()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_FALSE(undo()->isEnabled());
    EXPECT_FALSE(redo()->isEnabled());
    // The undo command belongs only to the main menu, not to the contact's context menu.
    EXPECT_EQ(window->recordMenu()->findCommand(kCmdUndo), nullptr) << "not in a contact's menu";

    deleteRow(2);
    EXPECT_TRUE(undo()->isEnabled());
    EXPECT_FALSE(redo()->isEnabled());
    undo()->trigger();
    EXPECT_FALSE(undo()->isEnabled());
    EXPECT_TRUE(redo()->isEnabled());
}

TEST_F(MainWindowUndoTest, KeysUndoAndRedoADeletionAndTheStatusSaysWhat)
{
    open("甲,,,,,,,,,,,,\n乙,,,,,,,,,,,,\n丙,,,,,,,,,,,,\n");
    deleteRow(2);
    ASSERT_EQ(names(), "1:甲 2:丙 ");
    // The initials box has the keyboard, with nothing of its own to undo.
    window->findChild<QLineEdit*>(QStringLiteral("initialsEdit"))->setFocus();
    // Keys are sent to whichever widget really holds focus, so the Ctrl+Z and Ctrl+Y shortcuts
    // must work from inside the initials box.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);

    struct Step {
        Qt::Key key;
        const char* names;
        const char16_t* pane0;
        int current;
    };
    // Each row is one Ctrl key press with the expected list, status text and focused row; the
    // focus stays on row 2, the deleted contact's place. A second undo with nothing left changes
    // neither the list nor the status.
    const Step steps[] = {
        {Qt::Key_Z, "1:甲 2:乙 3:丙 ", u"  已撤销: 删除联系人 乙", 2},
        {Qt::Key_Y, "1:甲 2:丙 ", u"  已重做: 删除联系人 乙", 2},
        {Qt::Key_Z, "1:甲 2:乙 3:丙 ", u"  已撤销: 删除联系人 乙", 2},
        {Qt::Key_Z, "1:甲 2:乙 3:丙 ", u"  已撤销: 删除联系人 乙", 2}, // nothing more to undo
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.names);
        QTest::keyClick(focus, s.key, Qt::ControlModifier);
        EXPECT_EQ(names(), s.names);
        EXPECT_EQ(pane0(), QString::fromUtf16(s.pane0));
        EXPECT_EQ(model().GetFocusCell().row, s.current);
    }
    // After the last undo the book matches the file as loaded, so it counts as unmodified.
    EXPECT_FALSE(window->book().isModified());
}

TEST_F(MainWindowUndoTest, UndoingAnEditBehindTheSaveSaysWhatWasUndone)
{
    open("甲,,,,,,,,,,,,\n乙,,,,,,,,,,,,\n");
    model().SetFocusCell(2, 1);
    window->OnCommand(kCmdMoveUp);
    ASSERT_EQ(names(), "1:乙 2:甲 ");
    // Saving after the move makes the swapped order the saved state, so undoing back to the file's
    // original order leaves the book modified.
    window->OnCommand(kCmdSave);
    undo()->trigger();
    EXPECT_EQ(names(), "1:甲 2:乙 ");
    EXPECT_EQ(pane0(), QStringLiteral("  已撤销: 上移联系人 乙"));
    EXPECT_TRUE(window->book().isModified());
}

} // namespace
} // namespace lv::app
