#pragma once
// The About dialog: the program's picture, name and version.

#include <QDialog>

namespace lv::app {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace lv::app
