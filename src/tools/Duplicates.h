#pragma once
// Contacts that are probably one person, and merging them into one. Two contacts are
// joined when they share a name, a mobile number or an e-mail address, each compared
// by its own key below; a set is everything joined to something else in it, so a
// contact sharing a name with one and a mobile number with another joins all three.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lv::book {
class ContactBook;
}

namespace lv::tools {

// The keys contacts are joined by; an empty key joins nothing.
// Returns the name without leading and trailing blanks, compared byte for byte.
std::string_view nameKey(std::string_view name);
// Returns the mobile number's digits, without a leading +86 or 0086: "+86 139-0000-1111",
// "0086 13900001111" and "139 0000 1111" are one number.
std::string mobileKey(std::string_view mobile);
// Returns the address without leading and trailing blanks, its ASCII letters
// lower-cased (double-byte characters stay whole).
std::string emailKey(std::string_view email);

// The sets found in a book: the rows of every set one after the other, each set in
// table order, the sets ordered by their first row.
class DuplicateSets {
public:
    DuplicateSets() = default;
    DuplicateSets(std::vector<int> rows, std::vector<std::size_t> starts)
        : rows_(std::move(rows)), starts_(std::move(starts))
    {
    }

    // Returns the number of sets.
    std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    bool empty() const { return size() == 0; }
    // Returns the rows of set k, in table order.
    std::span<const int> set(std::size_t k) const
    {
        return std::span<const int>(rows_).subspan(starts_[k], starts_[k + 1] - starts_[k]);
    }
    // Returns the number of contacts in all sets.
    std::size_t contacts() const { return rows_.size(); }

private:
    std::vector<int> rows_;
    std::vector<std::size_t> starts_; // one more than the sets: where each begins, then the end
};

// Returns the sets of two or more data rows of the book joined by name, mobile number or
// e-mail. progress(done, total) is told how far the work is and may stop it by
// returning false; the sets are then empty.
DuplicateSets findDuplicateSets(const book::ContactBook& book,
                                const std::function<bool(std::int64_t, std::int64_t)>& progress = {});

// A contact's fields, columns 1 to 13 of its row.
using ContactFields = std::array<std::string, 13>;

// Returns the fields of a data row.
ContactFields fieldsOf(const book::ContactBook& book, int row);

// Returns the contact kept with the others merged into it: an empty field is filled
// from the first of the others that has it; every other value that differs from what
// the field then holds is kept as a "合并:" entry of the remark, labelled with its
// column's title, once per column and value, so nothing is lost.
ContactFields mergeFields(const ContactFields& kept, const std::vector<ContactFields>& others);

// Merges the rows others into row kept as mergeFields does, removes the others and marks
// the book modified, all as one step of the book's history. Photo files stay where they are: the remark names every photo
// that is no longer the contact's own. Returns the kept contact's row after the removal.
int mergeRows(book::ContactBook& book, int kept, const std::vector<int>& others);

} // namespace lv::tools
