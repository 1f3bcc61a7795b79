// The frequent-contacts dialog and its picker over usual.ctk: which names show, the
// buttons' rules, and when the file is written.

#include "app/CUsualDlg.h"
#include "app/CUsualPickDlg.h"
#include "support/BookFixture.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace lv::app {
namespace {

using Names = std::vector<std::string>;

// Every test starts from a table of four contacts in which one name appears twice, and opens the
// dialog with its own usual.ctk.
struct UsualDlgTest : test::BookFixture {
    // Rows handed to the dialog's view callback, in the order they come.
    std::vector<int> viewed;
    std::unique_ptr<CUsualDlg> dialog;

    void SetUp() override
    {
        BookFixture::SetUp();
        // Data rows 1 to 4 hold 张三, 李四, 张三, 王五, so 张三 owns rows 1 and 3.
        dir.write("book.ctk", gbk("张三,,,,,,,,,,,,\r\n李四,,,,,,,,,,,,\r\n张三,,,,,,,,,,,,\r\n王五,,,,,,,,,,,,\r\n"));
        book.startupLoad();
    }
    // Passing null leaves usual.ctk unwritten, for the missing-file case. The file is written
    // before the dialog is built because that test finds the prompt already shown once open()
    // returns.
    void open(const char* usualUtf8)
    {
        if (usualUtf8)
            dir.write("usual.ctk", gbk(usualUtf8));
        dialog = std::make_unique<CUsualDlg>(book, [this](int row) { viewed.push_back(row); });
    }
    QListWidget* list() { return dialog->findChild<QListWidget*>("names"); }
    Names shown()
    {
        Names out;
        for (int i = 0; i < list()->count(); ++i)
            out.push_back(list()->item(i)->text().toStdString());
        return out;
    }
    // Gives -1 when nothing is selected, otherwise the row of the first selected item.
    int selected() { return list()->selectedItems().isEmpty() ? -1 : list()->row(list()->selectedItems()[0]); }
    void select(int row) { list()->setCurrentRow(row); }
    void click(const char* name) { dialog->findChild<QPushButton*>(name)->click(); }
    // Reads usual.ctk back from GBK, so it can be compared with UTF-8 literals.
    std::string file() { return toUtf8(dir.read("usual.ctk")); }

    // Clicks "设定" and lets work do what it likes with the picker.
    void pick(std::function<void(CUsualPickDlg&)> work)
    {
        // A zero timer fires only once click() below has started the picker's modal loop, so work
        // runs on the open picker. ASSERT_NE leaves only this lambda, and each work here closes
        // the picker with ok or cancel.
        QTimer::singleShot(0, [work] {
            auto* picker = qobject_cast<CUsualPickDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            work(*picker);
        });
        click("pick");
    }
};

QListWidget* pickList(CUsualPickDlg& picker) { return picker.findChild<QListWidget*>("names"); }

TEST_F(UsualDlgTest, ShowsOnlyNamesThatContactsStillCarryAndKeepsTheFile)
{
    // 已删除的人 names no contact, so it is hidden, yet quitting without a change keeps it in the file.
    open("王五\r\n已删除的人\r\n张三\r\n");
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("常用联系人"));
    EXPECT_EQ(shown(), (Names{"王五", "张三"}));
    click("quit");
    EXPECT_EQ(file(), "王五\r\n已删除的人\r\n张三\r\n") << "an unchanged list is not written";
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(UsualDlgTest, MovesAndRemovalsFollowTheirRulesAndQuitWritesThem)
{
    open("王五\r\n张三\r\n李四\r\n");
    struct Step {
        const char* button;
        int selectFirst; // -1: leave the selection as it is
        Names names;
        int selectedAfter;
    };
    // The steps start from 王五, 张三, 李四 and each one acts on the previous state. Step 3 moves 李四
    // from row 2 to row 1, and step 4 moves it again from row 1 to row 0 with the selection
    // untouched. After the remove nothing is selected, so the last two steps change nothing.
    const Step steps[] = {
        {"up", 0, {"王五", "张三", "李四"}, 0},    // the first cannot go up
        {"down", 2, {"王五", "张三", "李四"}, 2},  // the last cannot go down
        {"up", 2, {"王五", "李四", "张三"}, 1},
        {"up", -1, {"李四", "王五", "张三"}, 0},
        {"down", 1, {"李四", "张三", "王五"}, 2},
        {"remove", 0, {"张三", "王五"}, -1},
        {"up", -1, {"张三", "王五"}, -1},          // nothing selected: nothing moves
        {"remove", -1, {"张三", "王五"}, -1},
    };
    for (const Step& s : steps) {
        // Labels any failure with the button and the row it was given.
        SCOPED_TRACE(std::string(s.button) + " " + std::to_string(s.selectFirst));
        if (s.selectFirst >= 0)
            select(s.selectFirst);
        click(s.button);
        EXPECT_EQ(shown(), s.names);
        EXPECT_EQ(selected(), s.selectedAfter);
    }
    click("quit");
    // Quitting after changes writes the current order, one CRLF-ended line per name.
    EXPECT_EQ(file(), "张三\r\n王五\r\n");
}

TEST_F(UsualDlgTest, TheCloseBoxKeepsTheOldFile)
{
    open("王五\r\n张三\r\n");
    select(1);
    click("up");
    // Closing the shown dialog goes through the close box. The result is Rejected and the order
    // moved by "up" is thrown away.
    dialog->show();
    dialog->close();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(file(), "王五\r\n张三\r\n");
}

TEST_F(UsualDlgTest, ViewOpensEveryContactOfTheName)
{
    open("张三\r\n王五\r\n");
    click("view");
    EXPECT_TRUE(viewed.empty()) << "no selection, nothing viewed";
    select(0);
    click("view");
    // Viewing 张三 reports both of its rows, 1 and 3, in table order.
    EXPECT_EQ(viewed, (std::vector<int>{1, 3}));
}

TEST_F(UsualDlgTest, ThePickerTicksListedNamesAndItsChoiceFollowsTheTable)
{
    open("王五\r\n张三\r\n");
    pick([](CUsualPickDlg& picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("设置常用联系人"));
        QListWidget* l = pickList(picker);
        ASSERT_EQ(l->count(), 4);
        // The picker lists every contact row in table order, duplicates included, ticked when the
        // name is in the list.
        const char* names[] = {"张三", "李四", "张三", "王五"};
        const Qt::CheckState ticks[] = {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Checked};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(l->item(i)->text().toStdString(), names[i]);
            EXPECT_EQ(l->item(i)->checkState(), ticks[i]);
        }
        l->item(1)->setCheckState(Qt::Checked);
        l->item(3)->setCheckState(Qt::Unchecked);
        picker.findChild<QPushButton*>("ok")->click();
    });
    // With 李四 ticked and 王五 unticked, the new list takes the table's order, 张三 李四 张三, and not the
    // old list's order.
    EXPECT_EQ(shown(), (Names{"张三", "李四", "张三"}));
    click("quit");
    EXPECT_EQ(file(), "张三\r\n李四\r\n张三\r\n");
}

TEST_F(UsualDlgTest, CancellingThePickerChangesNothingAndTickingNothingEmptiesTheFile)
{
    open("王五\r\n");
    pick([](CUsualPickDlg& picker) {
        // Item 0 is 张三. Cancelling must drop this tick.
        pickList(picker)->item(0)->setCheckState(Qt::Checked);
        picker.findChild<QPushButton*>("cancel")->click();
    });
    EXPECT_EQ(shown(), Names{"王五"});
    EXPECT_FALSE(dialog->list().isModified());

    pick([](CUsualPickDlg& picker) {
        // Item 3 is 王五, the only ticked name, so OK leaves an empty list. Quitting then writes an
        // empty file.
        pickList(picker)->item(3)->setCheckState(Qt::Unchecked);
        picker.findChild<QPushButton*>("ok")->click();
    });
    EXPECT_TRUE(shown().empty());
    click("quit");
    EXPECT_EQ(file(), "");
}

TEST_F(UsualDlgTest, AMissingFileIsToldAndQuitAfterAChangeCreatesIt)
{
    open(nullptr);
    ASSERT_EQ(prompt.texts().size(), 1u);
    // The single prompt names the missing file.
    EXPECT_NE(prompt.texts()[0].find("usual.ctk"), std::string::npos);
    EXPECT_TRUE(shown().empty());
    pick([](CUsualPickDlg& picker) {
        // Ticking 王五 marks the list as changed, so quitting creates the file with that one line.
        pickList(picker)->item(3)->setCheckState(Qt::Checked);
        picker.findChild<QPushButton*>("ok")->click();
    });
    click("quit");
    EXPECT_EQ(file(), "王五\r\n");
}

} // namespace
} // namespace lv::app
