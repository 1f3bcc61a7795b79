// lorvane-cli sync: the book synced with the CardDAV address book the settings name,
// as "立即同步" does, for scripts and timers of the user's own.

#include "cli/CliSupport.h"
#include "book/Settings.h"
#include "exchange/BookSync.h"
#include "platform/SecretStore.h"

#include <filesystem>
#include <iostream>

namespace lv::cli {

// Runs one two-way sync from the command line. It starts from the sync settings saved in the
// book's directory, lets each option override one of them, and takes the password from the first
// line of standard input or from the secret store. It then loads the book and hands it with the
// account to exchange::syncBook. The report's message goes to out with kOk on success; every
// failure goes to err and returns kShown.
const char* const kSyncHelp =
    "用法: lorvane-cli [--dir 目录] sync [--server 地址] [--user 用户名] [--address-book 地址]\n"
    "                  [--allow-plain] [--password-stdin]\n"
    "\n"
    "像“立即同步”一样把通讯录与 CardDAV 服务器上的通讯簿双向同步: 两边新增、修改和\n"
    "删除的联系人都传到另一边，两边改了同一字段时保留本地的值，服务器的值记入备注。\n"
    "服务器、用户名和通讯簿默认取“设置”的“同步”页所存的值，密码取那里保存的密码。\n"
    "\n"
    "  --server 地址        服务器地址，如 https://dav.example.com/\n"
    "  --user 用户名        用户名\n"
    "  --address-book 地址  通讯簿的地址（不给时按服务器的说明查找，用第一个）\n"
    "  --allow-plain        允许与其他机器之间不加密的 http 连接\n"
    "  --password-stdin     从标准输入的第一行读取密码，不用保存的密码\n";

int runSync(const Options& o, std::ostream& out, std::ostream& err)
{
    const book::Settings settings(o.dir);
    book::SyncSettings sync = settings.syncSettings();
    bool passwordFromInput = false;
    const auto& a = o.args;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // value takes the option's argument by advancing i, so the loop does not read it again as
        // an option; with nothing after the option it returns false and the caller shows usage.
        const auto value = [&](std::string& into) {
            if (i + 1 >= a.size())
                return false;
            // Arguments are UTF-8; the settings hold GBK.
            into = toGbk(a[++i]);
            return true;
        };
        if (a[i] == "--server") {
            if (!value(sync.server))
                return usage(err, kSyncHelp, "--server 需要一个地址");
        } else if (a[i] == "--user") {
            if (!value(sync.user))
                return usage(err, kSyncHelp, "--user 需要一个用户名");
        } else if (a[i] == "--address-book") {
            if (!value(sync.addressBook))
                return usage(err, kSyncHelp, "--address-book 需要一个地址");
        } else if (a[i] == "--allow-plain") {
            sync.allowPlain = true;
        } else if (a[i] == "--password-stdin") {
            passwordFromInput = true;
        } else {
            return usage(err, kSyncHelp, "未知参数: " + a[i]);
        }
    }
    // Checked only after all the options, since --server may supply what the settings lack.
    if (sync.server.empty()) {
        err << "请先在“设置”的“同步”页中填写服务器地址，或用 --server 给出\n";
        return kShown;
    }

    exchange::carddav::Account account;
    account.server = toUtf8(sync.server);
    account.user = toUtf8(sync.user);
    account.addressBook = toUtf8(sync.addressBook);
    account.allowPlainHttp = sync.allowPlain;
    if (passwordFromInput) {
        std::getline(std::cin, account.password);
        // A line ending in CRLF would otherwise leave a carriage return in the password.
        if (!account.password.empty() && account.password.back() == '\r')
            account.password.pop_back();
    } else {
        platform::SecretStore store(o.dir);
        // The lookup uses the server and user as they stand after the options, still in GBK, so
        // --server or --user selects the password saved for that pair.
        const std::optional<std::string> kept = store.load(sync.server, sync.user);
        if (!kept) {
            err << "没有保存的密码: 请在“设置”的“同步”页中填写，或用 --password-stdin 给出";
            if (!store.error().empty())
                err << "（" << toUtf8(store.error()) << "）";
            err << '\n';
            return kShown;
        }
        account.password = toUtf8(*kept);
    }

    std::error_code ec;
    // Decided before LoadedBook runs: a missing book.ctk means a new, empty book, which may still
    // be synced. When exists fails it sets ec and returns false, which also counts as fresh.
    const bool fresh = !std::filesystem::exists(std::filesystem::path(o.dir) / "book.ctk", ec);
    LoadedBook loaded(o.dir, err);
    // A book that exists but cannot be read is never synced: the server would be told
    // every contact was deleted.
    if (!loaded.loaded && !fresh)
        return kShown;
    const exchange::SyncReport report = exchange::syncBook(loaded.book, account);
    // Anything loading reported through the prompt makes the result a failure even when the report
    // is ok.
    if (loaded.prompt.shown() > 0 || !report.ok()) {
        err << toUtf8(report.message()) << '\n';
        return kShown;
    }
    out << toUtf8(report.message()) << '\n';
    return kOk;
}

} // namespace lv::cli
