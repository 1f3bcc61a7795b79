#include "base/FileIo.h"

#include "base/FileSystemCalls.h"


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
    const int fd = fileSystemCalls().openToRead(path.c_str());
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
