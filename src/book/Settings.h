#pragma once
// The program's settings file lorv.ini: every key of its one section "ctk" with
// type, default and read buffer in one table, the rules that pack lists into a
// key plus a count key, and typed helpers for the values the windows use.
//
// Nothing is cached: each read reads the file and each write replaces it at once.

#include "base/FileResult.h"
#include "base/ProfileFile.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lv::book {

// Every key of section "ctk"; no other key of the file is read or written.
enum class SettingKey {
    GroupList,
    GroupListCount,
    GroupIconIndex,
    GroupIconDisplay,
    GroupCardIndex,
    UiStyle,
    SkinStyle,
    FieldCheckedText,
    FieldCheckedCount,
    CurentCard,
    IsUsedCard,
    CardList,
    CardListCount,
    PosX,
    PosY,
    Maximized, // ours: whether the main window was maximised when it closed
    // ours, the CardDAV account; its password is never here but in platform::SecretStore
    SyncServer,
    SyncUser,
    SyncAddressBook, // the address book's URL, as discovery found it
    SyncAllowPlain,  // 1: plain HTTP to a server off this machine is allowed
    SyncInterval,    // minutes between timed syncs, 0: none
};

enum class SettingType { Text, Integer, List };

// One row of the key table.
struct SettingInfo {
    SettingKey key;
    std::string_view name;    // as written in the file
    SettingType type;
    std::string defaultValue; // GBK; integers as decimal text ("" for PosX, PosY: 0)
    std::size_t readBuffer;   // bytes including the terminating zero; 0 for integers
    char separator = 0;       // lists only
    SettingKey countKey = SettingKey::GroupListCount; // lists only
    bool ownsCount = false;   // lists only: writing the list also writes its count
};

inline constexpr std::string_view kSettingsFileName = "lorv.ini";
inline constexpr std::string_view kSettingsSection = "ctk";

// Returns the table of every key, in the order of SettingKey.
const std::vector<SettingInfo>& settingTable();

// Returns the table row of a key.
const SettingInfo& settingInfo(SettingKey key);

// Returns count items of a profile list: the first count - 1 are cut at the next
// separator, the last takes the whole remainder, missing ones are empty, and a
// count of 0 or less gives none.
std::vector<std::string> unpackList(std::string_view text, int count, char separator);

// Returns the items joined by the separator, with none after the last.
std::string packList(const std::vector<std::string>& items, char separator);

// The longest wait between timed syncs, in minutes: one day.
inline constexpr int kMaxSyncInterval = 1440;

// The CardDAV account and the timed sync as lorv.ini keeps them (GBK texts).
struct SyncSettings {
    std::string server;
    std::string user;
    std::string addressBook;
    bool allowPlain = false;
    int intervalMinutes = 0; // 0 to kMaxSyncInterval
    friend bool operator==(const SyncSettings&, const SyncSettings&) = default;
};

// A group as the settings file keeps it: a name and an icon number.
struct GroupSetting {
    std::string name; // GBK
    int icon = 0;
};

class Settings {
public:
    // Binds to lorv.ini in the program directory.
    explicit Settings(const std::string& programDirectory);

    // Returns the path of lorv.ini.
    const std::string& path() const { return file_.path(); }

    // Returns whether lorv.ini can be read; a missing file is a first start and fine.
    [[nodiscard]] FileResult check() const;
    // Keeps lorv.ini as it is for the rest of the run: every write fails. For a file
    // that could not be read, whose values the program replaced with defaults.
    void holdWrites() const;
    // Returns whether writes are held.
    bool writesHeld() const;

    // Returns the key's text read through its buffer, or its default.
    std::string readText(SettingKey key) const;
    // Returns the key's leading decimal number, or its default.
    int readInt(SettingKey key) const;
    // Writes a text value at once.
    [[nodiscard]] bool writeText(SettingKey key, std::string_view value) const;
    // Writes an integer as "%d" at once.
    [[nodiscard]] bool writeInt(SettingKey key, int value) const;

    // Returns a list key unpacked by its count key; the buffer cut comes first.
    std::vector<std::string> readList(SettingKey listKey) const;
    // Writes a list key and then, when the list owns it, its count key. Group Icon
    // Index and Group Card Index borrow Group List Count and leave it alone.
    [[nodiscard]] bool writeList(SettingKey listKey, const std::vector<std::string>& items) const;

    // Returns the groups: names of Group List with icons of Group Icon Index.
    std::vector<GroupSetting> groups() const;
    // Writes Group List, Group List Count and Group Icon Index.
    [[nodiscard]] bool writeGroups(const std::vector<GroupSetting>& groups) const;
    // Returns whether name cells show their group's icon.
    bool groupIconDisplay() const;
    // Returns the business-card style of each group, counted by Group List Count.
    std::vector<int> groupCardStyles() const;
    // Writes Group Card Index; the group count stays as the groups page wrote it.
    [[nodiscard]] bool writeGroupCardStyles(const std::vector<int>& styles) const;

    // Returns the titles of the columns shown in the main list.
    std::vector<std::string> shownFields() const;
    // Writes FieldCheckedText and FieldCheckedCount.
    [[nodiscard]] bool writeShownFields(const std::vector<std::string>& titles) const;

    // Returns the list colour scheme number (UI Style).
    int uiStyle() const;
    // Returns the window style number (SkinStyle).
    int skinStyle() const;

    // Returns whether dialling goes through the current phone card (any non-zero value).
    bool isUsedCard() const;
    // Returns the phone-card sequence in use (CurentCard).
    std::string currentCard() const;
    // Returns the user's phone-card sequences.
    std::vector<std::string> cardList() const;

    // Writes the main window's left and top screen coordinates.
    [[nodiscard]] bool writeWindowPosition(int x, int y) const;
    // Returns whether the main window was maximised when it last closed.
    bool windowMaximized() const;
    // Writes whether the main window is maximised.
    [[nodiscard]] bool writeWindowMaximized(bool maximized) const;

    // Returns the sync keys; an interval outside 0 to kMaxSyncInterval is brought inside.
    SyncSettings syncSettings() const;
    // Writes the sync keys, the interval brought inside its range.
    [[nodiscard]] bool writeSyncSettings(const SyncSettings& sync) const;

private:
    ProfileFile file_;
};

} // namespace lv::book
