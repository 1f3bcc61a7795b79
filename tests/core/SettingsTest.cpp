/*
 * Tests the settings layer over a GBK-encoded ini file whose keys sit in a [ctk] section. The
 * table checks make sure the key enum, the name table and each key's type, default and read buffer
 * agree. The list checks cover packList and unpackList, where a stored count, not the separators,
 * decides how many items come back. The fixture writes raw ini bytes into a temporary folder and
 * builds a fresh Settings on it, so every read in a test comes from the file as it now stands. The
 * write tests then compare the exact bytes on disk.
 */
#include "book/Settings.h"
#include "support/TempDir.h"

#include "base/Gbk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace lv::book {
namespace {

// Turns GBK items into UTF-8 so expected lists can be written as plain UTF-8 literals.
std::vector<std::string> utf8(const std::vector<std::string>& gbkItems)
{
    std::vector<std::string> out;
    for (const auto& s : gbkItems)
        out.push_back(toUtf8(s));
    return out;
}

class SettingsTest : public testing::Test {
protected:
    // Writes a lorv.ini whose section ctk holds the given lines (UTF-8, stored as GBK).
    void putCtk(const std::string& linesUtf8) const
    {
        // Binary mode keeps the CRLF line ends exactly as given. Each call replaces the whole
        // file, so a loop over cases can reuse one fixture.
        std::ofstream((dir_ / "lorv.ini").string(), std::ios::binary) << "[ctk]\r\n" << gbk(linesUtf8);
    }
    std::string fileBytes() const
    {
        // Reads the file unchanged so tests can compare its exact bytes, including the CRLF ends
        // and the GBK text.
        std::ifstream in((dir_ / "lorv.ini").string(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Each call builds a new Settings on the same folder, so a value read through it reflects what
    // is on disk at that moment.
    Settings make() const { return Settings(dir_.string()); }

    test::TempDir tmp_;
    // Members are initialised in declaration order, so tmp_ already exists when its path seeds
    // dir_.
    std::filesystem::path dir_{tmp_.path()};
};

TEST(SettingsTableTest, HasEveryKeyOnceInEnumOrder)
{
    const auto& table = settingTable();
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Row i must hold the key whose enum value is i, so settingInfo can index the table
        // directly.
        EXPECT_EQ(static_cast<std::size_t>(table[i].key), i);
        EXPECT_TRUE(names.insert(table[i].name).second) << table[i].name;
    }
    // The table has one row for each key up to the last enumerator, so a key added after
    // SyncInterval must also extend this check.
    EXPECT_EQ(table.size(), static_cast<std::size_t>(SettingKey::SyncInterval) + 1);
    EXPECT_EQ(settingInfo(SettingKey::CurentCard).name, "CurentCard");
}

TEST(SettingsListTest, UnpacksByTheCountNotBySeparators)
{
    struct Case {
        const char* text;
        int count;
        char sep;
        std::vector<std::string> expected;
    } cases[] = {
        {"a|b|c", 3, '|', {"a", "b", "c"}},
        {"a|b|c", 2, '|', {"a", "b|c"}},
        {"a|b|c", 1, '|', {"a|b|c"}},
        {"a|b|c", 0, '|', {}},
        {"a|b|c", -1, '|', {}},
        {"a|b", 4, '|', {"a", "b", "", ""}},
        {"", 2, '|', {"", ""}},
        {"a||b|", 4, '|', {"a", "", "b", ""}},
        {"x,y|z", 2, ',', {"x", "y|z"}},
        {"姓名,Email", 1, ',', {"姓名,Email"}},
        // 億 is 0x83 0x7C: its trail byte is "|" but does not end the item.
        {"億|万", 2, '|', {"億", "万"}},
    };
    // The last item takes the rest of the text, separators included, and missing items come back
    // empty. For example, "a|b|c" with count 2 gives "a" and "b|c", while a count of 0 or below
    // gives no items.
    for (const auto& c : cases) {
        std::vector<std::string> expected;
        for (const auto& e : c.expected)
            expected.push_back(gbk(e));
        EXPECT_EQ(unpackList(gbk(c.text), c.count, c.sep), expected) << c.text << " count " << c.count;
    }
}

TEST(SettingsListTest, HalfCharacterAtTheEndOfTheTextIsDropped)
{
    // A text cut inside a character ("姓" then the lead byte of a second one) would
    // otherwise keep the half, which swallows the separator written after it.
    struct Case {
        std::string text;
        int count;
        char sep;
        std::vector<std::string> expected;
    } const cases[] = {
        {gbk("姓") + "\xC3", 3, ',', {gbk("姓"), "", ""}},
        {"a|" + gbk("朋") + "\xD3", 3, '|', {"a", gbk("朋"), ""}},
        {"a|" + gbk("朋") + "\xD3", 2, '|', {"a", gbk("朋")}},
        {"a|b\xD3", 1, '|', {"a|b"}},
        {"\xD3", 1, '|', {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        // A lone lead byte at the end is dropped before splitting. So "a|朋" plus "\xD3" with count
        // 3 gives "a", "朋" and one empty item, not a half character.
        const std::vector<std::string> items = unpackList(c.text, c.count, c.sep);
        EXPECT_EQ(items, c.expected);
        // Packing the cleaned items and unpacking them with the same count must give the same
        // items back. This shows that the dropped half byte does not come back.
        EXPECT_EQ(unpackList(packList(items, c.sep), c.count, c.sep), items);
    }
}

TEST(SettingsListTest, PackedListsUnpackToTheSameItems)
{
    const std::vector<std::vector<std::string>> lists = {
        {}, {""}, {"a"}, {gbk("所有人"), gbk("同学"), ""}, {gbk("億"), "b"},
    };
    for (const auto& items : lists) {
        const std::string packed = packList(items, '|');
        // The count passed is the list's own size, as a reader would take it from the matching
        // Count key.
        EXPECT_EQ(unpackList(packed, static_cast<int>(items.size()), '|'), items) << toUtf8(packed);
    }
    // Items are joined with the separator and no trailing separator is added.
    EXPECT_EQ(packList({"a", "b", "c"}, ','), "a,b,c");
}

TEST_F(SettingsTest, FirstStartWithoutFileGivesTheDefaults)
{
    // No ini file exists yet, so every value below is a table default.
    const Settings s = make();
    const std::vector<std::string> names = {"所有人", "同学", "朋友", "同事", "家庭", "亲戚"};
    const auto groups = s.groups();
    ASSERT_EQ(groups.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(toUtf8(groups[i].name), names[i]);
        EXPECT_EQ(groups[i].icon, 0);
    }
    EXPECT_EQ(s.groupCardStyles(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(s.groupIconDisplay());
    EXPECT_EQ(s.uiStyle(), 0);
    EXPECT_EQ(s.skinStyle(), 0);
    EXPECT_EQ(utf8(s.shownFields()), (std::vector<std::string>{"姓名", "移动电话", "住宅电话", "工作单位", "办公电话",
                                                               "通讯地址", "邮编", "Email", "OICQ", "个人主页", "备注",
                                                               "组别"}));
    EXPECT_FALSE(s.isUsedCard());
    EXPECT_TRUE(s.cardList().empty());
    EXPECT_EQ(s.currentCard(), "576,,8,09889947#,,4277");
    // Reading the defaults must not create the file.
    EXPECT_FALSE(std::filesystem::exists(s.path()));
}

TEST_F(SettingsTest, GroupsFollowTheOneCount)
{
    struct Case {
        const char* lines;
        std::vector<std::string> names;
        std::vector<int> icons;
        std::vector<int> cards;
    } cases[] = {
        {"Group List=所有人|同学|朋友\r\nGroup List Count=2\r\nGroup Icon Index=3|4|5\r\n",
         {"所有人", "同学|朋友"}, {3, 4}, {0, 1}},
        {"Group List=所有人|同学\r\nGroup List Count=0\r\n", {}, {}, {}},
        {"Group List=甲|乙|丙\r\nGroup List Count=3\r\nGroup Icon Index=2|x\r\nGroup Card Index=7\r\n",
         {"甲", "乙", "丙"}, {2, 0, 0}, {7, 0, 0}},
    };
    // Group List Count decides the length of the names, the icons and the card styles alike. An
    // icon that is not a number ("x") or is missing reads as 0. With a count of 0 no groups come
    // back, even though names are stored.
    for (const auto& c : cases) {
        putCtk(c.lines);
        const Settings s = make();
        std::vector<std::string> names;
        std::vector<int> icons;
        for (const auto& g : s.groups()) {
            names.push_back(toUtf8(g.name));
            icons.push_back(g.icon);
        }
        EXPECT_EQ(names, c.names) << c.lines;
        EXPECT_EQ(icons, c.icons) << c.lines;
        EXPECT_EQ(s.groupCardStyles(), c.cards) << c.lines;
    }
}

TEST_F(SettingsTest, CutsListsBeforeUnpackingThem)
{
    // Three 400-byte names: the 999-byte buffer leaves 197 bytes of the third.
    const std::string name(400, 'n');
    // The three names take 400 + 1 + 400 + 1 + 400 = 1202 bytes. Keeping 999 of them leaves 802
    // bytes for the first two names and their separators and 197 for the third. The stored count
    // of 4 then adds an empty fourth group.
    putCtk("Group List=" + name + "|" + name + "|" + name + "\r\nGroup List Count=4\r\n"
           "FieldCheckedText=" + std::string(300, 'f') + "\r\nFieldCheckedCount=1\r\n");
    const Settings s = make();
    const auto groups = s.groups();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[2].name, std::string(197, 'n'));
    EXPECT_EQ(groups[3].name, "");
    // The 300-byte field text is cut to 254 bytes before it is split into its single item.
    EXPECT_EQ(s.shownFields(), (std::vector<std::string>{std::string(254, 'f')}));
}

TEST_F(SettingsTest, AnyNonZeroIsUsedCardIsOn)
{
    struct Case {
        const char* value;
        bool on;
    } cases[] = {{"0", false}, {"1", true}, {"5", true}, {"-1", true}, {"abc", false}, {"", false}};
    // Text that is not a number and an empty value both read as 0, so they count as off.
    for (const auto& c : cases) {
        putCtk(std::string("IsUsedCard=") + c.value + "\r\n");
        EXPECT_EQ(make().isUsedCard(), c.on) << c.value;
    }
}

TEST_F(SettingsTest, WritesListsWithTheirCounts)
{
    const Settings s = make();
    // Each list write stores the items and then their Count key, in the order the writes are made.
    ASSERT_TRUE(s.writeGroups({{gbk("所有人"), 0}, {gbk("同学"), 2}, {gbk("朋友"), 11}}));
    ASSERT_TRUE(s.writeGroupCardStyles({5, 4}));
    ASSERT_TRUE(s.writeShownFields({gbk("姓名"), "Email"}));
    ASSERT_TRUE(s.writeList(SettingKey::CardList, {"1,,2#", "3"}));
    ASSERT_TRUE(s.writeText(SettingKey::CurentCard, ""));
    ASSERT_TRUE(s.writeInt(SettingKey::IsUsedCard, 0));
    EXPECT_EQ(toUtf8(fileBytes()), "[ctk]\r\n"
                                   "Group List=所有人|同学|朋友\r\n"
                                   "Group List Count=3\r\n"
                                   "Group Icon Index=0|2|11\r\n"
                                   "Group Card Index=5|4\r\n"
                                   "FieldCheckedText=姓名,Email\r\n"
                                   "FieldCheckedCount=2\r\n"
                                   "Card List=1,,2#|3\r\n"
                                   "Card List Count=2\r\n"
                                   "CurentCard=\r\n"
                                   "IsUsedCard=0\r\n");
    // The card styles borrow the group count, so the third group's style is empty.
    EXPECT_EQ(s.groupCardStyles(), (std::vector<int>{5, 4, 0}));
    EXPECT_EQ(s.groups().back().icon, 11);
    EXPECT_EQ(s.currentCard(), "");
}

TEST_F(SettingsTest, WritesWindowPositionAndKeepsOtherKeys)
{
    putCtk("UI Style=3\r\nPosX=1\r\n");
    const Settings s = make();
    // PosX is replaced where it already stands and PosY is appended. The UI Style line before them
    // is left as it was.
    ASSERT_TRUE(s.writeWindowPosition(-8, 1024));
    EXPECT_EQ(fileBytes(), "[ctk]\r\nUI Style=3\r\nPosX=-8\r\nPosY=1024\r\n");
    EXPECT_EQ(s.readInt(SettingKey::PosX), -8);
    EXPECT_EQ(s.uiStyle(), 3);
}

TEST_F(SettingsTest, RemembersWhetherTheWindowWasMaximized)
{
    putCtk("PosX=5\r\n");
    const Settings s = make();
    EXPECT_FALSE(s.windowMaximized()) << "a file without the key";
    // The flag is stored as 1 and is appended after the keys already there.
    ASSERT_TRUE(s.writeWindowMaximized(true));
    EXPECT_EQ(fileBytes(), "[ctk]\r\nPosX=5\r\nMaximized=1\r\n");
    EXPECT_TRUE(s.windowMaximized());
    ASSERT_TRUE(s.writeWindowMaximized(false));
    EXPECT_FALSE(s.windowMaximized());
}

TEST(SettingsTableTest, SyncKeysAreOursWithEmptyOrZeroDefaults)
{
    struct Case {
        SettingKey key;
        std::string_view name;
        SettingType type;
        std::string_view defaultValue;
    } cases[] = {
        {SettingKey::SyncServer, "SyncServer", SettingType::Text, ""},
        {SettingKey::SyncUser, "SyncUser", SettingType::Text, ""},
        {SettingKey::SyncAddressBook, "SyncAddressBook", SettingType::Text, ""},
        {SettingKey::SyncAllowPlain, "SyncAllowPlain", SettingType::Integer, "0"},
        {SettingKey::SyncInterval, "SyncInterval", SettingType::Integer, "0"},
    };
    // Each sync key must have the name, type and default the sync code reads back as an empty or
    // zero setting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingInfo& info = settingInfo(c.key);
        EXPECT_EQ(info.name, c.name);
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.defaultValue, c.defaultValue);
        // A server address or a collection URL can be long; a user name rarely is.
        if (c.type == SettingType::Text) {
            EXPECT_GE(info.readBuffer, 255u);
        }
    }
}

TEST_F(SettingsTest, SyncSettingsDefaultToNoAccountAndNoTimer)
{
    // Both a missing file and a file without any sync keys must give a default-constructed
    // SyncSettings.
    EXPECT_EQ(make().syncSettings(), SyncSettings{});
    putCtk("UI Style=2\r\n");
    EXPECT_EQ(make().syncSettings(), SyncSettings{});
}

TEST_F(SettingsTest, WritesSyncSettingsInOneGoAndKeepsOtherKeys)
{
    putCtk("UI Style=3\r\nSyncUser=old\r\n");
    const Settings s = make();
    // The fields in order are server, user, address book, whether plain connections are allowed,
    // and the interval in minutes.
    const SyncSettings sync{"https://dav.example.com/", gbk("张三"), "https://dav.example.com/ab/zhang/", true, 30};
    // SyncUser already exists, so it is updated in place. The other four keys are appended in the
    // order Server, AddressBook, AllowPlain, Interval, and true is written as 1.
    ASSERT_TRUE(s.writeSyncSettings(sync));
    EXPECT_EQ(toUtf8(fileBytes()), "[ctk]\r\nUI Style=3\r\nSyncUser=张三\r\n"
                                   "SyncServer=https://dav.example.com/\r\n"
                                   "SyncAddressBook=https://dav.example.com/ab/zhang/\r\n"
                                   "SyncAllowPlain=1\r\nSyncInterval=30\r\n");
    EXPECT_EQ(s.syncSettings(), sync);
    EXPECT_EQ(s.uiStyle(), 3);
}

TEST_F(SettingsTest, SyncIntervalIsKeptBetweenOffAndOneDay)
{
    struct Case {
        const char* value;
        int minutes;
        const char* why;
    } cases[] = {
        {"0", 0, "off"},
        {"15", 15, "as written"},
        {"1440", 1440, "one day, the longest"},
        {"1441", 1440, "beyond a day"},
        {"-5", 0, "a negative wait is none"},
        {"abc", 0, "no number"},
    };
    // Values read are clamped to 0 through 1440. A negative value or one that is not a number
    // gives 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        putCtk(std::string("SyncInterval=") + c.value + "\r\n");
        EXPECT_EQ(make().syncSettings().intervalMinutes, c.minutes);
    }
    SyncSettings tooLong;
    tooLong.intervalMinutes = 100000;
    // readInt returns the stored number as it is, so this checks that the write itself clamps
    // 100000 to kMaxSyncInterval.
    ASSERT_TRUE(make().writeSyncSettings(tooLong));
    EXPECT_EQ(make().readInt(SettingKey::SyncInterval), kMaxSyncInterval);
}

TEST_F(SettingsTest, HeldWritesKeepTheSyncKeys)
{
    putCtk("SyncServer=https://a.example/\r\n");
    const Settings s = make();
    s.holdWrites();
    const std::string before = fileBytes();
    // After holdWrites, a write reports failure and the file keeps the bytes it had before.
    EXPECT_FALSE(s.writeSyncSettings({"https://b.example/", "u", "", false, 5}));
    EXPECT_EQ(fileBytes(), before);
}

} // namespace
} // namespace lv::book
