/*
 * Checks sync server addresses and backs the sync settings page. Load reads the settings and notes
 * whether the secret store holds a password for that server and user. Accept trims and writes the
 * settings, then saves, erases or moves the stored password. It then refreshes loaded_ and
 * passwordKept_ for the next call. Errors come back as GBK text, empty on success.
 */
#include "settings/SyncPage.h"

#include "base/FileResult.h"
#include "base/Gbk.h"
#include "base/Text.h"

namespace lv::settings {

namespace {

// Covers bytes 0x00 to 0x20 and DEL; bytes of 0x80 and above, as in GBK text, pass.
bool isSpaceOrControl(unsigned char c) { return c <= 0x20 || c == 0x7F; }

bool sameAccount(const book::SyncSettings& a, const book::SyncSettings& b)
{
    return a.server == b.server && a.user == b.user;
}

} // namespace

std::string checkServerAddress(std::string_view address)
{
    address = text::trimSpace(address);
    if (address.empty())
        return {};
    for (const char c : address)
        if (isSpaceOrControl(static_cast<unsigned char>(c)))
            return gbk("服务器地址中不能有空格。");
    std::string_view rest = address;
    if (const std::size_t scheme = address.find("://"); scheme != std::string_view::npos) {
        const std::string_view name = address.substr(0, scheme);
        if (!text::equalsNoCase(name, "https") && !text::equalsNoCase(name, "http"))
            return gbk("服务器地址须以 https:// 或 http:// 开头。");
        rest = address.substr(scheme + 3);
    }
    if (rest.empty() || rest.front() == '/' || rest.front() == ':')
        return gbk("服务器地址中缺少主机名。");
    return {};
}

SyncPage::SyncPage(std::string programDirectory, platform::SecretStore::Backend backend)
    : programDir_(std::move(programDirectory)), store_(programDir_, backend)
{
}

void SyncPage::Load()
{
    loaded_ = book::Settings(programDir_).syncSettings();
    // Without a server no lookup is made and no password counts as kept.
    passwordKept_ = !loaded_.server.empty() && store_.load(loaded_.server, loaded_.user).has_value();
}

std::optional<std::string> SyncPage::keptPassword(const book::SyncSettings& account)
{
    // A server or user differing from the loaded one gives nullopt, so a password is offered only
    // for the account it was saved with.
    if (!passwordKept_ || !sameAccount(account, loaded_))
        return std::nullopt;
    return store_.load(loaded_.server, loaded_.user);
}

std::string SyncPage::Accept(book::SyncSettings sync, const std::optional<std::string>& typed)
{
    sync.server = std::string(text::trimSpace(sync.server));
    sync.user = std::string(text::trimSpace(sync.user));
    sync.addressBook = std::string(text::trimSpace(sync.addressBook));
    const book::Settings settings(programDir_);
    // The settings are written first; when that fails, the stored password is left untouched.
    if (!settings.writeSyncSettings(sync))
        return gbk("无法写入设置文件") + quotedPath(settings.path()) + gbk("。");

    std::string failed;
    // An empty typed password means clear the stored one; nullopt means leave it as it is.
    if (typed && typed->empty()) {
        if (passwordKept_ && !store_.erase(loaded_.server, loaded_.user))
            failed = store_.error();
    } else if (typed) {
        // The settings are already written, but the password is not saved.
        if (sync.server.empty())
            return gbk("没有服务器地址，密码未保存。");
        if (!store_.save(sync.server, sync.user, *typed))
            return store_.error();
        // The password now belongs to the account as written.
        if (passwordKept_ && !sameAccount(sync, loaded_))
            (void)store_.erase(loaded_.server, loaded_.user);
    } else if (passwordKept_ && !sameAccount(sync, loaded_) && !sync.server.empty()) {
        // A corrected server address or user name keeps the password typed for it.
        const std::optional<std::string> kept = store_.load(loaded_.server, loaded_.user);
        // When nothing is found under the old account, nothing is moved and no error is reported.
        if (kept && store_.save(sync.server, sync.user, *kept))
            (void)store_.erase(loaded_.server, loaded_.user);
        else if (kept)
            failed = store_.error();
    }
    // The state is refreshed so a later Accept compares against what was just written.
    loaded_ = sync;
    passwordKept_ = !sync.server.empty() && store_.load(sync.server, sync.user).has_value();
    return failed;
}

} // namespace lv::settings
