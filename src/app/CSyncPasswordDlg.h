#pragma once
// The small dialog "同步" that asks for the CardDAV password when none is kept, with
// the offer to keep it.

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;

namespace lv::app {

// What the dialog returns on "确定".
struct SyncPasswordAnswer {
    std::string password; // GBK
    bool keep = false;
};

class CSyncPasswordDlg : public QDialog {
    Q_OBJECT
public:
    // Asks for the password of user on server (GBK).
    CSyncPasswordDlg(const std::string& server, const std::string& user, QWidget* parent = nullptr);

    // Returns the password typed and whether to keep it.
    SyncPasswordAnswer answer() const;

private:
    QLineEdit* password_ = nullptr;
    QCheckBox* keep_ = nullptr;
};

} // namespace lv::app
