#pragma once
// The import dialog: which kind of file to import, whether the desktop's default
// address book is meant, and whether the contacts replace the table or go behind it.
// It only asks; the main window runs the import it chose.

#include "exchange/Import.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace lv::exchange {

class CImportDlg : public QDialog {
    Q_OBJECT
public:
    explicit CImportDlg(QWidget* parent = nullptr);

    // Returns the chosen kind of file, none before one was chosen.
    std::optional<ImportType> type() const;
    // Returns whether "默认文件" is ticked.
    bool defaultFile() const;
    // Returns replace or append as chosen.
    ImportMode mode() const;

private:
    void typeChosen();

    std::optional<ImportType> type_;
    QListWidget* types_ = nullptr;
    QLabel* help_ = nullptr;
    QCheckBox* defaultFile_ = nullptr;
    QRadioButton* replace_ = nullptr;
    QRadioButton* append_ = nullptr;
    QPushButton* import_ = nullptr;
};

} // namespace lv::exchange
