#pragma once
// One private-profile (INI) file read and written with the rules of the Windows
// profile functions: case-insensitive section and key names, blanks and tabs
// trimmed around names and values, no quoting, reads cut to a buffer size, and
// a missing file, section or key giving the caller's default.
//
// There is no cache: every call reads the file, and every write replaces it at
// once, so what one writer stores is what the next reader sees. Values are bytes
// (GBK) and pass through unchanged.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

// One key of a section with its trimmed value.
struct ProfileEntry {
    std::string key;
    std::string value;
};

// What reading a whole section found.
struct ProfileSection {
    int error = 0;              // errno when the file exists but cannot be read
    bool fileExists = false;
    bool sectionExists = false;
    std::vector<ProfileEntry> entries; // in file order, duplicates included
};

class ProfileFile {
public:
    // Binds to the file at path; nothing is read yet.
    explicit ProfileFile(std::string path);

    // Returns the path of the file.
    const std::string& path() const { return path_; }

    // Returns the value of key, or defaultValue when the file, the section or the key
    // is missing; either is cut to bufferSize - 1 bytes (a size of 0 gives "").
    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue,
                           std::size_t bufferSize) const;

    // Returns the leading decimal number of the value (0 when it has none), or
    // defaultValue when the key is missing.
    int readInt(std::string_view section, std::string_view key, int defaultValue) const;

    // Reads every key of a section.
    ProfileSection readSection(std::string_view section) const;

    // Returns the names of the file's sections in file order (empty when it cannot be
    // read), for files whose sections are not known beforehand.
    std::vector<std::string> sectionNames() const;

    // Sets one key at once, creating the file and the section when missing.
    // Returns false when the names or value cannot be stored or the file cannot be written.
    [[nodiscard]] bool writeString(std::string_view section, std::string_view key, std::string_view value) const;

    // Sets several keys of one section in one replacement of the file; creates the
    // section even when entries is empty. Every other line stays byte-for-byte.
    [[nodiscard]] bool writeEntries(std::string_view section, const std::vector<ProfileEntry>& entries) const;

private:
    std::string path_;
};

} // namespace lv
