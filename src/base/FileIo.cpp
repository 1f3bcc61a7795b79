#include "base/FileIo.h"

#include "base/Gbk.h"
#include "base/Prompt.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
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

// Below this much, a second thread costs more than it saves.
constexpr std::size_t kSplitFrom = std::size_t{4} << 20;
// Pieces small enough to stay in the cache until they are looked at.
constexpr std::size_t kPiece = std::size_t{256} << 10;

// Returns where the second half of a file of size bytes starts: just after the first
// line feed from its middle on, or 0 when no line feed is near enough to be worth it.
std::size_t halfwayLineStart(int fd, std::size_t size)
{
    std::vector<char> window(std::size_t{64} << 10);
    const std::size_t middle = size / 2;
    const ssize_t n = ::pread(fd, window.data(), window.size(), static_cast<off_t>(middle));
    if (n <= 0)
        return 0;
    const void* lf = std::memchr(window.data(), '\n', static_cast<std::size_t>(n));
    if (!lf)
        return 0;
    const std::size_t start = middle + static_cast<std::size_t>(static_cast<const char*>(lf) - window.data()) + 1;
    return start < size ? start : 0;
}

// Reads [from, to) of a regular file into base, piece by piece, telling progress how
// far it got after each piece. Returns the errno of a failed read; *end is where the
// bytes stop (before to when the file got shorter).
int readRange(int fd, char* base, std::size_t from, std::size_t to, std::size_t* end,
              const std::function<void(std::size_t upTo)>& progress)
{
    std::size_t at = from;
    while (at < to) {
        prefault(base + at, std::min(kPiece, to - at));
        const ssize_t n = ::pread(fd, base + at, std::min(kPiece, to - at), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *end = at;
            return errno;
        }
        if (n == 0)
            break;
        at += static_cast<std::size_t>(n);
        progress(at);
    }
    *end = at;
    return 0;
}

} // namespace

void* allocateLarge(std::size_t bytes)
{
    if (bytes < kMappedFrom)
        return ::operator new(bytes);
    // Small pages on purpose: huge ones would need far fewer faults, but on virtual
    // machines that hand free memory back to their host, a fresh huge page now and
    // then takes a hundred times as long to come back.
    void* block = ::mmap(nullptr, mappedSize(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return block;
}

void prefault(void* begin, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const std::uintptr_t page = pageSize();
    const auto first = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(begin) + bytes + page - 1) & ~(page - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE); // older kernels: EINVAL
#else
    (void)begin;
    (void)bytes;
#endif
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

FileResult readWholeFile(const std::string& path, FileBuffer& out)
{
    return readWholeFile(path, out, nullptr);
}

FileResult readWholeFile(const std::string& path, FileBuffer& out, const FileProgress& progress, std::size_t limit)
{
    // Without blocking: opening a pipe with no writer would wait for one forever. A
    // regular file reads the same either way.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {errno};
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {errno};
    if (S_ISDIR(st.st_mode))
        return {EISDIR};
    // A pipe or a device (a link to /dev/zero) may never end: only regular files.
    if (!S_ISREG(st.st_mode))
        return {kNotARegularFile};
    if (static_cast<std::uintmax_t>(st.st_size) > limit)
        return {kFileTooLarge};
    // The size is only a hint: the file may grow while we read.
    const std::size_t hinted = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    std::size_t capacity = std::min(hinted > 0 ? hinted + 1 : 65536, limit + 1);
    auto buffer = allocateBuffer(capacity);
    std::size_t size = 0;
    int part = 0;
    std::size_t partBegin = 0;

    // A big file is read in two halves side by side, each looked at as it arrives:
    // copying into fresh memory and indexing are both bounded by one core's pace.
    const std::size_t split = progress && hinted >= kSplitFrom &&
                                      std::thread::hardware_concurrency() > 1
                                  ? halfwayLineStart(fd, hinted)
                                  : 0;
    if (split > 0) {
        char* const base = buffer.get();
        std::size_t end0 = 0;
        std::size_t end1 = split;
        int error0 = 0;
        int error1 = 0;
        std::exception_ptr thrown0;
        std::exception_ptr thrown1;
        const auto readSecondHalf = [&] {
            error1 = readRange(fd, base, split, hinted, &end1, [&](std::size_t upTo) { progress(1, base, split, upTo); });
        };
        std::thread second;
        try {
            second = std::thread([&] {
                try {
                    readSecondHalf();
                } catch (...) {
                    thrown1 = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: the halves are read one after the other.
        }
        try {
            error0 = readRange(fd, base, 0, split, &end0, [&](std::size_t upTo) { progress(0, base, 0, upTo); });
            if (!second.joinable())
                readSecondHalf();
        } catch (...) {
            thrown0 = std::current_exception();
        }
        if (second.joinable())
            second.join();
        if (thrown0)
            std::rethrow_exception(thrown0);
        if (thrown1)
            std::rethrow_exception(thrown1);
        if (error0 || error1)
            return {error0 ? error0 : error1, true};
        // The file got shorter while it was read: the halves no longer meet.
        if (end0 < split)
            return {EIO, true};
        size = end1;
        part = 1;
        partBegin = split;
        if (::lseek(fd, static_cast<off_t>(size), SEEK_SET) < 0)
            return {errno, true};
    }

    // The rest: all of a small file, or what a big one grew by. One byte past the
    // limit is enough to know a growing file went past it.
    for (;;) {
        if (size == capacity) {
            const std::size_t bigger = std::min(capacity * 2, limit + 1);
            auto grown = allocateBuffer(bigger);
            std::memcpy(grown.get(), buffer.get(), size);
            buffer = std::move(grown);
            capacity = bigger;
        }
        const std::size_t want = progress ? std::min(kPiece, capacity - size) : capacity - size;
        if (progress)
            prefault(buffer.get() + size, want);
        const ssize_t n = ::read(fd, buffer.get() + size, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {errno, true};
        if (n == 0)
            break;
        size += static_cast<std::size_t>(n);
        if (size > limit)
            return {kFileTooLarge, true};
        if (progress)
            progress(part, buffer.get(), partBegin, size);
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
