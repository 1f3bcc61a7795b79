#pragma once
// The password settings page without its window: it holds the stored password value
// as read when the page opened and sets, changes or removes it at once, telling the
// user the outcome. A store that can be neither read nor created is returned as a
// failure the window must end the program on.

#include <functional>
#include <optional>
#include <string>

namespace lv {
class Prompt;
}

namespace lv::settings {

class CRegistryStore;

// What the password dialog returns on "确定" (GBK texts).
struct PasswordEntry {
    std::string oldText;
    std::string newText;
    std::string confirmed;
};

class PasswordPage {
public:
    // The password dialog, in change mode (the old password asked for) or set mode;
    // nullopt when cancelled.
    using PasswordDialog = std::function<std::optional<PasswordEntry>(bool changeMode)>;

    PasswordPage(CRegistryStore& store, Prompt& prompt);

    // Reads the stored value; false when the store failed.
    [[nodiscard]] bool Load();
    // Sets a password, or changes the one there; false when the store failed.
    [[nodiscard]] bool Set(const PasswordDialog& dialog);
    // Removes the password without asking; false when the store failed.
    [[nodiscard]] bool Remove();

    // Returns whether a password is set.
    bool protectedByPassword() const { return !held_.empty(); }
    // Returns the status text (GBK): "当前有密码保护!" or "当前没有任何密码保护!".
    std::string statusText() const;

private:
    void tell(const std::string& text);

    CRegistryStore& store_;
    Prompt& prompt_;
    std::string held_; // the stored value: a hash, or a password an older version kept
};

} // namespace lv::settings
