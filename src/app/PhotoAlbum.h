#pragma once
// The photo of a contact: a picture file in the photo folder named by the contact's
// photo column. Setting one copies the chosen picture into the folder, under a new
// name when the folder already has a picture of that name; removing one clears the
// column and leaves the file. The windows only show what this returns.

#include "base/Prompt.h"

#include <optional>
#include <string>
#include <string_view>

namespace lv::book {
class ContactBook;
}

namespace lv::app {

// The files supplied beside the program.
inline constexpr std::string_view kDefaultPhotoName = "defaultphoto.jpg";
inline constexpr std::string_view kCalendarPageName = "defaultpage.html";

// Returns the name a picture gets when the photo folder already has one of its name:
// the contact's running number before the last dot ("me.jpg", "7" gives "me7.jpg"),
// or the number, a dot and the whole name when there is no dot ("7.photo").
std::string clashFreePhotoName(std::string_view name, std::string_view number);

// Returns the chooser of 设置: "选择图片" over JPEG and GIF pictures.
FileChoice photoChoice();

// Returns the text of 提示 (GBK).
std::string photoHintText();

class PhotoAlbum {
public:
    explicit PhotoAlbum(book::ContactBook& book) : book_(book) {}

    // Returns the path of the picture shown for a contact without a photo.
    std::string defaultPhoto() const;
    // Returns the path of the calendar page.
    std::string calendarPage() const;
    // Returns true when row is a contact's: a data row, and not the placeholder row of
    // an empty book, which the next add fills.
    bool isContact(int row) const;
    // Returns the photo window's title for a row (GBK): "查看" + name + "的相片".
    std::string windowTitle(int row) const;

    // Returns the picture to show for a row as the window opens. A photo name whose
    // file is not in the photo folder, or that is no bare file name, is cleared without
    // marking the book modified, and the default photo is shown.
    std::string openPhoto(int row);
    // Gives a row the picture at chosenPath (a file-system path) and marks the book
    // modified; returns the picture to show, or nothing when row is no contact.
    std::optional<std::string> setPhoto(int row, const std::string& chosenPath);
    // Clears a row's photo name and marks the book modified; returns the picture to
    // show, or nothing when the row had no photo name.
    std::optional<std::string> removePhoto(int row);

private:
    book::ContactBook& book_;
};

} // namespace lv::app
