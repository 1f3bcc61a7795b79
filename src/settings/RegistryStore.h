#pragma once
// The program's registry values without a registry: one text file, registry.ini
// under $XDG_CONFIG_HOME/Rizodaz/, with one section per key named by root and
// path ("HKEY_LOCAL_MACHINE\software\Rizodaz") and one line per string value.
// Like registry names, section and value names compare without regard to ASCII case.

#include "base/ProfileFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace lv {
class Prompt;
}

namespace lv::settings {

enum class RegistryRoot { LocalMachine, CurrentUser };

// The message shown, without a title, when the store can be neither read nor created.
inline constexpr std::string_view kRegistryErrorText = "Error! Cannot create registry key!";
// The exit code of the program after that message.
inline constexpr int kRegistryErrorExitCode = -1;

// Shows the registry failure message (no title) and returns the exit code to end with.
int reportRegistryFailure(Prompt& prompt);

// Returns the path of registry.ini from XDG_CONFIG_HOME, or ~/.config when it is unset,
// empty or not absolute.
std::string defaultRegistryPath();

// Returns the name of a root as it heads a section ("HKEY_LOCAL_MACHINE").
std::string_view registryRootName(RegistryRoot root);

// One registry key whose string values are loaded into memory and written back whole.
class CRegistryStore {
public:
    // Uses the store file at defaultRegistryPath().
    CRegistryStore();
    // Uses the store file at filePath.
    explicit CRegistryStore(std::string filePath);

    // Returns the path of the store file.
    const std::string& filePath() const { return filePath_; }

    // Remembers the key to work on; nothing is read yet.
    void open(RegistryRoot root, std::string path);

    // Reads every value of the key into memory, creating the directory, the file and
    // the key when missing. Fails when the file cannot be read or the key cannot be
    // created, or when the store is not writable.
    [[nodiscard]] bool load();

    // Reads the values of the key when it exists, without creating anything.
    // Fails only when an existing file cannot be read.
    [[nodiscard]] bool loadReadOnly();

    // Returns the value held in memory, or "" when there is none.
    std::string getString(std::string_view name) const;

    // Changes a value in memory only.
    void setString(std::string_view name, std::string value);

    // Writes every value held in memory to the key, keeping the other keys of the file.
    [[nodiscard]] bool save();

private:
    struct Value {
        std::string name;
        std::string value;
    };

    std::string sectionName() const;
    ProfileSection readValues();

    std::string filePath_;
    RegistryRoot root_ = RegistryRoot::LocalMachine;
    std::string path_;
    std::vector<Value> values_;
};

// Returns one string value of a key that the program only reads (the QQ messenger's
// install directory, the shell folders), or "" when it is missing.
std::string queryRegistryString(RegistryRoot root, std::string_view path, std::string_view name,
                                const std::string& filePath = defaultRegistryPath());

} // namespace lv::settings
