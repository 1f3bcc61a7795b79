/*
 * Exercises the record dialog over a two-contact book: 甲 has a mail address and a homepage, 乙 has
 * neither, and both are in 朋友. The fixture builds the book, its RecordEditing and a ContactActions
 * on a telephony stub. run() opens the dialog through runRecordDialog and drives it from a
 * zero-delay timer that fires once the modal loop is up. Row k of the dialog's grid holds field k
 * of the record in column 1, following the book file's order, so row 0 is the name, 5 the address,
 * 7 the mail, 9 the homepage and 11 the group.
 */
#include "app/CRecordDlg.h"
#include "app/ContactActions.h"
#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"
#include "tools/CCardDlg.h"
#include "ui/CLabelCtrl.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace lv::app {
namespace {

struct NoTelephony : Telephony {
    // Reports every call as placed without placing any.
    int requestMakeCall(const std::string&, const std::string&, const std::string&, const std::string&) override
    {
        return kCallOk;
    }
};

struct RecordDlgTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    ui::grid::GridModel grid;
    book::ContactBook book{grid, prompt, dir.path()};
    // editing and actions are built from book, and actions from phone, which declaration order
    // provides.
    RecordEditing editing{book};
    NoTelephony phone;
    ContactActions actions{book, phone};

    void SetUp() override
    {
        book.Shape();
        dir.write("book.ctk", gbk("甲,1,,,,,,a@b.cn,,www.x.cn,,朋友,\r\n乙,2,,,,,,,,,,朋友,\r\n"));
        book.loadGroupsFromSettings();
        book.startupLoad();
    }
    std::string names() const
    {
        std::string out;
        // Reads column 1 of rows 1 to dataRowCount, each name followed by a space, giving "甲 乙 "
        // for the book as loaded.
        for (int r = 1; r <= book.dataRowCount(); ++r)
            out += toUtf8(grid.GetCellText(r, 1)) + " ";
        return out;
    }
    // Runs the dialog modally and lets body drive it once it is up.
    int run(RecordMode mode, int row, std::function<void(CRecordDlg&)> body)
    {
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<CRecordDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            body(*dlg);
            // A body stopped by a failed assertion leaves the dialog up; close it so
            // the test reports instead of waiting for ever.
            if (dlg->isVisible())
                dlg->done(-1);
        });
        // Returns the dialog's result code once the timer's body has closed it.
        return runRecordDialog(book, editing, actions, mode, row, nullptr);
    }
    static void setValue(CRecordDlg& dlg, int row, const char* utf8)
    {
        // Writes into the dialog's model directly, bypassing the in-place editor, so no keyboard
        // focus is needed.
        dlg.grid()->model().SetCellText(row, 1, gbk(utf8));
    }
    static void click(CRecordDlg& dlg, const char* name) { dlg.findChild<QPushButton*>(name)->click(); }
    // Types into whatever has the keyboard focus, as the user would.
    static void type(const QString& text)
    {
        for (const QChar c : text) {
            QWidget* target = QApplication::focusWidget();
            // keyClick can only type characters that have a key; anything else goes as a KeyPress
            // event whose key code is 0 and whose text is the character.
            if (c.unicode() < 0x80) {
                QTest::keyClick(target, c.toLatin1());
            } else { // a character no key of the test keyboard has
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(target, &press);
            }
        }
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    static bool activate(CRecordDlg& dlg)
    {
        dlg.activateWindow();
        return QTest::qWaitForWindowActive(&dlg);
    }
    static std::string focusedField(CRecordDlg& dlg)
    {
        // Gives the dialog grid's focus row, and "editing" only while the in-place editor holds
        // keyboard focus, for example "0 editing" or "3 idle".
        const auto cell = dlg.grid()->model().GetFocusCell();
        QWidget* editor = dlg.grid()->inPlaceEditor();
        const bool typing = editor && QApplication::focusWidget() == editor;
        return std::to_string(cell.row) + (typing ? " editing" : " idle");
    }
};

TEST_F(RecordDlgTest, ModesSetTitleButtonsAndEditability)
{
    grid.SetFocusCell(1, 1);
    struct Case {
        RecordMode mode;
        QString title;
        bool cancelShown, againShown, editable;
    };
    const Case cases[] = {
        {RecordMode::View, QStringLiteral("查看甲的记录"), false, false, false},
        {RecordMode::Modify, QStringLiteral("修改甲的记录"), true, false, true},
        {RecordMode::Add, QStringLiteral("添加新记录"), true, true, true},
    };
    for (const auto& c : cases) {
        CRecordDlg dlg(book, editing, actions, c.mode, 1);
        EXPECT_EQ(dlg.windowTitle(), c.title);
        EXPECT_EQ(!dlg.findChild<QPushButton*>("cancel")->isHidden(), c.cancelShown);
        EXPECT_EQ(!dlg.findChild<QPushButton*>("addAgain")->isHidden(), c.againShown);
        EXPECT_EQ(dlg.grid()->model().options().editable, c.editable);
        // The group row becomes a combo box everywhere except View mode.
        EXPECT_EQ(dlg.grid()->model().GetCellClass(11, 1) == ui::grid::CellClass::Combo, c.mode != RecordMode::View);
    }
    CRecordDlg dlg(book, editing, actions, RecordMode::Modify, 1);
    EXPECT_EQ(toUtf8(dlg.grid()->model().GetCellText(0, 0)), "姓名");
    EXPECT_EQ(toUtf8(dlg.grid()->model().GetCellText(11, 1)), "朋友");
    // The combo offers one entry per group in the book's group box.
    EXPECT_EQ(dlg.grid()->model().GetComboOptions(11, 1).size(), book.groupBox().size());
}

TEST_F(RecordDlgTest, AddAgainThreeTimesThenCancel)
{
    grid.SetFocusCell(1, 1);
    const int result = run(RecordMode::Add, 1, [](CRecordDlg& dlg) {
        for (const char* name : {"丙", "丁", "戊"}) {
            setValue(dlg, 0, name);
            click(dlg, "addAgain");
            // Each addAgain stores the record and clears the form for the next one.
            EXPECT_EQ(dlg.grid()->model().GetCellText(0, 1), "");
        }
        click(dlg, "cancel");
    });
    // Cancel drops only the empty fourth form; the three stored records stay, so the book is
    // modified even though the result is Rejected.
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(names(), "甲 乙 丙 丁 戊 ");
    EXPECT_TRUE(book.isModified());
}

TEST_F(RecordDlgTest, TabAndEnterEndTheEditAndTypingGoesOnInTheNextField)
{
    grid.SetFocusCell(1, 1);
    // Opens an add edit and gives the row the new record will take, which run then hands to the
    // dialog.
    const auto p = editing.BeginEdit(RecordMode::Add);
    const int result = run(RecordMode::Add, *p, [](CRecordDlg& dlg) {
        ASSERT_TRUE(activate(dlg));
        EXPECT_EQ(focusedField(dlg), "0 editing");
        type(QStringLiteral("测试"));
        press(Qt::Key_Tab);
        EXPECT_EQ(focusedField(dlg), "1 editing");
        type("123");
        press(Qt::Key_Return);
        EXPECT_EQ(focusedField(dlg), "2 editing");
        type("456");
        // Going back keeps 456 in field 2, as the values read below show.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focusedField(dlg), "1 editing");
        type("789"); // the field opens selected, so this replaces 123
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        // One step back reaches field 0, and one more leaves the grid.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget() == dlg.grid(), false) << "the first field hands the focus back";
        const RecordValues v = dlg.values();
        EXPECT_EQ(toUtf8(v[0]), "测试");
        EXPECT_EQ(toUtf8(v[1]), "789");
        EXPECT_EQ(toUtf8(v[2]), "456");
        click(dlg, "ok");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(names(), "甲 测试 乙 ");
}

TEST_F(RecordDlgTest, AfterTheLastFieldTheKeyboardGoesToOkAndAddAgainStartsOver)
{
    grid.SetFocusCell(1, 1);
    run(RecordMode::Add, 1, [](CRecordDlg& dlg) {
        ASSERT_TRUE(activate(dlg));
        // Each of the 12 tabs opens the next of fields 0 to 11 for editing, and the last one moves
        // the focus on to ok.
        for (int k = 0; k < 12; ++k) {
            SCOPED_TRACE(k);
            ASSERT_EQ(focusedField(dlg), std::to_string(k) + " editing");
            press(Qt::Key_Tab);
        }
        EXPECT_EQ(QApplication::focusWidget(), dlg.findChild<QPushButton*>("ok"));
        dlg.grid()->model().SetCellText(0, 1, gbk("丙"));
        click(dlg, "addAgain");
        // After addAgain the form starts over at the name field, ready for typing.
        EXPECT_EQ(focusedField(dlg), "0 editing");
        click(dlg, "cancel");
    });
    EXPECT_EQ(names(), "甲 乙 丙 ");
}

TEST_F(RecordDlgTest, FieldsPassedThroughUntouchedKeepTheirBytes)
{
    const std::string address = "A\xFF" "B\xC0";  // bytes that do not decode
    const std::string remark = gbk("付") + "5\x80"; // the code page's euro byte
    grid.SetCellText(2, book::kColAddress, address);
    grid.SetCellText(2, book::kColRemark, remark);
    grid.SetFocusCell(2, 1);
    const int result = run(RecordMode::Modify, 2, [](CRecordDlg& dlg) {
        ASSERT_TRUE(activate(dlg));
        // Modify opens with nothing being edited; Return starts editing, then the tabs walk every
        // field without typing anything.
        EXPECT_EQ(focusedField(dlg), "0 idle");
        press(Qt::Key_Return);
        for (int k = 0; k < 12; ++k)
            press(Qt::Key_Tab);
        // Armed before the click, because remarkButton opens a modal dialog and the click blocks
        // until that dialog closes.
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>("ok")->click(); });
        click(dlg, "remarkButton");
        click(dlg, "ok");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(grid.GetCellText(2, book::kColAddress), address);
    EXPECT_EQ(grid.GetCellText(2, book::kColRemark), remark);
}

TEST_F(RecordDlgTest, LinksSayWhenNothingOpensThem)
{
    grid.SetFocusCell(1, 1);
    CRecordDlg dlg(book, editing, actions, RecordMode::Modify, 1);
    // One NoHandler result for each of the two link clicks.
    prompt.shellResults = {ShellResult::NoHandler, ShellResult::NoHandler};
    click(dlg, "mailLink");
    click(dlg, "webLink");
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"无法写电子邮件！\n系统中没有设置处理电子邮件的程序，请安装或设置后再试。",
                                                        "无法打开个人主页！\n系统中没有设置浏览网页的程序，请安装或设置后再试。"}));
}

TEST_F(RecordDlgTest, CommaKeepsTheDialogOpenUntilRemoved)
{
    grid.SetFocusCell(1, 1);
    const auto p = editing.BeginEdit(RecordMode::Add);
    const int result = run(RecordMode::Add, *p, [this](CRecordDlg& dlg) {
        setValue(dlg, 0, "新人");
        // Field 5 is the address; an ASCII comma would split the comma-separated book line, so ok
        // refuses it and leaves the dialog open.
        setValue(dlg, 5, "北京,海淀");
        click(dlg, "ok");
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(prompt.texts().back(), "您输入的内容中含有逗号，为了正常显示，请用其他符号代替逗号！");
        // The full-width comma is accepted and stored as typed.
        setValue(dlg, 5, "北京，海淀");
        click(dlg, "ok");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(names(), "甲 新人 乙 ");
    EXPECT_EQ(toUtf8(grid.GetCellText(2, book::kColAddress)), "北京，海淀");
}

TEST_F(RecordDlgTest, ModifyChangingTheGroupRecountsButKeepsTheRowShown)
{
    // Selecting 朋友 counts and shows only that group's members; after 乙 moves to 同事 the count drops
    // to 1, yet row 2 stays shown.
    book.setGroupSelection(2); // 朋友
    grid.SetFocusCell(2, 1);
    run(RecordMode::Modify, 2, [](CRecordDlg& dlg) {
        setValue(dlg, 11, "同事");
        click(dlg, "ok");
    });
    EXPECT_EQ(toUtf8(grid.GetCellText(2, book::kColGroup)), "同事");
    EXPECT_EQ(toUtf8(book.recordCountText()), "总共2条记录  朋友组有1人");
    EXPECT_TRUE(book.isRowVisible(2));
}

TEST_F(RecordDlgTest, ViewDoubleClicksActAndLinksOpenTheOpeningValues)
{
    grid.SetFocusCell(1, 1);
    CRecordDlg dlg(book, editing, actions, RecordMode::View, 1);
    // Double-clicks on the mail and homepage rows open the same addresses as the link buttons,
    // giving the four prompts checked at the end.
    emit dlg.grid()->doubleClicked(7, 1);
    emit dlg.grid()->doubleClicked(9, 1);
    click(dlg, "mailLink");
    click(dlg, "webLink");
    // Any other value opens the business card of the record.
    QString cardName;
    QTimer::singleShot(0, [&] {
        auto* card = qobject_cast<tools::CCardDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(card, nullptr);
        cardName = card->findChild<ui::CLabelCtrl*>("name")->text();
        card->reject();
    });
    emit dlg.grid()->doubleClicked(0, 1);
    EXPECT_EQ(cardName, QStringLiteral("甲"));
    std::vector<std::string> seen;
    for (const auto& s : prompt.shown)
        seen.push_back(s.text);
    EXPECT_EQ(seen, (std::vector<std::string>{"mailto:a@b.cn", "http://www.x.cn", "mailto:a@b.cn", "http://www.x.cn"}));
}

} // namespace
} // namespace lv::app
