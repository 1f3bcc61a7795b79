#pragma once
// Between the sync settings and the CardDAV client: the account lorv.ini's keys and a
// password make, and the texts the windows show about finding address books.

#include "book/Settings.h"
#include "exchange/CardDav.h"

#include <string>

namespace lv::exchange {

// Returns the account the sync keys describe, with its password (GBK): the client
// takes the names and the password in UTF-8, as the server compares them.
carddav::Account syncAccount(const book::SyncSettings& sync, const std::string& password);

// Returns the name an address book is listed by (GBK): its display name, or its URL
// when it has none.
std::string addressBookName(const carddav::AddressBookInfo& book);

// Returns what a connection test says of a discovery (GBK): the address books found,
// "连接成功，找到 2 个通讯簿: 联系人, 家人", or why none was found.
std::string discoveryMessage(const carddav::Discovery& found);

// Returns the message of a sync asked for with no server address set (GBK).
std::string noServerMessage();

} // namespace lv::exchange
