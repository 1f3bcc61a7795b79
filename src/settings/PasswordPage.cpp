/*
 * Handles the password settings: reads the stored value once, then sets, changes or removes it
 * straight away through the password store, reporting the outcome with a prompt. A false return
 * always means the store failed; a cancel or a user mistake returns true after a message.
 */
#include "settings/PasswordPage.h"

#include "base/Gbk.h"
#include "base/Prompt.h"
#include "settings/PasswordStore.h"
#include "settings/RegistryStore.h"

#include <string_view>

namespace lv::settings {

PasswordPage::PasswordPage(CRegistryStore& store, Prompt& prompt) : store_(store), prompt_(prompt) {}

bool PasswordPage::Load()
{
    // Load fails when the key can be neither opened nor read, and held_ is then left unchanged.
    store_.open(RegistryRoot::LocalMachine, std::string(kPasswordKeyPath));
    if (!store_.load())
        return false;
    held_ = store_.getString(kPasswordValueName);
    return true;
}

std::string PasswordPage::statusText() const
{
    return gbk(protectedByPassword() ? "当前有密码保护!" : "当前没有任何密码保护!");
}

bool PasswordPage::Set(const PasswordDialog& dialog)
{
    const bool changing = protectedByPassword();
    // When changing, each failure message adds that the old password stays in use.
    const std::string suffix = changing ? gbk("继续使用旧密码!") : std::string();
    // A missing dialog or a cancel counts as success, because the store was not touched.
    if (!dialog)
        return true;
    const std::optional<PasswordEntry> entry = dialog(changing);
    if (!entry)
        return true;
    // checkPassword accepts either a hash or an older clear-text value.
    if (changing && !checkPassword(held_, entry->oldText)) {
        tell(gbk("旧密码输入错误,设置新密码失败!") + suffix);
        return true;
    }
    if (entry->newText.empty() || entry->confirmed.empty()) {
        tell(gbk("密码不能为空,设置密码失败!") + suffix);
        return true;
    }
    if (entry->newText != entry->confirmed) {
        tell(gbk("您两次输入的密码不一致,设置密码失败!") + suffix);
        return true;
    }
    if (!setPassword(store_, entry->newText))
        return false;
    // Reads the value back from the store so that held_ holds the new hash.
    held_ = store_.getString(kPasswordValueName);
    tell(gbk("设置密码成功!"));
    return true;
}

bool PasswordPage::Remove()
{
    if (!protectedByPassword())
        return true;
    // An empty password stores an empty value, which protectedByPassword treats as no password.
    if (!setPassword(store_, std::string_view()))
        return false;
    held_.clear();
    tell(gbk("取消密码成功!"));
    return true;
}

void PasswordPage::tell(const std::string& text) { prompt_.message(text, gbk("提醒"), PromptIcon::Information); }

} // namespace lv::settings
