/*
 * Turns contact fields into addresses handed to the desktop through the book's prompt: dial
 * sequences become tel: addresses, e-mail fields become mailto: addresses and home-page fields
 * become web addresses. Free helpers build the text and the messages, and ContactActions joins
 * them with the book's cells, showing a GBK message when the desktop reports a failure. Dial reads
 * the phone card from the settings file and goes through a Telephony, whose desktop form opens the
 * tel: address. StartQQ looks for the program in the directory that the registry store names.
 */
#include "app/ContactActions.h"

#include "base/FileIo.h"
#include "base/Gbk.h"
#include "base/Prompt.h"
#include "base/Text.h"
#include "book/ContactBook.h"
#include "book/Settings.h"
#include "settings/RegistryStore.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lv::app {

namespace {

// Keeps ASCII letters, digits, "-._~" and any byte in keep. Every other byte becomes "%" and two
// upper-case hex digits, so the UTF-8 byte 0xE4 becomes "%E4".
std::string percentEncode(std::string_view utf8, std::string_view keep)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : utf8) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           std::string_view("-._~").find(static_cast<char>(c)) != std::string_view::npos ||
                           keep.find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

const std::string& notice()
{
    // Built once on first use and shared by every message that uses this title.
    static const std::string title = gbk("提醒");
    return title;
}

} // namespace

int DesktopTelephony::requestMakeCall(const std::string& destination, const std::string&, const std::string&,
                                      const std::string&)
{
    // An empty sequence is refused before anything reaches the desktop.
    if (destination.empty())
        return kCallInvalidDestination;
    switch (prompt_.openUrl(telUrl(destination))) {
    case ShellResult::Ok:
        return kCallOk;
    case ShellResult::NoHandler:
        return kCallNoRecipient;
    case ShellResult::NotFound:
    case ShellResult::Failed:
        // NotFound and Failed leave the switch and return -1 below, as any other value would.
        break;
    }
    return kCallFailed;
}

std::string dialSequence(bool useCard, std::string_view card, std::string_view number)
{
    std::string out;
    if (useCard) {
        out += card;
        out += ',';
    }
    // Only "-" is dropped; for example, card "17951" and number "010-1234" give "17951,0101234".
    for (char c : number)
        if (c != '-')
            out += c;
    return out;
}

std::string telUrl(std::string_view sequence)
{
    // Commas (pauses), "#" and "*" are part of what is dialled and must survive.
    return "tel:" + percentEncode(toUtf8(sequence), ",*+;=");
}

std::string dialErrorMessage(int result)
{
    std::string reason;
    switch (result) {
    case kCallInvalidDestination:
        reason = "电话号码无效";
        break;
    case kCallQueueFull:
        reason = "拨号队列已满";
        break;
    case kCallNoRecipient:
        reason = "没有Windows电话拨号程序错误";
        break;
    default:
        reason = "其他未知错误";
        break;
    }
    return gbk("拨叫号码出错！\n" + reason);
}

std::string homePageUrl(std::string_view field)
{
    const std::string_view address = text::trimSpace(field);
    if (address.empty())
        return {};
    const std::string lower = text::toLowerAscii(address.substr(0, 8));
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0)
        return toUtf8(address);
    return "http://" + toUtf8(address);
}

std::string mailtoUrl(std::string_view address)
{
    if (address.empty())
        return {};
    return "mailto:" + toUtf8(address);
}

std::string groupEmailList(const book::ContactBook& book)
{
    const int index = book.groupSelection();
    const std::string group(text::trimSpace(book.selectedGroupName()));
    std::string list;
    for (int r = 1; r <= book.dataRowCount(); ++r) {
        // Group item 0 takes every row; any other item takes only the rows whose group cell names
        // the selected group exactly.
        if (index > 0 && !book::isMemberExact(book.cell(r, book::kColGroup), group))
            continue;
        // Rows are numbered from 1 to dataRowCount. Blanks around an address are trimmed, and
        // empty addresses are skipped.
        const std::string_view address = text::trimSpace(book.cell(r, book::kColEmail));
        if (address.empty())
            continue;
        if (!list.empty())
            list += ',';
        list += address;
    }
    return list;
}

std::optional<std::string> findQQExecutable(const std::string& dir)
{
    if (dir.empty())
        return std::nullopt;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // A case-insensitive prefix test, so "qq.exe" and "QQProtect" both qualify; "." and ".."
        // never do.
        if (name.size() >= 2 && text::toUpperAscii(name.substr(0, 2)) == "QQ")
            names.push_back(name);
    }
    ::closedir(d);
    // Sorting by byte order makes the choice repeatable, whatever order the directory lists its
    // entries in.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        const std::string path = joinPath(dir, name);
        struct stat st {};
        // Only regular files the process may execute count; directories and files without execute
        // permission are passed over.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return std::nullopt;
}

int ContactActions::Dial(bool useCard, std::string_view contactName, std::string_view number)
{
    // The card is read from the settings file again, not taken from the dialog.
    const std::string card = useCard ? book::Settings(book_.programDirectory()).currentCard() : std::string();
    // The application name is "拨号", the called party is the contact name and the comment is a
    // single space.
    const int result = telephony_.requestMakeCall(dialSequence(useCard, card, number), gbk("拨号"),
                                                  std::string(contactName), " ");
    // Any non-zero result, -1 included, is shown with the text dialErrorMessage picks, and is
    // still returned to the caller.
    if (result != kCallOk)
        book_.prompt().message(dialErrorMessage(result), gbk("提醒:拨叫错误"), PromptIcon::Information);
    return result;
}

std::string openFailureMessage(std::string_view url, ShellResult result)
{
    if (result == ShellResult::Ok)
        return {};
    // The wording follows the kind of address: mailto: gets the e-mail message, and anything else
    // gets the home-page one.
    const bool mail = url.starts_with("mailto:");
    if (result == ShellResult::NoHandler)
        return gbk(mail ? "无法写电子邮件！\n系统中没有设置处理电子邮件的程序，请安装或设置后再试。"
                        : "无法打开个人主页！\n系统中没有设置浏览网页的程序，请安装或设置后再试。");
    return gbk(mail ? "无法写电子邮件！\n系统没能打开电子邮件程序，请核查！"
                    : "无法打开个人主页！\n系统没能打开这个网址，请核查！");
}

void ContactActions::OpenAddress(const std::string& url)
{
    const std::string failure = openFailureMessage(url, book_.prompt().openUrl(url));
    // An empty message means the desktop opened the address, so nothing is shown.
    if (!failure.empty())
        book_.prompt().message(failure, notice(), PromptIcon::Information);
}

void ContactActions::Email(int row)
{
    const std::string url = mailtoUrl(book_.cell(row, book::kColEmail));
    if (!url.empty())
        OpenAddress(url);
}

void ContactActions::HomePage(int row)
{
    const std::string url = homePageUrl(book_.cell(row, book::kColHomePage));
    if (!url.empty())
        OpenAddress(url);
}

void ContactActions::StartQQ(const std::string& registryFile)
{
    const std::string dir = settings::queryRegistryString(settings::RegistryRoot::LocalMachine, gbk("Software\\腾讯QQ"), "install",
                                                registryFile);
    // The directory is a file-system path: GBK in the store, UTF-8 on this system.
    const auto program = findQQExecutable(toUtf8(dir));
    // A missing program and one that fails to start get the same message.
    if (!program || book_.prompt().startProgram(*program, {}) != ShellResult::Ok)
        book_.prompt().message(gbk("通讯录无法运行QQ!,系统检测到你的计算机上还没有安装QQ,请核查!"), notice(),
                               PromptIcon::Information);
}

void ContactActions::GroupEmail()
{
    const std::string list = groupEmailList(book_);
    if (!list.empty()) {
        OpenAddress(mailtoUrl(list));
        return;
    }
    const std::string group(text::trimSpace(book_.selectedGroupName()));
    // The message leads with the trimmed group name.
    book_.prompt().message(group + gbk(" 组没有任何email信息，不能发送群组email!"), notice(), PromptIcon::Information);
}

} // namespace lv::app
