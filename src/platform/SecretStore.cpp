/*
 * Keeps one password per server and user, either in the desktop's secret store or in sync.key,
 * falling back from the first to the second. save, load and erase try the desktop first when
 * usesDesktopStore allows it. They then read the whole file through readFile, change the entries
 * and rewrite them through writeFile, and every step reports its last failure in error_. Whether
 * the desktop is used is decided once per store, and its first failure turns it off for good.
 * Texts go to the desktop as UTF-8 and come back as GBK.
 */
#include "platform/SecretStore.h"

#include "base/AtomicFile.h"
#include "base/FileIo.h"
#include "base/FileResult.h"
#include "base/Gbk.h"
#include "base/Text.h"
#include "platform/DesktopSecrets.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace lv::platform {

namespace {

// Far more than any number of accounts; a bigger file is not ours.
constexpr std::size_t kMaxSecretFileBytes = std::size_t{1} << 20;

// Shared by every store, but read only while a store has not yet decided, so a store that already
// chose the desktop keeps it.
std::atomic<bool> fileOnly{false};

bool sameAccount(const SecretEntry& e, const std::string& server, const std::string& user)
{
    return e.server == server && e.user == user;
}

std::string octalMode(unsigned mode)
{
    char text[8];
    // Keeps the permission and special bits: a regular file of mode 0100644 gives "0644", which
    // fits the eight bytes with room to spare.
    std::snprintf(text, sizeof text, "%04o", mode & 07777u);
    return text;
}

} // namespace

std::vector<SecretEntry> parseSecretFile(std::string_view bytes)
{
    std::vector<SecretEntry> entries;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // The last line need not end in a newline; with npos the rest of the bytes is consumed.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        // A file passed through an editor that ends lines with CR LF; a CR of a value
        // is always escaped, so one at the end is never the password's.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t first = line.find('\t');
        if (first == std::string_view::npos)
            continue;
        const std::size_t second = line.find('\t', first + 1);
        // A line of server, tab, user, tab, password gives one entry; an empty line, or one with a
        // single tab or with three tabs, is dropped.
        if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos)
            continue;
        entries.push_back({text::tabUnescaped(line.substr(0, first)),
                           text::tabUnescaped(line.substr(first + 1, second - first - 1)),
                           text::tabUnescaped(line.substr(second + 1))});
    }
    return entries;
}

std::string formatSecretFile(const std::vector<SecretEntry>& entries)
{
    // Every line, the last one too, ends in a newline; no entries give an empty string.
    std::string out;
    for (const SecretEntry& e : entries) {
        text::appendTabEscaped(e.server, out);
        out += '\t';
        text::appendTabEscaped(e.user, out);
        out += '\t';
        text::appendTabEscaped(e.password, out);
        out += '\n';
    }
    return out;
}

SecretStore::SecretStore(std::string programDirectory, Backend backend)
    : filePath_(joinPath(programDirectory, kSecretFileName)), backend_(backend)
{
}

void SecretStore::setFileOnly(bool on) { fileOnly = on; }

bool SecretStore::usesDesktopStore()
{
    // Decided on the first call only, so the availability check of up to two seconds runs at most
    // once per store; after desktopFailed it stays false.
    if (!desktop_)
        desktop_ = backend_ == Backend::Auto && !fileOnly && desktop_secrets::available();
    return *desktop_;
}

void SecretStore::desktopFailed(const std::string& why)
{
    desktop_ = false;
    // Kept for error() should the file fail too; the file serving is no failure.
    error_ = gbk("桌面密钥环出错: ") + toGbk(why);
}

bool SecretStore::save(const std::string& server, const std::string& user, const std::string& password)
{
    error_.clear();
    // Rejected before either store is touched, so an empty password never replaces a kept one.
    if (password.empty()) {
        error_ = gbk("密码为空。");
        return false;
    }
    if (usesDesktopStore()) {
        const auto stored = desktop_secrets::store(toUtf8(server), toUtf8(user), toUtf8(password));
        if (stored.ok) {
            // An older copy in the file would outlive the one the user now has.
            (void)eraseFromFile(server, user);
            // eraseFromFile may have set error_, but the save itself succeeded.
            error_.clear();
            return true;
        }
        desktopFailed(stored.error);
    }
    // After a desktop failure, error_ holds the desktop's message unless the file saves.
    const bool saved = saveToFile(server, user, password);
    if (saved)
        error_.clear();
    return saved;
}

std::optional<std::string> SecretStore::load(const std::string& server, const std::string& user)
{
    error_.clear();
    if (usesDesktopStore()) {
        const auto found = desktop_secrets::lookup(toUtf8(server), toUtf8(user));
        if (found.ok && found.password)
            return toGbk(*found.password);
        // A desktop that answered without a password is no failure; the file is still tried.
        if (!found.ok)
            desktopFailed(found.error);
    }
    // The file also holds what was saved while the desktop's store failed.
    return loadFromFile(server, user);
}

bool SecretStore::erase(const std::string& server, const std::string& user)
{
    error_.clear();
    // Kept apart because eraseFromFile can set error_ to a refused file's message even when it
    // then succeeds.
    std::string desktopError;
    if (usesDesktopStore()) {
        const auto cleared = desktop_secrets::clear(toUtf8(server), toUtf8(user));
        if (!cleared.ok) {
            desktopFailed(cleared.error);
            desktopError = error_;
        }
    }
    if (!eraseFromFile(server, user))
        return false;
    error_ = desktopError;
    // True only when neither the desktop nor the file holds anything for the account now.
    return desktopError.empty();
}

SecretStore::FileRead SecretStore::readFile()
{
    ReadOnlyFile file;
    const FileResult opened = file.open(filePath_, kMaxSecretFileBytes);
    // A missing file is an empty store, not an error.
    if (opened.error == ENOENT)
        return {FileState::Read, {}};
    if (!opened.ok()) {
        error_ = fileErrorMessage(filePath_, opened.error);
        return {FileState::Failed, {}};
    }
    struct stat st {};
    // fstat on the open descriptor checks the very file that is then read, not whatever the path
    // names later.
    if (::fstat(file.fd(), &st) != 0) {
        error_ = fileErrorMessage(filePath_, errno);
        return {FileState::Failed, {}};
    }
    // Passwords others could read are passwords others may have: they are not used.
    if ((st.st_mode & 077) != 0 || st.st_uid != ::geteuid()) {
        // Mode 0644 leaves 044 in the group and other bits and is refused, as is a file owned by
        // another user; 0600 owned by this user passes.
        error_ = quotedPath(filePath_) + gbk("可被其他用户读取(权限 ") + octalMode(st.st_mode)
                 + gbk(")，其中的密码不再使用，请重新输入。");
        return {FileState::Refused, {}};
    }
    std::string bytes(file.size(), '\0');
    std::size_t got = 0;
    // Reads up to the size seen at open or until end of file, retrying on EINTR; a file that
    // shrank is cut to what was read.
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.fd(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = fileErrorMessage(filePath_, errno);
            return {FileState::Failed, {}};
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return {FileState::Read, parseSecretFile(bytes)};
}

bool SecretStore::writeFile(const std::vector<SecretEntry>& entries)
{
    // With no entries left the file is removed; a file already gone counts as done.
    if (entries.empty()) {
        if (::unlink(filePath_.c_str()) == 0 || errno == ENOENT)
            return true;
        error_ = fileErrorMessage(filePath_, errno);
        return false;
    }
    AtomicFile out(filePath_);
    // 0600 is a mode readFile accepts, so a refused file is replaced by a usable one.
    out.setMode(0600);
    FileResult result = out.open();
    if (result.ok()) {
        out.write(formatSecretFile(entries));
        result = out.commit();
    }
    if (!result.ok())
        error_ = fileErrorMessage(filePath_, result.error);
    return result.ok();
}

std::optional<std::string> SecretStore::loadFromFile(const std::string& server, const std::string& user)
{
    const FileRead read = readFile();
    // The first matching line wins, and saveToFile updates that same line, so any duplicates after
    // it are never read.
    const auto found = std::find_if(read.entries.begin(), read.entries.end(),
                                    [&](const SecretEntry& e) { return sameAccount(e, server, user); });
    if (found == read.entries.end())
        return std::nullopt;
    return found->password;
}

bool SecretStore::saveToFile(const std::string& server, const std::string& user, const std::string& password)
{
    FileRead read = readFile();
    // A file that could not be read may hold other accounts: leave it. One refused for
    // its mode is replaced by one this account alone, with the right mode.
    if (read.state == FileState::Failed)
        return false;
    std::vector<SecretEntry>& entries = read.entries;
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const SecretEntry& e) { return sameAccount(e, server, user); });
    // Only the first match changes; the other lines keep their order.
    if (found != entries.end())
        found->password = password;
    else
        entries.push_back({server, user, password});
    return writeFile(entries);
}

bool SecretStore::eraseFromFile(const std::string& server, const std::string& user)
{
    FileRead read = readFile();
    if (read.state == FileState::Failed)
        return false;
    // Nothing of a refused file is used: it goes whole, so no password is left open.
    if (read.state == FileState::Read) {
        const std::size_t before = read.entries.size();
        // Removes every line of the account, duplicates included.
        std::erase_if(read.entries, [&](const SecretEntry& e) { return sameAccount(e, server, user); });
        // Nothing was removed, so the file is not rewritten.
        if (read.entries.size() == before)
            return true;
    }
    // For a refused file the entries are empty here, so writeFile deletes the file.
    return writeFile(read.entries);
}

} // namespace lv::platform
