// user-dirs.dirs on any bytes, and any executable path in a desktop entry: a desktop
// folder found is absolute, a valid line after anything still wins; the entry keeps
// one key a line, and its Exec and Path give back the path they were made from.

#include "FuzzSupport.h"

#include "settings/Shortcuts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Undoes the escapes of a desktop entry's string value.
std::string unescapeValue(std::string_view v)
{
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        switch (v[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        default: out += v[i];
        }
    }
    return out;
}

// Undoes the quoting of one Exec argument and its doubled percent signs.
std::string unquoteArgument(std::string_view a)
{
    const bool quoted = a.size() >= 2 && a.front() == '"' && a.back() == '"';
    if (quoted)
        a = a.substr(1, a.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (quoted && a[i] == '\\' && i + 1 < a.size())
            out += a[++i];
        else if (a[i] == '%' && i + 1 < a.size() && a[i + 1] == '%')
            out += a[i++];
        else
            out += a[i];
    }
    return out;
}

std::string valueOf(const std::string& entry, std::string_view key)
{
    const std::string head = "\n" + std::string(key) + "=";
    const std::size_t at = entry.find(head);
    FUZZ_CHECK(at != std::string::npos);
    const std::size_t from = at + head.size();
    return entry.substr(from, entry.find('\n', from) - from);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace lv::settings;
    const std::string_view input = lv::fuzz::asText(data, size);

    for (const std::string home : {"/home/u", ""}) {
        if (const auto dir = parseUserDirsDesktop(input, home)) {
            FUZZ_CHECK(!dir->empty() && dir->front() == '/');
            FUZZ_CHECK(*dir == "/" || dir->back() != '/');
        }
    }
    const std::string followed = std::string(input) + "\nXDG_DESKTOP_DIR=\"$HOME/z\"\n";
    FUZZ_CHECK(parseUserDirsDesktop(followed, "/home/u") == std::optional<std::string>("/home/u/z"));

    const std::string path = "/" + std::string(input);
    const std::string entry = desktopEntryText(path);
    std::size_t lines = 0;
    for (const char c : entry)
        lines += c == '\n' ? 1 : 0;
    FUZZ_CHECK(lines == 10 && entry.back() == '\n');
    FUZZ_CHECK(unquoteArgument(unescapeValue(valueOf(entry, "Exec"))) == path);
    const std::string folder = unescapeValue(valueOf(entry, "Path"));
    FUZZ_CHECK(path.compare(0, folder.size(), folder) == 0);
    return 0;
}
