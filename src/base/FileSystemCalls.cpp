/*
 * Default file system calls forwarding directly to POSIX, plus one process-wide atomic pointer
 * that selects the set in use, so a test can swap in overrides and later restore these.
 */
#include "base/FileSystemCalls.h"

#include <atomic>
#include <cstdlib>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace lv {

namespace {

// The system's calls live for the whole program, so the pointer can always fall back to them.
FileSystemCalls systemCalls;
std::atomic<FileSystemCalls*> current{&systemCalls};

} // namespace

// O_NONBLOCK keeps opening a FIFO without a writer from hanging.
int FileSystemCalls::openToRead(const char* path) { return ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

int FileSystemCalls::createUnique(char* pattern) { return ::mkostemp(pattern, O_CLOEXEC); }

int FileSystemCalls::openFolder(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

ssize_t FileSystemCalls::write(int fd, const void* bytes, std::size_t count) { return ::write(fd, bytes, count); }

int FileSystemCalls::fsync(int fd) { return ::fsync(fd); }

int FileSystemCalls::close(int fd) { return ::close(fd); }

int FileSystemCalls::rename(const char* from, const char* to) { return ::rename(from, to); }

FileSystemCalls& fileSystemCalls() { return *current.load(std::memory_order_acquire); }

FileSystemCalls* replaceFileSystemCalls(FileSystemCalls* calls)
{
    // Returns the previous set so a caller can put it back; acquire-release pairs with the load in
    // fileSystemCalls.
    return current.exchange(calls ? calls : &systemCalls, std::memory_order_acq_rel);
}

} // namespace lv
