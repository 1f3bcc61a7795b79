#pragma once
// The sync page "同步": the CardDAV server, the user and password, the address book
// (found by "测试连接" or typed), whether plain HTTP is allowed, and the minutes between
// timed syncs. OK writes the keys, and the password when it was typed; a kept password
// shows as a placeholder, never as itself.

#include "exchange/CardDav.h"
#include "settings/CPropertyPage.h"
#include "settings/SyncPage.h"

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace lv {
class Prompt;
}

namespace lv::settings {

class CPageSync : public CPropertyPage {
    Q_OBJECT
public:
    // Works on lorv.ini and the password store of programDirectory; messages go through prompt.
    CPageSync(const std::string& programDirectory, Prompt& prompt, QWidget* parent = nullptr);

    // Finds the account's address books for "测试连接"; by default a CardDAV client's discovery.
    std::function<exchange::carddav::Discovery(const exchange::carddav::Account&)> discover;

    bool canAccept() override;
    void OnOK() override;

protected:
    void OnInitPage() override;

private:
    // Returns the keys as the fields show them.
    book::SyncSettings form() const;
    // Returns the password typed, or nullopt when the field was not edited.
    std::optional<std::string> typedPassword() const;
    void testConnection();

    SyncPage page_;
    Prompt& prompt_;
    QLineEdit* server_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QComboBox* addressBook_ = nullptr;
    QCheckBox* allowPlain_ = nullptr;
    QSpinBox* interval_ = nullptr;
    bool passwordEdited_ = false;
};

} // namespace lv::settings
