#pragma once
// The export dialog: the ticked fields and the chosen group written as a text file, an
// HTML page, an Excel workbook or vCards, and the group's e-mail addresses to a file
// or the clipboard. It stays open after each export, so several can follow; "返回"
// closes it. Everything is written by the exports of the core.

#include "exchange/Export.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QListWidget;

namespace lv::book {
class ContactBook;
}

namespace lv::exchange {

class CExportDlg : public QDialog {
    Q_OBJECT
public:
    // Opens with every field ticked and a copy of the main window's group box, its
    // first entry chosen.
    explicit CExportDlg(book::ContactBook& book, QWidget* parent = nullptr);

    // Returns what the dialog would export now: the ticked columns in list order and
    // the chosen group.
    ExportSelection selection() const;

private:
    void exportFile(ExportKind kind);
    ExportResult write(ExportKind kind, const ExportSelection& selection, const std::string& path);
    void emailToClipboard();

    book::ContactBook& book_;
    std::vector<std::string> groupNames_; // GBK, as the group box held them
    QListWidget* fields_ = nullptr;
    QComboBox* groups_ = nullptr;
};

} // namespace lv::exchange
