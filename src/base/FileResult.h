#pragma once
// The outcome of a file operation and the texts that tell the user about it.

#include <string>

namespace lv {

class Prompt;

// The outcome of a file operation: ok, or the errno (or FileRefusal) that stopped it.
struct FileResult {
    int error = 0;
    bool afterOpen = false; // the file was opened and failed later (read, write, close)
    bool ok() const { return error == 0; }
};

// Failures of our own, beside the errno values (all positive) a FileResult carries.
enum FileRefusal : int {
    kNotARegularFile = -1, // a pipe, a device, a socket: it may never end
    kFileTooLarge = -2,    // past the most we read (kMaxReadBytes)
};

// Returns the system's reason for an error as a short GBK text ("磁盘空间不足").
std::string systemReason(int error);

// Returns the text (GBK) shown for a file error, naming the file by its path.
std::string fileErrorMessage(const std::string& path, int error);

// Returns the file's path in corner quotes (GBK), as messages name a file: “path”.
std::string quotedPath(const std::string& path);

// Shows the standard file-error message for path through prompt.
void reportFileError(Prompt& prompt, const std::string& path, int error);

} // namespace lv
