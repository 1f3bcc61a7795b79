#include "app/CAddressBookApp.h"
#include "app/CAddressBookDlg.h"
#include "app/CDialDlg.h"
#include "app/CHelpWindow.h"
#include "app/Finder.h"
#include "app/QuickFindIndex.h"
#include "base/Gbk.h"
#include "book/Settings.h"
#include "platform/QtPrompt.h"
#include "support/FakePrompt.h"
#include "support/FaultyFileCalls.h"
#include "support/TempDir.h"
#include "ui/BCMenu.h"
#include "ui/CBalloonTip.h"
#include "ui/CFlatButton.h"
#include "ui/CIconButton.h"
#include "ui/CStatusLamp.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CViewPrintPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace lv::app {
namespace {

using Kind = test::FakePrompt::Kind;

// Five contacts: two friends (陆星梅 with a photo), three mobiles starting 139 or
// a remark holding 139, surnames under L, Z and W.
const char* const kBook[] = {
    ("李小明,13900001111,010-5556666,北京大学,010-62751234,北京市海淀区,100871,lxm@example.com,12345,"
     "www.lxm.example,老同学,同学,"),
    "陆星梅,13800002222,,,,,,lu@example.com,,,,朋友,lu.jpg",
    "张三,13912345678,,,,,,,,,,同事,",
    "王五,,,,,,,,,,,朋友,",
    "赵六,,,,,,,,,,139,家庭,",
};

struct MainWindowTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    std::unique_ptr<CAddressBookDlg> window;
    struct DialogCall {
        RecordMode mode;
        int row;
        RecordMode windowMode; // the window's record mode while the dialog ran
    };
    std::vector<DialogCall> dialogCalls;

    void writeBook(const std::vector<std::string>& utf8Lines)
    {
        std::string bytes;
        for (const auto& line : utf8Lines)
            bytes += gbk(line) + "\r\n";
        dir.write("book.ctk", bytes);
    }
    void writeSampleBook() { writeBook({std::begin(kBook), std::end(kBook)}); }

    CAddressBookDlg& open()
    {
        window = std::make_unique<CAddressBookDlg>(dir.path(), prompt, dir.file("registry.ini"));
        window->recordDialog = [this](book::ContactBook&, RecordEditing&, ContactActions&, RecordMode mode, int row,
                                      QWidget*) {
            dialogCalls.push_back({mode, row, window->recordMode()});
            return int(QDialog::Rejected);
        };
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    void activate()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    template <typename T>
    T* child(const char* name)
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    ui::grid::CGridCtrl& grid() { return window->grid(); }
    QString pane(int i) { return child<QLabel>(QStringLiteral("pane%1").arg(i).toLatin1().constData())->text(); }
    std::string cell(int row, int col) { return toUtf8(grid().model().GetCellText(row, col)); }
    int focusRow() { return grid().model().GetFocusCell().row; }
    std::vector<int> shownRows()
    {
        std::vector<int> rows;
        for (int r = 1; r < grid().model().GetRowCount(); ++r)
            if (grid().model().GetRowHeight(r) > 0)
                rows.push_back(r);
        return rows;
    }
    QPoint cellCentre(int row, int col)
    {
        grid().EnsureVisible(row, col);
        QApplication::processEvents();
        return grid().GetCellRect(row, col).center();
    }
    // Double-clicks a cell as a hand does: a click first, then the double click.
    void doubleClick(const QPoint& at)
    {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, at);
    }
    // Chooses a group the way the keyboard does: one step down per item.
    void chooseGroup(int index)
    {
        auto* box = child<QComboBox>("groupBox");
        while (box->currentIndex() < index)
            QTest::keyClick(box, Qt::Key_Down);
    }
    std::vector<std::string> messages() const { return prompt.texts(); }
};

// Answers every dial dialog that opens: notes its title and number, then dials or quits.
class DialAnswerer {
public:
    struct Seen {
        QString title;
        QString number;
    };
    explicit DialAnswerer(bool dial)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, dial] {
            auto* dlg = qobject_cast<CDialDlg*>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible())
                return;
            seen.push_back({dlg->windowTitle(), dlg->findChild<QLineEdit*>("number")->text()});
            dlg->findChild<QPushButton*>(dial ? "dial" : "quit")->click();
        });
        timer_.start(10);
    }
    std::vector<Seen> seen;

private:
    QTimer timer_;
};

// Returns the texts of a menu's items, "-" for a separator.
QStringList itemTexts(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// --- start ------------------------------------------------------------------------------------

TEST_F(MainWindowTest, FirstStartInAnEmptyFolder)
{
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("LorvaneV3.2"));

    auto* groups = child<QComboBox>("groupBox");
    QStringList names;
    for (int i = 0; i < groups->count(); ++i)
        names << groups->itemText(i);
    EXPECT_EQ(names, (QStringList{"所有人", "同学", "朋友", "同事", "家庭", "亲戚"}));
    EXPECT_EQ(groups->currentIndex(), 0);

    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].kind, Kind::Message);
    EXPECT_NE(prompt.shown[0].text.find("book.ctk"), std::string::npos) << prompt.shown[0].text;

    EXPECT_EQ(grid().model().GetRowCount(), 2);
    EXPECT_EQ(cell(1, 0), "1");
    EXPECT_EQ(cell(0, 1), "姓名");
    EXPECT_EQ(pane(0), QStringLiteral("  通讯录已保存，请浏览"));
    EXPECT_EQ(pane(1), QStringLiteral(" 总共1条记录"));
    EXPECT_EQ(pane(3), QStringLiteral("Lorvane"));
    EXPECT_FALSE(window->book().isModified());
    EXPECT_EQ(child<ui::CStatusLamp>("statusLamp")->colourOffset(), ui::CStatusLamp::kGreen);

    // The modern scheme, and a read-only grid.
    const ui::grid::GridModel& m = grid().model();
    EXPECT_EQ(m.GetDefaultCell(false, false).backColour, ui::grid::rgb(227, 227, 227));
    EXPECT_EQ(m.GetDefaultCell(false, false).textColour, ui::grid::rgb(0, 0, 196));
    EXPECT_EQ(m.GetDefaultCell(true, false).backColour, ui::grid::rgb(211, 209, 218));
    EXPECT_EQ(m.GetDefaultCell(true, false).textColour, ui::grid::rgb(116, 58, 58));
    EXPECT_FALSE(m.options().editable);
    EXPECT_EQ(m.GetColumnWidth(book::kColPhoto), 0);
    EXPECT_GT(m.GetColumnWidth(book::kColGroup), 0);

    EXPECT_EQ(window->focusWidget(), child<QLineEdit>("initialsEdit"));
}

TEST_F(MainWindowTest, ControlsCarryTheirTextsColoursAndTips)
{
    open();
    auto* index = child<QComboBox>("indexBox");
    ASSERT_EQ(index->count(), 10);
    EXPECT_EQ(index->itemText(0), QStringLiteral("姓名"));
    EXPECT_EQ(index->itemText(9), QStringLiteral("个人主页"));
    EXPECT_EQ(child<QLineEdit>("initialsEdit")->maxLength(), 7);
    EXPECT_EQ(child<QLabel>("photoLabel")->text(), QStringLiteral("无"));

    QString letters;
    for (auto* b : window->findChildren<ui::CFlatButton*>())
        letters += b->text();
    EXPECT_EQ(letters, QStringLiteral("ABCDEFGHJKLMNOPQRSTWXYZ全"));

    const std::pair<const char*, const char*> tips[] = {
        {"searchButton", "搜索"},           {"photoButton", "显示相片"},
        {"moveUpButton", "上移记录的位置"}, {"moveDownButton", "下移记录的位置"},
        {"showEveryoneButton", "显示所有人"},
    };
    for (const auto& [name, tip] : tips)
        EXPECT_EQ(child<ui::CIconButton>(name)->toolTip(), QString::fromUtf8(tip)) << name;

    auto* balloon = child<ui::CBalloonTip>("balloonTip");
    const std::pair<const char*, const char*> balloons[] = {
        {"initialsEdit", "请输入姓名拼音首字母组合如:LXM,可找到:李小明和陆星梅 等联系人"},
        {"searchEdit", "请输入欲搜索的关键字，并按右边的按纽，则主列表会显示出搜索结果"},
        {"indexEdit", "请输入索引值，主列表会即时显示出索引结果"},
    };
    for (const auto& [name, text] : balloons) {
        auto* edit = child<QLineEdit>(name);
        const ui::CBalloonTip::Tool* tool = balloon->tool(edit);
        ASSERT_NE(tool, nullptr) << name;
        EXPECT_EQ(tool->text, QString::fromUtf8(text));
        EXPECT_EQ(tool->textColour, QColor(255, 0, 0));
        EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(227, 227, 227));
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0, 0, 196));
    }

    EXPECT_EQ(child<QLabel>("pane1")->width(), 130);
    EXPECT_EQ(child<QLabel>("pane2")->width(), 80);
    EXPECT_EQ(child<QLabel>("pane3")->width(), 90);
    EXPECT_EQ(child<QLabel>("pane0")->width(), window->width() - 590);
    EXPECT_EQ(child<QStatusBar>("statusBar")->palette().color(QPalette::Window), QColor(180, 180, 180));
}

TEST_F(MainWindowTest, ClockTicksAndLampBlinks)
{
    open();
    const QRegularExpression clock(QStringLiteral("^ \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(clock.match(pane(4)).hasMatch()) << pane(4).toStdString();
    const QString first = pane(4);
    auto* lamp = child<ui::CStatusLamp>("statusLamp");
    bool flashed = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (flashed = flashed || lamp->isFlashing()) && pane(4) != first; }, 2500));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lamp->isFlashing(); }, 500));
}

TEST_F(MainWindowTest, MenusToolbarAndRecordMenu)
{
    writeSampleBook();
    open();
    const QList<QAction*> pops = window->menuBar()->actions();
    ASSERT_EQ(pops.size(), 4);
    EXPECT_EQ(pops[0]->text(), QStringLiteral("通讯录操作(&C)"));
    EXPECT_EQ(itemTexts(pops[0]->menu()),
              (QStringList{"常用联系人(U)", "信息统计(&I)", "-", "设置(&T)", "-", "保存(&S)", "打印(&P)", "-",
                           "备份通讯录文件(&B)", "导出(&O)", "导入(&G)", "立即同步(&N)", "-", "退出(&E)"}));
    EXPECT_EQ(pops[1]->text(), QStringLiteral("记录操作(&R)"));
    EXPECT_EQ(itemTexts(pops[1]->menu()),
              (QStringList{"撤销(&Z)", "重做(&Y)", "-", "增加记录(&A)", "修改记录(&M)", "删除记录(&D)", "-",
                           "查看记录(&L)", "查看名片(&C)",
                           "查看相片(&X)", "-", "上移一行(&R)", "下移一行(&N)", "-", "拨叫该人的移动电话(&P)",
                           "拨叫该人的住宅电话(&H)", "拨叫该人的办公电话(&W)", "给该人写电子邮件(&E)",
                           "访问该人的个人主页(&O)", "-", "给当前组发电子邮件(&G)", "-", "查找重复联系人(&F)"}));
    EXPECT_EQ(pops[2]->text(), QStringLiteral("附加操作(&A)"));
    EXPECT_EQ(itemTexts(pops[2]->menu()),
              (QStringList{"(&C)国内区号邮编查询", "(&I)国际电话代号查询", "(&T)国际时差查询", "(&H)万年历"}));
    EXPECT_EQ(pops[3]->text(), QStringLiteral("帮助(&H)"));
    EXPECT_EQ(itemTexts(pops[3]->menu()), (QStringList{"(&U)如何使用......", "-", "(A)关于Lorvane"}));
    EXPECT_FALSE(child<QAction>("menu32774")->icon().isNull()); // save
    EXPECT_TRUE(child<QAction>("menu32810")->icon().isNull());  // dial mobile has none

    auto* bar = child<QToolBar>("toolBar");
    QStringList captions;
    for (const QAction* a : bar->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"保 存", "备 份", "打 印", "导 入", "导 出", "同 步", "统 计", "-", "名 片",
                                     "设 置", "附 录", "万年历", "-", "常用签", "查 看", "新 增", "修 改", "删 除", "-",
                                     "帮 助", "-", "隐 藏"}));
    EXPECT_EQ(bar->actions()[0]->toolTip(), QStringLiteral("保存通讯录"));
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(bar->iconSize(), QSize(32, 32));
    // Every caption fits its button.
    for (QAction* a : bar->actions()) {
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a))) {
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(a->text())) << a->text().toStdString();
        }
    }

    // A right click on the title row opens the record menu at the pointer.
    QTest::mouseClick(grid().viewport(), Qt::RightButton, {}, cellCentre(0, 2));
    ui::BCMenu* menu = window->recordMenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    const QStringList items = itemTexts(menu);
    EXPECT_EQ(items.front(), QStringLiteral("新增记录"));
    EXPECT_EQ(items.size(), 18);
    for (const QString& text : items)
        EXPECT_FALSE(text.contains(u'&')) << text.toStdString();
    EXPECT_FALSE(child<QAction>("record32782")->icon().isNull()); // modify
    EXPECT_TRUE(child<QAction>("record32781")->icon().isNull());  // add
    menu->hide();

    // Its items reach the commands: view with no record current.
    child<QAction>("record32784")->trigger();
    EXPECT_EQ(messages(), std::vector<std::string>{"你没有定位或选中任何一条记录，操作无效！"});

    // A right click on a contact makes it the current record the commands act on.
    QTest::mouseClick(grid().viewport(), Qt::RightButton, {}, cellCentre(3, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    EXPECT_EQ(window->book().currentRecord(), 3);
    menu->hide();
}

// --- finding ------------------------------------------------------------------------------------

TEST_F(MainWindowTest, GroupBoxFiltersTheGroup)
{
    writeSampleBook();
    open();
    chooseGroup(2);
    EXPECT_EQ(shownRows(), (std::vector<int>{2, 4}));
    EXPECT_EQ(pane(1), QStringLiteral("总共5条记录  朋友组有2人"));
    EXPECT_EQ(focusRow(), 2);
    EXPECT_EQ(window->book().groupSelection(), 2);

    // The box follows the table's group choice in both directions.
    window->book().setGroupSelection(4);
    EXPECT_EQ(child<QComboBox>("groupBox")->currentIndex(), 4);
    EXPECT_EQ(shownRows(), (std::vector<int>{2, 4})) << "moving the box is not choosing a group";
}

TEST_F(MainWindowTest, IndexEditFiltersOnEveryKeystroke)
{
    writeSampleBook();
    open();
    auto* field = child<QComboBox>("indexBox");
    auto* edit = child<QLineEdit>("indexEdit");
    QTest::keyClick(field, Qt::Key_Down); // 移动电话; changing the field filters nothing
    EXPECT_EQ(shownRows().size(), 5u);
    QTest::keyClick(edit, Qt::Key_1);
    EXPECT_EQ(shownRows(), (std::vector<int>{1, 2, 3}));
    QTest::keyClicks(edit, QStringLiteral("39"));
    EXPECT_EQ(shownRows(), (std::vector<int>{1, 3}));
    EXPECT_EQ(focusRow(), 1);

    // Inside a group only its members are candidates.
    chooseGroup(2);
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("138"));
    EXPECT_EQ(shownRows(), (std::vector<int>{2}));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_9);
    EXPECT_TRUE(shownRows().empty());
    EXPECT_EQ(focusRow(), 0);
}

TEST_F(MainWindowTest, SearchRunsFromTheButtonNotWhileTyping)
{
    writeSampleBook();
    open();
    auto* edit = child<QLineEdit>("searchEdit");
    auto* button = child<ui::CIconButton>("searchButton");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(messages(), std::vector<std::string>{"请在搜索框中填入搜索条件！"});

    QTest::keyClicks(edit, QStringLiteral("139"));
    EXPECT_EQ(shownRows().size(), 5u) << "typing does not search";
    EXPECT_EQ(focusRow(), 0);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(shownRows(), (std::vector<int>{1, 3, 5}));

    edit->setText(QStringLiteral("无此人"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(shownRows().empty());
    EXPECT_EQ(messages().back(), "没有搜索到满足条件的记录！");

    edit->clear();
    EXPECT_EQ(shownRows().size(), 5u) << "an emptied keyword brings the group back";
}

TEST_F(MainWindowTest, SearchEditTakingTheFocusShowsTheGroup)
{
    writeSampleBook();
    open();
    activate();
    QTest::mouseClick(child<ui::CFlatButton>("letterL"), Qt::LeftButton);
    EXPECT_EQ(shownRows(), (std::vector<int>{1, 2}));
    child<QLineEdit>("searchEdit")->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownRows().size() == 5u; }));
}

TEST_F(MainWindowTest, LetterButtonMovesTheGroupBoxWithoutFilteringAgain)
{
    writeSampleBook();
    open();
    chooseGroup(2);
    const QString friends = pane(1);
    QTest::mouseClick(child<ui::CFlatButton>("letterZ"), Qt::LeftButton);
    EXPECT_EQ(shownRows(), (std::vector<int>{3, 5})) << "every group";
    EXPECT_EQ(child<QComboBox>("groupBox")->currentIndex(), 0);
    EXPECT_EQ(window->book().groupSelection(), 0);
    EXPECT_EQ(pane(1), friends) << "the group filter did not run";
    EXPECT_EQ(focusRow(), 3);

    // "全" and the show-everyone button bring everyone back with row 1 current.
    for (const char* name : {"letterAll", "showEveryoneButton"}) {
        QTest::mouseClick(child<ui::CFlatButton>("letterW"), Qt::LeftButton);
        EXPECT_EQ(shownRows(), (std::vector<int>{4}));
        chooseGroup(1);
        QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
        EXPECT_EQ(shownRows().size(), 5u) << name;
        EXPECT_EQ(focusRow(), 1) << name;
        EXPECT_EQ(pane(1), QStringLiteral("总共5条记录")) << name;
        EXPECT_EQ(child<QComboBox>("groupBox")->currentIndex(), 0) << name;
    }
}

TEST_F(MainWindowTest, InitialsEditFiltersByPinyinInitials)
{
    writeSampleBook();
    open();
    chooseGroup(3);
    auto* edit = child<QLineEdit>("initialsEdit");
    QTest::keyClicks(edit, QStringLiteral("lxm"));
    EXPECT_EQ(shownRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(child<QComboBox>("groupBox")->currentIndex(), 0);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(shownRows(), (std::vector<int>{1, 2}));
    edit->clear();
    EXPECT_EQ(shownRows().size(), 5u);
    QTest::keyClicks(edit, QStringLiteral("abcdefghij"));
    EXPECT_EQ(edit->text(), QStringLiteral("abcdefg"));
}

TEST_F(MainWindowTest, EnterInAFindBoxRunsItsFind)
{
    writeSampleBook();
    open();
    activate();
    struct Case {
        const char* edit;
        const char* typed;
        std::vector<int> rows;
        const char* why;
    };
    const Case cases[] = {
        {"searchEdit", "139", {1, 3, 5}, "the keyword search, as the magnifier button"},
        {"indexEdit", "138", {2}, "the index filter, here on 移动电话"},
        {"initialsEdit", "lxm", {1, 2}, "the initials search"},
    };
    child<QComboBox>("indexBox")->setCurrentIndex(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto* edit = child<QLineEdit>(c.edit);
        edit->setFocus();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // A letter shows other rows; Enter brings the box's own find back.
        QTest::mouseClick(child<ui::CFlatButton>("letterW"), Qt::LeftButton);
        ASSERT_EQ(shownRows(), (std::vector<int>{4}));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(shownRows(), c.rows);
        EXPECT_TRUE(window->isVisible());
        edit->clear();
    }
    EXPECT_TRUE(prompt.shown.empty());
    QTest::keyClick(child<QLineEdit>("searchEdit"), Qt::Key_Enter);
    EXPECT_EQ(messages(), std::vector<std::string>{"请在搜索框中填入搜索条件！"});
}

TEST_F(MainWindowTest, EnterAndEscapeNeitherCloseTheWindowNorPressAButton)
{
    writeSampleBook();
    open();
    activate();
    auto* search = child<QLineEdit>("searchEdit");
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("139"));
    struct Case {
        QWidget* target;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {search, {Qt::Key_Escape}},
        {child<QLineEdit>("initialsEdit"), {Qt::Key_Escape}},
        {child<ui::CFlatButton>("letterZ"), {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}},
        {child<ui::CIconButton>("searchButton"), {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}},
        {window.get(), {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}},
    };
    for (const Case& c : cases) {
        c.target->setFocus();
        for (int key : c.keys) {
            // Sent through the application, so an ignored key climbs to the window.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Escape ? "\x1b" : "\r");
            QApplication::sendEvent(c.target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(c.target, &release);
        }
    }
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(shownRows().size(), 5u);
    EXPECT_EQ(child<QComboBox>("groupBox")->currentIndex(), 0);
}

TEST_F(MainWindowTest, CommandKeysShowInTheMenusAndRunTheirCommands)
{
    writeSampleBook();
    open();
    activate();
    // Ctrl+F takes the keyboard to the quick-find box, its text selected.
    child<QLineEdit>("quickFindEdit")->setText(QStringLiteral("139"));
    grid().setFocus();
    QTest::keySequence(&grid(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>("quickFindEdit"));
    EXPECT_EQ(child<QLineEdit>("quickFindEdit")->selectedText(), QStringLiteral("139"));
    child<QLineEdit>("quickFindEdit")->clear();

    struct Case {
        int command;
        QKeySequence key;
        const char* after; // what the command did
    };
    const Case cases[] = {
        {kCmdAddRecord, QKeySequence(Qt::CTRL | Qt::Key_N), "record dialog 2"},
        {kCmdModifyRecord, QKeySequence(Qt::CTRL | Qt::Key_E), "record dialog 1"},
        {kCmdDeleteRecord, QKeySequence(Qt::Key_Delete), "你确定要删除 李小明 的记录吗？"},
        {kCmdSave, QKeySequence(Qt::CTRL | Qt::Key_S), "保存成功！"},
        {kCmdExit, QKeySequence(Qt::CTRL | Qt::Key_Q), "你确定退出Lorvane吗？"},
        {kCmdHelp, QKeySequence(Qt::Key_F1), "help"},
        {kCmdPrintPreview, QKeySequence(Qt::CTRL | Qt::Key_P), "preview"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        const QString name = QString::number(c.command);
        for (const char* menu : {"menu", "record"}) {
            if (QAction* item = window->findChild<QAction*>(menu + name)) {
                EXPECT_EQ(item->shortcut(), c.key) << menu;
                EXPECT_TRUE(item->isShortcutVisibleInContextMenu() || std::string(menu) == "menu");
            }
        }
        grid().model().SetFocusCell(1, 1);
        grid().setFocus();
        if (c.command == kCmdSave)
            window->book().SetModified();
        prompt.shown.clear();
        prompt.answers = {false};
        dialogCalls.clear();
        QTest::keySequence(&grid(), c.key);

        std::string did;
        if (!dialogCalls.empty())
            did = "record dialog " + std::to_string(static_cast<int>(dialogCalls.back().mode));
        else if (!prompt.texts().empty())
            did = prompt.texts().back();
        else if (auto* preview = ui::grid::CViewPrintPreview::current(); preview && preview->isVisible()) {
            did = "preview";
            preview->close();
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }));
        } else {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* help = qobject_cast<CHelpWindow*>(w); help && help->isVisible()) {
                    did = "help";
                    help->hide();
                }
        }
        EXPECT_EQ(did, c.after);
        activate();
    }
    EXPECT_EQ(grid().model().GetRowCount(), 6) << "no contact was deleted";

}

TEST_F(MainWindowTest, KeysInAnEditBelongToTheEdit)
{
    writeSampleBook();
    open();
    activate();
    // The contact grid is read-only; an editor opened on it in this test stands for any
    // in-place editor in the window.
    grid().model().options().editable = true;
    window->book().SetModified();
    grid().setFocus();
    ASSERT_TRUE(grid().EditCell(1, 1));
    auto* editor = qobject_cast<QLineEdit*>(grid().inPlaceEditor());
    ASSERT_NE(editor, nullptr);
    editor->setCursorPosition(0);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->text(), QStringLiteral("小明"));
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_Q),
                                    QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_F)})
        QTest::keySequence(editor, key);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(cell(1, 1), "小明");

    // The search box's own Delete deletes a character too.
    auto* search = child<QLineEdit>("searchEdit");
    search->setFocus();
    search->setText(QStringLiteral("139"));
    search->setCursorPosition(0);
    QTest::keyClick(search, Qt::Key_Delete);
    EXPECT_EQ(search->text(), QStringLiteral("39"));
    EXPECT_TRUE(prompt.shown.empty()) << "no save, exit question or delete question";
    EXPECT_TRUE(dialogCalls.empty());
    EXPECT_EQ(grid().model().GetRowCount(), 6);
}

// Each keystroke filters the whole book; Escape and an emptied box show everyone.
TEST_F(MainWindowTest, QuickFindFiltersAsEachKeyIsTyped)
{
    writeSampleBook();
    open();
    activate();
    chooseGroup(2);
    auto* edit = child<QLineEdit>("quickFindEdit");
    EXPECT_EQ(child<QLabel>("quickFindLabel")->text(), QStringLiteral("快速查找："));
    ASSERT_EQ(window->finder().quickFindIndex(), nullptr);
    QTest::keySequence(&grid(), QKeySequence(Qt::CTRL | Qt::Key_F));
    ASSERT_EQ(QApplication::focusWidget(), edit);
    // Taking the focus makes the index, before any key is typed.
    ASSERT_NE(window->finder().quickFindIndex(), nullptr);
    EXPECT_EQ(window->finder().quickFindIndex()->lineCount(), 5u);
    EXPECT_EQ(shownRows(), (std::vector<int>{2, 4}));
    struct Step {
        int key;
        std::vector<int> rows;
        const char* why;
    };
    const Step steps[] = {
        {Qt::Key_Z, {3, 5}, "张 and 赵"},
        {Qt::Key_S, {3}, "张三 by initials"},
        {Qt::Key_Backspace, {3, 5}, "one key back"},
        {Qt::Key_H, {3, 5}, "zh"},
        {Qt::Key_A, {3, 5}, "zha"},
        {Qt::Key_O, {5}, "zhao"},
        {Qt::Key_Escape, {1, 2, 3, 4, 5}, "Escape shows everyone"},
        {Qt::Key_1, {1, 2, 3}, "a number: the mobiles, not the remark 139"},
        {Qt::Key_3, {1, 2, 3}, "13"},
        {Qt::Key_9, {1, 3}, "139"},
        {Qt::Key_0, {1}, "1390"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.why);
        QTest::keyClick(edit, static_cast<Qt::Key>(step.key));
        EXPECT_EQ(shownRows(), step.rows);
        EXPECT_EQ(child<QComboBox>("groupBox")->currentIndex(), 0);
        if (step.key == Qt::Key_Escape) {
            EXPECT_TRUE(edit->text().isEmpty());
            EXPECT_EQ(pane(1), QStringLiteral("总共5条记录"));
        } else {
            EXPECT_EQ(pane(1), QStringLiteral("总共5条记录  找到%1人").arg(step.rows.size()));
        }
        EXPECT_EQ(focusRow(), step.rows.front());
    }
    edit->clear();
    EXPECT_EQ(shownRows(), (std::vector<int>{1, 2, 3, 4, 5}));
    // 六 is also read lu; the @ only ends a piece of the name, and then the e-mail decides.
    QTest::keyClicks(edit, QStringLiteral("lu@"));
    EXPECT_EQ(shownRows(), (std::vector<int>{2, 5}));
    QTest::keyClicks(edit, QStringLiteral("e"));
    EXPECT_EQ(shownRows(), (std::vector<int>{2}));

    // The letter buttons keep their own rule.
    QTest::mouseClick(child<ui::CFlatButton>("letterW"), Qt::LeftButton);
    EXPECT_EQ(shownRows(), (std::vector<int>{4}));
    EXPECT_TRUE(prompt.shown.empty());
}

// --- layout -------------------------------------------------------------------------------------

TEST_F(MainWindowTest, GrowingTheWindowFollowsTheLayoutFlags)
{
    open();
    const char* const names[] = {"searchButton", "searchEdit",  "searchFrame",  "gridCtrl",
                                 "letterA",      "letterAll",   "groupBox",     "indexBox",
                                 "initialsEdit", "photoButton", "quickFindEdit"};
    std::map<std::string, QRect> before;
    for (const char* name : names)
        before[name] = child<QWidget>(name)->geometry();
    const QSize size = window->size();

    window->resize(size + QSize(100, 60));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid().geometry() != before["gridCtrl"]; }));
    const auto moved = [&](const char* name) { return child<QWidget>(name)->geometry(); };
    EXPECT_EQ(moved("searchButton"), before["searchButton"].translated(100, 0));
    EXPECT_EQ(moved("searchEdit"), before["searchEdit"].adjusted(0, 0, 100, 0));
    EXPECT_EQ(moved("quickFindEdit"), before["quickFindEdit"].translated(100, 0));
    EXPECT_EQ(moved("searchFrame"), before["searchFrame"].adjusted(0, 0, 100, 0));
    EXPECT_EQ(moved("gridCtrl"), before["gridCtrl"].adjusted(0, 0, 100, 60));
    EXPECT_EQ(moved("letterA"), before["letterA"].translated(0, 60));
    EXPECT_EQ(moved("letterAll"), before["letterAll"].translated(0, 60));
    EXPECT_EQ(moved("initialsEdit"), before["initialsEdit"].adjusted(0, 60, 100, 60));
    for (const char* still : {"groupBox", "indexBox", "photoButton"})
        EXPECT_EQ(moved(still), before[still]) << still;
    EXPECT_EQ(child<QLabel>("pane0")->width(), window->width() - 590);

    window->resize(size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid().geometry() == before["gridCtrl"]; }));
    for (const char* name : names)
        EXPECT_EQ(moved(name), before[name]) << name;
}

// --- commands -----------------------------------------------------------------------------------

TEST_F(MainWindowTest, CloseButtonRunsTheExitDialogue)
{
    writeSampleBook();
    open();
    bool finished = false;
    QObject::connect(window.get(), &CAddressBookDlg::finished, [&] { finished = true; });

    prompt.answers = {false};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());

    // Modified: save, then decline to leave; the book is saved and the window stays.
    grid().model().SetFocusCell(1, 1);
    window->OnCommand(kCmdMoveDown);
    EXPECT_EQ(pane(0), QStringLiteral("  通讯录已修改，请保存"));
    EXPECT_EQ(child<ui::CStatusLamp>("statusLamp")->colourOffset(), ui::CStatusLamp::kRed);
    prompt.answers = {true, false};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(pane(0), QStringLiteral("  通讯录已保存，请浏览"));
    EXPECT_EQ(toUtf8(dir.read("book.ctk")).rfind("陆星梅", 0), 0u) << "rows 1 and 2 swapped";

    // Modified again, not saved, leaving confirmed.
    window->OnCommand(kCmdMoveUp);
    prompt.answers = {false, true};
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(finished);
    EXPECT_EQ(messages(), (std::vector<std::string>{"你确定退出Lorvane吗？", "你已经对通讯录进行更改!!\n需要保存更改吗？",
                                                    "保存成功!\n你确定退出Lorvane吗？",
                                                    "你已经对通讯录进行更改!!\n需要保存更改吗？",
                                                    "你确定退出Lorvane吗？"}));
}

// Answers like a real message box: the event loop runs while the question is open.
struct ModalPrompt : test::FakePrompt {
    bool ask(const std::string& text, const std::string& title, PromptIcon icon) override
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        return FakePrompt::ask(text, title, icon);
    }
};

TEST_F(MainWindowTest, EveryWayOutEndsTheProgramOnceTheQuestionsAreAnswered)
{
    writeSampleBook();
    struct Case {
        const char* why;
        bool modified;
        std::deque<bool> answers;
        int exitCommand; // 0: the window's close button
        bool ends;
    };
    const Case cases[] = {
        {"close button, unchanged book", false, {true}, 0, true},
        {"close button, changes not saved", true, {false, true}, 0, true},
        {"close button, staying", false, {false}, 0, false},
        {"menu", true, {false, true}, kCmdExit, true},
        {"tray menu", false, {true}, kCmdTrayExit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ModalPrompt modal;
        modal.answers = c.answers;
        CAddressBookDlg w(dir.path(), modal, dir.file("registry.ini"));
        endProgramWithWindow(w);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (c.modified)
            w.book().SetModified();
        QTimer::singleShot(0, [&] {
            if (c.exitCommand) {
                w.OnCommand(c.exitCommand);
            } else {
                // What the window manager's close button sends.
                QCloseEvent close;
                QApplication::sendEvent(w.windowHandle(), &close);
            }
        });
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        giveUp.start(c.ends ? 5000 : 300);
        const int code = QApplication::exec();
        giveUp.stop();
        EXPECT_EQ(code == 0, c.ends);
        EXPECT_EQ(w.isVisible(), !c.ends);
        EXPECT_TRUE(modal.answers.empty());
    }
    QApplication::setQuitOnLastWindowClosed(true);
}

TEST_F(MainWindowTest, EndingAfterAFailureOffersToSaveAndStaysWhenTheSaveFails)
{
    struct Case {
        const char* why;
        bool modified;
        bool bookUnwritable;
        std::deque<bool> answers;
        bool ends;
        bool saved;
    };
    const Case cases[] = {
        {"unchanged book: ends at once", false, false, {}, true, false},
        {"saved first", true, false, {true}, true, true},
        {"changes given up", true, false, {false}, true, false},
        {"the save fails: stays", true, true, {true}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(dir.file("book.ctk"));
        writeSampleBook();
        open();
        window->book().SetModified();
        if (!c.modified)
            window->book().clearModified();
        if (c.bookUnwritable) {
            std::filesystem::remove(dir.file("book.ctk"));
            std::filesystem::create_directory(dir.file("book.ctk"));
        }
        prompt.shown.clear();
        prompt.answers = c.answers;
        window->EndWithCode(-1);
        EXPECT_TRUE(prompt.answers.empty());
        EXPECT_EQ(window->endCode(), c.ends ? std::optional<int>(-1) : std::nullopt);
        EXPECT_EQ(window->isVisible(), !c.ends);
        EXPECT_EQ(window->book().isModified(), c.modified && !c.saved);
        if (c.bookUnwritable) {
            ASSERT_FALSE(prompt.shown.empty());
            EXPECT_NE(prompt.shown.back().text.find(dir.file("book.ctk")), std::string::npos) << "the failure is said";
        }
        window.reset();
    }
}

TEST_F(MainWindowTest, FailedSaveKeepsTheBookModifiedAndTheWindowOpen)
{
    std::filesystem::create_directory(dir.file("book.ctk"));
    open();
    prompt.shown.clear(); // the book could not be read
    window->book().SetModified();
    prompt.answers = {true, false};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->book().isModified());
    EXPECT_EQ(pane(0), QStringLiteral("  通讯录已修改，请保存"));
    const auto texts = messages();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts.front(), "你已经对通讯录进行更改!!\n需要保存更改吗？");
    EXPECT_EQ(texts.back(), "保存失败!\n你确定退出Lorvane吗？");

    // The save command fails the same way and asks nothing.
    prompt.shown.clear();
    child<QAction>("tool32774")->trigger();
    EXPECT_TRUE(window->book().isModified());
    for (const auto& s : prompt.shown)
        EXPECT_EQ(s.kind, Kind::Message);
}

TEST_F(MainWindowTest, SaveCommandAndRecordCommands)
{
    writeSampleBook();
    open();
    window->OnCommand(kCmdModifyRecord);
    EXPECT_EQ(messages(), std::vector<std::string>{"你没有定位或选中任何一条记录，操作无效！"});
    EXPECT_TRUE(dialogCalls.empty());

    grid().model().SetFocusCell(3, 1);
    child<QAction>("tool32782")->trigger(); // 修 改
    child<QAction>("menu32784")->trigger(); // 查看记录(&L)
    child<QAction>("tool32781")->trigger(); // 新 增: after the current record, none current after
    ASSERT_EQ(dialogCalls.size(), 3u);
    EXPECT_EQ(dialogCalls[0].mode, RecordMode::Modify);
    EXPECT_EQ(dialogCalls[0].windowMode, RecordMode::Modify);
    EXPECT_EQ(dialogCalls[0].row, 3);
    EXPECT_EQ(dialogCalls[1].mode, RecordMode::View);
    EXPECT_EQ(dialogCalls[2].mode, RecordMode::Add);
    EXPECT_EQ(dialogCalls[2].row, 3);
    EXPECT_EQ(focusRow(), 0);
    EXPECT_EQ(window->recordMode(), RecordMode::View);

    // Delete through the toolbar, then save through the menu.
    grid().model().SetFocusCell(5, 1);
    prompt.shown.clear();
    prompt.answers = {true};
    child<QAction>("tool32783")->trigger();
    EXPECT_EQ(messages(), std::vector<std::string>{"你确定要删除 赵六 的记录吗？"});
    EXPECT_EQ(grid().model().GetRowCount(), 5);
    EXPECT_EQ(pane(1), QStringLiteral(" 总共4条记录"));
    EXPECT_EQ(pane(0), QStringLiteral("  通讯录已修改，请保存"));
    child<QAction>("menu32774")->trigger();
    EXPECT_EQ(messages().back(), "保存成功！");
    EXPECT_EQ(pane(0), QStringLiteral("  通讯录已保存，请浏览"));
    EXPECT_EQ(toUtf8(dir.read("book.ctk")).find("赵六"), std::string::npos);

    // The lookup command of the menu opens the lookup sheet, which says nothing yet.
    prompt.shown.clear();
    QString opened;
    QTimer::singleShot(0, [&] {
        if (QWidget* sheet = QApplication::activeModalWidget()) {
            opened = sheet->windowTitle();
            sheet->close();
        }
    });
    child<QAction>("menu32789")->trigger();
    EXPECT_EQ(opened, QStringLiteral("通讯附录"));
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(MainWindowTest, AWiderWindowCanBeMadeNarrowAgain)
{
    // The first status pane follows the window's width; it must never hold the window
    // at a width it once had (maximised and restored, it came back wider).
    open();
    const QSize size = window->size();
    window->resize(size + QSize(300, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QLabel>("pane0")->width() == window->width() - 590; }));
    QCoreApplication::processEvents();
    EXPECT_LE(window->minimumSizeHint().width(), size.width());
    EXPECT_LE(window->minimumSize().width(), size.width());
    window->resize(size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == size; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return child<QLabel>("pane0")->width() == window->width() - 590; }));
}

TEST_F(MainWindowTest, TheNextStartIsMaximisedWhenTheWindowClosedMaximised)
{
    writeSampleBook();
    for (const bool maximised : {true, false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        window = std::make_unique<CAddressBookDlg>(dir.path(), prompt, dir.file("registry.ini"));
        window->showAsLastClosed();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_EQ(window->isMaximized(), !maximised) << "as the run before left it";
        if (maximised)
            window->showMaximized();
        else
            window->showNormal();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized() == maximised; }));
        window.reset();
        EXPECT_EQ(book::Settings(dir.path()).windowMaximized(), maximised);
    }
}

TEST_F(MainWindowTest, AnUnreadableSettingsFileIsSaidAndThePositionNotWritten)
{
    writeSampleBook();
    std::filesystem::create_directory(dir.file("lorv.ini"));
    open();
    EXPECT_EQ(messages(), std::vector<std::string>{"“" + dir.file("lorv.ini") + "”是一个文件夹，不是文件。"});
    EXPECT_EQ(grid().model().GetRowCount(), 6);
    EXPECT_EQ(child<QComboBox>("groupBox")->count(), 6);
    // Even once the folder is gone, the window's end writes no position into a new file.
    std::filesystem::remove(dir.file("lorv.ini"));
    window.reset();
    EXPECT_FALSE(std::filesystem::exists(dir.file("lorv.ini")));
}

TEST_F(MainWindowTest, AFailedSaveSaysWhyAndTheWindowStaysModified)
{
    writeSampleBook();
    const std::string before = dir.read("book.ctk");
    open();
    grid().model().SetFocusCell(5, 1);
    prompt.answers = {true};
    child<QAction>("tool32783")->trigger(); // 删 除
    prompt.shown.clear();
    {
        test::FaultyFileCalls calls(test::FileStep::Write, ENOSPC);
        child<QAction>("tool32774")->trigger(); // 保 存
    }
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Unable to save grid list\n“" + dir.file("book.ctk") + "”：磁盘空间不足"});
    EXPECT_EQ(pane(0), QStringLiteral("  通讯录已修改，请保存"));
    EXPECT_TRUE(window->book().isModified());
    EXPECT_EQ(dir.read("book.ctk"), before);

    child<QAction>("tool32774")->trigger();
    EXPECT_EQ(messages().back(), "保存成功！");
    EXPECT_EQ(pane(0), QStringLiteral("  通讯录已保存，请浏览"));
    EXPECT_EQ(toUtf8(dir.read("book.ctk")).find("赵六"), std::string::npos);
}

TEST_F(MainWindowTest, ClickShowsWhetherTheRowHasAPhoto)
{
    writeSampleBook();
    open();
    auto* label = child<QLabel>("photoLabel");
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    EXPECT_EQ(label->text(), QStringLiteral("有"));
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cellCentre(1, 4));
    EXPECT_EQ(label->text(), QStringLiteral("无"));
}

TEST_F(MainWindowTest, DoubleClickActsOnTheColumn)
{
    writeSampleBook();
    open();
    doubleClick(cellCentre(1, book::kColEmail));
    doubleClick(cellCentre(1, book::kColHomePage));
    doubleClick(cellCentre(4, book::kColEmail)); // empty: nothing
    doubleClick(cellCentre(1, book::kColQQ));
    doubleClick(cellCentre(3, book::kColEmployer));
    ASSERT_EQ(prompt.shown.size(), 3u);
    EXPECT_EQ(prompt.shown[0].kind, Kind::Url);
    EXPECT_EQ(prompt.shown[0].text, "mailto:lxm@example.com");
    EXPECT_EQ(prompt.shown[1].text, "http://www.lxm.example");
    EXPECT_EQ(prompt.shown[2].text, "通讯录无法运行QQ!,系统检测到你的计算机上还没有安装QQ,请核查!");
    ASSERT_EQ(dialogCalls.size(), 1u);
    EXPECT_EQ(dialogCalls[0].mode, RecordMode::View);
    EXPECT_EQ(dialogCalls[0].row, 3);

    // The three number columns open the dial dialog, which dials through tel:.
    prompt.shown.clear();
    DialAnswerer answerer(true);
    prompt.shellResults = {ShellResult::Ok, ShellResult::NoHandler, ShellResult::Ok};
    doubleClick(cellCentre(1, book::kColMobile));
    doubleClick(cellCentre(1, book::kColHome));
    doubleClick(cellCentre(1, book::kColOffice));
    const auto& seen = answerer.seen;
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].title, QStringLiteral("拨叫李小明的移动电话"));
    EXPECT_EQ(seen[1].title, QStringLiteral("拨叫李小明的住宅电话"));
    EXPECT_EQ(seen[2].number, QStringLiteral("010-62751234"));
    std::vector<std::string> shown;
    for (const auto& s : prompt.shown)
        shown.push_back(s.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"tel:13900001111", "tel:0105556666",
                                               "拨叫号码出错！\n没有Windows电话拨号程序错误", "tel:01062751234"}));
}

TEST_F(MainWindowTest, DialCommandsWithoutARecordOpenAnEmptyDialog)
{
    writeSampleBook();
    open();
    grid().model().SetFocusCell(-1, -1);
    DialAnswerer answerer(false);
    child<QAction>("menu32810")->trigger();
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].title, QStringLiteral("拨叫的移动电话"));
    EXPECT_TRUE(answerer.seen[0].number.isEmpty());
    child<QAction>("menu32814")->trigger(); // e-mail: nothing without a record
    child<QAction>("menu32813")->trigger(); // home page: likewise
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(MainWindowTest, GroupEmailWritesToTheChosenGroup)
{
    writeSampleBook();
    open();
    child<QAction>("menu65535")->trigger();
    chooseGroup(2);
    child<QAction>("menu65535")->trigger();
    chooseGroup(4);
    child<QAction>("menu65535")->trigger();
    ASSERT_EQ(prompt.shown.size(), 3u);
    EXPECT_EQ(prompt.shown[0].text, "mailto:lxm@example.com,lu@example.com");
    EXPECT_EQ(prompt.shown[1].text, "mailto:lu@example.com");
    EXPECT_EQ(prompt.shown[2].kind, Kind::Message);
    EXPECT_EQ(prompt.shown[2].text, "家庭 组没有任何email信息，不能发送群组email!");
}

TEST_F(MainWindowTest, HelpAndPrintPreviewOpenTheirWindows)
{
    writeSampleBook();
    open();
    child<QAction>("menu32793")->trigger(); // (&U)如何使用......
    CHelpWindow* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<CHelpWindow*>(w); h && h->isVisible())
            help = h;
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->pageTitle().isEmpty());
    help->hide();

    child<QAction>("menu32775")->trigger(); // 打印(&P)
    ui::grid::CViewPrintPreview* preview = ui::grid::CViewPrintPreview::current();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    preview->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }));
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(MainWindowTest, ThePrintPreviewGivesTheWindowBackWhereItWas)
{
    writeSampleBook();
    open();
    struct Case {
        bool maximised;
        const char* why;
    };
    for (const Case c : {Case{false, "moved by the user"}, Case{true, "maximised"}, Case{false, "back to normal"}}) {
        SCOPED_TRACE(c.why);
        if (c.maximised) {
            window->showMaximized();
        } else {
            window->showNormal();
            window->move(130, 95);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized() == c.maximised; }));
        const QRect before = window->frameGeometry();
        window->OnCommand(kCmdPrintPreview);
        ui::grid::CViewPrintPreview* preview = ui::grid::CViewPrintPreview::current();
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(window->isVisible());
        preview->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }));
        EXPECT_EQ(window->isMaximized(), c.maximised);
        if (c.maximised)
            continue;
        EXPECT_EQ(window->frameGeometry(), before);
        // The position is the window's own, which a window manager keeps, not one left to it.
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->framePosition(), before.topLeft());
    }
}

TEST_F(MainWindowTest, HideNeverLosesTheWindow)
{
    open();
    child<QAction>("tool32797")->trigger();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        ASSERT_NE(window->trayIcon(), nullptr);
        EXPECT_TRUE(window->trayIcon()->isVisible());
        EXPECT_EQ(window->trayIcon()->toolTip(), QStringLiteral("Lorvane"));
        EXPECT_FALSE(window->isVisible());
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }));
    }
    window->OnCommand(kCmdTrayShow);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(MainWindowTest, AboutAndPositionOnDestruction)
{
    open();
    QWidget* aboutParent = nullptr;
    window->aboutDialog = [&](QWidget* parent) { aboutParent = parent; };
    child<QAction>("menu32794")->trigger();
    EXPECT_EQ(aboutParent, window.get());

    window->move(37, 41);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->pos() == QPoint(37, 41); }, 1000));
    const QPoint at = window->pos();
    window.reset();
    const book::Settings settings(dir.path());
    EXPECT_EQ(settings.readInt(book::SettingKey::PosX), at.x());
    EXPECT_EQ(settings.readInt(book::SettingKey::PosY), at.y());
}

} // namespace
} // namespace lv::app
