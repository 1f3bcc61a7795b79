#pragma once
// The record dialog: one contact's twelve fields in a two-column grid, to view, change
// or add; with "再添" to add several contacts in a row, buttons to dial, mail, open the
// home page, start QQ and read or write a long remark.

#include "app/RecordEditing.h"

#include <QDialog>

#include <functional>
#include <string>

class QPushButton;

namespace lv::book {
class ContactBook;
}
namespace lv::ui::grid {
class CGridCtrl;
}

namespace lv::app {

class ContactActions;

class CRecordDlg : public QDialog {
    Q_OBJECT
public:
    // Opens in a mode on row (the current record for view and modify; for add, the row
    // the new contact goes after).
    CRecordDlg(book::ContactBook& book, RecordEditing& editing, ContactActions& actions, RecordMode mode, int row,
               QWidget* parent = nullptr);

    // Returns the twelve values as they stand in the dialog's grid.
    RecordValues values() const;
    // Returns the dialog's grid.
    ui::grid::CGridCtrl* grid() const { return grid_; }

    // Called with a help topic when the dial dialog asks for help.
    static void setHelpHandler(std::function<void(int topic, QWidget* asker)> handler);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startAtFirstField();
    void onOk();
    void onAddAgain();
    void onDial(int valueRow);
    void onRemark();
    void onValueDoubleClicked(int row, int col);
    bool refuseComma();
    QPushButton* sideButton(const QString& icon, const QString& tip, const char* name);

    book::ContactBook& book_;
    RecordEditing& editing_;
    ContactActions& actions_;
    RecordMode mode_;
    int row_;
    ui::grid::CGridCtrl* grid_ = nullptr;
    std::string mailAtOpen_;
    std::string homePageAtOpen_;
    bool shownOnce_ = false;
};

// Runs the record dialog and applies its values on OK (modify writes the row, add adds
// after row). Returns the dialog's result code.
int runRecordDialog(book::ContactBook& book, RecordEditing& editing, ContactActions& actions, RecordMode mode,
                    int row, QWidget* parent);

} // namespace lv::app
