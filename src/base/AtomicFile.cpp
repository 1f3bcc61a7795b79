#include "base/AtomicFile.h"

#include "base/FileSystemCalls.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv {

namespace {

// The most links the system itself follows in one path (Linux's MAXSYMLINKS).
constexpr int kMaxLinks = 40;

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isAlphanumeric(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Returns whether a file name is one of ours for the target name: the suffix and
// exactly the six letters or digits the temporary file's creation puts there.
bool isTemporaryOf(std::string_view entry, std::string_view target)
{
    constexpr std::size_t kUnique = 6;
    if (entry.size() != target.size() + kTemporarySuffix.size() + kUnique || entry.substr(0, target.size()) != target
        || entry.substr(target.size(), kTemporarySuffix.size()) != kTemporarySuffix)
        return false;
    for (const char c : entry.substr(entry.size() - kUnique))
        if (!isAlphanumeric(c))
            return false;
    return true;
}

bool isBefore(const struct timespec& a, const std::timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

} // namespace

std::optional<std::string> followLinks(const std::string& path)
{
    std::string current = path;
    for (int i = 0; i <= kMaxLinks; ++i) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4095) + 1);
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size())
            return current;
        std::string next(target.data(), static_cast<std::size_t>(n));
        current = next.front() == '/' ? next : folderOf(current) + "/" + next;
    }
    return std::nullopt;
}

int removeLeftoverTemporaries(const std::string& path, const std::timespec& before)
{
    const std::string target = followLinks(path).value_or(path);
    const std::string folder = folderOf(target);
    const std::string name = nameOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, name))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && isBefore(st.st_mtim, before) && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

AtomicFile::AtomicFile(std::string path) : target_(std::move(path)) {}

AtomicFile::~AtomicFile() { discard(); }

FileResult AtomicFile::open()
{
    discard();
    error_ = 0;
    const auto followed = followLinks(target_);
    if (!followed)
        return {ELOOP};
    target_ = *followed;
    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return {EISDIR};
    // Renaming would replace a write-protected file; refuse as writing into it would.
    if (exists && ::access(target_.c_str(), W_OK) != 0)
        return {errno};
    std::string pattern = target_ + std::string(kTemporarySuffix) + "XXXXXX";
    const int fd = fileSystemCalls().createUnique(pattern.data());
    if (fd < 0)
        return {errno};
    fd_ = fd;
    tempPath_ = pattern;
    // Keep the mode of the file being replaced; a new file gets the usual 0666 & ~umask.
    // The temporary file is made 0600, so a mode set by setMode is never widened.
    mode_t mode = st.st_mode & 07777;
    if (mode_ >= 0) {
        mode = static_cast<mode_t>(mode_);
    } else if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd_, mode);
    if (!buffer_)
        buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    used_ = 0;
    return {};
}

void AtomicFile::write(std::string_view bytes)
{
    if (fd_ < 0 || error_ || bytes.empty())
        return;
    if (bytes.size() <= kBufferSize - used_) {
        std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
        return;
    }
    writeOut(buffer_.get(), used_);
    used_ = 0;
    if (bytes.size() >= kBufferSize) {
        writeOut(bytes.data(), bytes.size());
        return;
    }
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
}

void AtomicFile::writeOut(const char* bytes, std::size_t size)
{
    // A write may take only part of the bytes (a signal, a nearly full disk); the rest
    // goes in the next, which reports why when it cannot take any.
    while (size > 0 && !error_) {
        const ssize_t n = fileSystemCalls().write(fd_, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error_ = errno;
        else if (n == 0)
            error_ = ENOSPC;
        else {
            bytes += n;
            size -= static_cast<std::size_t>(n);
        }
    }
}

FileResult AtomicFile::commit()
{
    if (fd_ < 0)
        return {EBADF};
    FileSystemCalls& calls = fileSystemCalls();
    writeOut(buffer_.get(), used_);
    used_ = 0;
    if (!error_ && calls.fsync(fd_) != 0 && errno != EINVAL)
        error_ = errno;
    if (calls.close(fd_) != 0 && !error_ && errno != EINTR)
        error_ = errno;
    fd_ = -1;
    if (!error_ && calls.rename(tempPath_.c_str(), target_.c_str()) != 0)
        error_ = errno;
    if (error_) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
        return {error_, true};
    }
    tempPath_.clear();
    // The rename lives in the folder: until the folder is synced a power cut may undo
    // it. A failure here leaves the new file in place, but not known to be kept, so the
    // save is reported as failed and the book stays modified for the next try.
    const int folder = calls.openFolder(folderOf(target_).c_str());
    if (folder < 0)
        return {errno, true};
    if (calls.fsync(folder) != 0 && errno != EINVAL && errno != EOPNOTSUPP)
        error_ = errno;
    calls.close(folder);
    return {error_, error_ != 0};
}

void AtomicFile::discard()
{
    if (fd_ >= 0) {
        fileSystemCalls().close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

} // namespace lv
