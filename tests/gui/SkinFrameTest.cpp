/*
 * Checks CSkinFrame, which replaces a window's frame with one painted from a theme folder, and
 * loadSkinStyle, which picks a theme by style number. writeTheme builds a theme of flat-coloured
 * pictures and a theme.ini, so each pixel read back tells which picture, which active or inactive
 * half and which button state painted it. Tests load it into a QMainWindow with loadTheme, reach
 * the attached skin through CSkinFrame::of, and compare margins, sizes, the mask outline, hit
 * tests, painted title bars and the window's response to simulated mouse input. The last two tests
 * load the themes under LORVANE_SOURCE_DIR.
 */
#include "support/TempDir.h"
#include "ui/CSkinFrame.h"

#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lv::ui {
namespace {

// A theme of flat colours whose pixels tell which picture, half and piece drew them:
// title 30, borders 4, 5 and 6; the left picture's top-left 3 × 3 pixels are the
// transparent magenta; close, maximise and minimise buttons 16 × 16 at 20, 40 and 60
// from the right edge.
const QColor kTopStart(0, 200, 0), kTopMiddle(200, 0, 0), kTopEnd(0, 0, 200), kTopInactive(0, 0, 100);
// The borders share one colour, with a darker copy for the inactive half; magenta marks the pixels
// to be cut from the outline.
const QColor kLeft(100, 100, 100), kLeftInactive(50, 50, 50), kMagenta(255, 0, 255);
// Each button's three states, normal, pressed and hot.
const QColor kClose[3] = {{10, 10, 10}, {20, 20, 20}, {30, 30, 30}};
// Every colour differs, so one pixel names both the button and its state.
const QColor kMaximize[3] = {{40, 40, 40}, {50, 50, 50}, {60, 60, 60}};
const QColor kRestore[3] = {{70, 70, 70}, {80, 80, 80}, {90, 90, 90}};
const QColor kMinimize[3] = {{100, 100, 100}, {110, 110, 110}, {120, 120, 120}};

// Lays the three states side by side in one 48 × 16 strip, 16 pixels each, normal at x 0, pressed
// at 16 and hot at 32.
void saveButton(const std::string& path, const QColor (&states)[3])
{
    QImage picture(48, 16, QImage::Format_RGB32);
    for (int s = 0; s < 3; ++s)
        QPainter(&picture).fillRect(16 * s, 0, 16, 16, states[s]);
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
}

// Writes the theme into folder (created) with theme.ini's extra lines.
void writeTheme(const std::filesystem::path& folder, bool usesTran, const std::string& extra = {})
{
    std::filesystem::create_directories(folder);
    // Gives each picture's full path inside the theme folder.
    const auto at = [&](const char* name) { return QString::fromStdString((folder / name).string()); };

    // The upper 30 rows are the active title bar and the lower 30 the inactive one; the start
    // piece is 10 pixels wide and the end piece 20.
    QImage top(120, 60, QImage::Format_RGB32);
    top.fill(kTopMiddle);
    QPainter(&top).fillRect(0, 0, 10, 30, kTopStart);
    QPainter(&top).fillRect(100, 0, 20, 30, kTopEnd);
    QPainter(&top).fillRect(0, 30, 120, 30, kTopInactive);
    ASSERT_TRUE(top.save(at("top.bmp"), "BMP"));

    // The left 4 columns are active and the right 4 inactive; widths of 8, 10 and 12 give the 4, 5
    // and 6 pixel borders checked later.
    QImage left(8, 200, QImage::Format_RGB32);
    left.fill(kLeft);
    QPainter(&left).fillRect(4, 0, 4, 200, kLeftInactive);
    // The magenta square is put into both halves, so the outline test holds whether the window is
    // active or not.
    QPainter(&left).fillRect(0, 0, 3, 3, kMagenta);
    QPainter(&left).fillRect(4, 0, 3, 3, kMagenta);
    ASSERT_TRUE(left.save(at("left.bmp"), "BMP"));

    QImage right(10, 200, QImage::Format_RGB32);
    right.fill(kLeft);
    ASSERT_TRUE(right.save(at("right.bmp"), "BMP"));
    QImage bottom(100, 12, QImage::Format_RGB32);
    bottom.fill(kLeft);
    // JPEG for one of them: the loader takes BMP, JPEG and GIF alike.
    ASSERT_TRUE(bottom.save(at("bottom.jpg"), "JPEG"));

    saveButton((folder / "close.bmp").string(), kClose);
    saveButton((folder / "max.bmp").string(), kMaximize);
    saveButton((folder / "restore.bmp").string(), kRestore);
    saveButton((folder / "min.bmp").string(), kMinimize);

    // Button2 shares Action 1 with the maximise button and gives no coordinates; its picture is
    // what that button shows while maximised.
    std::ofstream((folder / "theme.ini").string(), std::ios::binary)
        << "[Personality]\r\nTop=top.bmp\r\nLeft=left.bmp\r\nRight=right.bmp\r\nBottom=bottom.jpg\r\n"
        << "TopTopHeight=10\r\nTopBotHeight=20\r\nButtonCount=4\r\nTextShift=30\r\n"
        << "UsesTran=" << (usesTran ? 1 : 0) << "\r\n"
        << "[Button0]\r\nButtonImage=close.bmp\r\nAction=0\r\nXCoord=20\r\nYCoord=4\r\n"
        << "[Button1]\r\nButtonImage=max.bmp\r\nAction=1\r\nXCoord=40\r\nYCoord=4\r\n"
        << "[Button2]\r\nButtonImage=restore.bmp\r\nAction=1\r\n"
        << "[Button3]\r\nButtonImage=min.bmp\r\nAction=2\r\nXCoord=60\r\nYCoord=4\r\n"
        << extra;
}

struct SkinFrameTest : ::testing::Test {
    test::TempDir dir;
    QMainWindow window;

    SkinFrameTest()
    {
        // A central widget gives a client area whose size can be compared across a load.
        window.setCentralWidget(new QWidget);
        window.resize(400, 300);
    }
    std::string theme(bool usesTran = true, const std::string& extra = {})
    {
        writeTheme(std::filesystem::path(dir.path()) / "theme", usesTran, extra);
        // Returns the theme.ini path for loadTheme.
        return dir.file("theme/theme.ini");
    }
    CSkinFrame& frame()
    {
        CSkinFrame* skin = CSkinFrame::of(window);
        // Reports a missing skin but still dereferences the result.
        EXPECT_NE(skin, nullptr);
        return *skin;
    }
    // Grabs the whole window freshly each call, so the colour is what is painted now.
    QColor pixel(int x, int y) { return window.grab().toImage().pixelColor(x, y); }
};

TEST_F(SkinFrameTest, TheFirstLoadTakesTheFrameAndTheClientKeepsItsSize)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QSize client = window.centralWidget()->size();
    ASSERT_TRUE(CSkinFrame::loadTheme(window, theme()));
    EXPECT_TRUE(frame().attached());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.isVisible()) << "a shown window shows again in its new frame";
    // The borders become the window's margins: 4 left, 30 title, 5 right and 6 bottom.
    EXPECT_EQ(window.contentsMargins(), QMargins(4, 30, 5, 6));
    // 400 + 4 + 5 = 409 wide and 300 + 30 + 6 = 336 high, so the client keeps its old size.
    EXPECT_EQ(window.size(), QSize(409, 336));
    EXPECT_EQ(window.centralWidget()->size(), client);
    EXPECT_EQ(window.centralWidget()->geometry().topLeft(), QPoint(4, 30));
}

TEST_F(SkinFrameTest, AFailedFirstLoadLeavesThePlainWindowForTheWholeRun)
{
    EXPECT_FALSE(CSkinFrame::loadTheme(window, dir.file("missing/theme.ini")));
    // The theme loads later, but the window stays as it was.
    EXPECT_TRUE(CSkinFrame::loadTheme(window, theme()));
    EXPECT_FALSE(frame().attached());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.contentsMargins(), QMargins());
    EXPECT_EQ(window.size(), QSize(400, 300));
    EXPECT_TRUE(window.mask().isEmpty());
}

TEST_F(SkinFrameTest, ABrokenLaterLoadKeepsTheThemeOnScreen)
{
    ASSERT_TRUE(CSkinFrame::loadTheme(window, theme()));
    const QSize size = window.size();
    // A file named .bmp that holds no picture, so the next load fails.
    std::ofstream(dir.file("theme/left.bmp"), std::ios::binary) << "BM not a picture";
    EXPECT_FALSE(CSkinFrame::loadTheme(window, dir.file("theme/theme.ini")));
    EXPECT_TRUE(frame().attached());
    // The title height of 30 shows the earlier theme is still in use.
    EXPECT_EQ(frame().renderer().layout().titleHeight, 30);
    EXPECT_EQ(window.size(), size);
}

TEST_F(SkinFrameTest, StyleTwoLoadsNothingAndTheNextChoiceIsTheFirstLoad)
{
    // Style 2 attaches no skin.
    EXPECT_FALSE(loadSkinStyle(window, dir.path(), 2));
    EXPECT_EQ(CSkinFrame::of(window), nullptr);
    writeTheme(std::filesystem::path(dir.path()) / "skin" / "xpstyle", false);
    // Style 7 loads nothing.
    EXPECT_FALSE(loadSkinStyle(window, dir.path(), 7));
    // Style 1 reads the theme written to skin/xpstyle, and as nothing was loaded before, this is
    // the first load.
    EXPECT_TRUE(loadSkinStyle(window, dir.path(), 1));
    EXPECT_TRUE(frame().attached());
}

TEST_F(SkinFrameTest, HitTestingFollowsTheThemeAndTheWindowsAbilities)
{
    // The flags give close and minimise boxes but no maximise box.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint);
    ASSERT_TRUE(CSkinFrame::loadTheme(window, theme()));
    const int right = window.width();
    // Buttons are placed by their XCoord from the right edge and YCoord from the top.
    EXPECT_EQ(frame().hitTest({right - 20, 4}), FrameHit::Close);
    EXPECT_EQ(frame().hitTest({right - 60, 10}), FrameHit::Minimize);
    // Without a maximise box its picture's place counts as plain caption.
    EXPECT_EQ(frame().hitTest({right - 40, 10}), FrameHit::Caption) << "the window had no maximise box";
    EXPECT_EQ(frame().hitTest({1, 100}), FrameHit::Left);
    EXPECT_EQ(frame().hitTest({100, 100}), FrameHit::Client);

    window.setFixedSize(window.size());
    QMainWindow fixed;
    fixed.setFixedSize(300, 200);
    ASSERT_TRUE(CSkinFrame::loadTheme(fixed, theme()));
    // A fixed-size window cannot be resized, so its edge is plain border rather than a resizing
    // edge.
    EXPECT_EQ(CSkinFrame::of(fixed)->hitTest({1, 100}), FrameHit::Border);
    EXPECT_FALSE(CSkinFrame::of(fixed)->abilities().resizable);
}

TEST_F(SkinFrameTest, TheOutlineCutsTheTransparentPixelsOfTheTitleBarOnly)
{
    ASSERT_TRUE(CSkinFrame::loadTheme(window, theme(true)));
    window.show();
    const QRegion& outline = frame().outline();
    // The magenta 3 × 3 square at the top left is cut out, so (2,2) is outside and (3,0) and (0,3)
    // are inside.
    EXPECT_FALSE(outline.contains(QPoint(0, 0)));
    EXPECT_FALSE(outline.contains(QPoint(2, 2)));
    EXPECT_TRUE(outline.contains(QPoint(3, 0)));
    EXPECT_TRUE(outline.contains(QPoint(0, 3)));
    EXPECT_TRUE(outline.contains(QPoint(200, 10)));
    // Below the title bar the whole width stays, whatever its pixels.
    EXPECT_TRUE(outline.contains(QPoint(0, 30)));
    EXPECT_TRUE(outline.contains(QPoint(window.width() - 1, window.height() - 1)));
    EXPECT_EQ(window.mask(), outline);

    // A size change cuts the outline again for the new width.
    window.resize(500, 350);
    EXPECT_TRUE(frame().outline().contains(QPoint(499, 349)));
    EXPECT_EQ(window.mask(), frame().outline());
}

TEST_F(SkinFrameTest, WithoutUsesTranTheOutlineIsTheWindowRectangle)
{
    // TransColor matches the border grey, yet without UsesTran nothing is cut.
    ASSERT_TRUE(CSkinFrame::loadTheme(window, theme(false, "[Colours]\r\nTransColor=100 100 100\r\n")));
    EXPECT_EQ(frame().outline(), QRegion(window.rect()));
    // An outline covering the whole window leaves the mask unset.
    EXPECT_TRUE(window.mask().isEmpty());
}

TEST_F(SkinFrameTest, TheTitleBarTilesTheTopPictureFromItsActiveOrInactiveHalf)
{
    ASSERT_TRUE(CSkinFrame::loadTheme(window, theme()));
    const SkinRenderer& skin = frame().renderer();
    // The framed window's size from the first test, 409 × 336.
    const QSize size(409, 336);
    CaptionLook look;
    FrameState active;
    active.active = true;
    const QImage bar = skin.paintTitleBar(size, active, look);
    ASSERT_EQ(bar.size(), QSize(409, 30));
    // The left border takes x 0 to 3, so the 10-pixel start piece covers x 4 to 13.
    EXPECT_EQ(bar.pixelColor(4, 25), kTopStart) << "the fixed start right after the left border";
    EXPECT_EQ(bar.pixelColor(13, 25), kTopStart);
    EXPECT_EQ(bar.pixelColor(14, 25), kTopMiddle);
    EXPECT_EQ(bar.pixelColor(200, 25), kTopMiddle);
    EXPECT_EQ(bar.pixelColor(383, 25), kTopMiddle);
    // The right border starts at 409 − 5 = 404, so the 20-pixel end piece covers x 384 to 403.
    EXPECT_EQ(bar.pixelColor(384, 25), kTopEnd) << "the end piece ends at the right border";
    EXPECT_EQ(bar.pixelColor(403, 25), kTopEnd);
    // The corner of the left border is painted into the bar too.
    EXPECT_EQ(bar.pixelColor(1, 25), kLeft);

    FrameState inactive;
    inactive.active = false;
    const QImage dim = skin.paintTitleBar(size, inactive, look);
    // The inactive state takes the lower half of each picture.
    EXPECT_EQ(dim.pixelColor(200, 25), kTopInactive);
    EXPECT_EQ(dim.pixelColor(1, 25), kLeftInactive);
}

// Returns whether a pixel of the image is the colour, each channel within tolerance:
// the light copy shows only in a one-pixel strip, where the glyph's edge is blended.
bool holds(const QImage& image, const QColor& colour, int tolerance = 0)
{
    // Scans every pixel until one matches; a tolerance of 0 asks for an exact match.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                return true;
        }
    return false;
}

TEST_F(SkinFrameTest, TheCaptionIsEngravedInTheSystemShadowOrTheThemesTitleColours)
{
    CaptionLook look;
    look.text = QStringLiteral("■■■"); // solid squares: their inside is the pen's colour itself
    look.font.setPixelSize(20);
    look.highlight = QColor(255, 255, 255);
    look.shadow = QColor(160, 160, 160);
    FrameState active, inactive;
    inactive.active = false;

    ASSERT_TRUE(CSkinFrame::loadTheme(window, theme()));
    // Without theme colours the caption is drawn in the shadow colour with a light highlight copy.
    const QImage plain = frame().renderer().paintTitleBar(QSize(409, 336), active, look);
    EXPECT_TRUE(holds(plain, look.highlight, 16));
    EXPECT_TRUE(holds(plain, look.shadow));

    QMainWindow themed;
    // TitleText and InactiveTitleText replace the shadow colour for the active and inactive
    // states.
    ASSERT_TRUE(CSkinFrame::loadTheme(themed, theme(true, "[Colours]\r\nTitleText=1 2 3\r\nInactiveTitleText=4 5 6\r\n")));
    const SkinRenderer& skin = CSkinFrame::of(themed)->renderer();
    const QImage lit = skin.paintTitleBar(QSize(409, 336), active, look);
    EXPECT_TRUE(holds(lit, look.highlight, 16));
    EXPECT_TRUE(holds(lit, QColor(1, 2, 3)));
    EXPECT_FALSE(holds(lit, look.shadow));
    EXPECT_TRUE(holds(skin.paintTitleBar(QSize(409, 336), inactive, look), QColor(4, 5, 6)));
}

TEST_F(SkinFrameTest, CaptionButtonsShowNormalHotAndPressedAndTheRestorePictureWhenMaximised)
{
    ASSERT_TRUE(CSkinFrame::loadTheme(window, theme()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The close button covers x from width − 20 to width − 5 and y from 4 to 19, so this point
    // falls inside it.
    const QPoint close(window.width() - 12, 12);
    EXPECT_EQ(pixel(close.x(), close.y()), kClose[0]);
    QTest::mouseMove(&window, close);
    EXPECT_EQ(frame().state().hot, FrameHit::Close);
    // Hovering gives the hot state, and pressing the pressed state.
    EXPECT_EQ(pixel(close.x(), close.y()), kClose[2]);
    QTest::mousePress(&window, Qt::LeftButton, {}, close);
    EXPECT_EQ(pixel(close.x(), close.y()), kClose[1]);
    // Released away from it: no close.
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(200, 100));
    // Releasing outside the pressed button clears the press.
    EXPECT_EQ(frame().state().pressed, FrameHit::Nowhere);
    // Lets any queued close happen before visibility is checked.
    QTest::qWait(0);
    EXPECT_TRUE(window.isVisible());

    // Width − 32 falls within the maximise button, which spans width − 40 to width − 25.
    const QPoint maximize(window.width() - 32, 12);
    EXPECT_EQ(pixel(maximize.x(), maximize.y()), kMaximize[0]);
    QTest::mouseClick(&window, Qt::LeftButton, {}, maximize);
    ASSERT_TRUE(window.isMaximized());
    // The screen gives the window its new size a moment later.
    QTRY_VERIFY(window.width() > 409);
    const QPoint restore(window.width() - 32, 12);
    EXPECT_EQ(pixel(restore.x(), restore.y()), kRestore[2]) << "hot: the pointer is still on it";
    // Straight onto the client's child: the window itself hears nothing of it.
    QTest::mouseMove(window.centralWidget(), QPoint(200, 100));
    QTRY_COMPARE(frame().state().hot, FrameHit::Nowhere);
    EXPECT_EQ(pixel(restore.x(), restore.y()), kRestore[0]);
    QTest::mouseClick(&window, Qt::LeftButton, {}, restore);
    QTRY_VERIFY(!window.isMaximized());
    // The window returns to its framed size of 409.
    QTRY_COMPARE(window.width(), 409);
    // The restore picture's place shows the maximise picture again, still hot under the pointer.
    EXPECT_EQ(pixel(maximize.x(), maximize.y()), kMaximize[2]);
}

TEST_F(SkinFrameTest, ButtonsMinimiseAndCloseAndADoubleClickOnTheCaptionMaximises)
{
    ASSERT_TRUE(CSkinFrame::loadTheme(window, theme()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // A double click on the caption maximises, and a second one restores.
    QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(200, 15));
    EXPECT_TRUE(window.isMaximized());
    QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(200, 15));
    EXPECT_FALSE(window.isMaximized());

    // Width − 52 lies inside the minimise button, which spans width − 60 to width − 45.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(window.width() - 52, 12));
    EXPECT_TRUE(window.isMinimized());
    window.showNormal();

    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(window.width() - 12, 12));
    // Closing hides the window, polled until it happens.
    QTRY_VERIFY(!window.isVisible());
}

// Offscreen there is no window manager to move the window: the skin moves it itself,
// and only once the pointer has gone past the drag distance.
TEST_F(SkinFrameTest, DraggingTheCaptionMovesTheWindowWithThePointer)
{
    ASSERT_TRUE(CSkinFrame::loadTheme(window, theme()));
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();
    const QPoint pressed = window.mapToGlobal(QPoint(200, 15));
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(200, 15));
    QTest::mouseMove(&window, window.mapFromGlobal(pressed + QPoint(1, 1)));
    // A one-pixel move stays under the drag distance and does not move the window.
    EXPECT_EQ(window.pos(), start) << "a twitch of the hand is no drag";
    QTest::mouseMove(&window, window.mapFromGlobal(pressed + QPoint(30, 25)));
    // Once the drag has begun, the window follows the pointer's whole offset from the press.
    EXPECT_EQ(window.pos(), start + QPoint(30, 25));
    QTest::mouseMove(&window, window.mapFromGlobal(pressed + QPoint(50, 60)));
    EXPECT_EQ(window.pos(), start + QPoint(50, 60));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, window.mapFromGlobal(pressed + QPoint(50, 60)));
    QTest::mouseMove(&window, QPoint(200, 100));
    EXPECT_EQ(window.pos(), start + QPoint(50, 60)) << "released: the window stays";
}

TEST_F(SkinFrameTest, TheIconOpensTheSystemMenu)
{
    ASSERT_TRUE(CSkinFrame::loadTheme(window, theme()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The point (10,10) is taken as the window icon.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(10, 10));
    QMenu* menu = frame().systemMenu();
    QTRY_VERIFY(menu->isVisible());
    // The window is not maximised, so restore is disabled and maximise is enabled.
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("systemRestore"))->isEnabled());
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("systemMaximize"))->isEnabled());
    menu->close();
}

// The themes the program comes with load, and their title bars are tall enough
// for the 20-pixel caption.
TEST(SuppliedSkinTest, BothThemesLoad)
{
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        QMainWindow window;
        window.resize(800, 600);
        // Both supplied styles load from the source tree's skin folder.
        ASSERT_TRUE(loadSkinStyle(window, LORVANE_SOURCE_DIR, style));
        const SkinLayout& layout = CSkinFrame::of(window)->renderer().layout();
        EXPECT_GE(layout.titleHeight, 24);
        for (auto action : {CaptionAction::Close, CaptionAction::Maximize, CaptionAction::Minimize})
            EXPECT_TRUE(layout.button(action));
        // The maximise button carries a restore picture.
        EXPECT_TRUE(layout.button(CaptionAction::Maximize)->hasRestore);
    }
}

// Choosing another style in the settings loads its theme into the skinned window at
// once: new pictures and frame sizes, the client as large as before.
TEST(SuppliedSkinTest, ALaterLoadChangesTheFrameAndKeepsTheClientsSize)
{
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(loadSkinStyle(window, LORVANE_SOURCE_DIR, 0));
    const QSize client = window.centralWidget()->size();
    const int neoTitle = CSkinFrame::of(window)->renderer().layout().titleHeight;
    ASSERT_TRUE(loadSkinStyle(window, LORVANE_SOURCE_DIR, 1));
    const int xpTitle = CSkinFrame::of(window)->renderer().layout().titleHeight;
    EXPECT_NE(xpTitle, neoTitle);
    // The title margin follows the newly loaded theme's height.
    EXPECT_EQ(window.contentsMargins().top(), xpTitle);
    // The client's size is restored once the window has been resized, polled until it matches.
    QTRY_COMPARE(window.centralWidget()->size(), client);
    // Style 2 chosen now loads nothing: the skin stays until the next start.
    EXPECT_FALSE(loadSkinStyle(window, LORVANE_SOURCE_DIR, 2));
    EXPECT_EQ(window.contentsMargins().top(), xpTitle);
}

} // namespace
} // namespace lv::ui
