/*
 * Drives the photo dialog against a real contact book kept in a temporary folder. SetUp writes a
 * two-row GBK book file and loads it, then creates the photoes folder and a dark green default
 * JPEG. Each test opens CPhotoDlg on a row and checks three things: the title, what the view
 * paints and what the buttons write back to the grid. FakePrompt stands in for file choosers and
 * message boxes, so a test queues its answers before clicking and reads afterwards what it was
 * shown. Modal windows are driven from zero-delay timers, which fire inside the event loop the
 * modal window runs.
 */
#include "app/CAddressBookDlg.h"
#include "app/CPhotoDlg.h"
#include "app/CPhotoView.h"
#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"
#include "ui/QtText.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridModel.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace lv::app {
namespace {

using Kind = test::FakePrompt::Kind;

// Returns the colour at the middle of what the view shows.
QColor middleOf(CPhotoView& view)
{
    // Grabs the widget as it paints itself, so the check covers what the view drew and not just
    // the file it read.
    const QImage shot = view.grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

// Each channel may be off by up to 23, since JPEG saving blurs flat colours: red (0xd0,0x20,0x20)
// read back as (0xc8,0x28,0x1c) differs by 8, 8 and 4 and still counts as near.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

// Saves a grab of a window where LORVANE_PHOTO_PNG_DIR names a folder, to look at.
void keepShot(QWidget& window, const char* name)
{
    // Does nothing unless the variable is set and non-empty, so ordinary runs write no files; the
    // image goes straight into that folder under the given name.
    if (const QByteArray dir = qgetenv("LORVANE_PHOTO_PNG_DIR"); !dir.isEmpty())
        window.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}

struct PhotoDlgTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    ui::grid::GridModel grid;
    // Members are built in declaration order, so dir, prompt and grid already exist when book is
    // constructed from them.
    book::ContactBook book{grid, prompt, dir.path()};
    // Red and blue differ by 0xb0 in both the red and blue channels, far beyond near()'s
    // tolerance, so one is never taken for the other.
    const QColor red{0xd0, 0x20, 0x20};
    const QColor blue{0x20, 0x40, 0xd0};

    void SetUp() override
    {
        // Row 1 has an empty photo field and row 2 names lu.jpg in its last field; the file must
        // exist before startupLoad reads it.
        dir.write("book.ctk", gbk("李小明,,,,,,,,,,,同学,\r\n陆星梅,,,,,,,,,,,朋友,lu.jpg\r\n"));
        book.Shape();
        book.startupLoad();
        // Only the folder is made: lu.jpg is absent unless a test writes it, which the
        // missing-photo test relies on.
        std::filesystem::create_directories(dir.file("photoes"));
        // The dark green that AMissingPhotoIsForgottenAndTheDefaultShown looks for in the view.
        writeJpeg(dir.file("defaultphoto.jpg"), Qt::darkGreen);
    }
    static void writeJpeg(const std::string& path, const QColor& colour)
    {
        // One flat colour fills the whole image, so any sampled pixel of the view shows it.
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(path), "JPG"));
    }
    QPushButton* button(CPhotoDlg& dialog, const char* name)
    {
        // Looks the button up by object name; the name goes into the failure message so a missing
        // one is identified.
        auto* b = dialog.findChild<QPushButton*>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Shows the dialog and waits until its view has loaded what it was sent to.
    static void showLoaded(QDialog& dialog, CPhotoView& view)
    {
        // The spy is attached before show(), so a loadFinished emitted while showing is not
        // missed.
        QSignalSpy loaded(&view, &CPhotoView::loadFinished);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(loaded.wait(10000));
        // The first argument of the first emission is the load's success flag.
        EXPECT_TRUE(loaded.front().front().toBool());
    }
};

TEST_F(PhotoDlgTest, ShowsTheContactsJpegUnderItsName)
{
    writeJpeg(dir.file("photoes/lu.jpg"), red);
    CPhotoDlg dialog(book, 2, prompt);
    // Row 2 is 陆星梅, so the title carries that name.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("查看陆星梅的相片"));
    showLoaded(dialog, dialog.view());
    // Retries for up to 5 s, since the view may paint some time after the load finishes.
    QTRY_VERIFY_WITH_TIMEOUT(near(middleOf(dialog.view()), red), 5000);
    keepShot(dialog, "photo-window.png");
}

TEST_F(PhotoDlgTest, AnAnimatedGifMoves)
{
    // A GIF stored under a .jpg name, so the view has to recognise the format from the content and
    // not from the extension.
    std::filesystem::copy_file(LORVANE_TEST_DATA "/photo/red-blue.gif", dir.file("photoes/lu.jpg"));
    CPhotoDlg dialog(book, 2, prompt);
    showLoaded(dialog, dialog.view());
    // Red, then blue, then red again shows that frames advance and the animation comes back round.
    QTRY_VERIFY_WITH_TIMEOUT(near(middleOf(dialog.view()), red), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(near(middleOf(dialog.view()), blue), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(near(middleOf(dialog.view()), red), 5000);
}

TEST_F(PhotoDlgTest, AMissingPhotoIsForgottenAndTheDefaultShown)
{
    // lu.jpg was never written, so merely opening the dialog clears the photo cell and points the
    // view at the default photo without marking the book modified.
    CPhotoDlg dialog(book, 2, prompt);
    EXPECT_EQ(dialog.view().location(), dir.file("defaultphoto.jpg"));
    EXPECT_EQ(grid.GetCellText(2, book::kColPhoto), "");
    EXPECT_FALSE(book.isModified());
    showLoaded(dialog, dialog.view());
    QTRY_VERIFY_WITH_TIMEOUT(near(middleOf(dialog.view()), QColor(Qt::darkGreen)), 5000);
}

TEST_F(PhotoDlgTest, TheButtonsSetRemoveAndExplain)
{
    // photoes/me.jpg already exists, so copying pics/me.jpg in has to take another name, and the
    // test expects me1.jpg.
    writeJpeg(dir.file("photoes/me.jpg"), blue);
    std::filesystem::create_directories(dir.file("pics"));
    writeJpeg(dir.file("pics/me.jpg"), red);
    CPhotoDlg dialog(book, 1, prompt);

    // nullopt answers the chooser as cancelled.
    prompt.files.push_back(std::nullopt);
    QTest::mouseClick(button(dialog, "setPhoto"), Qt::LeftButton);
    EXPECT_EQ(grid.GetCellText(1, book::kColPhoto), "") << "a cancelled chooser changes nothing";
    ASSERT_EQ(prompt.choices.size(), 1U);
    EXPECT_EQ(toUtf8(prompt.choices[0].title), "选择图片");

    prompt.files.push_back(dir.file("pics/me.jpg"));
    QTest::mouseClick(button(dialog, "setPhoto"), Qt::LeftButton);
    EXPECT_EQ(grid.GetCellText(1, book::kColPhoto), "me1.jpg");
    EXPECT_EQ(dialog.view().location(), dir.file("photoes/me1.jpg"));
    EXPECT_TRUE(book.isModified());

    QTest::mouseClick(button(dialog, "removePhoto"), Qt::LeftButton);
    EXPECT_EQ(grid.GetCellText(1, book::kColPhoto), "");
    EXPECT_EQ(dialog.view().location(), dir.file("defaultphoto.jpg"));
    // Removing clears only the cell and the view; the copied file stays on disk.
    EXPECT_TRUE(std::filesystem::exists(dir.file("photoes/me1.jpg")));

    QTest::mouseClick(button(dialog, "hint"), Qt::LeftButton);
    ASSERT_EQ(prompt.shown.back().kind, Kind::Message);
    EXPECT_EQ(prompt.shown.back().title, "提醒");
    EXPECT_EQ(prompt.shown.back().icon, PromptIcon::Information);
    EXPECT_TRUE(prompt.shown.back().text.starts_with("友情提醒您：\na:")) << prompt.shown.back().text;

    // Shown first, so the hidden state afterwards can only come from the back button.
    dialog.show();
    QTest::mouseClick(button(dialog, "back"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PhotoDlgTest, WithoutAContactTheButtonsAskNothingAndWriteNothing)
{
    // Row 0 is no contact, so the title has an empty name and set and remove must neither prompt
    // nor change the book.
    CPhotoDlg dialog(book, 0, prompt);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("查看的相片"));
    QTest::mouseClick(button(dialog, "setPhoto"), Qt::LeftButton);
    QTest::mouseClick(button(dialog, "removePhoto"), Qt::LeftButton);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_FALSE(book.isModified());
}

TEST_F(PhotoDlgTest, TheMainWindowsButtonOpensTheFocusRowsPhoto)
{
    writeJpeg(dir.file("photoes/lu.jpg"), red);
    CAddressBookDlg window(dir.path(), prompt, dir.file("registry.ini"));
    window.show();
    window.grid().MoveFocusTo(2, book::kColName);
    QString title;
    // mouseClick on the photo button blocks in the dialog's modal loop, and this timer fires
    // inside that loop while the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CPhotoDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        QTest::mouseClick(button(*dialog, "removePhoto"), Qt::LeftButton);
        QTest::mouseClick(button(*dialog, "back"), Qt::LeftButton);
    });
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("photoButton")), Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("查看陆星梅的相片"));
    // The removal made in the dialog reaches the main window's book, and its photo label then
    // reads 无.
    EXPECT_EQ(window.book().cell(2, book::kColPhoto), "");
    EXPECT_TRUE(window.book().isModified());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("photoLabel"))->text(), QStringLiteral("无"));
}

} // namespace
} // namespace lv::app
