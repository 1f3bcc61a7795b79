// The business card: its background by the group's style, the labels at the
// template's places, links, moving and closing with the mouse, the pop-up menu, and
// the card saved as BMP and JPEG files that independent readers open.

#include "app/CAddressBookDlg.h"
#include "base/Gbk.h"
#include "support/CardPictureFolder.h"
#include "support/FakePrompt.h"
#include "support/Shell.h"
#include "support/TempDir.h"
#include "tools/CCardDlg.h"
#include "tools/CardPictures.h"
#include "tools/CardStyles.h"
#include "ui/BCMenu.h"
#include "ui/CIconButton.h"
#include "ui/CLabelCtrl.h"
#include "ui/DialogUnits.h"
#include "ui/Fonts.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace lv::tools {
namespace {

// Four records in the book's comma-separated layout, converted to GBK when written. The first
// fills every field and belongs to group 同事. The second and third have only a name and a group,
// and the fourth has a group but no name. Grid rows count from 1 in the same order.
constexpr const char* kBook = "张三,13900000001,010-1,东方公司,010-2,北京路1号,100001,zs@x.cn,10001,www.zs.cn,,同事,\r\n"
                              "李四,,,,,,,,,,,所有人,\r\n"
                              "王五,,,,,,,,,,,老乡,\r\n"
                              ",,,,,,,,,,,朋友,\r\n";

// Each test starts with the card pictures copied in, the book written and the main window opened
// on that folder. No lorv.ini exists unless a test writes one.
struct CardDlgTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    std::unique_ptr<app::CAddressBookDlg> window;

    CardDlgTest()
    {
        test::copyCardPictures(dir);
        dir.write("book.ctk", gbk(kBook));
        window = std::make_unique<app::CAddressBookDlg>(dir.path(), prompt, dir.file("registry.ini"));
    }

    // Returns the card of a row, made the focus row first (0: no current record).
    std::unique_ptr<CCardDlg> cardOf(int row)
    {
        // A real row gets focus on column 1. Row 0 with column −1 leaves no focus cell, which the
        // card treats as no current record.
        window->grid().model().SetFocusCell(row, row > 0 ? 1 : -1);
        // The card reads the current record from the window's book, so the focus must be set
        // before the card is built.
        return std::make_unique<CCardDlg>(window->book(), prompt, window.get());
    }

    static ui::CLabelCtrl* label(CCardDlg& card, const char* name) { return card.findChild<ui::CLabelCtrl*>(name); }

    // command -v succeeds only when the tool is installed, so the checks that need an outside tool
    // are skipped elsewhere.
    static bool hasTool(const char* tool)
    {
        return test::runShell(std::string("command -v ") + tool + " >/dev/null").code == 0;
    }
};

// Without a settings file, each group takes its style from the default settings. A group not in
// the list, or no record at all, takes kFallbackCardStyle.
TEST_F(CardDlgTest, DefaultSettingsChooseTheBackgroundByGroup)
{
    struct Case {
        int row;
        const char* why;
        int style;
    };
    const Case cases[] = {
        {1, "同事, the fourth group", 3},
        {2, "所有人, the first", 0},
        {3, "a group not in the list", kFallbackCardStyle},
        {4, "朋友", 2},
        {0, "no current record", kFallbackCardStyle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::unique_ptr<CCardDlg> card = cardOf(c.row);
        EXPECT_EQ(card->style(), c.style);
        // The card as drawn shows that style's picture inside its frame.
        const QImage shown = card->grab().toImage();
        const QImage picture = cardBackground(dir.path(), c.style).toImage();
        // The sample points are compared after shifting by kCardFrame, the border drawn around the
        // background picture.
        for (const QPoint at : {QPoint(5, 150), QPoint(300, 190), QPoint(20, 20)})
            EXPECT_EQ(shown.pixelColor(at + QPoint(kCardFrame, kCardFrame)), picture.pixelColor(at));
    }
}

TEST_F(CardDlgTest, StylesOfTheGroupsComeFromTheSettingsFile)
{
    // Group List and Group Card Index pair up by position, so 同事, second in the list, takes style
    // 9.
    dir.write("lorv.ini", gbk("[ctk]\r\nGroup List=所有人|同事\r\nGroup List Count=2\r\nGroup Card Index=0|9\r\n"));
    EXPECT_EQ(cardOf(1)->style(), 9);
}

TEST_F(CardDlgTest, LabelsStandAtTheTemplatePlacesWithTheirTexts)
{
    const std::unique_ptr<CCardDlg> card = cardOf(1);
    QFont font(ui::mapFaceName(QStringLiteral("宋体")));
    font.setPointSize(9);
    // Places are given in dialog units of the mapped 宋体 face at 9 points, and converted to pixels
    // here.
    const ui::DialogUnits units(font);
    EXPECT_EQ(card->clientSize(), units.size(240, 134));
    // The window's frame adds one pixel on each side, which is 2 more pixels in each direction.
    EXPECT_EQ(card->size(), card->clientSize() + QSize(2, 2));

    struct Case {
        const char* name;
        QRect dialogUnits;
        const char* text;
    };
    // Each rectangle is x, y, width and height in dialog units. The label's pixel geometry must
    // equal its conversion shifted by the frame.
    const Case cases[] = {
        {"name", {123, 5, 97, 24}, "张三"},
        {"homeCaption", {1, 48, 37, 10}, "住宅电话:"},
        {"home", {39, 48, 73, 8}, "010-1"},
        {"mobile", {156, 48, 82, 8}, "13900000001"},
        {"employer", {39, 63, 194, 8}, "东方公司"},
        {"office", {39, 75, 72, 8}, "010-2"},
        {"postcode", {155, 75, 60, 8}, "100001"},
        {"address", {39, 90, 196, 8}, "北京路1号"},
        {"email", {39, 104, 114, 8}, "zs@x.cn"},
        {"qqCaption", {157, 104, 13, 12}, "QQ:"},
        {"qq", {175, 104, 62, 8}, "10001"},
        {"homePage", {39, 117, 195, 8}, "www.zs.cn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::CLabelCtrl* l = label(*card, c.name);
        ASSERT_NE(l, nullptr);
        const QRect& d = c.dialogUnits;
        EXPECT_EQ(l->geometry(), units.rect(d.x(), d.y(), d.width(), d.height()).translated(kCardFrame, kCardFrame));
        EXPECT_EQ(l->text(), QString::fromUtf8(c.text));
    }

    const ui::CLabelCtrl* name = label(*card, "name");
    EXPECT_EQ(name->font().family(), ui::mapFaceName(QStringLiteral("隶书")));
    EXPECT_TRUE(name->font().underline());
    // The expected height is the point size converted at the label's vertical dpi, then negated.
    // At 96 dpi that is −lround(22·96/72) = −29.
    EXPECT_EQ(name->fontDescription().height, -std::lround(22 * name->logicalDpiY() / 72.0)) << "22 points";
    EXPECT_EQ(label(*card, "email")->linkType(), ui::CLabelCtrl::Link::Mail);
    EXPECT_EQ(label(*card, "homePage")->linkType(), ui::CLabelCtrl::Link::Web);
    EXPECT_EQ(label(*card, "home")->linkType(), ui::CLabelCtrl::Link::None);
    // The close button exists but starts hidden.
    EXPECT_TRUE(card->findChild<ui::CIconButton*>("closeButton")->isHidden());
}

TEST_F(CardDlgTest, TheNameIsRaisedInWhiteAboveItsColour)
{
    const std::unique_ptr<CCardDlg> card = cardOf(1);
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    const QImage name = label(*card, "name")->grab().toImage();
    bool white = false;
    bool coloured = false;
    // Both colours must appear somewhere in the name's grab: pure white, and the colour (128, 0,
    // 64).
    for (int y = 0; y < name.height(); ++y) {
        for (int x = 0; x < name.width(); ++x) {
            const QColor c = name.pixelColor(x, y);
            white = white || c == QColor(255, 255, 255);
            coloured = coloured || c == QColor(128, 0, 64);
        }
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(coloured);
}

TEST_F(CardDlgTest, LinksOpenMailAndTheHomePage)
{
    const std::unique_ptr<CCardDlg> card = cardOf(1);
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    // Link clicks go to the fake prompt and open nothing. The mail link gains a mailto: prefix,
    // while the home page is passed on as written.
    QTest::mouseClick(label(*card, "email"), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(label(*card, "homePage"), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[0].text, "mailto:zs@x.cn");
    EXPECT_EQ(prompt.shown[1].text, "www.zs.cn");
    EXPECT_TRUE(card->isVisible()) << "a click on a link neither moves nor closes the card";
}

TEST_F(CardDlgTest, DraggingMovesTheCardAndADoubleClickClosesIt)
{
    const std::unique_ptr<CCardDlg> card = cardOf(1);
    card->move(100, 100);
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    const QPoint start = card->pos();
    // The pointer goes on across the screen while the card follows it.
    const QPoint grabbed = card->mapToGlobal(QPoint(40, 150));
    QTest::mousePress(card.get(), Qt::LeftButton, {}, QPoint(40, 150));
    QTest::mouseMove(card.get(), card->mapFromGlobal(grabbed + QPoint(20, 10)));
    QTest::mouseMove(card.get(), card->mapFromGlobal(grabbed + QPoint(30, 20)));
    QTest::mouseRelease(card.get(), Qt::LeftButton, {}, card->mapFromGlobal(grabbed + QPoint(30, 20)));
    // The card follows the last pointer offset, (30, 20), not the sum of the two moves.
    EXPECT_EQ(card->pos(), start + QPoint(30, 20));

    // A double click rejects the dialog, so it hides with result Rejected.
    QTest::mouseDClick(card.get(), Qt::LeftButton, {}, QPoint(40, 150));
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(card->result(), QDialog::Rejected);
}

TEST_F(CardDlgTest, TheRightButtonOpensTheMenuWithPictures)
{
    const std::unique_ptr<CCardDlg> card = cardOf(1);
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    QStringList texts;
    bool pictures = false;
    // The right press opens the menu modally, so this check runs from a zero timer while the menu
    // is up. It records the items and their pictures, saves a grab, then clicks 关闭, which ends the
    // menu before mousePress returns.
    QTimer::singleShot(0, [&] {
        auto* menu = card->findChild<ui::BCMenu*>("cardMenu");
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        pictures = !menu->findCommand(kCardSaveJpeg)->icon().isNull() && !menu->findCommand(kCardSaveBmp)->icon().isNull();
        menu->grab().save(QString::fromStdString(::testing::TempDir()) + "card-menu.png");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->findCommand(kCardClose)).center());
    });
    QTest::mousePress(card.get(), Qt::RightButton, {}, QPoint(200, 150));
    EXPECT_EQ(texts, (QStringList{"关闭", "-", "将名片转换为JPG图片", "将名片转换为BMP图片"}));
    EXPECT_TRUE(pictures);
    EXPECT_FALSE(card->isVisible()) << "关闭 closes the card";
}

TEST_F(CardDlgTest, SavedAsBmpItIsTheCardAsShownFrameIncluded)
{
    const std::unique_ptr<CCardDlg> card = cardOf(1);
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    const std::string path = dir.file("saved.bmp");
    // The fake prompt returns this path in place of a file chooser, and records what the chooser
    // was asked.
    prompt.files.push_back(path);
    EXPECT_TRUE(card->SaveAs(CardPictureFormat::Bmp));

    ASSERT_EQ(prompt.choices.size(), 1u);
    // The proposed name is built from the contact's name, and the filter uses the '|'-separated
    // form.
    EXPECT_EQ(prompt.choices[0].defaultName, "名片_张三.bmp");
    EXPECT_EQ(toUtf8(prompt.choices[0].filter), "图片文件(*.bmp)|*.bmp|");
    EXPECT_EQ(prompt.choices[0].defaultExtension, "bmp");
    EXPECT_TRUE(prompt.choices[0].confirmOverwrite);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"转换成功！"});
    EXPECT_EQ(prompt.shown.back().title, "提醒");

    const QImage saved(QString::fromStdString(path));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), card->size());
    // Compared as RGB32 so that alpha plays no part. The file holds the whole window, frame
    // included, which makes its top-left pixel black.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), card->grab().toImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(saved.pixelColor(0, 0), QColor(0, 0, 0)) << "the frame";
    // When the identify tool is installed, it must read the file as a BMP3 at the card's size.
    if (hasTool("identify")) {
        EXPECT_EQ(test::runShell("identify -format '%m %w %h' '" + path + "'").out,
                  "BMP3 " + std::to_string(card->width()) + " " + std::to_string(card->height()));
    }
}

TEST_F(CardDlgTest, SavedAsJpegItIsABaselinePictureOfTheCard)
{
    const std::unique_ptr<CCardDlg> card = cardOf(1);
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    const std::string path = dir.file("saved.jpg");
    prompt.files.push_back(path);
    EXPECT_TRUE(card->SaveAs(CardPictureFormat::Jpeg));
    EXPECT_EQ(prompt.choices[0].defaultName, "名片_张三.jpg");
    EXPECT_EQ(toUtf8(prompt.choices[0].filter), "图片文件(*.jpg)|*.jpg|");
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"转换成功！"});
    const QImage saved(QString::fromStdString(path));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), card->size());
    // When djpeg is installed, it must decode the file to a PNM with the P6 header.
    if (hasTool("djpeg")) {
        EXPECT_EQ(test::runShell("djpeg -pnm '" + path + "' | head -c 2").out, "P6");
    }
}

// A cancelled chooser (nullopt) and paths in a folder that does not exist each make SaveAs return
// false. No message is shown, and the folder is not created.
TEST_F(CardDlgTest, NothingIsWrittenOrToldWhenTheChooserIsCancelledOrTheFileCannotBeMade)
{
    const std::unique_ptr<CCardDlg> card = cardOf(2);
    prompt.files.push_back(std::nullopt);
    EXPECT_FALSE(card->SaveAs(CardPictureFormat::Bmp));
    prompt.files.push_back(dir.file("missing/card.jpg"));
    EXPECT_FALSE(card->SaveAs(CardPictureFormat::Jpeg));
    prompt.files.push_back(dir.file("missing/card.bmp"));
    EXPECT_FALSE(card->SaveAs(CardPictureFormat::Bmp));
    EXPECT_TRUE(prompt.texts().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST_F(CardDlgTest, AContactWithoutANameProposesAnEmptyOne)
{
    // Row 4 has an empty name, so the proposed name is only the prefix and the extension.
    const std::unique_ptr<CCardDlg> card = cardOf(4);
    prompt.files.push_back(std::nullopt);
    (void)card->SaveAs(CardPictureFormat::Bmp);
    EXPECT_EQ(prompt.choices[0].defaultName, "名片_.bmp");
}

// The card command shows the card modally, so the check runs from a zero timer inside it and
// rejects the card to return. With focus on row 2, the card shows that record's name.
TEST_F(CardDlgTest, TheMainWindowsCardCommandShowsTheCurrentRecord)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->grid().model().SetFocusCell(2, 1);
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* card = qobject_cast<CCardDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(card, nullptr);
        shown = label(*card, "name")->text();
        card->reject();
    });
    window->OnCommand(app::kCmdBusinessCard);
    EXPECT_EQ(shown, QStringLiteral("李四"));
}

TEST_F(CardDlgTest, PicturesOfThreeCards)
{
    // Grabs for a person to look at: three groups, three styles.
    for (const int row : {1, 2, 4}) {
        const std::unique_ptr<CCardDlg> card = cardOf(row);
        card->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
        const QString file = QString::fromStdString(::testing::TempDir()) + QStringLiteral("card-%1.png").arg(row);
        EXPECT_TRUE(card->grab().save(file));
    }
}

TEST(CardPicturesTest, EveryStyleHasItsOwnPicturesAndOthersTheFallback)
{
    const std::string folder = LORVANE_SOURCE_DIR;
    std::vector<QImage> thumbnails;
    // Each style from 0 up to kCardStyleCount must have a 360 by 200 background and a 72 by 40
    // thumbnail that differs from every earlier style's thumbnail.
    for (int style = 0; style < kCardStyleCount; ++style) {
        SCOPED_TRACE(style);
        EXPECT_EQ(cardBackground(folder, style).size(), QSize(360, 200));
        const QImage thumbnail = cardThumbnail(folder, style).toImage();
        EXPECT_EQ(thumbnail.size(), QSize(72, 40));
        for (const QImage& other : thumbnails)
            EXPECT_NE(thumbnail, other);
        thumbnails.push_back(thumbnail);
    }
    // A style out of range, whether negative or too large, gets exactly the fallback style's
    // pictures.
    for (int unknown : {-1, 10, 65535}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(cardThumbnail(folder, unknown).toImage(), thumbnails[kFallbackCardStyle]);
        EXPECT_EQ(cardBackground(folder, unknown).toImage(), cardBackground(folder, kFallbackCardStyle).toImage());
    }
}

TEST(CardPicturesTest, APngChunkLongerThanItsFileIsRefusedBeforeTheDecoderAllocatesIt)
{
    // Found by fuzzing: a text chunk after the end claiming 1.6 GB made the PNG
    // decoder clear that much memory before it failed.
    const test::TempDir dir;
    const std::string png = test::TempDir::contents(std::string(LORVANE_SOURCE_DIR) + "/cards/thumb04.png");
    // The unchanged file must decode first, so a failure on the second file can only come from the
    // appended bytes.
    ASSERT_TRUE(decodeCardPicture(dir.write("whole.png", png)));
    const std::string claim = std::string("\x60\x00\x00\x25", 4) + "tEXtdate:modify";
    EXPECT_FALSE(decodeCardPicture(dir.write("claims.png", png + claim)));
    // The thumbnail of style 0 in that folder still comes out at its full size.
    EXPECT_EQ(cardThumbnail(dir.path(), 0).size(), QSize(72, 40));
}

TEST(CardPicturesTest, AFolderWithoutPicturesGivesPlainCardsOfTheSameSize)
{
    const test::TempDir empty;
    // A folder with no pictures still gives a background and a thumbnail at the standard sizes.
    EXPECT_EQ(cardBackground(empty.path(), 0).size(), QSize(360, 200));
    EXPECT_EQ(cardThumbnail(empty.path(), 0).size(), QSize(72, 40));
}

} // namespace
} // namespace lv::tools
