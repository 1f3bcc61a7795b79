#pragma once
// Atomic replacement, the one way the program writes a file: the book, lorv.ini, the
// registry store, backups. The bytes go to a temporary file beside the target, which
// replaces it only once everything is written and synced; the folder is synced after
// the rename, so neither a failed save nor a power cut leaves a torn or lost file.

#include "base/FileResult.h"

#include <cstddef>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lv {

// The temporary file of a replacement is named after its target with this suffix and
// six letters or digits: "book.ctk.tmp-a8Zq3x".
inline constexpr std::string_view kTemporarySuffix = ".tmp-";

class AtomicFile {
public:
    // Binds to path; a symbolic link there is followed to the file it names, which is
    // the one replaced, so the link stays.
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Gives the files made from now on this mode instead of the replaced file's: 0600
    // for a file of secrets, which must never be readable by others, not even for the
    // moment between its creation and the change of its mode.
    void setMode(unsigned mode) { mode_ = static_cast<int>(mode & 07777); }
    // Creates the temporary file. Returns the errno on failure.
    [[nodiscard]] FileResult open();
    // Appends bytes; errors are remembered and reported by commit().
    void write(std::string_view bytes);
    void put(char c)
    {
        if (used_ < kBufferSize)
            buffer_[used_++] = c;
        else
            write({&c, 1});
    }
    // Writes what is buffered, syncs, renames the temporary file over the target and
    // syncs the folder. Returns the first error; the target is then as it was.
    [[nodiscard]] FileResult commit();

    // Returns the file that is replaced: the path, or the end of its chain of links.
    const std::string& targetPath() const { return target_; }

private:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

    void writeOut(const char* bytes, std::size_t size);
    void discard();

    std::string target_;
    std::string tempPath_;
    int fd_ = -1;
    int error_ = 0;
    int mode_ = -1; // -1: the replaced file's, or the default for a new one
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = kBufferSize; // full until open() gives a buffer, so put() goes to write()
};

// Returns the file a path names once its symbolic links are followed: the path itself
// when it is no link, else the last link's target (which may not exist yet); nullopt
// for a chain of links that loops or is longer than the system follows (40).
std::optional<std::string> followLinks(const std::string& path);

// Removes the temporary files that interrupted replacements of path left beside its
// target, when last changed before `before`: a save still running in another copy
// of the program has a newer one. Returns how many were removed.
int removeLeftoverTemporaries(const std::string& path, const std::timespec& before);

} // namespace lv
