/*
 * Builds a CardDAV account from the book's sync settings, converting each text to UTF-8. Server
 * and address book are trimmed, but user and password are kept exactly as typed. It also turns
 * discovery results into GBK messages.
 */
#include "exchange/SyncAccount.h"

#include "base/Gbk.h"
#include "base/Text.h"

namespace lv::exchange {

carddav::Account syncAccount(const book::SyncSettings& sync, const std::string& password)
{
    carddav::Account account;
    account.server = toUtf8(text::trimSpace(sync.server));
    account.user = toUtf8(sync.user);
    account.password = toUtf8(password);
    account.addressBook = toUtf8(text::trimSpace(sync.addressBook));
    account.allowPlainHttp = sync.allowPlain;
    return account;
}

std::string addressBookName(const carddav::AddressBookInfo& book)
{
    // With no display name, the server's URL is shown instead, converted to GBK.
    return book.displayName.empty() ? toGbk(book.url) : book.displayName;
}

std::string discoveryMessage(const carddav::Discovery& found)
{
    if (!found.outcome.ok())
        return gbk("连接失败: ") + carddav::describe(found.outcome);
    if (found.addressBooks.empty())
        return gbk("连接成功，但服务器上没有通讯簿。");
    std::string names;
    for (const carddav::AddressBookInfo& book : found.addressBooks)
        names += (names.empty() ? "" : ", ") + addressBookName(book);
    return gbk("连接成功，找到 ") + std::to_string(found.addressBooks.size()) + gbk(" 个通讯簿: ") + names;
}

std::string noServerMessage() { return gbk("请先在“设置”的“同步”页中填写服务器地址"); }

} // namespace lv::exchange
