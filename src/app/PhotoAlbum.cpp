/*
 * Maps a contact row's photo column to a picture file in the photo folder under the program
 * directory, and changes that column when a photo is set or removed. openPhoto tidies a name that
 * leads nowhere without touching the modified mark or the edit history, while setPhoto and
 * removePhoto each open one edit step and mark the book modified. Paths handed to the file system
 * are UTF-8 and the grid cells hold GBK, so names cross between them with toUtf8 and toGbk.
 */
#include "app/PhotoAlbum.h"

#include "base/FileIo.h"
#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "book/EditHistory.h"
#include "book/PhotoName.h"

#include <filesystem>
#include <system_error>

namespace lv::app {

namespace fs = std::filesystem;

std::string clashFreePhotoName(std::string_view name, std::string_view number)
{
    // Without a dot the whole name is the extension and the base is empty.
    const std::size_t dot = name.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? std::string_view{} : name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? name : name.substr(dot + 1);
    std::string out(base);
    out += number;
    out += '.';
    out += extension;
    return out;
}

FileChoice photoChoice()
{
    FileChoice choice;
    choice.title = gbk("选择图片");
    choice.filter = gbk("JPG图片(*.JPG)|*.JPG|GIF图片(*.GIF)|*.GIF|All Files (*.*)|*.*||");
    choice.confirmOverwrite = false;
    return choice;
}

std::string photoHintText()
{
    return gbk("友情提醒您：\n"
               "a:图片显示需要IE浏览器的支持！\n"
               "b:图片只允许*.JPG或*.GIF的图片文件格式;\n"
               "c:你设置联系人相片时，为防止相片文件的意外丢失，\n"
               "软件会自动将联系人相片的图片文件拷贝到软件安装主目录的photoes子目录下，\n"
               "删除相片时只是在通讯录中删除了，photoes目录下对应相片的图片文件依然存在。\n"
               "因此，建议您定期将通讯录中不再使用的相片文件从该photoes目录中删除！");
}

std::string PhotoAlbum::defaultPhoto() const
{
    return book_.dataPath(kDefaultPhotoName);
}

std::string PhotoAlbum::calendarPage() const
{
    return book_.dataPath(kCalendarPageName);
}

std::string PhotoAlbum::windowTitle(int row) const
{
    const std::string_view name = isContact(row) ? book_.cell(row, book::kColName) : std::string_view{};
    return gbk("查看") + std::string(name) + gbk("的相片");
}

bool PhotoAlbum::isContact(int row) const
{
    // While the book holds only its placeholder row, no row counts as a contact, whatever its
    // number.
    return row >= 1 && row <= book_.dataRowCount() && !book_.placeholder();
}

std::string PhotoAlbum::openPhoto(int row)
{
    if (!isContact(row))
        return defaultPhoto();
    const std::string name(book_.cell(row, book::kColPhoto));
    if (book::isBarePhotoName(name)) {
        // The cell is GBK and the path UTF-8; the error_code overload keeps a missing folder or
        // unreadable path from throwing and makes it count as no file.
        const std::string path = joinPath(book::photoFolder(book_.programDirectory()), toUtf8(name));
        std::error_code error;
        if (fs::is_regular_file(path, error))
            return path;
    }
    // Not marked modified: the name pointed at nothing, and saving it again loses nothing.
    // Nor is it a step to undo: it only tidies what a view found.
    if (!name.empty()) {
        const book::EditHistory::Pause quiet(book_.history());
        book_.grid().SetCellText(row, book::kColPhoto, "");
    }
    return defaultPhoto();
}

std::optional<std::string> PhotoAlbum::setPhoto(int row, const std::string& chosenPath)
{
    if (!isContact(row))
        return std::nullopt;
    const std::string folder = book::photoFolder(book_.programDirectory());
    std::error_code error;
    fs::create_directories(folder, error);

    const std::size_t slash = chosenPath.rfind('/');
    // Only '/' separates folder from file name; the directory keeps its trailing slash so it
    // equals folder + '/' when the picture already lies there, and a path without a slash counts
    // as outside the folder.
    const std::string directory = slash == std::string::npos ? std::string{} : chosenPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? chosenPath : chosenPath.substr(slash + 1);
    // The column holds GBK names, so the bare-name test is made on the converted name.
    if (!book::isBarePhotoName(toGbk(name)))
        return std::nullopt;
    std::string stored = name;
    // A picture already in the folder is only named; any other is copied in, and a
    // failed copy is not reported: the view then shows the missing file as it can.
    if (directory != folder + '/') {
        if (fs::exists(joinPath(folder, name), error))
            stored = clashFreePhotoName(name, toUtf8(book_.cell(row, book::kColNumber)));
        fs::copy_file(chosenPath, joinPath(folder, stored), fs::copy_options::overwrite_existing, error);
    }
    // The edit step, named after the contact, is opened before the cell changes and stays open
    // until the function returns.
    const book::EditStep step(book_.history(), gbk("设置相片 ") + std::string(book_.cell(row, book::kColName)));
    book_.grid().SetCellText(row, book::kColPhoto, toGbk(stored));
    book_.SetModified();
    // The returned path is the one in the photo folder, whether or not the copy succeeded.
    return joinPath(folder, stored);
}

std::optional<std::string> PhotoAlbum::removePhoto(int row)
{
    if (!isContact(row) || book_.cell(row, book::kColPhoto).empty())
        return std::nullopt;
    const book::EditStep step(book_.history(), gbk("删除相片 ") + std::string(book_.cell(row, book::kColName)));
    book_.grid().SetCellText(row, book::kColPhoto, "");
    book_.SetModified();
    return defaultPhoto();
}

} // namespace lv::app
