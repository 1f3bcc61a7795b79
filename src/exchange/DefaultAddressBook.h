#pragma once
// The desktop's default address book, read-only: the first found of GNOME's system
// address book, KDE's personal contacts folder and Thunderbird's personal address
// book. Each holds its contacts as vCards, which the vCard import reads.

#include "exchange/Import.h"

#include <string>
#include <vector>

namespace lv::exchange {

// Where the desktop keeps its data.
struct DesktopPlaces {
    std::string dataHome; // $XDG_DATA_HOME, else ~/.local/share
    std::string home;     // $HOME

    // Returns the places the environment names.
    static DesktopPlaces fromEnvironment();
};

enum class AddressBookKind { None, Gnome, Kde, Thunderbird };

// A default address book found, with its cards.
struct DefaultAddressBook {
    AddressBookKind kind = AddressBookKind::None;
    std::string path;               // the database file or the contacts folder
    std::vector<std::string> cards; // vCard texts
};

// Reads the vCards of a GNOME address book database (column vcard of table
// folder_id). Returns false when it is no such database or cannot be read.
bool readGnomeCards(const std::string& databasePath, std::vector<std::string>& cards);

// Reads the vCards of a Thunderbird address book database (the value of every
// properties row named _vCard), from a copy: Thunderbird locks it while it runs.
bool readThunderbirdCards(const std::string& databasePath, std::vector<std::string>& cards);

// Returns the folder of Thunderbird's default profile under thunderbirdFolder, told by
// installs.ini or else profiles.ini, or an empty text.
std::string thunderbirdDefaultProfile(const std::string& thunderbirdFolder);

// Returns the first default address book that exists and can be read.
DefaultAddressBook findDefaultAddressBook(const DesktopPlaces& places);

// Imports the desktop's default address book found at places (the environment's in
// Import.h).
ImportResult importDefaultAddressBook(book::ContactBook& book, ImportMode mode, const ImportProgress& progress,
                                      const DesktopPlaces& places);

} // namespace lv::exchange
