// The profile reader on any file. Every section and key the file seems to name is read
// each way the reader offers (one key, a number, a whole section, cut to a buffer) and
// the ways must agree; then one key is changed and one added: they must read back,
// every other key must read as before, a refused write must leave the file alone, and
// writing the same again must not change a byte.

#include "FuzzSupport.h"

#include "base/ProfileFile.h"
#include "base/Text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using lv::ProfileEntry;
using lv::ProfileFile;
using lv::ProfileSection;

std::string_view trimBlankTab(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

void addOnce(std::vector<std::string>& names, std::string_view name, std::size_t most)
{
    const std::string trimmed(trimBlankTab(name));
    if (names.size() < most && std::find(names.begin(), names.end(), trimmed) == names.end())
        names.push_back(trimmed);
}

// Names worth asking for: whatever stands between '[' and ']' or before '=' on a line.
// A rough guess is enough; names the reader does not see are asked for too.
void guessNames(std::string_view bytes, std::vector<std::string>& sections, std::vector<std::string>& keys)
{
    addOnce(sections, "ctk", 16);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        if (const auto open = line.find('['); open != std::string_view::npos)
            if (const auto close = line.rfind(']'); close != std::string_view::npos && close > open)
                addOnce(sections, line.substr(open + 1, close - open - 1), 16);
        if (const auto eq = line.find('='); eq != std::string_view::npos)
            addOnce(keys, line.substr(0, eq), 32);
        start = end + 1;
    }
    addOnce(keys, "Group List", 32);
}

std::optional<std::string> firstValue(const ProfileSection& section, std::string_view key)
{
    for (const auto& e : section.entries)
        if (lv::text::equalsNoCase(e.key, key))
            return e.value;
    return std::nullopt;
}

bool sameEntries(const std::vector<ProfileEntry>& a, const std::vector<ProfileEntry>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ProfileEntry& x, const ProfileEntry& y) { return x.key == y.key && x.value == y.value; });
}

void checkReads(const ProfileFile& file, const std::vector<std::string>& sections, const std::vector<std::string>& keys)
{
    for (const auto& s : sections) {
        const ProfileSection section = file.readSection(s);
        FUZZ_CHECK(section.error == 0 && section.fileExists);
        FUZZ_CHECK(section.sectionExists || section.entries.empty());
        std::vector<std::string> asked = keys;
        for (const auto& e : section.entries) {
            // Keys and values come back trimmed.
            FUZZ_CHECK(!e.key.empty() && trimBlankTab(e.key) == e.key && trimBlankTab(e.value) == e.value);
            addOnce(asked, e.key, 64);
        }
        for (const auto& k : asked) {
            const std::optional<std::string> expected = firstValue(section, k);
            const std::string full = file.readString(s, k, "default  ", 1 << 20);
            FUZZ_CHECK(full == (expected ? *expected : std::string("default")));
            FUZZ_CHECK(file.readInt(s, k, -7) == (expected ? lv::text::leadingInt(*expected) : -7));
            for (const std::size_t buffer : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{9}})
                FUZZ_CHECK(file.readString(s, k, "default", buffer) ==
                           full.substr(0, buffer == 0 ? 0 : std::min(full.size(), buffer - 1)));
        }
    }
}

std::string withoutLineBreaks(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = lv::fuzz::asText(data, size);
    const ProfileFile file(lv::fuzz::writeScratch("profile.ini", bytes));
    std::vector<std::string> sections;
    std::vector<std::string> keys;
    guessNames(bytes, sections, keys);
    checkReads(file, sections, keys);

    // Change the first key of the first named section and add one it lacks.
    const std::string& target = sections.size() > 1 && !sections[1].empty() ? sections[1] : sections[0];
    const ProfileSection before = file.readSection(target);
    std::string newKey = "lorvane fuzz";
    while (firstValue(before, newKey))
        newKey += '+';
    const std::string changedKey = before.entries.empty() ? "Group List" : before.entries.front().key;
    const std::string changedValue = withoutLineBreaks(bytes.substr(0, 40));
    const std::string addedValue = withoutLineBreaks(bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 40)));
    const std::vector<ProfileEntry> writes{{changedKey, changedValue}, {newKey, addedValue}};

    std::vector<ProfileSection> others;
    for (const auto& s : sections)
        others.push_back(file.readSection(s));

    const std::string bytesBefore = lv::fuzz::readScratch("profile.ini");
    if (!file.writeEntries(target, writes)) {
        // Only names that would read back as something else are refused: a key that
        // looks like a section header or a comment, a lone CR inside a name.
        FUZZ_CHECK(changedKey.front() == '[' || changedKey.front() == ';' ||
                   changedKey.find('\r') != std::string::npos || target.find('\r') != std::string::npos);
        FUZZ_CHECK(lv::fuzz::readScratch("profile.ini") == bytesBefore);
        return 0;
    }
    FUZZ_CHECK(file.readString(target, changedKey, "", 1 << 20) == trimBlankTab(changedValue));
    FUZZ_CHECK(file.readString(target, newKey, "", 1 << 20) == trimBlankTab(addedValue));

    // The section as before, with the first changed key's value replaced and the new
    // key somewhere in it.
    std::vector<ProfileEntry> expected = before.entries;
    for (auto& e : expected)
        if (lv::text::equalsNoCase(e.key, changedKey)) {
            e.value = std::string(trimBlankTab(changedValue));
            break;
        }
    if (before.entries.empty())
        expected.push_back({changedKey, std::string(trimBlankTab(changedValue))});
    std::vector<ProfileEntry> after = file.readSection(target).entries;
    const auto added = std::find_if(after.begin(), after.end(), [&](const ProfileEntry& e) { return e.key == newKey; });
    FUZZ_CHECK(added != after.end());
    after.erase(added);
    FUZZ_CHECK(sameEntries(after, expected));

    for (std::size_t i = 0; i < sections.size(); ++i)
        if (!lv::text::equalsNoCase(sections[i], target)) {
            const ProfileSection now = file.readSection(sections[i]);
            FUZZ_CHECK(now.sectionExists == others[i].sectionExists);
            FUZZ_CHECK(sameEntries(now.entries, others[i].entries));
        }

    const std::string written = lv::fuzz::readScratch("profile.ini");
    FUZZ_CHECK(file.writeEntries(target, writes));
    FUZZ_CHECK(lv::fuzz::readScratch("profile.ini") == written);
    return 0;
}
