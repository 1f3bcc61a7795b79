// The main window as the user sees it: a book of thirty contacts, a group chosen and
// the pointer over a row. Set LORVANE_MAIN_WINDOW_PNG to a path to keep the picture.

#include "app/CAddressBookDlg.h"
#include "base/Gbk.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/CBalloonTip.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace lv::app {
namespace {

// Thirty GBK lines of thirteen fields. Groups cycle over five, so 朋友 (index 1) falls on i = 1, 6,
// ... 26, which are rows 2, 7, ... 27: six contacts. Every third contact has a remark and every
// fourth a photo name. The mobile is 139 followed by 10000000 + 7919i, for example 13910007919 for
// i = 1.
std::string thirtyContacts()
{
    const char* const names[] = {"李小明", "王建国", "张丽",   "刘伟",   "陈芳",   "杨娜",   "赵敏",   "黄静",
                                 "周强",   "吴磊",   "徐洋",   "孙艳",   "胡勇",   "朱军",   "高杰",   "林娟",
                                 "何涛",   "郭明",   "马超",   "罗秀英", "梁华",   "宋平",   "郑刚",   "谢桂英",
                                 "韩梅",   "唐宁",   "冯雪",   "于海",   "董建华", "陆星梅"};
    const char* const employers[] = {"北京大学", "华星技术有限公司", "中国银行", "人民医院", "第一中学"};
    const char* const addresses[] = {"北京市海淀区中关村大街1号", "上海市浦东新区世纪大道88号",
                                     "广州市天河区体育西路12号", "杭州市西湖区文三路5号"};
    const char* const groups[] = {"同学", "朋友", "同事", "家庭", "亲戚"};
    std::string book;
    for (int i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        const std::string line = std::string(names[i]) + ",139" + std::to_string(10000000 + i * 7919) + ",010-6" +
                                 std::to_string(2750000 + i * 13) + "," + employers[i % 5] + ",010-8" +
                                 std::to_string(8880000 + i) + "," + addresses[i % 4] + ",1000" + n.back() +
                                 "0,user" + n + "@example.com," + std::to_string(100000 + i * 37) +
                                 ",www.example.com/~u" + n + "," + (i % 3 == 0 ? "老同学" : "") + "," + groups[i % 5] +
                                 "," + (i % 4 == 0 ? "u" + n + ".jpg" : "");
        book += gbk(line) + "\r\n";
    }
    return book;
}

void moveOver(QWidget* viewport, const QPoint& at)
{
    // Sent straight to the viewport with no buttons held, so no real pointer is needed.
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

// Counts the pixels of a rectangle that lean to the grid's hover blue, RGB(0,128,255);
// the list's own dark blue text has as much red as green, even antialiased.
int bluePixels(const QImage& image, const QRect& rect)
{
    int count = 0;
    // Clipped to the image so pixelColor never reads outside it.
    const QRect r = rect & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The hover blue passes with green minus red at 128. Text with equal red and green
            // never does.
            count += c.blue() > 150 && c.green() - c.red() > 40;
        }
    return count;
}

TEST(MainWindowLookTest, ThirtyContactsWithAGroupChosenAndARowUnderThePointer)
{
    test::TempDir dir;
    test::FakePrompt prompt;
    dir.write("book.ctk", thirtyContacts());
    CAddressBookDlg window(dir.path(), prompt, dir.file("registry.ini"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* groups = window.findChild<QComboBox*>("groupBox");
    QTest::keyClick(groups, Qt::Key_Down);
    QTest::keyClick(groups, Qt::Key_Down); // 朋友: rows 2, 7, ... 27
    ui::grid::CGridCtrl& grid = window.grid();
    QWidget* viewport = grid.viewport();
    // The first move only records the row; the second lights the row it reaches.
    moveOver(viewport, grid.GetCellRect(2, 1).center());
    moveOver(viewport, grid.GetCellRect(12, 1).center());
    QApplication::processEvents();
    EXPECT_EQ(grid.model().hotRow(), 12);
    // Six is the count of 朋友 rows built above.
    EXPECT_EQ(window.findChild<QLabel*>("pane1")->text(), QStringLiteral("总共30条记录  朋友组有6人"));

    const QImage image = window.grab().toImage();
    // The picture is saved only when the variable is set, and a failed save fails the test.
    if (const QByteArray path = qgetenv("LORVANE_MAIN_WINDOW_PNG"); !path.isEmpty()) {
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(path)));
    }
    // Maps a point in a child widget to window coordinates so it can be read from the grabbed
    // picture.
    const auto at = [&](QWidget* w, const QPoint& p) { return image.pixelColor(w->mapTo(&window, p)); };

    auto* statusLabel = window.findChild<QLabel*>("pane3");
    EXPECT_EQ(at(statusLabel, QPoint(statusLabel->width() - 6, statusLabel->height() / 2)), QColor(180, 180, 180));
    auto* initials = window.findChild<QLineEdit*>("initialsEdit");
    EXPECT_EQ(at(initials, QPoint(initials->width() - 8, initials->height() / 2)), QColor(227, 227, 227));
    // The hovered row is drawn in the hover colour, its neighbours are not.
    const auto rowRect = [&](int row) {
        const QRect r = grid.GetCellRect(row, 2).united(grid.GetCellRect(row, 4)); // not the group icon
        return QRect(viewport->mapTo(&window, r.topLeft()), r.size());
    };
    // With 朋友 chosen the visible rows are 2, 7, 12, 17, 22 and 27, so rows 7 and 17 sit directly
    // above and below the hovered row 12.
    EXPECT_GT(bluePixels(image, rowRect(12)), 20);
    EXPECT_EQ(bluePixels(image, rowRect(7)), 0);
    EXPECT_EQ(bluePixels(image, rowRect(17)), 0);
}

TEST(MainWindowLookTest, BalloonShowsItsWholeSentenceOverAnEdit)
{
    test::TempDir dir;
    test::FakePrompt prompt;
    // No book file is written for this window.
    CAddressBookDlg window(dir.path(), prompt, dir.file("registry.ini"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* tip = window.findChild<ui::CBalloonTip*>("balloonTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->width(), 200);

    // Every sentence fits inside the ellipse, none is cut.
    const QFontMetrics fm(tip->font());
    // Each tool text is wrapped at the width of the tip's text area, and its height must not
    // exceed that area.
    const QRectF area = tip->textRect();
    for (const char* name : {"initialsEdit", "searchEdit", "indexEdit"}) {
        const ui::CBalloonTip::Tool* tool = tip->tool(window.findChild<QLineEdit*>(name));
        ASSERT_NE(tool, nullptr) << name;
        const QRect needed = fm.boundingRect(QRect(0, 0, static_cast<int>(area.width()), 10000),
                                             Qt::AlignCenter | Qt::TextWordWrap, tool->text);
        EXPECT_LE(needed.height(), area.height()) << name;
    }

    auto* edit = window.findChild<QLineEdit*>("searchEdit");
    // Starting on pane3 makes the next move enter the edit from outside it.
    QTest::mouseMove(window.findChild<QLabel*>("pane3"), QPoint(3, 3));
    QTest::mouseMove(edit, edit->rect().center());
    // Polls for up to three seconds for the tip to appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->isVisible(); }, 3000));
    EXPECT_EQ(tip->currentText(), QStringLiteral("请输入欲搜索的关键字，并按右边的按纽，则主列表会显示出搜索结果"));
    const QImage balloon = tip->grab().toImage();
    // A point six pixels down the middle of the grabbed tip must have this fill colour.
    EXPECT_EQ(balloon.pixelColor(tip->width() / 2, 6), QColor(255, 255, 181));
}

} // namespace
} // namespace lv::app
