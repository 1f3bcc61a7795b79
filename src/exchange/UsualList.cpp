/*
 * Keeps the frequent-contact list as a vector of names read from usual.ctk in the book's data
 * path, tied to contacts only by equality with a data row's name cell. open() loads the file and
 * drops names that no row carries. remove, moveUp, moveDown and setPicked edit the vector and set
 * the modified flag. save() writes the file only while that flag is set and clears it on success.
 * Row lookups scan the table on each call, so they follow the book's current rows.
 */
#include "exchange/UsualList.h"

#include "book/ContactBook.h"

#include <string_view>
#include <unordered_set>

namespace lv::exchange {

namespace {

const char* const kUsualFile = "usual.ctk";

} // namespace

FileResult readUsualNames(const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    FileBuffer file;
    const FileResult read = readWholeFile(path, file);
    if (!read.ok())
        return read;
    const std::string_view text = file.view();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // next is taken before end is trimmed. With no line feed left it jumps to the end of the
        // text, so a last line without a feed still becomes a name, while a text ending in a feed
        // adds no trailing empty name: "a\r\nb" gives "a" and "b".
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start && text[end - 1] == '\r')
            --end;
        names.emplace_back(text.substr(start, end - start));
        start = next;
    }
    return read;
}

FileResult writeUsualNames(const std::string& path, const std::vector<std::string>& names)
{
    AtomicFile file(path);
    if (const FileResult opened = file.open(); !opened.ok())
        return opened;
    for (const auto& name : names) {
        file.write(name);
        file.write("\r\n");
    }
    return file.commit();
}

UsualList::UsualList(book::ContactBook& book) : book_(book) {}

void UsualList::open()
{
    const std::string path = book_.dataPath(kUsualFile);
    // On failure the error goes through the book's prompt and the list is empty, so the filtering
    // below simply keeps nothing.
    if (const FileResult read = readUsualNames(path, names_); !read.ok()) {
        names_.clear();
        reportFileError(book_.prompt(), path, read.error);
    }
    // Every data row's name, rows 1 through dataRowCount, gathered once so each listed name costs
    // one lookup instead of a table scan.
    std::unordered_set<std::string_view> contacts;
    for (int r = 1; r <= book_.dataRowCount(); ++r)
        contacts.insert(book_.cell(r, book::kColName));
    // Repeated names that a row still has are all kept. Dropping names is no change, because the
    // file keeps them until the next write.
    std::erase_if(names_, [&](const std::string& name) { return !contacts.contains(name); });
    modified_ = false;
}

std::vector<int> UsualList::rowsOf(int index) const
{
    std::vector<int> rows;
    if (index < 0 || index >= static_cast<int>(names_.size()))
        return rows;
    const std::string& name = names_[static_cast<std::size_t>(index)];
    for (int r = 1; r <= book_.dataRowCount(); ++r)
        if (book_.cell(r, book::kColName) == name)
            rows.push_back(r);
    return rows;
}

void UsualList::remove(int index)
{
    if (index < 0 || index >= static_cast<int>(names_.size()))
        return;
    names_.erase(names_.begin() + index);
    modified_ = true;
}

int UsualList::moveUp(int index)
{
    // Index 0 cannot move up, and an index out of range comes back unchanged. With three names,
    // moveUp(2) swaps places 2 and 1 and returns 1.
    if (index < 1 || index >= static_cast<int>(names_.size()))
        return index;
    std::swap(names_[static_cast<std::size_t>(index)], names_[static_cast<std::size_t>(index - 1)]);
    modified_ = true;
    return index - 1;
}

int UsualList::moveDown(int index)
{
    if (index < 0 || index + 1 >= static_cast<int>(names_.size()))
        return index;
    std::swap(names_[static_cast<std::size_t>(index)], names_[static_cast<std::size_t>(index + 1)]);
    modified_ = true;
    return index + 1;
}

std::vector<UsualPick> UsualList::pickerItems() const
{
    const std::unordered_set<std::string_view> listed(names_.begin(), names_.end());
    std::vector<UsualPick> items;
    items.reserve(static_cast<std::size_t>(book_.dataRowCount()));
    for (int r = 1; r <= book_.dataRowCount(); ++r) {
        const std::string_view name = book_.cell(r, book::kColName);
        items.push_back({std::string(name), listed.contains(name)});
    }
    return items;
}

void UsualList::setPicked(const std::vector<UsualPick>& items)
{
    names_.clear();
    for (const auto& item : items)
        if (item.ticked)
            names_.push_back(item.name);
    // Set even when the ticks match the old list, so save() writes.
    modified_ = true;
}

bool UsualList::save()
{
    // An unchanged list writes nothing and counts as saved.
    if (!modified_)
        return true;
    const std::string path = book_.dataPath(kUsualFile);
    const FileResult written = writeUsualNames(path, names_);
    if (!written.ok()) {
        reportFileError(book_.prompt(), path, written.error);
        return false;
    }
    // Cleared only after a successful write, so after a failure the list stays modified and a
    // later save tries again.
    modified_ = false;
    return true;
}

} // namespace lv::exchange
