#pragma once
// Stands in for the system calls of a file replacement while it lives: logs every
// step and makes the chosen one fail with an errno, as a broken or full disk would.

#include "base/FileSystemCalls.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

namespace lv::test {

enum class FileStep { None, OpenToRead, Open, Write, ShortWrite, Sync, Rename, FolderOpen, FolderSync };

class FaultyFileCalls : public FileSystemCalls {
public:
    explicit FaultyFileCalls(FileStep step = FileStep::None, int error = EIO)
        : step_(step), error_(error), previous_(replaceFileSystemCalls(this))
    {
    }
    ~FaultyFileCalls() override { replaceFileSystemCalls(previous_); }
    FaultyFileCalls(const FaultyFileCalls&) = delete;
    FaultyFileCalls& operator=(const FaultyFileCalls&) = delete;

    // The cause is gone: every step works from now on.
    void heal() { step_ = FileStep::None; }

    // Limits the failure to files whose path ends with this name.
    std::string onlyFile;

    // Every call so far, in order: "create", "write", "sync file", "close", "rename",
    // "open folder <path>", "sync folder".
    std::vector<std::string> log;

    int openToRead(const char* path) override
    {
        log.push_back("open " + std::string(path));
        return step_ == FileStep::OpenToRead && concerns(path) ? fail() : FileSystemCalls::openToRead(path);
    }
    int createUnique(char* pattern) override
    {
        log.push_back("create");
        return step_ == FileStep::Open && concerns(pattern) ? fail() : FileSystemCalls::createUnique(pattern);
    }
    int openFolder(const char* path) override
    {
        log.push_back("open folder " + std::string(path));
        if (step_ == FileStep::FolderOpen)
            return fail();
        folder_ = FileSystemCalls::openFolder(path);
        return folder_;
    }
    ssize_t write(int fd, const void* bytes, std::size_t count) override
    {
        log.push_back("write");
        if (step_ == FileStep::Write)
            return fail();
        if (step_ == FileStep::ShortWrite) {
            // Half goes in; the next write finds the disk full.
            if (shortWritten_)
                return fail();
            shortWritten_ = true;
            return FileSystemCalls::write(fd, bytes, count / 2);
        }
        return FileSystemCalls::write(fd, bytes, count);
    }
    int fsync(int fd) override
    {
        const bool folder = fd == folder_;
        log.push_back(folder ? "sync folder" : "sync file");
        if (step_ == (folder ? FileStep::FolderSync : FileStep::Sync))
            return fail();
        return FileSystemCalls::fsync(fd);
    }
    int close(int fd) override
    {
        if (fd == folder_)
            folder_ = -1;
        log.push_back("close");
        return FileSystemCalls::close(fd);
    }
    int rename(const char* from, const char* to) override
    {
        log.push_back("rename");
        return step_ == FileStep::Rename ? fail() : FileSystemCalls::rename(from, to);
    }

private:
    bool concerns(std::string_view path) const
    {
        // A temporary file's name is its target's with a suffix of its own.
        const auto suffix = path.rfind(".tmp-");
        if (suffix != std::string_view::npos && suffix + 11 == path.size())
            path = path.substr(0, suffix);
        return onlyFile.empty() || (path.size() >= onlyFile.size() && path.ends_with(onlyFile));
    }
    int fail()
    {
        errno = error_;
        return -1;
    }

    FileStep step_;
    int error_;
    FileSystemCalls* previous_;
    int folder_ = -1;
    bool shortWritten_ = false;
};

} // namespace lv::test
