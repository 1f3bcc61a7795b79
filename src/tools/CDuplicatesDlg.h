#pragma once
// The dialog 查找重复联系人: one set of contacts that are probably one person at a
// time, side by side, one column per contact and one row per field, the values that
// differ from the kept contact's marked. The user picks the contact to keep, unticks
// those that are someone else, and merges or skips to the next set.

#include "tools/Duplicates.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace lv {
class Prompt;
}
namespace lv::book {
class ContactBook;
}

namespace lv::tools {

class CDuplicatesDlg : public QDialog {
    Q_OBJECT
public:
    // The most contacts of a set shown at once: a big book's common name can join
    // thousands, which no one compares side by side. The rest of the set follows.
    static constexpr std::size_t kMaxShown = 40;

    // Shows the first of the sets, found in book as it is now.
    CDuplicatesDlg(book::ContactBook& book, Prompt& prompt, DuplicateSets sets, QWidget* parent = nullptr);

    // Returns the index of the set shown.
    std::size_t currentSet() const { return current_; }
    // Returns the rows of the set shown, as the book now numbers them.
    const std::vector<int>& shownRows() const { return rows_; }
    // Makes the contact of column k the one kept.
    void setKept(int column);
    // Ticks or unticks the contact of column k.
    void setIncluded(int column, bool on);

private:
    // Shows the contacts of set k from its first-th on.
    void showSet(std::size_t k, std::size_t first = 0);
    void markDifferences();
    void merge();
    void next();
    int keptColumn() const;
    bool included(int column) const;
    // Returns where a row found before the merges now lies.
    int rowNow(int rowBefore) const;

    book::ContactBook& book_;
    Prompt& prompt_;
    DuplicateSets sets_;
    std::size_t current_ = 0;
    std::size_t first_ = 0; // the set's first contact shown
    std::vector<int> rows_;
    std::vector<int> removed_; // rows removed by merges, as numbered before any merge, sorted

    QLabel* position_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* merge_ = nullptr;
    QPushButton* skip_ = nullptr;
};

} // namespace lv::tools
