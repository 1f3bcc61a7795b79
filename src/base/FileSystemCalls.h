#pragma once
// The system calls through which a file is read or replaced. Tests put their own in
// place to make one step fail (an open refused, a short write, a failed sync) without
// needing a broken disk; the program always runs with the system's own.

#include <cstddef>

#include <sys/types.h>

namespace lv {

class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;
    // Opens a file to read it, without blocking on a pipe that has no writer.
    virtual int openToRead(const char* path);
    // Creates and opens a file named after pattern, whose last six "X" it replaces.
    virtual int createUnique(char* pattern);
    // Opens a folder for reading, to sync it.
    virtual int openFolder(const char* path);
    virtual ssize_t write(int fd, const void* bytes, std::size_t count);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
};

// Returns the calls in use.
FileSystemCalls& fileSystemCalls();

// Puts calls in place of the current ones and returns those; nullptr restores the
// system's own.
FileSystemCalls* replaceFileSystemCalls(FileSystemCalls* calls);

} // namespace lv
