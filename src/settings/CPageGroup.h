#pragma once
// The groups page: the group list drawn with each group's icon, the icon chooser of
// fifteen, whether the main list shows group icons, and renaming, adding, deleting
// and moving groups. Renaming and deleting change the contacts at once.

#include "book/Groups.h"
#include "settings/CPropertyPage.h"

class QCheckBox;
class QComboBox;
class QListWidget;

namespace lv::ui::grid {
struct ImageList;
}

namespace lv::settings {

class CPageGroup : public CPropertyPage {
    Q_OBJECT
public:
    // icons are the sixteen group pictures, as the main window shows them.
    CPageGroup(book::ContactBook& book, const ui::grid::ImageList& icons, QWidget* parent = nullptr);

    // The new-group dialog the page runs; by default CNewGroupDlg over the page.
    book::GroupsPage::NameDialog nameDialog;

    // Returns the page without its window.
    const book::GroupsPage& groups() const { return page_; }

    void OnOK() override;

protected:
    void OnInitPage() override;

private:
    // Shows the page's list and selection again.
    void showList();
    void act(void (book::GroupsPage::*operation)());

    book::GroupsPage page_;
    const ui::grid::ImageList& icons_;
    QListWidget* list_ = nullptr;
    QComboBox* chooser_ = nullptr;
    QCheckBox* display_ = nullptr;
};

} // namespace lv::settings
