/*
 * Keeps one registry key's string values in memory, backed by the section "root\path" of a profile
 * file. open names the key and drops held values; load or loadReadOnly fills values_ from the
 * file; getString and setString work only in memory; save writes all of values_ back as the
 * section. open must come before any load.
 */
#include "settings/RegistryStore.h"

#include "base/FileIo.h"
#include "base/Prompt.h"
#include "base/Text.h"
#include "base/ProfileFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::settings {

namespace {

// "a/b" gives "a", "/a" gives "/", and "a" gives ".".
std::string parentDirectory(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates dir and its missing parents, private to the user as config folders are.
bool makeDirectories(const std::string& dir)
{
    struct stat st {};
    // An existing path counts as made only when it is a directory.
    if (::stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string parent = parentDirectory(dir);
    // Recursion stops at "/" and ".", whose parent is themselves.
    if (parent != dir && !makeDirectories(parent))
        return false;
    // EEXIST is accepted for a directory that appears between the stat and the mkdir.
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string homeDirectory()
{
    const char* home = std::getenv("HOME");
    // An empty HOME is treated like a missing one and falls back to the password database, then to
    // ".".
    if (home && *home)
        return home;
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir ? pw->pw_dir : ".";
}

} // namespace

int reportRegistryFailure(Prompt& prompt)
{
    prompt.message(std::string(kRegistryErrorText), std::string(), PromptIcon::None);
    return kRegistryErrorExitCode;
}

std::string defaultRegistryPath()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Relative values are to be ignored, as the base-directory convention asks.
    const std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : joinPath(homeDirectory(), ".config");
    return joinPath(joinPath(base, "Rizodaz"), "registry.ini");
}

std::string_view registryRootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::CurrentUser:
        return "HKEY_CURRENT_USER";
    }
    // Reached only for a value outside the enum's two roots.
    return "HKEY_LOCAL_MACHINE";
}

CRegistryStore::CRegistryStore() : CRegistryStore(defaultRegistryPath()) {}

CRegistryStore::CRegistryStore(std::string filePath) : filePath_(std::move(filePath)) {}

void CRegistryStore::open(RegistryRoot root, std::string path)
{
    root_ = root;
    path_ = std::move(path);
    // Clearing keeps values of the previous key from being saved into the new section.
    values_.clear();
}

std::string CRegistryStore::sectionName() const
{
    return std::string(registryRootName(root_)) + "\\" + path_;
}

bool CRegistryStore::loadReadOnly() { return readValues().error == 0; }

bool CRegistryStore::load()
{
    if (!makeDirectories(parentDirectory(filePath_)))
        return false;
    const ProfileSection section = readValues();
    if (section.error != 0)
        return false;
    // A missing key is created by writing the section with the values just read.
    if (!section.sectionExists)
        return save();
    // The key is opened for writing too: a store that could not take a later change
    // must stop the program now rather than lose a new password.
    return ::access(parentDirectory(filePath_).c_str(), W_OK) == 0 && ::access(filePath_.c_str(), R_OK | W_OK) == 0;
}

ProfileSection CRegistryStore::readValues()
{
    ProfileSection section = ProfileFile(filePath_).readSection(sectionName());
    if (section.error != 0)
        return section;
    // values_ is cleared only after a successful read, so a failed read keeps the earlier values.
    values_.clear();
    // A name given twice keeps its first value, the one a profile read sees.
    for (auto& e : section.entries) {
        // Names compare without regard to case: "pwd=a" followed by "PWD=b" keeps "a".
        const bool known = std::any_of(values_.begin(), values_.end(),
                                       [&](const Value& v) { return text::equalsNoCase(v.name, e.key); });
        if (!known)
            values_.push_back({std::move(e.key), std::move(e.value)});
    }
    return section;
}

std::string CRegistryStore::getString(std::string_view name) const
{
    for (const auto& v : values_)
        if (text::equalsNoCase(v.name, name))
            return v.value;
    return {};
}

void CRegistryStore::setString(std::string_view name, std::string value)
{
    for (auto& v : values_)
        if (text::equalsNoCase(v.name, name)) {
            v.value = std::move(value);
            return;
        }
    // A new name is appended with the spelling given.
    values_.push_back({std::string(name), std::move(value)});
}

bool CRegistryStore::save()
{
    if (!makeDirectories(parentDirectory(filePath_)))
        return false;
    std::vector<ProfileEntry> entries;
    entries.reserve(values_.size());
    for (const auto& v : values_)
        entries.push_back({v.name, v.value});
    return ProfileFile(filePath_).writeEntries(sectionName(), entries);
}

std::string queryRegistryString(RegistryRoot root, std::string_view path, std::string_view name,
                                const std::string& filePath)
{
    CRegistryStore store(filePath);
    store.open(root, std::string(path));
    // A read failure yields "" just like a missing value.
    return store.loadReadOnly() ? store.getString(name) : std::string();
}

} // namespace lv::settings
