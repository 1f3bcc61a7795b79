// The registry store on any registry.ini: the password key loads, what it holds is
// what a profile read sees, and a value set and saved reads back through a fresh
// store while every other value and key is kept. A refused save leaves the file alone.

#include "FuzzSupport.h"

#include "base/Gbk.h"
#include "base/ProfileFile.h"
#include "base/Text.h"
#include "settings/RegistryStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using lv::settings::CRegistryStore;
using lv::settings::RegistryRoot;

constexpr std::string_view kKeyPath = "software\\Rizodaz";

std::string section(RegistryRoot root, std::string_view path)
{
    return std::string(lv::settings::registryRootName(root)) + "\\" + std::string(path);
}

// The value the store keeps for a name: the first of the key's lines that has it.
std::string firstValue(const lv::ProfileSection& key, std::string_view name)
{
    for (const auto& e : key.entries)
        if (lv::text::equalsNoCase(e.key, name))
            return e.value;
    return {};
}

bool sameEntries(const lv::ProfileSection& a, const lv::ProfileSection& b)
{
    if (a.sectionExists != b.sectionExists || a.entries.size() != b.entries.size())
        return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i)
        if (a.entries[i].key != b.entries[i].key || a.entries[i].value != b.entries[i].value)
            return false;
    return true;
}

// A name or value the profile file would refuse to write, as it could not read it back.
bool storable(const lv::ProfileEntry& e)
{
    return e.key.front() != '[' && e.key.find('\r') == std::string::npos && e.value.find('\r') == std::string::npos;
}

std::string trimmedValue(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n')
            out += c;
    const std::string_view trimmed = lv::text::trimSpace(out);
    return std::string(trimmed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = lv::fuzz::asText(data, size);
    const std::string path = lv::fuzz::writeScratch("registry.ini", bytes);
    const lv::ProfileFile file(path);
    const std::string qqPath = lv::gbk("Software\\腾讯QQ");
    const lv::ProfileSection key = file.readSection(section(RegistryRoot::LocalMachine, kKeyPath));
    const lv::ProfileSection qq = file.readSection(section(RegistryRoot::LocalMachine, qqPath));
    const lv::ProfileSection user = file.readSection(section(RegistryRoot::CurrentUser, kKeyPath));

    CRegistryStore store(path);
    store.open(RegistryRoot::LocalMachine, std::string(kKeyPath));
    FUZZ_CHECK(store.load());
    // Loading creates a missing key and touches nothing else.
    FUZZ_CHECK(file.readSection(section(RegistryRoot::LocalMachine, kKeyPath)).sectionExists);
    FUZZ_CHECK(sameEntries(file.readSection(section(RegistryRoot::LocalMachine, qqPath)), qq));
    for (const auto& e : key.entries)
        FUZZ_CHECK(store.getString(e.key) == firstValue(key, e.key));
    FUZZ_CHECK(lv::settings::queryRegistryString(RegistryRoot::LocalMachine, qqPath, "install", path) ==
               firstValue(qq, "install"));

    const std::string value = trimmedValue(bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 120)));
    store.setString("pwd", value);
    bool allStorable = true;
    for (const auto& e : key.entries)
        allStorable = allStorable && (lv::text::equalsNoCase(e.key, "pwd") || storable(e));
    const std::string before = lv::fuzz::readScratch("registry.ini");
    if (!store.save()) {
        FUZZ_CHECK(!allStorable);
        FUZZ_CHECK(lv::fuzz::readScratch("registry.ini") == before);
        return 0;
    }

    CRegistryStore again(path);
    again.open(RegistryRoot::LocalMachine, std::string(kKeyPath));
    FUZZ_CHECK(again.loadReadOnly());
    FUZZ_CHECK(again.getString("pwd") == value);
    for (const auto& e : key.entries)
        if (!lv::text::equalsNoCase(e.key, "pwd"))
            FUZZ_CHECK(again.getString(e.key) == firstValue(key, e.key));
    FUZZ_CHECK(sameEntries(file.readSection(section(RegistryRoot::LocalMachine, qqPath)), qq));
    FUZZ_CHECK(sameEntries(file.readSection(section(RegistryRoot::CurrentUser, kKeyPath)), user));
    return 0;
}
