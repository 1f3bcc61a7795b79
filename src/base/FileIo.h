#pragma once
// Whole-file reading, atomic replacement, and the texts of file errors.

#include "base/AtomicFile.h"
#include "base/FileResult.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace lv {

// Returns bytes of fresh memory; large blocks get a mapping of their own, given back
// to the system as soon as they are freed. Free with releaseLarge and the same size.
void* allocateLarge(std::size_t bytes);
void releaseLarge(void* block, std::size_t bytes);

// An allocator for big arrays filled right after they are made (a book's rows).
template <typename T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
    // An element made without a value is default-initialised: a trivial one is left
    // unwritten, so growing the array costs nothing until the elements are filled.
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    void deallocate(T* p, std::size_t n) noexcept { releaseLarge(p, n * sizeof(T)); }
    friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

// Frees a file buffer: one from allocateLarge (its size given), or a plain array.
struct FileBufferDeleter {
    std::size_t allocatedBytes = 0;
    void operator()(char* bytes) const;
};

// The bytes of a file read in one piece; no terminating zero is added.
struct FileBuffer {
    std::unique_ptr<char[], FileBufferDeleter> bytes;
    std::size_t size = 0;
    std::string_view view() const { return {bytes.get(), size}; }
};

// The most bytes a file may hold to be read: far above any real book, and low enough
// that a line's length and a row's place fit in 32 bits.
inline constexpr std::size_t kMaxReadBytes = (std::size_t{4} << 30) - 1;

// A regular file opened for reading, closed when this goes.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Opens path without blocking (a pipe with no writer would wait for one forever)
    // and refuses a folder (EISDIR), anything not a regular file (a pipe, a device:
    // it may never end) and a file of more than limit bytes.
    [[nodiscard]] FileResult open(const std::string& path, std::size_t limit = kMaxReadBytes);
    int fd() const { return fd_; }
    // Returns the size the file had when opened.
    std::size_t size() const { return size_; }

private:
    int fd_ = -1;
    std::size_t size_ = 0;
};

// Reads the whole regular file at path into out, with what it grows by while read.
// Returns the errno on failure, or a refusal: not a regular file, or more than limit
// bytes (or grown past it).
[[nodiscard]] FileResult readWholeFile(const std::string& path, FileBuffer& out, std::size_t limit = kMaxReadBytes);

// Returns dir joined with a file name by the platform's separator.
std::string joinPath(const std::string& dir, std::string_view name);

// Returns the directory of the running executable, without a trailing separator.
std::string executableDirectory();

} // namespace lv
