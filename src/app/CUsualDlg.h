#pragma once
// The frequent-contacts dialog: the names of usual.ctk that contacts still carry, to
// view, remove, reorder or pick anew. "退出" writes a changed list; the close box
// leaves the file as it was.

#include "exchange/UsualList.h"

#include <QDialog>

#include <functional>

class QListWidget;

namespace lv::book {
class ContactBook;
}

namespace lv::app {

class CUsualDlg : public QDialog {
    Q_OBJECT
public:
    // Views one data row's record (the main window's record dialog in view mode).
    using ViewRecord = std::function<void(int row)>;

    // Opens on usual.ctk of the book's program directory; a file that cannot be read
    // is reported and the list starts empty.
    CUsualDlg(book::ContactBook& book, ViewRecord viewRecord, QWidget* parent = nullptr);

    // Returns the list as it stands.
    const exchange::UsualList& list() const { return list_; }

private:
    void fill(int selected);
    int selectedIndex() const;
    void view();
    void pick();
    void remove();
    void move(bool up);
    void quit();

    exchange::UsualList list_;
    ViewRecord viewRecord_;
    QListWidget* names_ = nullptr;
};

} // namespace lv::app
