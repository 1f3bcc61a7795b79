/*
 * Tests a menu that is loaded from a list of entries and draws pictures beside its items. Each
 * entry holds a text, a command id, its sub-entries, a checked flag and a disabled flag. The
 * embossed copy used for disabled pictures is checked pixel by pixel, and then again in a grab of
 * the shown menu. Item sizes are checked for both looks, and the look is chosen from a theme file
 * name. Chosen commands reach commandChosen with their ids, including one from a sub-menu, and a
 * picture that cannot be read leaves its item without one.
 */
#include "ui/BCMenu.h"

#include <QImageReader>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace lv::ui {
namespace {

// The two colours the embossed copy paints: shadow where the picture is dark, and highlight on the
// pixel below and right of a dark one.
const QRgb kShadow = qRgb(128, 128, 128);
const QRgb kHighlight = qRgb(255, 255, 255);

// Reads the picture at 16 by 16 and converts it to ARGB32, so it compares pixel for pixel with
// what the menu stores.
QImage addIcon()
{
    QImageReader reader(QStringLiteral(":/controls/add-16.svg"));
    reader.setScaledSize(QSize(16, 16));
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// The main grid's pop-up menu in small: commands, a separator, a check mark, a
// disabled item and a sub-menu.
std::vector<BCMenuEntry> gridMenu()
{
    // The third entry has no text and id 0, and it becomes the separator that later tests find at
    // index 2. The last entry also has id 0 but has one child, so it becomes the sub-menu at index
    // 4. The fourth field marks the checked item and the fifth the disabled one.
    return {
        {QStringLiteral("新建联系人(&N)"), 101, {}, false, false},
        {QStringLiteral("删除记录"), 102, {}, false, true},
        {{}, 0, {}, false, false},
        {QStringLiteral("显示相片"), 103, {}, true, false},
        {QStringLiteral("发送到"), 0, {{QStringLiteral("常用联系人"), 201, {}, false, false}}, false, false},
    };
}

// Trace: the black pixel (1,1) and the dark blue (2,2) turn to shadow. (3,3) is empty and lies
// below-right of (2,2), so it turns to highlight. The light pixel and the faint pixel leave no
// mark at all.
TEST(BCMenuTest, EmbossedCopyTurnsDarkPixelsGreyWithALightEdgeBelowRight)
{
    QImage picture(5, 5, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(1, 1, qRgb(0, 0, 0));
    picture.setPixel(2, 2, qRgb(20, 40, 160));       // dark blue is dark too
    picture.setPixel(3, 1, qRgb(250, 250, 240));     // light pixels vanish
    picture.setPixel(0, 3, qRgba(0, 0, 0, 40));      // nearly transparent ones too
    const QImage grey = BCMenu::embossedCopy(picture);

    ASSERT_EQ(grey.size(), picture.size());
    EXPECT_EQ(grey.pixel(1, 1), 0xFF000000 | kShadow);
    EXPECT_EQ(grey.pixel(2, 2), 0xFF000000 | kShadow) << "a dark pixel wins over the edge of its neighbour";
    EXPECT_EQ(grey.pixel(3, 3), 0xFF000000 | kHighlight);
    // These points stay clear: the light pixel and the faint pixel, the cell below-right of the
    // faint one, and (4,4). (4,4) is below-right of a cell that is only highlight, so highlight
    // does not spread further.
    for (const QPoint clear : {QPoint(3, 1), QPoint(0, 3), QPoint(1, 4), QPoint(4, 4), QPoint(0, 0), QPoint(2, 1)})
        EXPECT_EQ(qAlpha(grey.pixel(clear)), 0) << clear.x() << "," << clear.y();
}

// The disabled-mode pixmap must equal embossedCopy of the normal-mode pixmap, so the disabled
// picture is derived from the item's own picture.
TEST(BCMenuTest, DisabledItemsDrawTheEmbossedCopyOfTheirPicture)
{
    BCMenu menu;
    menu.loadMenu(gridMenu());
    // Sets one picture from a resource path and one from a ready image. Each call returns true
    // only when the id exists and the picture can be read.
    ASSERT_TRUE(menu.setCommandPicture(102, QStringLiteral(":/controls/delete-16.svg")));
    ASSERT_TRUE(menu.setCommandPicture(101, addIcon()));
    QAction* disabled = menu.findCommand(102);
    ASSERT_NE(disabled, nullptr);
    EXPECT_FALSE(disabled->isEnabled());
    const QImage normal = disabled->icon().pixmap(16, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(disabled->icon().pixmap(16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32),
              BCMenu::embossedCopy(normal));

    // On screen the disabled item's picture is grey, the enabled one's green.
    menu.popupAt(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QImage shot = menu.grab().toImage();
    // Counts the cell's pixels that pass test. QRect's right() and bottom() are inclusive, so the
    // loops use <=.
    const auto countIn = [&](const QRect& cell, auto test) {
        int n = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                n += test(QColor(shot.pixel(x, y))) ? 1 : 0;
        return n;
    };
    // The picture column: 26 pixels wide from the item's left edge, over the item's full height.
    const QRect disabledCell(menu.actionGeometry(disabled).topLeft(), QSize(26, menu.actionGeometry(disabled).height()));
    const QRect enabledCell(menu.actionGeometry(menu.findCommand(101)).topLeft(), disabledCell.size());
    const auto reddish = [](const QColor& c) { return c.red() > c.green() + 60; };
    const auto greenish = [](const QColor& c) { return c.green() > c.red() + 60; };
    // Many shadow pixels and no reddish ones show that the disabled item drew the embossed copy
    // and none of its picture's colours. The enabled item keeps its green.
    EXPECT_GT(countIn(disabledCell, [](const QColor& c) { return c.rgb() == kShadow; }), 20);
    EXPECT_EQ(countIn(disabledCell, reddish), 0);
    EXPECT_GT(countIn(enabledCell, greenish), 20);
    menu.close();
}

// Worked example with a font 14 high: a line is 20. A Flat command is max(20, 16+7) = 23 high and
// a Flat separator max(10, 11) = 11. A Classic command is max(20, 20) = 20 and a Classic separator
// 10. Image room adds 31 to the text width in Flat and 33 in Classic.
TEST(BCMenuTest, ItemsMeasureByTheRulesOfEachLook)
{
    for (const auto look : {BCMenu::Look::Flat, BCMenu::Look::Classic}) {
        BCMenu menu;
        menu.setLook(look);
        menu.loadMenu(gridMenu());
        const QFontMetrics fm(menu.font());
        const int margin = look == BCMenu::Look::Flat ? 7 : 4;
        const int lineHeight = fm.height() + 6;
        const int imageRoom = look == BCMenu::Look::Flat ? 16 + margin + 8 : 2 * 16 + 1;

        QAction* command = menu.findCommand(101);
        const QSize measured = menu.itemSize(command);
        EXPECT_EQ(measured.height(), std::max(lineHeight, 16 + margin));
        EXPECT_EQ(measured.width(), fm.horizontalAdvance(QStringLiteral("新建联系人(N)")) + imageRoom)
            << "the mnemonic mark takes no room";

        QAction* separator = menu.actions().at(2);
        ASSERT_TRUE(separator->isSeparator());
        const QSize line = menu.itemSize(separator);
        // A separator asks for no width and half a line of height, with integer halves rounding
        // down.
        EXPECT_EQ(line.width(), 0);
        EXPECT_EQ(line.height(), std::max(lineHeight / 2, (16 + margin) / 2));

        // The menu lays its items out at those heights, as wide as the widest needs.
        EXPECT_EQ(menu.actionGeometry(command).height(), measured.height());
        // The menu's layout uses the measured heights, and every row, separators included, gets
        // the width of the widest item.
        EXPECT_EQ(menu.actionGeometry(separator).height(), line.height());
        EXPECT_GE(menu.actionGeometry(command).width(), measured.width());
        EXPECT_EQ(menu.actionGeometry(separator).width(), menu.actionGeometry(command).width());
    }
}

// Classic is chosen only for the classic theme's file name, compared without regard to case.
// Another theme, text after the name, or an empty name all give Flat.
TEST(BCMenuTest, ClassicLookOnlyForTheClassicThemeFile)
{
    const std::pair<const char*, BCMenu::Look> cases[] = {
        {"C:\\WINDOWS\\Resources\\Themes\\Windows Classic.theme", BCMenu::Look::Classic},
        {"c:\\windows\\resources\\themes\\WINDOWS CLASSIC.THEME", BCMenu::Look::Classic},
        {"C:\\WINDOWS\\Resources\\Themes\\Luna.theme", BCMenu::Look::Flat},
        {"Windows Classic.theme.bak", BCMenu::Look::Flat},
        {"", BCMenu::Look::Flat},
    };
    for (const auto& [file, look] : cases)
        EXPECT_EQ(BCMenu::lookForTheme(QString::fromLatin1(file)), look) << file;
    // In the test environment both the system look and a new menu's look are Flat.
    EXPECT_EQ(BCMenu::systemLook(), BCMenu::Look::Flat);
    EXPECT_EQ(BCMenu().look(), BCMenu::Look::Flat);
}

TEST(BCMenuTest, ChosenCommandsReachTheOwnerWithTheirIds)
{
    BCMenu menu;
    menu.loadMenu(gridMenu());
    QSignalSpy chosen(&menu, &BCMenu::commandChosen);

    menu.popupAt(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // Down selects the first item, so Return triggers command 101 and the menu closes.
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).toInt(), 101);
    EXPECT_FALSE(menu.isVisible());

    BCMenu* sub = menu.subMenuAt(4);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->look(), menu.look());
    // Triggering the sub-menu's action emits commandChosen once, on the top menu, carrying the
    // sub-item's id.
    sub->findCommand(201)->trigger();
    ASSERT_EQ(chosen.size(), 1) << "a sub-menu's command reaches the top menu's owner";
    EXPECT_EQ(chosen.takeFirst().at(0).toInt(), 201);

    // An entry whose checked flag is set becomes a checkable action that starts checked.
    QAction* checked = menu.findCommand(103);
    EXPECT_TRUE(checked->isCheckable());
    EXPECT_TRUE(checked->isChecked());
}

TEST(BCMenuTest, UnreadablePictureLeavesTheItemWithoutOne)
{
    BCMenu menu;
    menu.loadMenu(gridMenu());
    // A failed read returns false and leaves the icon null. An unknown id also returns false.
    EXPECT_FALSE(menu.setCommandPicture(101, QStringLiteral(":/controls/no-such-picture.png")));
    EXPECT_TRUE(menu.findCommand(101)->icon().isNull());
    EXPECT_FALSE(menu.setCommandPicture(999, QStringLiteral(":/controls/add-16.svg")));
    // The three-argument form also replaces the item's text, and it stores the picture at 16 by
    // 16.
    EXPECT_TRUE(menu.setCommandPicture(201, QStringLiteral(":/controls/card-16.svg"), QStringLiteral("名片夹")));
    EXPECT_EQ(menu.findCommand(201)->text(), QStringLiteral("名片夹"));
    EXPECT_EQ(menu.findCommand(201)->icon().availableSizes().value(0), QSize(16, 16));
}

} // namespace
} // namespace lv::ui
