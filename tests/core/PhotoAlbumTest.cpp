/*
 * Tests the contact book's photo album and the photo-name helpers it uses. PhotoAlbum works on the
 * book from BookFixture. setPhoto copies a chosen picture into the photoes folder of the fixture
 * directory, renames it through clashFreePhotoName when the name is taken, and writes the bare
 * name in GBK into the photo column. openPhoto and removePhoto map that cell back to a file in the
 * folder, or to defaultphoto.jpg. isBarePhotoName decides which cell texts may be joined to the
 * folder path. The cases tried with rows that have no contact, in a book holding only its
 * placeholder, leave the grid and the folder unchanged.
 */
#include "app/PhotoAlbum.h"
#include "base/Gbk.h"
#include "book/PhotoName.h"
#include "support/BookFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lv::app {
namespace {

namespace fs = std::filesystem;

TEST(PhotoNameTest, ClashingNameTakesTheRunningNumberBeforeTheLastDot)
{
    struct Case {
        const char* name;
        const char* number;
        const char* expected;
        const char* why;
    } const cases[] = {
        {"me.jpg", "7", "me7.jpg", "the example of the rules"},
        {"photo", "7", "7.photo", "no dot: the whole name is the extension"},
        {"a.b.gif", "12", "a.b12.gif", "only the last dot splits"},
        {".jpg", "3", "3.jpg", "an empty base"},
        {"me.", "4", "me4.", "an empty extension keeps its dot"},
    };
    // The number goes in before the last dot. With no dot it goes in front, with a dot added:
    // "photo" and "7" give "7.photo".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(clashFreePhotoName(c.name, c.number), c.expected);
    }
}

TEST(PhotoNameTest, OnlyABareFileNameIsAPhotoName)
{
    // A bare name is a single path part: not empty, not . or .., with no '/' or '\' and no zero
    // byte. A byte 0x5C that trails a double-byte character does not count as a backslash.
    struct Case {
        std::string name;
        bool bare;
        const char* why;
    } const cases[] = {
        {"me.jpg", true, "a plain name"},
        {gbk("陆星梅.jpg"), true, "double-byte characters"},
        {std::string("\x81\x5C.jpg"), true, "a trail byte 0x5C is no backslash"},
        {"..jpg", true, "dots inside a name go nowhere"},
        {"", false, "empty"},
        {".", false, "the folder itself"},
        {"..", false, "the folder above"},
        {"../lorv.ini", false, "climbs out of the folder"},
        {"/etc/passwd", false, "an absolute path"},
        {"sub/me.jpg", false, "a folder part"},
        {"..\\book.ctk", false, "a backslash separates folders where the book came from"},
        {std::string("me\0.jpg", 7), false, "a zero byte would cut the path short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(book::isBarePhotoName(c.name), c.bare);
    }
}

struct PhotoAlbumTest : test::BookFixture {
    PhotoAlbum album{book};
    std::string folder() const { return dir.file("photoes"); }
    std::string inFolder(const std::string& name) const { return folder() + "/" + name; }
    std::string photoCell(int row) const { return toUtf8(grid.GetCellText(row, book::kColPhoto)); }
    // Cells hold GBK, so the helpers convert to and from UTF-8.
    void setPhotoCell(int row, const std::string& utf8) { grid.SetCellText(row, book::kColPhoto, toGbk(utf8)); }

    // Writes a picture outside the program directory and returns its path.
    std::string outsidePicture(const std::string& name, const std::string& bytes)
    {
        fs::create_directories(dir.file("pics"));
        return dir.write("pics/" + name, bytes);
    }
    void putInFolder(const std::string& name, const std::string& bytes)
    {
        fs::create_directories(folder());
        dir.write("photoes/" + name, bytes);
    }
};

TEST_F(PhotoAlbumTest, ANewPictureIsCopiedIntoTheFolderCreatedForIt)
{
    startWithContacts(3);
    const std::string chosen = outsidePicture("me.jpg", "JPEG one");

    // setPhoto returns the path it copied to, while the cell gets only the bare name. The book is
    // marked modified, and its status pane asks for a save.
    EXPECT_EQ(album.setPhoto(2, chosen), inFolder("me.jpg"));
    EXPECT_EQ(photoCell(2), "me.jpg");
    EXPECT_EQ(test::TempDir::contents(inFolder("me.jpg")), "JPEG one");
    EXPECT_TRUE(book.isModified());
    EXPECT_EQ(toUtf8(book.pane0()), "  通讯录已修改，请保存");
}

TEST_F(PhotoAlbumTest, ANameTakenInTheFolderGetsTheRunningNumber)
{
    startWithContacts(7);
    putInFolder("me.jpg", "someone else");
    putInFolder("me7.jpg", "stale copy");
    const std::string chosen = outsidePicture("me.jpg", "mine");

    // me.jpg is taken, so the copy gets the running number, 7 in this book, and becomes me7.jpg.
    // An existing me7.jpg is overwritten, not numbered again.
    EXPECT_EQ(album.setPhoto(7, chosen), inFolder("me7.jpg"));
    EXPECT_EQ(photoCell(7), "me7.jpg");
    EXPECT_EQ(test::TempDir::contents(inFolder("me.jpg")), "someone else");
    EXPECT_EQ(test::TempDir::contents(inFolder("me7.jpg")), "mine") << "a file of the new name is replaced";
}

TEST_F(PhotoAlbumTest, APictureWithoutADotClashesIntoNumberDotName)
{
    startWithContacts(7);
    putInFolder("photo", "old");
    EXPECT_EQ(album.setPhoto(7, outsidePicture("photo", "new")), inFolder("7.photo"));
    EXPECT_EQ(photoCell(7), "7.photo");
}

TEST_F(PhotoAlbumTest, APictureAlreadyInTheFolderIsNamedAndNotCopied)
{
    startWithContacts(2);
    putInFolder("lu.gif", "GIF89a");
    // A picture already in the folder only sets the cell; the folder still holds one file.
    EXPECT_EQ(album.setPhoto(1, inFolder("lu.gif")), inFolder("lu.gif"));
    EXPECT_EQ(photoCell(1), "lu.gif");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);
}

TEST_F(PhotoAlbumTest, AChineseFileNameIsStoredInGbk)
{
    startWithContacts(1);
    // value() throws bad_optional_access if setPhoto returned nothing, which fails the test.
    album.setPhoto(1, outsidePicture("陆星梅.jpg", "x")).value();
    EXPECT_EQ(grid.GetCellText(1, book::kColPhoto), gbk("陆星梅.jpg"));
    EXPECT_EQ(album.openPhoto(1), inFolder("陆星梅.jpg"));
}

TEST_F(PhotoAlbumTest, OpeningShowsThePhotoOrClearsANameWithoutItsFile)
{
    startWithContacts(3);
    putInFolder("here.jpg", "x");
    dir.write("book-side.jpg", "outside the folder");
    setPhotoCell(1, "here.jpg");
    setPhotoCell(2, "gone.jpg");
    setPhotoCell(3, "../book-side.jpg");

    EXPECT_EQ(album.openPhoto(1), inFolder("here.jpg"));
    EXPECT_EQ(photoCell(1), "here.jpg");
    // A name whose file is missing opens the default photo and is cleared from the cell.
    EXPECT_EQ(album.openPhoto(2), dir.file("defaultphoto.jpg"));
    EXPECT_EQ(photoCell(2), "");
    EXPECT_EQ(album.openPhoto(3), dir.file("defaultphoto.jpg")) << "a name that leaves the folder is refused";
    EXPECT_EQ(photoCell(3), "");
    // Clearing names in openPhoto does not mark the book as modified.
    EXPECT_FALSE(book.isModified());
}

TEST_F(PhotoAlbumTest, RemovingClearsTheNameAndKeepsTheFile)
{
    startWithContacts(2);
    putInFolder("lu.jpg", "x");
    setPhotoCell(1, "lu.jpg");

    // A row with no photo name returns nullopt and changes nothing.
    EXPECT_EQ(album.removePhoto(2), std::nullopt) << "no photo: nothing happens";
    EXPECT_FALSE(book.isModified());
    // Removing returns the default photo and clears the cell, but the file stays in the folder.
    EXPECT_EQ(album.removePhoto(1), dir.file("defaultphoto.jpg"));
    EXPECT_EQ(photoCell(1), "");
    EXPECT_TRUE(book.isModified());
    EXPECT_TRUE(fs::exists(inFolder("lu.jpg")));
}

TEST_F(PhotoAlbumTest, WithoutAContactNothingIsWritten)
{
    startWithContacts(0);
    ASSERT_TRUE(book.placeholder());
    const std::string chosen = outsidePicture("me.jpg", "x");
    // -1, the title row 0, the placeholder row 1 and row 2 beyond the book all act alike.
    for (const int row : {-1, 0, 1, 2}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(album.setPhoto(row, chosen), std::nullopt);
        EXPECT_EQ(album.removePhoto(row), std::nullopt);
        EXPECT_EQ(album.openPhoto(row), dir.file("defaultphoto.jpg"));
        EXPECT_EQ(toUtf8(album.windowTitle(row)), "查看的相片");
    }
    EXPECT_FALSE(book.isModified());
    EXPECT_FALSE(fs::exists(inFolder("me.jpg")));
}

TEST_F(PhotoAlbumTest, TheTitleNamesTheContact)
{
    startWithContacts(2);
    // The title names the contact of row 2.
    EXPECT_EQ(toUtf8(album.windowTitle(2)), "查看人2的相片");
    EXPECT_EQ(album.calendarPage(), dir.file("defaultpage.html"));
}

} // namespace
} // namespace lv::app
