#include "base/FileIo.h"

#include "base/Gbk.h"
#include "base/Prompt.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv {

void FileBufferDeleter::operator()(char* bytes) const
{
    if (allocatedBytes)
        releaseLarge(bytes, allocatedBytes);
    else
        delete[] bytes;
}

namespace {

constexpr std::size_t kMappedFrom = std::size_t{4} << 20;
std::size_t pageSize()
{
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t mappedSize(std::size_t bytes) { return (bytes + pageSize() - 1) & ~(pageSize() - 1); }

// Returns memory for a file of up to capacity bytes. The file is copied rather than
// mapped, so a program that rewrites it in place cannot change the contacts in memory.
std::unique_ptr<char[], FileBufferDeleter> allocateBuffer(std::size_t capacity)
{
    return {static_cast<char*>(allocateLarge(capacity)), FileBufferDeleter{capacity}};
}

} // namespace

void* allocateLarge(std::size_t bytes)
{
    if (bytes < kMappedFrom)
        return ::operator new(bytes);
    // Small pages on purpose: huge ones fault less but come back slowly now and then
    // on machines whose host takes back free memory (the loader's design note, in
    // ui/grid/GridLoader.cpp, has the measurements).
    void* block = ::mmap(nullptr, mappedSize(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return block;
}

void releaseLarge(void* block, std::size_t bytes)
{
    if (!block)
        return;
    if (bytes >= kMappedFrom)
        ::munmap(block, mappedSize(bytes));
    else
        ::operator delete(block);
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FileResult ReadOnlyFile::open(const std::string& path, std::size_t limit)
{
    // A regular file reads the same with or without blocking.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {errno};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return {error};
    }
    const int refusal = S_ISDIR(st.st_mode)   ? EISDIR
                        : !S_ISREG(st.st_mode) ? kNotARegularFile
                        : static_cast<std::uintmax_t>(st.st_size) > limit ? kFileTooLarge
                                                                          : 0;
    if (refusal) {
        ::close(fd);
        return {refusal};
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    size_ = static_cast<std::size_t>(st.st_size);
    return {};
}

FileResult readWholeFile(const std::string& path, FileBuffer& out, std::size_t limit)
{
    ReadOnlyFile file;
    if (const FileResult opened = file.open(path, limit); !opened.ok())
        return opened;
    // The size is only a hint: the file may grow while we read. One byte past the
    // limit is enough to know it went past.
    std::size_t capacity = std::min<std::size_t>(file.size() > 0 ? file.size() + 1 : 65536, limit + 1);
    auto buffer = allocateBuffer(capacity);
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            const std::size_t bigger = std::min(capacity * 2, limit + 1);
            auto grown = allocateBuffer(bigger);
            std::memcpy(grown.get(), buffer.get(), size);
            buffer = std::move(grown);
            capacity = bigger;
        }
        const ssize_t n = ::read(file.fd(), buffer.get() + size, capacity - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {errno, true};
        if (n == 0)
            break;
        size += static_cast<std::size_t>(n);
        if (size > limit)
            return {kFileTooLarge, true};
    }
    out.bytes = std::move(buffer);
    out.size = size;
    return {};
}

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() { discard(); }

FileResult AtomicFile::open()
{
    discard();
    error_ = 0;
    struct stat st {};
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return {EISDIR};
    // Renaming would replace a write-protected file; refuse as writing into it would.
    if (exists && ::access(path_.c_str(), W_OK) != 0)
        return {errno};
    std::vector<char> name(path_.begin(), path_.end());
    const char suffix[] = ".tmp-XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return {errno};
    tempPath_ = name.data();
    // Keep the mode of the file being replaced; a new file gets the usual 0666 & ~umask.
    mode_t mode = st.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        const int e = errno;
        ::close(fd);
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
        return {e};
    }
    static constexpr std::size_t kBufferSize = 1 << 20;
    std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
    return {};
}

void AtomicFile::write(std::string_view bytes)
{
    if (!file_ || error_ || bytes.empty())
        return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        error_ = errno ? errno : EIO;
}

void AtomicFile::put(char c)
{
    if (!file_ || error_)
        return;
    if (std::fputc(c, file_) == EOF)
        error_ = errno ? errno : EIO;
}

FileResult AtomicFile::commit()
{
    if (!file_)
        return {EBADF};
    if (!error_ && std::fflush(file_) != 0)
        error_ = errno ? errno : EIO;
    if (!error_ && ::fsync(::fileno(file_)) != 0 && errno != EINVAL)
        error_ = errno;
    if (std::fclose(file_) != 0 && !error_)
        error_ = errno ? errno : EIO;
    file_ = nullptr;
    if (!error_ && ::rename(tempPath_.c_str(), path_.c_str()) != 0)
        error_ = errno;
    if (error_) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
        return {error_, true};
    }
    tempPath_.clear();
    return {};
}

void AtomicFile::discard()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

std::string fileErrorMessage(const std::string& path, int error)
{
    const std::string name = "\xA1\xB0" + toGbk(path) + "\xA1\xB1"; // “path”
    switch (error) {
    case kNotARegularFile:
        return name + gbk("不是普通文件（而是管道、设备之类），不能读取。");
    case kFileTooLarge:
        return gbk("文件") + name + gbk("超过 4 GB，太大了，不能读取。");
    case ENOENT:
    case ENOTDIR:
        return gbk("找不到文件") + name + gbk("。");
    case EACCES:
    case EPERM:
        return gbk("拒绝访问文件") + name + gbk("。");
    case EROFS:
        return gbk("文件") + name + gbk("位于只读位置，不能写入。");
    case ENOSPC:
    case EDQUOT:
        return gbk("磁盘已满，不能写入文件") + name + gbk("。");
    case EISDIR:
        return name + gbk("是一个文件夹，不是文件。");
    default:
        return gbk("访问文件") + name + gbk("时发生意外错误：") + toGbk(std::strerror(error));
    }
}

void reportFileError(Prompt& prompt, const std::string& path, int error)
{
    prompt.message(fileErrorMessage(path, error), "Lorvane", PromptIcon::Warning);
}

std::string joinPath(const std::string& dir, std::string_view name)
{
    std::string out = dir;
    if (out.empty() || out.back() != '/')
        out += '/';
    out += name;
    return out;
}

std::string executableDirectory()
{
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return ".";
    std::string path(buf.data(), static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace lv
