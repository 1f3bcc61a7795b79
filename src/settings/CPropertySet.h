#pragma once
// The settings sheet "设置": seven pages in tabs (interface, phone cards, groups,
// password, system, business cards, sync) with OK and Cancel and no Apply. OK writes
// the pages that were shown, once every one of them can be; Cancel writes nothing,
// though what the groups, password and system pages did at once stays done.

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QTabWidget;

namespace lv {
class Prompt;
}

namespace lv::book {
class ContactBook;
}

namespace lv::ui::grid {
class CGridCtrl;
struct ImageList;
} // namespace lv::ui::grid

namespace lv::settings {

class CPropertyPage;
class CPageUI;

// What the pages act on: the main window's table and grid, its group icons, the
// prompt, the password store file and the program itself.
struct SheetContext {
    book::ContactBook& book;
    ui::grid::CGridCtrl& grid;
    const ui::grid::ImageList& groupIcons;
    Prompt& prompt;
    std::string registryFile;
    std::string executable; // full path, for the shortcuts
    // Puts the skin of a window style on the main window now; false when it did not load.
    std::function<bool(int windowStyle)> loadSkin;
    // Ends the program with a code when the password store failed; the window offers
    // to save a modified book first.
    std::function<void(int code)> endProgram;
};

class CPropertySet : public QDialog {
    Q_OBJECT
public:
    CPropertySet(SheetContext context, QWidget* parent = nullptr);
    ~CPropertySet() override;

    // Returns the pages in tab order.
    const std::vector<CPropertyPage*>& pages() const { return pages_; }
    // Returns the list colour scheme chosen on the interface page.
    int listStyle() const;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onPageChanged(int index);

    SheetContext context_;
    QTabWidget* tabs_ = nullptr;
    CPageUI* uiPage_ = nullptr;
    std::vector<CPropertyPage*> pages_;
};

} // namespace lv::settings
