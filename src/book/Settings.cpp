/*
 * Reads and writes the program's settings file through a table of keys. Each key has a name, type,
 * default and read size. A list is stored as one separator-joined text beside an integer count
 * key. unpackList splits it back by that count without cutting GBK double-byte characters. Reads
 * fall back to the table's defaults. Every write goes through a check against a process-wide set
 * of held paths, and a held path refuses all writes.
 */
#include "book/Settings.h"

#include "base/FileIo.h"
#include "base/Gbk.h"
#include "base/Text.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>

namespace lv::book {

namespace {

// Integer keys have no buffer of their own; reading one as text uses this size.
constexpr std::size_t kIntegerTextBuffer = 255;

// A count read from a hand-edited file could ask for billions of items; beyond the
// 999 bytes a list can hold every further item is empty anyway, so stop there.
constexpr int kMaxListItems = 65536;

// settingInfo indexes this vector by the key's enum value, so each row must sit at its key's
// position. The icon and card index lists take their length from Group List Count but do not write
// it, so the group names decide how many items every group list has.
std::vector<SettingInfo> makeTable()
{
    using K = SettingKey;
    using T = SettingType;
    const std::string noDefault;
    return {
        {K::GroupList, "Group List", T::List, gbk("所有人|同学|朋友|同事|家庭|亲戚"), 1000, '|', K::GroupListCount, true},
        {K::GroupListCount, "Group List Count", T::Integer, "6", 0},
        {K::GroupIconIndex, "Group Icon Index", T::List, "0|0|0|0|0|0", 255, '|', K::GroupListCount, false},
        {K::GroupIconDisplay, "Group Icon Display", T::Integer, "1", 0},
        {K::GroupCardIndex, "Group Card Index", T::List, "0|1|2|3|4|5", 255, '|', K::GroupListCount, false},
        {K::UiStyle, "UI Style", T::Integer, "0", 0},
        {K::SkinStyle, "SkinStyle", T::Integer, "0", 0},
        {K::FieldCheckedText, "FieldCheckedText", T::List,
         gbk("姓名,移动电话,住宅电话,工作单位,办公电话,通讯地址,邮编,Email,OICQ,个人主页,备注,组别"), 255, ',',
         K::FieldCheckedCount, true},
        {K::FieldCheckedCount, "FieldCheckedCount", T::Integer, "12", 0},
        {K::CurentCard, "CurentCard", T::Text, "576,,8,09889947#,,4277", 255},
        {K::IsUsedCard, "IsUsedCard", T::Integer, "0", 0},
        {K::CardList, "Card List", T::List, "576,,8,09889947#,,4277", 255, '|', K::CardListCount, true},
        {K::CardListCount, "Card List Count", T::Integer, "0", 0},
        {K::PosX, "PosX", T::Integer, noDefault, 0},
        {K::PosY, "PosY", T::Integer, noDefault, 0},
        {K::Maximized, "Maximized", T::Integer, "0", 0},
        {K::SyncServer, "SyncServer", T::Text, noDefault, 1000},
        {K::SyncUser, "SyncUser", T::Text, noDefault, 255},
        {K::SyncAddressBook, "SyncAddressBook", T::Text, noDefault, 1000},
        {K::SyncAllowPlain, "SyncAllowPlain", T::Integer, "0", 0},
        {K::SyncInterval, "SyncInterval", T::Integer, "0", 0},
    };
}

// Returns the position of the next separator that starts a character: a GBK trail
// byte can be 0x7C, so a byte search would cut 億 (0x83 0x7C) at "|".
std::size_t findSeparator(std::string_view text, char separator)
{
    for (std::size_t i = 0; i < text.size(); i += text::charLength(text, i))
        if (text[i] == separator)
            return i;
    return std::string_view::npos;
}

// Returns text without a last byte that starts a double-byte character with nothing
// after it: half a character, left where a read buffer or an edit cut one, would take
// the separator written after it as its trail byte ("\xC5\xF3\xD3" + "|" + "x" reads
// back as one item "朋\xD3|x").
std::string_view withoutHalfCharacter(std::string_view text)
{
    // Only the final byte matters. The walk lands on it only when it starts a character, and a
    // lead byte there is cut. Example: "\xC5\xF3\xD3" steps 0, then 2, and returns the first two
    // bytes.
    for (std::size_t i = 0; i < text.size(); i += text::charLength(text, i))
        if (i + 1 == text.size() && text::isLeadByte(static_cast<unsigned char>(text[i])))
            return text.substr(0, i);
    return text;
}

// The settings files whose writes are held, by path, for the whole run: Settings are
// made wherever a value is needed, so the hold cannot live in one of them.
struct HeldFiles {
    // Guards `paths`, because holdWrites and writesHeld may be called from any Settings object.
    std::mutex mutex;
    std::set<std::string> paths;
};

HeldFiles& heldFiles()
{
    // Nothing in this file removes a path, so a hold lasts until the program ends.
    static HeldFiles held;
    return held;
}

std::vector<int> toNumbers(const std::vector<std::string>& items)
{
    std::vector<int> out;
    out.reserve(items.size());
    for (const auto& item : items)
        out.push_back(text::leadingInt(item));
    return out;
}

std::vector<std::string> toTexts(const std::vector<int>& numbers)
{
    std::vector<std::string> out;
    out.reserve(numbers.size());
    for (int n : numbers)
        out.push_back(text::fromInt(n));
    return out;
}

} // namespace

const std::vector<SettingInfo>& settingTable()
{
    // The table is built once, on first use, and shared by every Settings object.
    static const std::vector<SettingInfo> table = makeTable();
    return table;
}

// There is no range check, so `key` must be one of the table's keys.
const SettingInfo& settingInfo(SettingKey key) { return settingTable()[static_cast<std::size_t>(key)]; }

std::vector<std::string> unpackList(std::string_view text, int count, char separator)
{
    std::vector<std::string> items;
    // A count of zero or below yields no items, not even one empty item.
    if (count <= 0)
        return items;
    count = std::min(count, kMaxListItems);
    items.reserve(static_cast<std::size_t>(count));
    // The first `count - 1` items are split off and the last item takes the rest. Example: "a|b|c"
    // with count 2 gives "a" and "b|c". "a|b" with count 3 gives "a", "b" and "".
    for (int i = 0; i < count - 1; ++i) {
        const std::size_t at = findSeparator(text, separator);
        if (at == std::string_view::npos) {
            // Inner pieces end at a separator that starts a character, so only a piece running to
            // the end can hold half a character.
            items.emplace_back(withoutHalfCharacter(text));
            text = {};
        } else {
            items.emplace_back(text.substr(0, at));
            text.remove_prefix(at + 1);
        }
    }
    items.emplace_back(withoutHalfCharacter(text));
    return items;
}

// Nothing is escaped, so an item containing the separator reads back as two items. No items give
// an empty text.
std::string packList(const std::vector<std::string>& items, char separator)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += separator;
        out += items[i];
    }
    return out;
}

Settings::Settings(const std::string& programDirectory) : file_(joinPath(programDirectory, kSettingsFileName)) {}

// A missing file counts as success, since every read then falls back to defaults. Any other read
// error is returned unchanged.
FileResult Settings::check() const
{
    FileBuffer bytes;
    const FileResult read = readWholeFile(path(), bytes);
    return read.error == ENOENT ? FileResult{} : read;
}

void Settings::holdWrites() const
{
    HeldFiles& held = heldFiles();
    const std::lock_guard lock(held.mutex);
    // The hold is keyed by path, so every Settings object built for the same directory sees it.
    held.paths.insert(path());
}

bool Settings::writesHeld() const
{
    HeldFiles& held = heldFiles();
    const std::lock_guard lock(held.mutex);
    return held.paths.count(path()) != 0;
}

std::string Settings::readText(SettingKey key) const
{
    const SettingInfo& info = settingInfo(key);
    // Integer keys carry a read size of 0, so their text is read with 255 bytes.
    const std::size_t buffer = info.readBuffer != 0 ? info.readBuffer : kIntegerTextBuffer;
    return file_.readString(kSettingsSection, info.name, info.defaultValue, buffer);
}

int Settings::readInt(SettingKey key) const
{
    const SettingInfo& info = settingInfo(key);
    // The integer default is the leading number of the table's text default, so "1" gives 1.
    return file_.readInt(kSettingsSection, info.name, text::leadingInt(info.defaultValue));
}

bool Settings::writeText(SettingKey key, std::string_view value) const
{
    // A held file is not touched, and the write reports failure.
    if (writesHeld())
        return false;
    return file_.writeString(kSettingsSection, settingInfo(key).name, value);
}

bool Settings::writeInt(SettingKey key, int value) const { return writeText(key, text::fromInt(value)); }

std::vector<std::string> Settings::readList(SettingKey listKey) const
{
    const SettingInfo& info = settingInfo(listKey);
    // The count key is read anew on each call, so a list follows whatever count the file holds
    // now.
    return unpackList(readText(listKey), readInt(info.countKey), info.separator);
}

bool Settings::writeList(SettingKey listKey, const std::vector<std::string>& items) const
{
    const SettingInfo& info = settingInfo(listKey);
    // The text is written first. The count follows only when this list owns it and the text write
    // succeeded.
    if (!writeText(listKey, packList(items, info.separator)))
        return false;
    return !info.ownsCount || writeInt(info.countKey, static_cast<int>(items.size()));
}

std::vector<GroupSetting> Settings::groups() const
{
    const std::vector<std::string> names = readList(SettingKey::GroupList);
    const std::vector<int> icons = toNumbers(readList(SettingKey::GroupIconIndex));
    std::vector<GroupSetting> out;
    out.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        out.push_back({names[i], i < icons.size() ? icons[i] : 0});
    return out;
}

bool Settings::writeGroups(const std::vector<GroupSetting>& groups) const
{
    std::vector<std::string> names;
    std::vector<int> icons;
    for (const auto& g : groups) {
        names.push_back(g.name);
        icons.push_back(g.icon);
    }
    // Writing the names also writes Group List Count. When that fails, the icon list is left as it
    // was.
    return writeList(SettingKey::GroupList, names) && writeList(SettingKey::GroupIconIndex, toTexts(icons));
}

bool Settings::groupIconDisplay() const { return readInt(SettingKey::GroupIconDisplay) != 0; }

std::vector<int> Settings::groupCardStyles() const { return toNumbers(readList(SettingKey::GroupCardIndex)); }

bool Settings::writeGroupCardStyles(const std::vector<int>& styles) const
{
    return writeList(SettingKey::GroupCardIndex, toTexts(styles));
}

std::vector<std::string> Settings::shownFields() const { return readList(SettingKey::FieldCheckedText); }

bool Settings::writeShownFields(const std::vector<std::string>& titles) const
{
    return writeList(SettingKey::FieldCheckedText, titles);
}

int Settings::uiStyle() const { return readInt(SettingKey::UiStyle); }

int Settings::skinStyle() const { return readInt(SettingKey::SkinStyle); }

bool Settings::isUsedCard() const { return readInt(SettingKey::IsUsedCard) != 0; }

std::string Settings::currentCard() const { return readText(SettingKey::CurentCard); }

std::vector<std::string> Settings::cardList() const { return readList(SettingKey::CardList); }

bool Settings::writeWindowPosition(int x, int y) const
{
    // PosY is written only after PosX succeeds.
    return writeInt(SettingKey::PosX, x) && writeInt(SettingKey::PosY, y);
}

bool Settings::windowMaximized() const { return readInt(SettingKey::Maximized) != 0; }

bool Settings::writeWindowMaximized(bool maximized) const { return writeInt(SettingKey::Maximized, maximized ? 1 : 0); }

SyncSettings Settings::syncSettings() const
{
    SyncSettings sync;
    sync.server = readText(SettingKey::SyncServer);
    sync.user = readText(SettingKey::SyncUser);
    sync.addressBook = readText(SettingKey::SyncAddressBook);
    sync.allowPlain = readInt(SettingKey::SyncAllowPlain) != 0;
    // The interval is clamped to 0 through kMaxSyncInterval, whatever the file holds.
    sync.intervalMinutes = std::clamp(readInt(SettingKey::SyncInterval), 0, kMaxSyncInterval);
    return sync;
}

bool Settings::writeSyncSettings(const SyncSettings& sync) const
{
    if (writesHeld())
        return false;
    // One replacement: a server written without its user would be an account nobody has.
    const auto name = [](SettingKey key) { return std::string(settingInfo(key).name); };
    // All five sync values go through a single writeEntries call, and the interval is clamped
    // again before it is written.
    return file_.writeEntries(kSettingsSection,
                              {{name(SettingKey::SyncServer), sync.server},
                               {name(SettingKey::SyncUser), sync.user},
                               {name(SettingKey::SyncAddressBook), sync.addressBook},
                               {name(SettingKey::SyncAllowPlain), sync.allowPlain ? "1" : "0"},
                               {name(SettingKey::SyncInterval),
                                text::fromInt(std::clamp(sync.intervalMinutes, 0, kMaxSyncInterval))}});
}

} // namespace lv::book
