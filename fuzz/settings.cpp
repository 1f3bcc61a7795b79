// The settings keys on any lorv.ini: every key read as text, as a number and as a
// list, and every typed helper the windows use. Lists follow their count keys, and
// what the windows write back from what they read must read back the same while
// leaving the other keys alone.

#include "FuzzSupport.h"

#include "base/Text.h"
#include "book/Settings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using lv::book::GroupSetting;
using lv::book::Settings;
using lv::book::SettingKey;
using lv::book::SettingType;

// What C's strtoll makes of the text, held to int as the reader's numbers are.
int expectedNumber(const std::string& text)
{
    errno = 0;
    const long long n = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

bool hasLineBreak(const std::vector<std::string>& items)
{
    return std::any_of(items.begin(), items.end(),
                       [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; });
}

bool sameGroups(const std::vector<GroupSetting>& a, const std::vector<GroupSetting>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const GroupSetting& x, const GroupSetting& y) { return x.name == y.name && x.icon == y.icon; });
}

void checkKeys(const Settings& settings)
{
    for (const auto& info : lv::book::settingTable()) {
        const std::string text = settings.readText(info.key);
        FUZZ_CHECK(text.size() < (info.readBuffer != 0 ? info.readBuffer : 255));
        FUZZ_CHECK(settings.readInt(info.key) == expectedNumber(text));
        if (info.type != SettingType::List)
            continue;
        const std::vector<std::string> items = settings.readList(info.key);
        const int count = settings.readInt(info.countKey);
        FUZZ_CHECK(items.size() == static_cast<std::size_t>(std::clamp(count, 0, 65536)));
        // Joined again, the items split into the same items: what the windows save
        // is what they read at the next start.
        const std::string joined = lv::book::packList(items, info.separator);
        FUZZ_CHECK(lv::book::unpackList(joined, static_cast<int>(items.size()), info.separator) == items);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lv::fuzz::writeScratch(lv::book::kSettingsFileName, lv::fuzz::asText(data, size));
    const Settings settings(lv::fuzz::scratchDir());
    checkKeys(settings);

    const std::vector<GroupSetting> groups = settings.groups();
    const std::vector<int> cardStyles = settings.groupCardStyles();
    const std::vector<std::string> fields = settings.shownFields();
    FUZZ_CHECK(groups.size() == settings.readList(SettingKey::GroupList).size());
    FUZZ_CHECK(cardStyles.size() == groups.size());
    const std::string card = settings.currentCard();
    const std::vector<std::string> cards = settings.cardList();
    const int uiStyle = settings.uiStyle();
    const int skinStyle = settings.skinStyle();
    const bool iconDisplay = settings.groupIconDisplay();
    const bool usedCard = settings.isUsedCard();

    // The groups page and the field chooser write back what they were shown.
    std::vector<std::string> names;
    std::vector<std::string> icons;
    for (const auto& g : groups) {
        names.push_back(g.name);
        icons.push_back(lv::text::fromInt(g.icon));
    }
    // A value with a line break in it cannot be stored: it would read back as two lines.
    const bool groupsStorable = !hasLineBreak(names);
    FUZZ_CHECK(settings.writeGroups(groups) == groupsStorable);
    FUZZ_CHECK(settings.writeShownFields(fields) == !hasLineBreak(fields));
    FUZZ_CHECK(settings.writeWindowPosition(-12, 3456));
    if (groupsStorable) {
        const std::vector<GroupSetting> again = settings.groups();
        // Icon numbers beyond what the key's read buffer holds are cut off; the names
        // must come back all the same.
        const bool iconsFit =
            lv::book::packList(icons, '|').size() < lv::book::settingInfo(SettingKey::GroupIconIndex).readBuffer;
        if (iconsFit)
            FUZZ_CHECK(sameGroups(again, groups));
        FUZZ_CHECK(again.size() == groups.size());
        for (std::size_t i = 0; i < again.size(); ++i)
            FUZZ_CHECK(again[i].name == groups[i].name);
    }
    if (!hasLineBreak(fields))
        FUZZ_CHECK(settings.shownFields() == fields);
    FUZZ_CHECK(settings.readInt(SettingKey::PosX) == -12 && settings.readInt(SettingKey::PosY) == 3456);

    FUZZ_CHECK(settings.currentCard() == card && settings.cardList() == cards);
    FUZZ_CHECK(settings.uiStyle() == uiStyle && settings.skinStyle() == skinStyle);
    FUZZ_CHECK(settings.groupIconDisplay() == iconDisplay && settings.isUsedCard() == usedCard);
    FUZZ_CHECK(settings.groupCardStyles().size() == settings.groups().size());
    checkKeys(settings);
    return 0;
}
